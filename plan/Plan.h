#pragma once
// A plan: shapes placed in order into a scene, each keeping clear of the scene's objects, of the
// keep-out shapes and of every object placed before it, so that the same plan makes the same
// objects again, in the window and from a script.

#include "shapes/Footprints.h"
#include "shapes/Geometry.h"
#include "shapes/Parameters.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vondrel {

enum class PlanShapeKind { row, path, closedPath, area, keepOutArea, keepOutPath };

/// Where a shape's names come from: a list of its own, or an objects list file.
struct PlanNames {
    std::vector<std::string> names;
    std::string objectsList; ///< a file, relative to the plan's folder; empty for `names`
    friend bool operator==(const PlanNames&, const PlanNames&) = default;
};

struct PlanShape {
    std::string label; ///< the user's name for it; may be empty
    PlanShapeKind kind = PlanShapeKind::path;
    /// A path's or row's points as rings[0]; an area's outline, then its holes.
    std::vector<Ring> rings;
    /// Keys of shapeParameters(). A row takes "interval" or "number", "angle" and "displace",
    /// from rings[0]'s two points (distance, side) to its second.
    ShapeValues settings;
    double width = 0.0; ///< a keep-out path's: no object's footprint comes within width / 2
    PlanNames names;
    std::uint32_t seed = 0;
    friend bool operator==(const PlanShape&, const PlanShape&) = default;
};

struct Plan {
    /// Scene files to keep clear of, relative to the plan's folder as written in the file.
    std::vector<std::string> scenes;
    /// Whether the shapes keep clear of the scene's objects, or only draw over them.
    bool keepClearOfScene = true;
    NameTable names;
    std::vector<PlanShape> shapes;
    friend bool operator==(const Plan&, const Plan&) = default;
};

/// Whether the shape keeps objects out rather than placing them.
bool keepsOut(PlanShapeKind kind);

/// "Shape 2" or the shape's label, "Shape 2 (road)": how messages name a shape.
std::string shapeName(const Plan& plan, std::size_t index);

} // namespace vondrel
