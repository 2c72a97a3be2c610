#pragma once
// The settings of a path or a scatter as the user typed them, converted into requests for
// Placements.h by the command line and the preview alike, so that both give the same objects.
//
// The texts are keyed by the keys of the settings' table (Parameters.h) and converted in the
// table's order, each by its row's rule, through `Naming`, which names the setting in any error
// the conversion raises: the command line as its option ("--interval"), the window by its label.
// Requests are then made from the typed values, as a plan file's values make them.

#include "placement/PlacementRandom.h"
#include "shapes/Parameters.h"
#include "shapes/Placements.h"
#include "shapes/ShapeEditor.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vondrel {

/// A range as two texts, MIN and MAX, each converted on its own. Without a MAX the range came as
/// one text without its colon (see rangeOfText), refused when its turn to be converted comes.
struct RangeTexts {
    std::string min;
    std::optional<std::string> max;
    friend bool operator==(const RangeTexts&, const RangeTexts&) = default;
};

/// The text of one setting: a range's two, or any other's one (a flag's is ignored: given is on).
using SettingText = std::variant<std::string, RangeTexts>;
/// The settings given, by the table's key; those not given are off or have their defaults.
using ShapeTexts = std::map<std::string, SettingText, std::less<>>;

/// Runs `convert`; an error it raises leaves naming the setting `key`.
using Naming = std::function<void(std::string_view key, const std::function<void()>& convert)>;

/// "MIN:MAX" as typed on the command line, split at its first colon.
RangeTexts rangeOfText(std::string_view text);

/// The typed values of the texts, each converted in the table's order; a key outside the table
/// is refused as a program error (std::invalid_argument).
ShapeValues valuesOfTexts(const ShapeTexts& texts, std::string_view separator,
                          const Naming& naming);

/// The shortest text of a value that convertReal reads back to the same double, with the decimal
/// separator given ("0,1", "1e+20"); where the conversion's extended steps round the shortest one
/// away, the fewest digits that read back.
std::string realText(double value, std::string_view separator);

/// A seed as typed: a whole number from 0 to 4294967295, blanks around it allowed. Raises
/// CommandError for any other text.
std::uint32_t seedOfText(std::string_view text);

/// The texts that valuesOfTexts converts back to the same values: each real in realText, each
/// whole number in decimal, a range as its two texts, a flag given when it is on and left out
/// when off (as a flag not given is). A whole number given to a real setting, as a plan file may
/// give it, becomes its real; one outside the integer conversion's 32 bits is written all the
/// same and refused where it is converted back, naming its setting. A key outside the table is
/// refused as a program error (std::invalid_argument).
ShapeTexts textsOfValues(const ShapeValues& values, std::string_view separator);

/// "X:Y" texts as one ring, each X then Y converted with the row's messages.
Ring ringOfTexts(const std::vector<std::string>& points, std::string_view separator,
                 const Naming& naming);

/// The request of a path through the points: with a number, that many objects; else by the
/// interval, fitted to the end when "fit" is on. Settings not given take the table's defaults.
/// ShapeError for neither an interval nor a number, then for fewer than 2 points.
PathRequest pathRequestOf(const ShapeValues& values, std::vector<Point> points);
/// The request of a scatter over the rings (the outline, then the holes). ShapeError for no
/// minimum distance or a count below 1.
ScatterRequest scatterRequestOf(const ShapeValues& values, std::vector<Ring> rings);

/// What the preview places for a drawn shape: the lines of a path through its points, or of a
/// scatter over its area, each line ended by CR LF, from a generator seeded with `seed`. Only the
/// settings that the shape's kind takes are converted (pathTakes, areaTakes). A ring being drawn
/// counts, closed, once it has 3 points, a path once it has 2; before that it is left out (a
/// hole) or there is nothing to place (a path or an outline).
struct ShapeLines {
    std::string lines;
    std::string note; ///< a shortfall to tell the user ("Only 6 of 100 objects fit."), or empty
};
ShapeLines linesOfShape(const ShapeState& shape, const ShapeTexts& texts,
                        std::span<const std::string> names, std::uint32_t seed,
                        std::string_view separator, const Naming& naming,
                        const StopCheck& stop = {});

} // namespace vondrel
