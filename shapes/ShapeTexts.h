#pragma once
// The settings of a path or a scatter as the user typed them, converted into requests for
// Placements.h by the command line and the preview alike, so that both give the same objects.
//
// Each value is converted in the order of the fields below, through `Naming`, which names the
// field in any error the conversion raises: the command line as its option ("--interval"), the
// window as its field's label. Field keys are the options' names without dashes: "point",
// "interval", "number", "offset", "displace", "angle", "angle-random", "min-distance", "count".

#include "placement/PlacementRandom.h"
#include "shapes/Placements.h"
#include "shapes/ShapeEditor.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vondrel {

/// The look of each object, as texts.
struct LookTexts {
    std::optional<std::string> displace; ///< Width
    std::string angle = "0";
    std::optional<std::string> angleRandom; ///< "MIN:MAX"
};

struct PathTexts {
    std::vector<std::string> points; ///< "X:Y" each
    std::string pointsPath;          ///< a points file instead
    bool closed = false;
    std::optional<std::string> interval;
    bool fit = false;
    std::optional<std::string> number;
    std::string offset = "0";
    bool alongPath = false;
    LookTexts look;
};

struct ScatterTexts {
    std::vector<std::string> points;
    std::string pointsPath;
    std::string minDistance;
    std::optional<std::string> count;
    LookTexts look;
};

/// Runs `convert`; an error it raises leaves naming the field `key`.
using Naming = std::function<void(std::string_view key, const std::function<void()>& convert)>;

/// "X:Y" texts as one ring, each X then Y converted with the row's messages.
Ring ringOfTexts(const std::vector<std::string>& points, std::string_view separator,
                 const Naming& naming);

/// Everything but the points, which the caller sets. A path of fewer than 2 points is refused.
PathRequest pathRequestOf(const PathTexts& texts, std::vector<Point> points,
                          std::string_view separator, const Naming& naming);
ScatterRequest scatterRequestOf(const ScatterTexts& texts, std::vector<Ring> rings,
                                std::string_view separator, const Naming& naming);

/// What the preview places for a drawn shape: the lines of a path through its points, or of a
/// scatter over its area, each line ended by CR LF, from a generator seeded with `seed`. A ring
/// being drawn counts, closed, once it has 3 points, a path once it has 2; before that it is left
/// out (a hole) or there is nothing to place (a path or an outline).
struct ShapeLines {
    std::string lines;
    std::string note; ///< a shortfall to tell the user ("Only 6 of 100 objects fit."), or empty
};
ShapeLines linesOfShape(const ShapeState& shape, const PathTexts& path, const ScatterTexts& scatter,
                        std::span<const std::string> names, std::uint32_t seed,
                        std::string_view separator, const Naming& naming,
                        const StopCheck& stop = {});

} // namespace vondrel
