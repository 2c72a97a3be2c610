/*
 * Checks how placement lines are read, first one at a time and then as a whole text. Single lines
 * are compared with hand-written values, with what the line writer produces and with
 * std::from_chars on random numbers. Whole texts are scanned into objects that refer to their line
 * and name by index, and the tests follow those indices back to names, counts and the original
 * line.
 */
#include "preview/PlacementReader.h"

#include "placement/CoordinateFormat.h"
#include "placement/PlacementLine.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace vondrel {
namespace {

// x, y and name matter only when placement is true; for a refused line the test does not look at
// them.
struct LineCase {
    const char* line;
    bool placement;
    double x;
    double y;
    const char* name;
};

TEST(ReadPlacementLine, ReadsWhatTheGeneratorWritesAndRefusesTheRest)
{
    // Fills the coordinates of refused lines. As NaN equals nothing, not even itself, a comparison
    // made by mistake would fail.
    const double nan = std::nan("");
    // clang-format off
    const LineCase cases[] = {
        {"obj 3 120.00 1.20 0.01 0.00 0.0 0.0 0.0 pine4", true, 120.0, 1.2, "pine4"},
        {"obj 3 120,00 -1,20 0.01 0,00 0.0 0.0 0.0 pine4", true, 120.0, -1.2, "pine4"},
        {"obj 3 1E10 -1E10 0.01 0.00 0.0 0.0 0.0 oak", true, 1e10, -1e10, "oak"},
        {"obj 3 1.23456789E10 -2.5E300 0.01 0.00 0.0 0.0 0.0 oak", true, 12345678900.0, -2.5e300, "oak"},
        {"obj 3 1,23456789E10 0.00 0.01 0.00 0.0 0.0 0.0 oak", true, 12345678900.0, 0.0, "oak"},
        {"obj 3 -0.00 -0 0.01 0.00 0.0 0.0 0.0 ", true, -0.0, -0.0, ""},
        {"obj 3 0.00 0.00 0.01 0.00 0.0 0.0 0.0", true, 0.0, 0.0, ""},     // trailing blank lost
        {"obj 3 1 2 0.01 0.00 0.0 0.0 0.0 young birch", true, 1.0, 2.0, "young birch"},
        {"obj 3 1 2 0.01 0.00 0.0 0.0 0.0  two", true, 1.0, 2.0, " two"},  // one blank is the separator
        {"obj  3\t1 2 0.01 0.00 0.0 0.0 0.0 a", true, 1.0, 2.0, "a"},      // hand-typed spacing
        {"obj 3 +1.5e-2 .5 0.01 0.00 0.0 0.0 0.0 a", true, 0.015, 0.5, "a"},
        {"obj 3 5. 2 0.01 0.00 0.0 0.0 0.0 a", true, 5.0, 2.0, "a"},
        {"obj 3 1 2 0.01 1.50 0.0 0.0 0.0 a", true, 1.0, 2.0, "a"},       // another angle
        {"obj 3 1 2 0.5 0.00 -1 2E3 0,0 a", true, 1.0, 2.0, "a"},         // other numbers there
        // 16 digits and more are beyond the quick route, and still read exactly.
        {"obj 3 1234567890123.456 -0.1000000000000000055511151231257827 0.01 0.00 0.0 0.0 0.0 a",
         true, 1234567890123.456, -0.1, "a"},
        // Cut short, at every field.
        {"obj 3 120.00 1.20 0.01 0.00 0.0 0.0", false, nan, nan, ""},
        {"obj 3 120.00 1.20", false, nan, nan, ""},
        {"obj 3 120.00", false, nan, nan, ""},
        {"obj 3", false, nan, nan, ""},
        {"obj", false, nan, nan, ""},
        {"", false, nan, nan, ""},
        // Junk.
        {"obj 3 12O.00 1.20 0.01 0.00 0.0 0.0 0.0 pine", false, nan, nan, ""},
        {"obj 3 1.2.3 1.20 0.01 0.00 0.0 0.0 0.0 pine", false, nan, nan, ""},
        {"obj 3 1,2.3 1.20 0.01 0.00 0.0 0.0 0.0 pine", false, nan, nan, ""},
        {"obj 3 1E 1.20 0.01 0.00 0.0 0.0 0.0 pine", false, nan, nan, ""},
        {"obj 3 . 1.20 0.01 0.00 0.0 0.0 0.0 pine", false, nan, nan, ""},
        {"obj 3 -- 1.20 0.01 0.00 0.0 0.0 0.0 pine", false, nan, nan, ""},
        {"obj 3 INF 1.20 0.01 0.00 0.0 0.0 0.0 pine", false, nan, nan, ""},
        {"obj 3 0x10 1.20 0.01 0.00 0.0 0.0 0.0 pine", false, nan, nan, ""},
        {"obj 3 1E400 1.20 0.01 0.00 0.0 0.0 0.0 pine", false, nan, nan, ""},
        {"obj 3 1 2 0.01 x 0.0 0.0 0.0 pine", false, nan, nan, ""},        // the angle too
        {"obj 3 1 2 0.01 0.00 0.0 0.0 0.0x", false, nan, nan, ""},
        {"objx 3 1 2 0.01 0.00 0.0 0.0 0.0 a", false, nan, nan, ""},
        {" obj 3 1 2 0.01 0.00 0.0 0.0 0.0 a", false, nan, nan, ""},
        {"OBJ 3 1 2 0.01 0.00 0.0 0.0 0.0 a", false, nan, nan, ""},
        {"pine4", false, nan, nan, ""},
    };
    // clang-format on
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line);
        const std::optional<PlacementFields> fields = readPlacementLine(c.line);
        // Ends the whole test at the first wrong verdict, so the fields below are read only where
        // a placement was both expected and found.
        ASSERT_EQ(fields.has_value(), c.placement);
        if (!fields)
            continue;
        EXPECT_EQ(fields->x, c.x);
        EXPECT_EQ(fields->y, c.y);
        // -0.0 and 0.0 compare equal, so the sign of a zero such as "-0.00" needs a check of its
        // own.
        EXPECT_EQ(std::signbit(fields->x), std::signbit(c.x));
        EXPECT_EQ(std::signbit(fields->y), std::signbit(c.y));
        EXPECT_EQ(fields->name, c.name);
    }
}

TEST(ReadPlacementLine, ReadsBackTheAngleTheWriterWrote)
{
    // The value read back is the written text's, whatever the separator.
    const double angles[] = {0.0, 1.5, 45.0, 90.004, 179.995, 359.99, -30.0, 1e10, 12345678901.5};
    for (const std::string separator : {".", ","}) {
        for (const double angle : angles) {
            const std::string line = placementLine(-3.25, 7.0, angle, "fence post", separator);
            SCOPED_TRACE(line);
            // The expected angle is taken from the written text and not from the number, because
            // writing may round: at two decimals 90.004 would come back as 90. The separator is a
            // point here, the only one from_chars accepts.
            std::string written = formatCoordinate(angle, ".");
            double expected = 0.0;
            std::from_chars(written.data(), written.data() + written.size(), expected);
            const std::optional<PlacementFields> fields = readPlacementLine(line);
            ASSERT_TRUE(fields);
            EXPECT_EQ(fields->angle, expected);
            EXPECT_EQ(fields->x, -3.25);
            EXPECT_EQ(fields->y, 7.0);
            EXPECT_EQ(fields->name, "fence post");
        }
    }
    // The per-line angle of a writer gives the same line as a writer made for that angle.
    PlacementLineWriter fixed(72.5, ",");
    const std::string expected(fixed.line(1.0, 2.0, "oak"));
    // Made for angle 0, so the 72.5 in its line can only come from the call.
    PlacementLineWriter varying(0.0, ",");
    EXPECT_EQ(varying.line(1.0, 2.0, 72.5, "oak"), expected);
}

TEST(ReadPlacementLine, FixedFormReadsAsTheStandardConversionDoes)
{
    // A constant seed repeats the same numbers on every run, so a failure can be reproduced.
    std::mt19937_64 random(20261215);
    // Drawn as a power of ten, so tiny and huge values are equally likely. With up to 7 decimals
    // the small ones print as zeros, some as "-0.00", and the large ones run to over 20 digits,
    // well beyond the quick route.
    std::uniform_real_distribution<double> magnitude(-12, 15);
    // Ample room: a sign, about 16 digits, the point and 7 decimals make some 25 characters, so
    // length is never more than the buffer holds.
    char text[128];
    for (int i = 0; i < 200000; ++i) {
        const double value = std::pow(10.0, magnitude(random)) * (random() % 2 ? -1 : 1);
        const int decimals = static_cast<int>(random() % 8);
        const int length = std::snprintf(text, sizeof text, "%.*f", decimals, value);
        double expected = 0;
        // The reference value: from_chars rounds to the nearest double, and the reader has to
        // agree to the last bit.
        std::from_chars(text, text + length, expected);
        const std::string line = "obj 3 " + std::string(text) + " 0 0.01 0.00 0.0 0.0 0.0 n";
        const std::optional<PlacementFields> fields = readPlacementLine(line);
        // Stops at the first mismatch and prints its line, instead of reporting up to 200,000 of
        // them.
        ASSERT_TRUE(fields) << line;
        ASSERT_EQ(fields->x, expected) << line;
        ASSERT_EQ(std::signbit(fields->x), std::signbit(expected)) << line;
    }
}

TEST(ScanPlacements, NumbersLinesAndCountsNamesAndOtherLines)
{
    const std::string text = "obj 3 1.00 2.00 0.01 0.00 0.0 0.0 0.0 pine\r\n"
                             "a note\r\n"
                             "\r\n"
                             "obj 3 -5,00 7,50 0.01 0.00 0.0 0.0 0.0 oak\r\n"
                             "obj 3 3.00 -1.00 0.01 0.00 0.0 0.0 0.0 pine\n" // a bare line feed
                             "obj 3 4.00 0.00 0.01 0.00 0.0 0.0 0.0 oak";    // no line end
    const PlacementScan scan = scanPlacements(text);
    ASSERT_EQ(scan.objects.size(), 4u);
    EXPECT_EQ(scan.otherLines, 2u);
    const std::uint32_t lines[] = {0, 3, 4, 5};
    // Names are numbered in the order they first appear: pine 0, oak 1.
    const std::uint32_t names[] = {0, 1, 0, 1};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(scan.objects[i].line, lines[i]) << i;
        EXPECT_EQ(scan.objects[i].name, names[i]) << i;
    }
    EXPECT_EQ(scan.names, (std::vector<std::string>{"pine", "oak"}));
    EXPECT_EQ(scan.nameCounts, (std::vector<std::size_t>{2, 2}));
    EXPECT_EQ(scan.objects[1].x, -5.0);
    EXPECT_EQ(scan.objects[1].y, 7.5);
    EXPECT_EQ(scan.minX, -5.0);
    EXPECT_EQ(scan.maxX, 4.0);
    EXPECT_EQ(scan.minY, -1.0);
    EXPECT_EQ(scan.maxY, 7.5);
}

TEST(ScanPlacements, ManyNamesKeepTheirOwnIndex)
{
    // More names than an objects list holds, as lines typed or pasted by hand may have.
    std::string text;
    // Each name returns after 149 others, and its x is its own number, so every object tells which
    // name it must have.
    for (int round = 0; round < 3; ++round)
        for (int name = 0; name < 150; ++name)
            text += "obj 3 " + std::to_string(name) + " 0 0.01 0.00 0.0 0.0 0.0 tree" +
                    std::to_string(name) + "\r\n";
    const PlacementScan scan = scanPlacements(text);
    ASSERT_EQ(scan.names.size(), 150u);
    ASSERT_EQ(scan.objects.size(), 450u);
    for (const PlacedObject& object : scan.objects) {
        // The cast drops the decimals that to_string would write for a double: "tree7" and not
        // "tree7.000000".
        EXPECT_EQ(scan.names[object.name], "tree" + std::to_string(static_cast<int>(object.x)));
        EXPECT_EQ(scan.nameCounts[object.name], 3u);
    }
}

TEST(ScanPlacements, TheRestAfterTheLastLineEndIsNoLine)
{
    // A text that ends with a line end has no further, empty line after it, but an empty line with
    // its own end counts, and so does a last line without one.
    EXPECT_EQ(scanPlacements("").otherLines, 0u);
    EXPECT_EQ(scanPlacements("note\r\n").otherLines, 1u);
    EXPECT_EQ(scanPlacements("note\r\n\r\n").otherLines, 2u);
    EXPECT_EQ(scanPlacements("note").otherLines, 1u);
}

TEST(ScanPlacements, FindsALineAgainAcrossCheckpoints)
{
    std::string text;
    // Every seventh line is a note, from 3 up to 2999: (2999 - 3) / 7 + 1 = 429 of them.
    for (int i = 0; i < 3000; ++i)
        text += i % 7 == 3 ? "note " + std::to_string(i) + "\r\n"
                           : "obj 3 " + std::to_string(i) + ".00 0.00 0.01 0.00 0.0 0.0 0.0 n\r\n";
    const PlacementScan scan = scanPlacements(text);
    EXPECT_EQ(scan.otherLines, 429u);
    EXPECT_EQ(scan.checkpoints.size(), 3u);
    for (const std::uint32_t line : {0u, 3u, 1023u, 1024u, 1025u, 2047u, 2048u, 2999u}) {
        const std::string expected =
            line % 7 == 3 ? "note " + std::to_string(line)
                          : "obj 3 " + std::to_string(line) + ".00 0.00 0.01 0.00 0.0 0.0 0.0 n";
        // The line comes back without its line end, be it an object or a note such as 1025.
        EXPECT_EQ(lineOfScan(text, scan, line), expected) << line;
    }
    // With 3000 lines the last index is 2999; 3000 is the first one past the end and gives an
    // empty text, as does one far beyond.
    EXPECT_EQ(lineOfScan(text, scan, 3000), "");
    EXPECT_EQ(lineOfScan(text, scan, 5000), "");
}

} // namespace
} // namespace vondrel
