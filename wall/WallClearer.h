#pragma once
// The wall clearer: copies a comma-separated wall file line by line into an output file, and on
// the way sets the last field of some records to 131072.
//
// A record is one line of the wall file (read by TextReader's rules) with exactly ten commas.
// Kind is the text between the third and the fourth comma, Size between the fourth and the fifth,
// Last everything after the tenth; they are converted in that order with the integer conversion,
// whose error ("'<text>' is not a valid integer value") ends the command. When Kind is 2049 or
// 2056, Size is above 0 and Last is 0, Last becomes 131072. The output line is the input up to
// and including the tenth comma, then Last in plain decimal, then CR LF; the other fields are
// copied byte for byte.
//
// Lines that fail: an empty line, or one with two or three commas, or nine, has an empty Kind or
// Last; one with more than ten commas has commas in Last: all raise the conversion error. Other
// non-empty lines (no comma, one, or four to eight) raise WallError "Line <n>: a wall record
// needs 10 commas, this one has <k>".
//
// clearWalls streams in constant memory. It writes a new file beside the output and renames it
// over the output at the end, so that an existing output stays whole until then. When a line ends
// it with an error, the output holds exactly the lines converted before the failing one; when a
// write or the rename fails, the old output stays as it was and the new file is removed. An
// output that is the input itself (by device and inode, links included) is refused with InOutError
// "File access denied" before anything is created.

#include "core/Errors.h"
#include "core/OutputFile.h"
#include "core/TextReader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vondrel {

/// A wall file line that is no record.
class WallError : public CommandError {
public:
    using CommandError::CommandError;
};

/// The longest wall record line: records are short, and a file without line ends must not take
/// the memory. A longer line raises LineLengthError; the lines before it are kept.
inline constexpr std::size_t kWallLineLimit = 16 * 1024 * 1024;

/// How much of a wall file is read at a time. Runs of lines that go out unchanged end at its
/// edges; a long run is copied file to file where the system can (see OutputFile::append).
inline constexpr std::size_t kWallBlock = 1 << 20;

/// How many bytes the clearer's scans compare at once: 16, or where the processor allows, 32 or
/// 64.
enum class WallScanWidth { narrow = 16, wide = 32, widest = 64 };
/// For tests, which check each scan on a processor that runs the widest: from now on the scans
/// compare at most width bytes at once.
void limitWallScan(WallScanWidth width);

/// Appends the output line for one record (without its line end) to out; lineNumber counts from 1.
void clearWallLine(std::string_view line, std::size_t lineNumber, std::string& out);

/// How much of a wall file each of the two threads that clear a file at once reads, clears and
/// writes at a time.
inline constexpr std::size_t kWallPiece = 256 * 1024;

void clearWalls(const std::string& inputPath, const std::string& outputPath);
/// The same from a reader already open on the wall file. A file that the reader opened, of which
/// nothing is read yet, is cleared in pieces of pieceSize bytes (a size for tests, which place the
/// edges of the pieces), two threads at once, up to the first line that needs the reader's care (a
/// line that fails, a byte 26, a last line without a line end, or a line that ends more than
/// kWallBlock past the edge of a piece); from there on line by line. Returns how many bytes of the
/// input were cleared in pieces.
std::uint64_t clearWalls(TextReader& input, const std::string& outputPath,
                         std::size_t pieceSize = kWallPiece);
/// From a reader into an output already open, such as the standard output, which cannot be
/// replaced in one step: the lines converted before a failing one are written, then the error
/// leaves; the output is closed either way.
void clearWalls(TextReader& input, OutputFile& output);

/// Where the clearer writes for a chosen wall file: "wall2.txt" in the chosen file's folder (the
/// folder a dialog that moves the working directory would leave current). Paths are UTF-8.
std::string wallOutputPath(const std::string& inputPath);

} // namespace vondrel
