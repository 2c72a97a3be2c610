#include "wall/WallClearer.h"
#include "core/ByteMask.h"
#include "core/FileSystem.h"
#include "core/OutputFile.h"
#include "core/TextReader.h"
#include "tests/ErrorAssertions.h"
#include "tests/PeakMemory.h"
#include "tests/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace vondrel {
namespace {

struct LineCase {
    std::string line;
    std::string expected; ///< the output line, when there is no error
    std::optional<ExpectedError> error = {};
};

TEST(ClearWallLine, AppliesTheRuleAndRefusesWhatIsNoRecord)
{
    const auto notConverted = [](std::string line, std::string message) {
        return LineCase{std::move(line), {}, raises<ConversionError>(std::move(message))};
    };
    const auto noRecord = [](std::string line, std::string message) {
        return LineCase{std::move(line), {}, raises<WallError>(std::move(message))};
    };
    // clang-format off
    const LineCase cases[] = {
        {"1,a,b,2049,3,c,d,e,f,g,0", "1,a,b,2049,3,c,d,e,f,g,131072"},
        {"1,a,b,2056,1,c,d,e,f,g,0", "1,a,b,2056,1,c,d,e,f,g,131072"},
        {"1,a,b,2049,0,c,d,e,f,g,0", "1,a,b,2049,0,c,d,e,f,g,0"},  // Size not above 0
        {"1,a,b,2049,-1,c,d,e,f,g,0", "1,a,b,2049,-1,c,d,e,f,g,0"},
        {"1,a,b,2050,3,c,d,e,f,g,0", "1,a,b,2050,3,c,d,e,f,g,0"},  // Kind does not match
        {"1,a,b,2048,3,c,d,e,f,g,0", "1,a,b,2048,3,c,d,e,f,g,0"},
        {"1,a,b,2049,3,c,d,e,f,g,5", "1,a,b,2049,3,c,d,e,f,g,5"},  // Last not 0
        {"1,a,b,2050,3,c,d,e,f,g,007", "1,a,b,2050,3,c,d,e,f,g,7"}, // Last in plain decimal
        {"1,a,b,2050,3,c,d,e,f,g, 5", "1,a,b,2050,3,c,d,e,f,g,5"},
        {"1,a,b,2050,3,c,d,e,f,g,-0", "1,a,b,2050,3,c,d,e,f,g,0"},
        {"1,a,b,2050,3,c,d,e,f,g,$10", "1,a,b,2050,3,c,d,e,f,g,16"},
        {"1,a,b, 2049,$3,c,d,e,f,g, 0", "1,a,b, 2049,$3,c,d,e,f,g,131072"},
        {" 1 , a b ,  ,2049,3, c ,d,e ,f, g ,0", " 1 , a b ,  ,2049,3, c ,d,e ,f, g ,131072"},
        {",,,2049,3,,,,,,0", ",,,2049,3,,,,,,131072"},
        {"1,a,b,-2049,3,c,d,e,f,g,0", "1,a,b,-2049,3,c,d,e,f,g,0"},
        {"1,a,b,2056,-3,c,d,e,f,g,0", "1,a,b,2056,-3,c,d,e,f,g,0"},
        {"1,a,b,2049,3,c,d,e,f,g,-5", "1,a,b,2049,3,c,d,e,f,g,-5"},
        {"1,a,b,2049,3,c,d,e,f,g,-05", "1,a,b,2049,3,c,d,e,f,g,-5"},
        {"1,a,b,2049,3,c,d,e,f,g,-2147483648", "1,a,b,2049,3,c,d,e,f,g,-2147483648"},
        {"1,a,b,2049,3,c,d,e,f,g,999999999", "1,a,b,2049,3,c,d,e,f,g,999999999"},
        {"1,a,b,0002049,0000000003,c,d,e,f,g,0000000000", "1,a,b,0002049,0000000003,c,d,e,f,g,131072"},
        notConverted("", "'' is not a valid integer value"),
        notConverted("1,2,3", "'' is not a valid integer value"),    // Size and Kind empty
        notConverted("1,2,3,2049", "'' is not a valid integer value"), // Kind empty
        notConverted("1,a,b,2049,3,c,d,e,f,g", "'' is not a valid integer value"), // Last empty
        notConverted("1,a,b,2049,3,c,d,e,f,g,0,1", "'0,1' is not a valid integer value"),
        notConverted("1,a,b,x,y,c,d,e,f,g,z", "'x' is not a valid integer value"), // Kind first
        notConverted("1,a,b,2049,3 ,c,d,e,f,g,0", "'3 ' is not a valid integer value"),
        notConverted("1,a,b,2049,3,c,d,e,f,g,0 ", "'0 ' is not a valid integer value"),
        notConverted("1,a,b,-,3,c,d,e,f,g,0", "'-' is not a valid integer value"),
        notConverted("1,a,b,2049,3,c,d,e,f,g,-", "'-' is not a valid integer value"),
        notConverted("1,a,b,2049,3,c,d,e,f,g,2147483648", "'2147483648' is not a valid integer value"),
        noRecord("abc", "Line 7: a wall record needs 10 commas, this one has 0"),
        noRecord("a,b", "Line 7: a wall record needs 10 commas, this one has 1"),
        noRecord("1,2,3,4,5", "Line 7: a wall record needs 10 commas, this one has 4"),
        noRecord("1,2,3,4,5,6,7,8,9", "Line 7: a wall record needs 10 commas, this one has 8"),
    };
    // clang-format on
    for (const LineCase& c : cases) {
        SCOPED_TRACE("line '" + c.line + "'");
        std::string out = "before|";
        if (c.error) {
            expectRaises([&] { clearWallLine(c.line, 7, out); }, *c.error);
        } else {
            clearWallLine(c.line, 7, out);
            EXPECT_EQ(out, "before|" + c.expected);
        }
    }
}

TEST(ClearWallLine, ReadsRecordsOfAnyLength)
{
    // Long first fields move every comma across the 64-byte blocks the line is scanned in.
    for (std::size_t length = 0; length <= 140; ++length) {
        const std::string first(length, 'x');
        SCOPED_TRACE("first field of " + std::to_string(length));
        std::string out;
        clearWallLine(first + ",a,b,2049,3,c,d,e,f,g,0", 1, out);
        EXPECT_EQ(out, first + ",a,b,2049,3,c,d,e,f,g,131072");
        out.clear();
        clearWallLine(first + ",a,b,2050,3,c,d,e,f,g,05", 1, out);
        EXPECT_EQ(out, first + ",a,b,2050,3,c,d,e,f,g,5");
        EXPECT_THROW_MSG(clearWallLine(first + ",a,b,2049,3,c,d,e,f,g,0,", 1, out), ConversionError,
                         "'0,' is not a valid integer value");
        EXPECT_THROW_MSG(clearWallLine(first + ",a,b,2049,3,c,d,e,f", 1, out), WallError,
                         "Line 1: a wall record needs 10 commas, this one has 8");
    }
}

TEST(WallOutputPath, IsWall2BesideTheChosenFile)
{
    const std::pair<std::string, std::string> cases[] = {
        {"/home/map/walls.txt", "/home/map/wall2.txt"},
        {"/walls.txt", "/wall2.txt"},
        {"walls.txt", "wall2.txt"}, // the working directory
        {"maps/old/walls", "maps/old/wall2.txt"},
        {"/home/m\xC3\xBCller/w\xC3\xA4nde.txt", "/home/m\xC3\xBCller/wall2.txt"},
        {"/home/map/wall2.txt", "/home/map/wall2.txt"}, // refused later, as the same file
    };
    for (const auto& [input, output] : cases)
        EXPECT_EQ(wallOutputPath(input), output) << input;
}

class ClearWallsTest : public TempFolderTest {
protected:
    std::string input = pathOf("walls.txt");
    std::string output = pathOf("wall2.txt");
};

const std::string kIn = "1,a,b,2049,3,c,d,e,f,g,0";
const std::string kOut = "1,a,b,2049,3,c,d,e,f,g,131072";
const std::string kSame = "2,a,b,7,3,c,d,e,f,g,9";

TEST_F(ClearWallsTest, StreamsEveryLineWithItsLineEnd)
{
    struct FileCase {
        std::string in;
        std::string out;
    };
    const FileCase cases[] = {
        {kIn + "\r\n" + kSame + "\r\n", kOut + "\r\n" + kSame + "\r\n"},
        {kIn + "\r\n" + kSame, kOut + "\r\n" + kSame + "\r\n"}, // no line end after the last line
        {kIn + "\r" + kSame + "\r", kOut + "\r\n" + kSame + "\r\n"},
        {kIn + "\r\n" + kSame + "\x1a" + kIn + "\r\n", kOut + "\r\n" + kSame + "\r\n"},
        {"", ""},
    };
    for (const FileCase& c : cases) {
        write(input, c.in);
        clearWalls(input, output);
        EXPECT_EQ(read(output), c.out) << testing::PrintToString(c.in);
    }
}

TEST_F(ClearWallsTest, StreamsAFileOfManyBuffers)
{
    std::string in;
    std::string out;
    for (int i = 0; i < 100'000; ++i) {
        in += (i % 3 == 0 ? kIn : kSame) + (i % 2 == 0 ? "\r\n" : "\r");
        out += (i % 3 == 0 ? kOut : kSame) + "\r\n";
    }
    write(input, in);
    clearWalls(input, output);
    EXPECT_EQ(read(output), out);
}

/// The names in the test's folder: no temporary file may be left behind.
std::vector<std::string> namesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(ClearWallsTest, AFailedWriteKeepsTheOldOutput)
{
    // A full disk refuses every write, whether the first buffer is written at the end or handed
    // over while lines are still converted: simulated, as not every system has a full device.
    const std::string old = "the old wall2.txt\r\n";
    write(output, old);
    File::simulateFullDisk(true);
    for (const int lines : {1, 100'000}) {
        SCOPED_TRACE("lines " + std::to_string(lines));
        std::string in;
        for (int i = 0; i < lines; ++i)
            in += kIn + "\r\n";
        write(input, in);
        EXPECT_THROW_MSG(clearWalls(input, output), InOutError, "I/O error 28");
        EXPECT_EQ(read(output), old);
        EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"wall2.txt", "walls.txt"}));
    }
    File::simulateFullDisk(false);
}

TEST_F(ClearWallsTest, AFailedRenameLeavesWhatWasThere)
{
    // A folder in the output's place takes the whole file written beside it, then refuses the
    // rename.
    write(input, kIn + "\r\n");
    std::filesystem::create_directory(folder / "wall2.txt");
    write(pathOf("wall2.txt/inside.txt"), "kept");
    EXPECT_THROW_MSG(clearWalls(input, output), InOutError, "File access denied");
    EXPECT_EQ(read(pathOf("wall2.txt/inside.txt")), "kept");
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"wall2.txt", "walls.txt"}));
}

TEST_F(ClearWallsTest, WritesThroughALinkAndNeverOverADevice)
{
    // A link is followed to its file, which gets the output; the link stays a link.
    write(input, kIn + "\r\n");
    const std::string real = pathOf("real.txt");
    write(real, "old");
    std::error_code notAllowed;
    std::filesystem::create_symlink(fromUtf8(real), fromUtf8(output), notAllowed);
    if (!notAllowed) {
        clearWalls(input, output);
        EXPECT_TRUE(std::filesystem::is_symlink(fromUtf8(output)));
        EXPECT_EQ(read(real), kOut + "\r\n");
    }
    // Renaming over a device would replace it rather than write into it.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_THROW_MSG(clearWalls(input, "/dev/full"), InOutError, "File access denied");
        EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
    }
}

TEST_F(ClearWallsTest, KeepsTheLinesBeforeAnError)
{
    write(input, kIn + "\r\n" + kSame + "\r\nno record\r\n" + kIn + "\r\n");
    EXPECT_THROW_MSG(clearWalls(input, output), WallError,
                     "Line 3: a wall record needs 10 commas, this one has 0");
    EXPECT_EQ(read(output), kOut + "\r\n" + kSame + "\r\n");

    write(input, kIn + "\r\n\r\n" + kIn + "\r\n");
    EXPECT_THROW_MSG(clearWalls(input, output), ConversionError, "'' is not a valid integer value");
    EXPECT_EQ(read(output), kOut + "\r\n");

    // Megabytes before the error: buffers already handed over to be written, and one not yet.
    std::string in;
    std::string out;
    for (int i = 0; i < 100'000; ++i) {
        in += kIn + "\r\n";
        out += kOut + "\r\n";
    }
    write(input, in + "1,2,3,4,5\r\n" + kIn);
    EXPECT_THROW_MSG(clearWalls(input, output), WallError,
                     "Line 100001: a wall record needs 10 commas, this one has 4");
    EXPECT_EQ(read(output), out);
}

TEST_F(ClearWallsTest, EndsAFileWithoutLineEndsInBoundedMemory)
{
    // Two records, then a sparse 300 MB of zero bytes: one endless third line.
    write(input, kIn + "\r\n" + kSame + "\r\n");
    std::filesystem::resize_file(input, 300u << 20);
    EXPECT_THROW_MSG(clearWalls(input, output), LineLengthError,
                     "Line 3 of the wall file is longer than 16777216 bytes");
    EXPECT_EQ(read(output), kOut + "\r\n" + kSame + "\r\n");
    if (kPeakMemoryMeaningful) {
        EXPECT_LT(peakResidentBytes(), 32u << 20);
    }
}

TEST_F(ClearWallsTest, ReplacesAnOldOutputButNeverItsOwnInput)
{
    write(output, std::string(10'000, 'x'));
    write(input, kIn);
    clearWalls(input, output);
    EXPECT_EQ(read(output), kOut + "\r\n");

    const std::string original = kIn + "\r\n";
    write(output, original);
    const std::string hardLink = (folder / "hard.txt").string();
    const std::string symbolicLink = (folder / "soft.txt").string();
    std::filesystem::create_hard_link(output, hardLink);
    std::vector<std::string> names{output, hardLink};
    // Windows lets only some users make symbolic links (and Wine none): tried where allowed.
    std::error_code notAllowed;
    std::filesystem::create_symlink(output, symbolicLink, notAllowed);
    if (!notAllowed)
        names.push_back(symbolicLink);
    else
        std::cout << "no symbolic link here: " << notAllowed.message() << '\n';
    for (const std::string& chosen : names) {
        SCOPED_TRACE(chosen);
        EXPECT_THROW_MSG(clearWalls(chosen, output), InOutError, "File access denied");
        EXPECT_EQ(read(output), original);
    }
}

/// What clearing a wall file gives: the output's bytes, and the message of the error that ended
/// it, if any.
struct Cleared {
    std::string bytes;
    std::string error;
};

/// The line-by-line reading: each line as the reader splits it through clearWallLine, up to the
/// first that fails.
Cleared clearedLineByLine(const std::string& input)
{
    TextReader reader = TextReader::fromBytes(input);
    reader.limitLines(kWallLineLimit, "wall file");
    Cleared cleared;
    std::string storage;
    std::string_view line;
    try {
        for (std::size_t number = 1; reader.nextLine(line, storage); ++number) {
            std::string converted;
            clearWallLine(line, number, converted);
            cleared.bytes += converted + "\r\n";
        }
    } catch (const CommandError& error) {
        cleared.error = error.what();
    }
    return cleared;
}

/// Compares without printing megabytes: the first byte that differs, with what follows it.
void expectSameOutput(const Cleared& actual, const Cleared& expected)
{
    EXPECT_EQ(actual.error, expected.error);
    EXPECT_EQ(actual.bytes.size(), expected.bytes.size());
    const auto [mine, wanted] = std::mismatch(actual.bytes.begin(), actual.bytes.end(),
                                              expected.bytes.begin(), expected.bytes.end());
    if (mine != actual.bytes.end() || wanted != expected.bytes.end()) {
        const auto at = static_cast<std::size_t>(mine - actual.bytes.begin());
        ADD_FAILURE() << "the output differs from byte " << at
                      << " on: " << testing::PrintToString(actual.bytes.substr(at, 40))
                      << " instead of " << testing::PrintToString(expected.bytes.substr(at, 40));
    }
}

/// Records that go out as they came in, CR LF each, of exactly n bytes (none, or at least 40).
std::string sameRecords(std::size_t n)
{
    const std::string rest = ",a,b,7,3,c,d,e,f,g,9\r\n";
    std::string bytes;
    for (std::size_t left = n; left > 0;) {
        const std::size_t length = left >= 80 ? 40 : left; // the last takes the 40 to 79 left
        bytes += std::string(length - rest.size(), '1') + rest;
        left -= length;
    }
    return bytes;
}

class ClearWallFilesTest : public ClearWallsTest {
protected:
    Cleared clearFile()
    {
        Cleared cleared;
        try {
            clearWalls(input, output);
        } catch (const CommandError& error) {
            cleared.error = error.what();
        }
        cleared.bytes = read(output);
        return cleared;
    }
};

TEST_F(ClearWallFilesTest, ReadsLinesAcrossTheEdgesOfWhatIsReadAtOnce)
{
    // Each of these lines stops a run of records that go out unchanged; placed around the edges
    // of the blocks the file is read in, it ends there, starts there, or straddles one.
    const std::string pieces[] = {
        kIn + "\r\n",                                         // cleared
        "1,a,b,7,3,c,d,e,f,g,007\r\n",                        // Last written anew
        kSame + "\r",                                         // a bare carriage return
        kSame + "\r\r\n",                                     // an empty line that fails
        std::string(70, 'w') + ",a,b,2049,3,c,d,e,f,g,0\r\n", // a cleared record of two blocks
        std::string(300, 'w') + ",a,b,7,3,c,d,e,f,g,9\r\n",   // longer than a common record
        "1,a\nb,c,7,3,d,e,f,g,h,9\r\n",                       // a line feed alone is a character
        "\x1a" + kIn + "\r\n",                                // the end of the file
        "1,2,3,4,5\r\n",                                      // no record
    };
    const std::size_t block = kWallBlock;
    const std::size_t run = OutputFile::kShortestCopy; // long enough to be copied
    for (const std::string& piece : pieces) {
        for (int shift = -2; shift <= 2; ++shift) {
            for (const std::size_t before : {block + shift, block + shift - piece.size()}) {
                SCOPED_TRACE(testing::PrintToString(piece) + " from byte " +
                             std::to_string(before));
                const std::string in = sameRecords(before) + piece + sameRecords(run);
                write(input, in);
                expectSameOutput(clearFile(), clearedLineByLine(in));
            }
        }
    }
    // The last line without a line end or with a carriage return alone, ending a short last
    // block after a run long enough to be copied. The block before left lines of 40 bytes in the
    // buffer: a line feed right past the last byte, or just before or after it, must not count.
    for (const std::string& last : {kSame, kIn, std::string("1,2"), kSame + "\r", kIn + "\r"}) {
        for (const std::size_t past : {38, 39, 40}) {
            const std::size_t tail = run + 40 + (past + 40 - (run + last.size()) % 40) % 40;
            SCOPED_TRACE(testing::PrintToString(last) + " after " + std::to_string(tail));
            const std::string in = sameRecords(block) + sameRecords(tail) + last;
            write(input, in);
            expectSameOutput(clearFile(), clearedLineByLine(in));
        }
    }
}

/// Megabytes of lines of every kind, many in runs that go out unchanged, some of them long.
std::string mixedWallFile(std::size_t size)
{
    std::mt19937 random(27);
    const auto pick = [&random](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    const std::string lines[] = {
        kSame + "\r\n",
        "12,-300,40,2000,1,wall_5,-7,0,128,1,-45\r\n",
        "12,-300,40,2049,0,wall_5,-7,0,128,1,0\r\n", // Size 0: not cleared
        "12,-300,40,-2049,3,wall_5,-7,0,128,1,0\r\n",
        kIn + "\r\n",
        "7,1,1,2056,9,n,n,n,n,n,0\r\n",
        "7,1,1,02049,9,n,n,n,n,n,0\r\n",
        std::string(60, 'w') + ",a,b,2049,3,c,d,e,f,g,0\r\n",
        std::string(60, 'w') + ",a,b,7,3,c,d,e,f,g,-999999999\r\n",
        std::string(130, 'w') + ",a,b,2056,3,c,d,e,f,g,0\r\n",
        "1,a,b,7,3,c,d,e,f,g,-0\r\n",
        "1,a,b,$7,3,c,d,e,f,g, 12\r\n",
        kSame + "\r",
        kIn + "\r",
        "1,a\nb,c,2049,3,d,e,f,g,h,0\r\n",
    };
    std::string bytes;
    while (bytes.size() < size) {
        if (pick(50) == 0)
            bytes += sameRecords(40 + pick(3 * OutputFile::kShortestCopy)); // copied, or not
        else
            bytes += lines[pick(std::size(lines))];
    }
    return bytes;
}

TEST_F(ClearWallFilesTest, ClearsAFileOfManyBlocksAsLineByLine)
{
    const std::string mixed = mixedWallFile(3 * kWallBlock);
    const std::size_t middle = mixed.find("\r\n", mixed.size() / 2) + 2;
    const std::string files[] = {
        mixed, mixed.substr(0, mixed.size() - 2), // no line end after the last line
        mixed.substr(0, middle) + "\x1a" + mixed.substr(middle),
        mixed.substr(0, middle) + "1,2,3,4,5\r\n" + mixed.substr(middle), // fails midway
    };
    for (const bool refused : {false, true}) {
        // Where the system copies, and where it refuses as between two file systems.
        File::simulateCopyRefused(refused);
        for (const std::string& in : files) {
            SCOPED_TRACE(std::string(refused ? "refused, " : "") + "file of " +
                         std::to_string(in.size()) + " bytes");
            write(input, in);
            const Cleared expected = clearedLineByLine(in);
            expectSameOutput(clearFile(), expected);

            // The same into an output already open, which tells what the system copied.
            TextReader reader(input);
            OutputFile opened(output);
            Cleared cleared;
            try {
                clearWalls(reader, opened);
            } catch (const CommandError& error) {
                cleared.error = error.what();
            }
            cleared.bytes = read(output);
            expectSameOutput(cleared, expected);
#if defined(__linux__)
            if (refused)
                EXPECT_EQ(opened.copiedWithinSystem(), 0u);
            else
                EXPECT_GT(opened.copiedWithinSystem(), in.size() / 8);
#endif
        }
    }
    File::simulateCopyRefused(false);
}

/// Each scan the clearer has, whichever this processor runs.
constexpr WallScanWidth kWidths[] = {WallScanWidth::narrow, WallScanWidth::wide,
                                     WallScanWidth::widest};

TEST_F(ClearWallFilesTest, ScansChunksOfRecordsAsLineByLine)
{
    // Records are checked 64 bytes at a time; each of these lines, at every place in a chunk and
    // across its edge, must come out as line by line, or stop the scan where it would fail.
    const std::string lines[] = {
        kIn + "\r\n",
        "1,a,b,2056,1,c,d,e,f,g,0\r\n",
        "1,a,b,2049,0,c,d,e,f,g,0\r\n",  // Size 0
        "1,a,b,2049,-3,c,d,e,f,g,0\r\n", // Size below 0
        "1,a,b,2049,03,c,d,e,f,g,0\r\n", // cleared: Size 3 with a leading zero
        "1,a,b,02049,3,c,d,e,f,g,0\r\n", // cleared: Kind 2049 with a leading zero
        "1,a,b,0205,3,c,d,e,f,g,0\r\n",
        "1,a,b,-2049,3,c,d,e,f,g,0\r\n",
        "1,a,b,2049,3,c,d,e,f,g,00\r\n",
        "1,a,b,7,3,c,d,e,f,g,007\r\n",
        "1,a,b,7,3,c,d,e,f,g,-0\r\n",
        "1,a,b,7,3,c,d,e,f,g,-05\r\n",
        "1,a,b,7,3,c,d,e,f,g, 12\r\n",
        "1,a,b,7,3,c,d,e,f,g,1234567890\r\n",
        "1,a,b,7,3,c,d,e,f,g,-999999999\r\n",
        "1,a,b,7,3,c,d,e,f,g,9999999999\r\n",
        "1,a,b,1234567890,3,c,d,e,f,g,9\r\n",
        "1,a,b,7,-,c,d,e,f,g,9\r\n",
        "1,a,b,,3,c,d,e,f,g,9\r\n",
        "1,a,b,7,3,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,9\r\n", // 21 commas
        "1,a,b,7,3,c,d,e,f,9\r\n",
        "1,a,b,7,3,c,d,e,f,g,\r\n",
        "1,a\nb,c,2049,3,d,e,f,g,h,0\r\n", // a line feed alone is a character
        "1,a,b,7,3,c,d,e,f,g,9\r\n\n",
        kSame + "\r",
        std::string(100, 'w') + ",a,b,2049,3,c,d,e,f,g,0\r\n",
    };
    for (const WallScanWidth width : kWidths) {
        limitWallScan(width);
        for (const std::string& line : lines) {
            for (std::size_t shift = 0; shift < 2 * kMaskBlock; ++shift) {
                SCOPED_TRACE(testing::PrintToString(line) + " after " + std::to_string(shift) +
                             ", " + std::to_string(static_cast<int>(width)) + " bytes at once");
                const std::string in = std::string(shift, '1') + kSame + "\r\n" + line +
                                       sameRecords(400) + line + sameRecords(200);
                TextReader reader = TextReader::fromBytes(in);
                Cleared cleared;
                try {
                    OutputFile opened(output);
                    clearWalls(reader, opened);
                } catch (const CommandError& error) {
                    cleared.error = error.what();
                }
                cleared.bytes = read(output);
                expectSameOutput(cleared, clearedLineByLine(in));
            }
        }
    }
    limitWallScan(WallScanWidth::widest);
}

TEST_F(ClearWallFilesTest, ClearsInPiecesAsLineByLine)
{
    // Pieces whose edges fall anywhere in lines of every kind. At a line that fails, a byte 26, a
    // last line without a line end or a line that ends further past a piece than the pieces read,
    // the pieces stop at the piece where it starts, and the file goes on line by line.
    const std::string mixed = mixedWallFile(kWallBlock / 4);
    const std::size_t middle = mixed.find("\r\n", mixed.size() / 2) + 2;
    const std::string longLine = std::string(2 * kWallBlock, 'w') + ",a,b,7,3,c,d,e,f,g,9\r\n";
    const std::size_t lastLine = mixed.rfind("\r\n", mixed.size() - 3) + 2;
    struct FileCase {
        std::string bytes;
        std::size_t stop; ///< where the pieces stop; the whole file for none
    };
    const FileCase files[] = {
        {mixed, mixed.size()},
        {mixed.substr(0, mixed.size() - 2), lastLine},
        {mixed.substr(0, middle) + "1,2,3,4,5\r\n" + mixed.substr(middle), middle},
        {mixed.substr(0, middle) + "\x1a" + mixed.substr(middle), middle},
        {mixed.substr(0, middle) + longLine + mixed.substr(middle), middle},
    };
    for (const auto& [width, pieceSize] : {std::pair{WallScanWidth::narrow, 1000},
                                           {WallScanWidth::wide, 97},
                                           {WallScanWidth::widest, 97},
                                           {WallScanWidth::widest, 4099},
                                           {WallScanWidth::widest, 65541}}) {
        limitWallScan(width);
        for (const FileCase& file : files) {
            SCOPED_TRACE("pieces of " + std::to_string(pieceSize) + ", file of " +
                         std::to_string(file.bytes.size()) + " bytes, " +
                         std::to_string(static_cast<int>(width)) + " bytes at once");
            write(input, file.bytes);
            TextReader reader(input);
            Cleared cleared;
            std::uint64_t inPieces = 0;
            try {
                inPieces = clearWalls(reader, output, pieceSize);
            } catch (const CommandError& error) {
                cleared.error = error.what();
            }
            cleared.bytes = read(output);
            expectSameOutput(cleared, clearedLineByLine(file.bytes));
            if (!cleared.error.empty())
                continue; // no count comes back with an error
            // Up to the start of the piece in which the line starts that needs the reader's care.
            EXPECT_LE(inPieces, file.stop);
            EXPECT_GE(inPieces + pieceSize, file.stop);
        }
    }
    limitWallScan(WallScanWidth::widest);
}

TEST_F(ClearWallsTest, WritesBesideAnInputNamedInAnyScript)
{
    // "Wände/карта/стены.txt": the output's path is made from the input's, in UTF-8 throughout.
    const std::string subfolder = pathOf("W\xC3\xA4nde/\xD0\xBA\xD0\xB0\xD1\x80\xD1\x82\xD0\xB0");
    std::filesystem::create_directories(fromUtf8(subfolder));
    const std::string named = subfolder + "/\xD1\x81\xD1\x82\xD0\xB5\xD0\xBD\xD1\x8B.txt";
    write(named, kIn + "\r\n");
    clearWalls(named, wallOutputPath(named));
    EXPECT_EQ(read(subfolder + "/wall2.txt"), kOut + "\r\n");
}

TEST_F(ClearWallsTest, MissingInputCreatesNothing)
{
    EXPECT_THROW_MSG(clearWalls(input, output), InOutError, "File not found");
    EXPECT_FALSE(std::filesystem::exists(output));
}

} // namespace
} // namespace vondrel
