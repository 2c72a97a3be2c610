/*
 * Checks reading and writing of points files, the text form of a list of rings. Reading is tested
 * on bytes in memory, with tables of accepted and refused texts. Writing is tested first as the
 * text from pointsFileText and then on disk, where what writePointsFile wrote must read back with
 * the same bits in each coordinate. A kind can go with the rings as a record on the first line,
 * which readPointsShape reports and readPointsFile passes over as a comment.
 */
#include "shapes/PointsFile.h"

#include "tests/ErrorAssertions.h"
#include "tests/TempFolder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace vondrel {
namespace {

std::vector<Ring> read(std::string_view bytes)
{
    // Each call makes a reader of its own, so the same bytes can be read from the start again
    // after another reader has gone through them.
    TextReader file = TextReader::fromBytes(bytes);
    return readPointsFile(file);
}

TEST(ReadPointsFile, RingsCommentsAndLineEnds)
{
    struct Case {
        const char* what;
        // The literal with byte 26 is split in two because a hex escape takes in the hex digits
        // that follow it: unsplit, the 2 of the next point would become part of the escape.
        std::string bytes;
        std::vector<Ring> rings;
    };
    // clang-format off
    const Case cases[] = {
        {"line feeds", "0 0\n10 0\n10 10\n", {{{0, 0}, {10, 0}, {10, 10}}}},
        {"carriage returns and line feeds", "0 0\r\n1.5\t-2e1\r\n", {{{0, 0}, {1.5, -20}}}},
        {"carriage returns alone", "1 2\r3 4", {{{1, 2}, {3, 4}}}},
        {"blanks around and a comment", "  # head\n 1   2  # first\n\t3 4\n", {{{1, 2}, {3, 4}}}},
        {"an empty line ends a ring", "0 0\n1 0\n1 1\n\n\n2 2\n3 2\n", {{{0, 0}, {1, 0}, {1, 1}}, {{2, 2}, {3, 2}}}},
        {"a comment line does not", "0 0\n#\n1 1\n", {{{0, 0}, {1, 1}}}},
        {"a byte 26 ends the file", "0 0\n1 1\n\x1a" "2 2\n", {{{0, 0}, {1, 1}}}},
        {"nothing", "", {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(read(c.bytes), c.rings);
    }
}

TEST(ReadPointsFile, ErrorsNameTheLine)
{
    struct Case {
        std::string bytes;
        const char* message;
    };
    // clang-format off
    const Case cases[] = {
        {"0 0\n1\n", "Line 2 of the points file: a point needs X and Y"},
        {"0 0\r\n\r\n1 2 3\r\n", "Line 3 of the points file: more than X and Y"},
        {"0 0\n1,5 2\n", "Line 2 of the points file: '1,5' is not a valid floating point value"},
        {"0 0\r1 0x10\r", "Line 2 of the points file: '0x10' is not a valid floating point value"},
        {"# c\n# c\n1e400 0\n", "Line 3 of the points file: Floating point overflow"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_THROW_MSG(read(c.bytes), ShapeError, c.message);
    }
    // Blanks count towards the limit: 4,097 of them are refused, while 4,093 blanks and the three
    // bytes of "1 2" make exactly 4,096 and pass. The line feed is not counted.
    EXPECT_THROW_MSG(read("0 0\n" + std::string(kPointsLineLimit + 1, ' ') + "\n"), LineLengthError,
                     "Line 2 of the points file is longer than 4096 bytes");
    EXPECT_NO_THROW(read(std::string(kPointsLineLimit - 3, ' ') + "1 2\n"));
}

TEST(ReadPointsFile, KindOnTheFirstLine)
{
    struct Case {
        const char* what;
        std::string bytes;
        // Empty when the first line is not exactly a record. Such a line is then a plain comment
        // and the points are read as usual.
        std::optional<PointsKind> kind;
    };
    // clang-format off
    const Case cases[] = {
        {"a path", "# vondrel path\r\n0 0\r\n5 5\r\n", PointsKind::path},
        {"a closed path, line feeds", "# vondrel closed path\n0 0\n5 5\n", PointsKind::closedPath},
        {"an area, blanks after", "# vondrel area \t\r0 0\r5 5\r", PointsKind::area},
        {"no record", "# my road\n0 0\n5 5\n", std::nullopt},
        {"not on the first line", "\n# vondrel area\n0 0\n5 5\n", std::nullopt},
        {"other words", "# vondrel areas\n0 0\n5 5\n", std::nullopt},
        {"not at the line's start", " # vondrel area\n0 0\n5 5\n", std::nullopt},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextReader file = TextReader::fromBytes(c.bytes);
        const PointsShape shape = readPointsShape(file);
        EXPECT_EQ(shape.kind, c.kind);
        // The record is a comment to every reader of the points.
        EXPECT_EQ(shape.rings, (std::vector<Ring>{{{0, 0}, {5, 5}}}));
        EXPECT_EQ(read(c.bytes), shape.rings);
    }
}

/// Equal to the bit, so that -0 and 0 count as different values.
void expectSameBits(const std::vector<Ring>& read, const std::vector<Ring>& written)
{
    // The sizes are asserted because the loops index both lists by the size of the first. A failed
    // ASSERT leaves only this function, so the calling test goes on.
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t r = 0; r < read.size(); ++r) {
        ASSERT_EQ(read[r].size(), written[r].size());
        for (std::size_t i = 0; i < read[r].size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "ring " << r << " point " << i);
            EXPECT_EQ(std::bit_cast<std::uint64_t>(read[r][i].x),
                      std::bit_cast<std::uint64_t>(written[r][i].x))
                << read[r][i].x << " for " << written[r][i].x;
            EXPECT_EQ(std::bit_cast<std::uint64_t>(read[r][i].y),
                      std::bit_cast<std::uint64_t>(written[r][i].y))
                << read[r][i].y << " for " << written[r][i].y;
        }
    }
}

// A blank line goes only between rings that hold points: with one empty ring in front and one in
// the middle, the text has a single blank line and none at the start.
TEST(PointsFileText, ShortestExactTextWithCrLf)
{
    struct Case {
        const char* what;
        std::vector<Ring> rings;
        std::string text;
    };
    // clang-format off
    const Case cases[] = {
        {"one ring", {{{0, 0}, {10, -2.5}}}, "0 0\r\n10 -2.5\r\n"},
        {"a blank line between rings", {{{1, 2}}, {{3, 4}}}, "1 2\r\n\r\n3 4\r\n"},
        {"the shortest text, not the most digits", {{{0.1, 1e-300}, {1e22, 123456.789}}},
         "0.1 1e-300\r\n1e+22 123456.789\r\n"},
        {"empty rings left out", {{}, {{1, 1}}, {}, {{2, 2}}}, "1 1\r\n\r\n2 2\r\n"},
        {"nothing", {}, ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pointsFileText(c.rings), c.text);
    }
    // The points follow the record at once, with no blank line between them.
    EXPECT_EQ(pointsFileText({{{1, 2}}, {{3, 4}}}, PointsKind::area),
              "# vondrel area\r\n1 2\r\n\r\n3 4\r\n");
    EXPECT_EQ(pointsFileText({{{1, 2}}}, PointsKind::closedPath),
              "# vondrel closed path\r\n1 2\r\n");
    EXPECT_EQ(pointsFileText({{{1, 2}}}, PointsKind::path), "# vondrel path\r\n1 2\r\n");
}

class PointsFileWrite : public TempFolderTest {};

TEST_F(PointsFileWrite, ReadsBackTheSameRings)
{
    const double lowest = std::numeric_limits<double>::denorm_min();
    // Values that would show lost digits or range. The double next above 1 needs 17 significant
    // digits, 1.0000000000000002. No double holds 9007199254740993, which is 2^53 + 1, so that
    // literal is already rounded to 9007199254740992 before it is written.
    const std::vector<Ring> rings = {
        {{0.1, -0.1}, {1e-300, -1e300}, {std::numeric_limits<double>::max(), lowest}},
        {{-0.0, 0.0}, {1.0 / 3, 2.0 / 3}, {123456789.125, -9007199254740993.0}},
        {{std::nextafter(1.0, 2.0), std::nextafter(0.1, 0.0)}},
    };
    const std::string path = pathOf("road.txt");
    writePointsFile(path, rings);
    expectSameBits(readPointsFile(path), rings);
    // In the fixture's tests read gives the text of a file, not rings; it hides the function of
    // the same name above.
    EXPECT_EQ(read(path), pointsFileText(rings));
    for (const PointsKind kind : {PointsKind::path, PointsKind::closedPath, PointsKind::area}) {
        writePointsFile(path, rings, kind);
        const PointsShape shape = readPointsShape(path);
        EXPECT_EQ(shape.kind, kind);
        expectSameBits(shape.rings, rings);
    }

    // The new text is shorter than the old, so a file not cut to nothing first would keep the old
    // tail after the new line.
    write(path, "old and longer than the new text\r\n");
    writePointsFile(path, {{{1, 2}}});
    EXPECT_EQ(read(path), "1 2\r\n");
}

TEST_F(PointsFileWrite, Errors)
{
    EXPECT_THROW_MSG(writePointsFile(pathOf("no/such/folder.txt"), {{{1, 2}}}), InOutError,
                     "Invalid filename");
    EXPECT_THROW_MSG(writePointsFile(utf8(folder), {{{1, 2}}}), InOutError, "File access denied");
    // A write that fails is reported, not lost as the file goes away.
    struct FullDisk {
        // The switch belongs to no single file, so the destructor turns it off however the scope
        // is left; otherwise later writes would fail too.
        FullDisk() { File::simulateFullDisk(true); }
        ~FullDisk() { File::simulateFullDisk(false); }
    } full;
    EXPECT_THROW_MSG(writePointsFile(pathOf("full.txt"), {{{1, 2}}}), InOutError, "I/O error 28");
}

} // namespace
} // namespace vondrel
