#include "shapes/PointsFile.h"

#include "tests/ErrorAssertions.h"

#include <gtest/gtest.h>

namespace vondrel {
namespace {

std::vector<Ring> read(std::string_view bytes)
{
    TextReader file = TextReader::fromBytes(bytes);
    return readPointsFile(file);
}

TEST(ReadPointsFile, RingsCommentsAndLineEnds)
{
    struct Case {
        const char* what;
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
    EXPECT_THROW_MSG(read("0 0\n" + std::string(kPointsLineLimit + 1, ' ') + "\n"), LineLengthError,
                     "Line 2 of the points file is longer than 4096 bytes");
    EXPECT_NO_THROW(read(std::string(kPointsLineLimit - 3, ' ') + "1 2\n"));
}

} // namespace
} // namespace vondrel
