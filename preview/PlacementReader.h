#pragma once
// Reads the placement lines back out of a text, for the preview: which lines place an object,
// where, and under which name.
//
// A placement line is "obj" and eight numbers, each after a run of blanks (spaces or tabs), then
// one blank and the name, which is the rest of the line, blanks included, and may be empty; a
// line that ends right after the eighth number has an empty name too, since an editor shows no
// trailing blank. The generator writes "obj 3 X Y 0.01 ANGLE 0.0 0.0 0.0 NAME"; where X, Y and
// the angle stand among the numbers is core/PlacementLayout.h's. A number is an optional "-" or
// "+", digits with at most one decimal separator, "." or "," (either is taken, whatever the
// regional settings), and an optional exponent ("E" or "e", an optional sign, digits), as the
// coordinate format writes it in both its fixed and its exponent form (1E10, -1.23456789E10). A
// value beyond the double range makes the line no placement line. Anything else is an other line:
// it is counted and skipped.
//
// Lines are split at line feeds; a carriage return before the line feed is no part of the line.
// Line numbers count from 0. The empty rest after the text's last line feed is no line.
//
// A file shown behind a drawn shape is read whole, up to a byte 26 as the tool's other files are,
// and scanned the same way. Opening and reading raise InOutError as for the tool's other files (a
// folder or a device refused as access denied); a file of more than kPlacementFileLimit bytes
// raises PlacementFileSizeError before it is held.

#include "core/Errors.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vondrel {

struct PlacementFields {
    double x = 0.0;
    double y = 0.0;
    double angle = 0.0; ///< in degrees, as written
    std::string_view name;
};

/// One line without its line end; empty when it is not a placement line.
std::optional<PlacementFields> readPlacementLine(std::string_view line);

struct PlacedObject {
    double x;
    double y;
    double angle;
    std::uint32_t line;
    std::uint32_t name; ///< index into PlacementScan::names
};

struct PlacementScan {
    std::vector<PlacedObject> objects;   ///< in the order of their lines
    std::vector<std::string> names;      ///< each name once, in the order first met
    std::vector<std::size_t> nameCounts; ///< objects per name, parallel to names
    std::size_t otherLines = 0;
    /// Extent of the objects; meaningful only when there is at least one.
    double minX = 0.0, maxX = 0.0, minY = 0.0, maxY = 0.0;
    /// Where every kLinesPerCheckpoint-th line starts, so that one line's text is found again
    /// without a second index of a million line starts.
    std::vector<std::size_t> checkpoints;
    static constexpr std::uint32_t kLinesPerCheckpoint = 1024;
};

/// Every line of a text; fails only on memory.
PlacementScan scanPlacements(std::string_view text);

/// The most bytes of a file that scanPlacementFile reads: 512 MiB, as the result list holds at
/// most, so that whatever the tool made and saved can be shown again.
inline constexpr std::size_t kPlacementFileLimit = std::size_t{512} << 20;

/// A file too large to be read for the preview.
class PlacementFileSizeError : public CommandError {
public:
    using CommandError::CommandError;
};

/// Every line of a file. The scan's line numbers and checkpoints are into the file's text, which
/// is not kept: for what the lines place, not to find a line again.
PlacementScan scanPlacementFile(const std::string& path, std::size_t limit = kPlacementFileLimit);

/// The text of a line (without its line end) of the text that was scanned; empty for a line
/// beyond the text's end.
std::string_view lineOfScan(std::string_view text, const PlacementScan& scan, std::uint32_t line);

} // namespace vondrel
