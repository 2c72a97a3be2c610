#pragma once
// The plan file: JSON, read and written with nlohmann::json.
//
//   {
//     "vondrel-plan": 1,
//     "scenes": ["houses.txt"],
//     "names": [{"name": "oak", "weight": 2, "footprint": 5}],
//     "shapes": [
//       {"label": "road", "kind": "keep-out path", "points": [[0, 0], [500, 0]], "width": 8},
//       {"label": "trees", "kind": "path", "points": [[0, 10], [500, 10]],
//        "settings": {"interval": 12, "angle-random": [0, 360]}, "names": ["oak", "birch"],
//        "seed": 7},
//       {"kind": "area", "rings": [[[0, 20], [500, 20], [500, 300]], [[100, 100], ...]],
//        "names": {"objects-list": "trees.lst"}, "settings": {"min-distance": 8}, "seed": 3}
//     ]
//   }
//
// "vondrel-plan" is the format's version, 1; a newer one is refused. Kinds: "row", "path",
// "closed path", "area", "keep-out area", "keep-out path". Paths and rows have "points", areas
// "rings" (the outline, then the holes). Settings are the keys of shapeParameters(), each a JSON
// value of its kind (a range as [MIN, MAX]). Numbers are written so that they read back as the
// same doubles. A key the format does not know is refused, so that a misspelt setting is not
// silently dropped.

#include "core/Errors.h"
#include "plan/Plan.h"

#include <string>
#include <string_view>

namespace vondrel {

/// A plan file that cannot be read; the message names the file, the shape (by its label, else
/// its number) and the key.
class PlanError : public CommandError {
public:
    using CommandError::CommandError;
};

/// The most bytes a plan file may have.
inline constexpr std::uint64_t kMaxPlanBytes = 64ull << 20;

/// The plan in a file: a regular file of at most kMaxPlanBytes, with at most kMaxShapeObjects
/// points and names in all. fileName: the file as messages name it.
Plan readPlan(const std::string& path, std::string_view fileName);
/// The plan in a text, as readPlan reads it.
Plan planOfText(std::string_view text, std::string_view fileName);
/// The plan as the file's text, two spaces indented, ended by a line feed.
std::string planText(const Plan& plan);
/// Writes planText to the file, in place of what it held only once it is written whole.
void writePlanFile(const std::string& path, const Plan& plan);

} // namespace vondrel
