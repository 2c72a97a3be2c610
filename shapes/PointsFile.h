#pragma once
// The points file: one point per line, X and Y separated by blanks or a tab, always with a full
// stop as the decimal separator and otherwise by the real conversion's syntax; "#" starts a
// comment that runs to the line's end; a line of nothing but blanks ends a ring, a line of only
// a comment does not. Lines end at a carriage return, a carriage return and a line feed, or a
// line feed alone; a byte 26 ends the file, as in the tool's other files.
//
// Errors name the line: ShapeError "Line 7 of the points file: <what>" for a line that is no
// point, "Line 7 of the points file is longer than 4096 bytes" (LineLengthError) past the bound,
// whatever the line ends; a UTF-8 byte-order mark before the first line is skipped;
// opening and reading raise InOutError, a folder or device being refused as for the other files.
//
// Writing gives back what reading took: each point as "X Y", each value the shortest text that
// reads back to the same double, a blank line between rings, every line ended by CR LF as the
// tool's other files are. Empty rings are left out, since reading never gives one. Creating and
// writing the file raise InOutError.
//
// The kind of shape the rings make may stand on the first line, as a comment that every reader
// of the points skips: "# vondrel path", "# vondrel closed path" or "# vondrel area". A file
// without it, or with it anywhere else, reads as before; the command line ignores it, as its
// command says what the points make.

#include "core/TextReader.h"
#include "shapes/Geometry.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vondrel {

/// The longest line of a points file, without its line end.
inline constexpr std::size_t kPointsLineLimit = 4096;

/// What the rings of a points file were drawn as.
enum class PointsKind { path, closedPath, area };

struct PointsShape {
    std::vector<Ring> rings;
    std::vector<std::vector<std::size_t>> lines; ///< the line of each point of each ring
    std::optional<PointsKind> kind;              ///< none when the file does not say
};

/// The rings of the file in order, none of them empty.
std::vector<Ring> readPointsFile(TextReader& file);
std::vector<Ring> readPointsFile(const std::string& path);
/// The rings and the kind recorded on the first line.
PointsShape readPointsShape(TextReader& file);
PointsShape readPointsShape(const std::string& path);

/// The text of a points file of the rings; coordinates are finite, as every reader makes them.
/// A kind is recorded on the first line.
std::string pointsFileText(const std::vector<Ring>& rings,
                           std::optional<PointsKind> kind = std::nullopt);
/// Creates the file, or empties an existing one, and writes pointsFileText of the rings.
void writePointsFile(const std::string& path, const std::vector<Ring>& rings,
                     std::optional<PointsKind> kind = std::nullopt);

} // namespace vondrel
