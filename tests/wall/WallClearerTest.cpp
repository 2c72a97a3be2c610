#include "wall/WallClearer.h"
#include "core/FileSystem.h"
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
