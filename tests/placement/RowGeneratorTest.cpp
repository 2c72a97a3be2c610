/*
 * Places whole rows with generateRow and compares the lines, the errors and the generator's seed
 * with values worked out beforehand. Most tests go through RowRun, whose fixed clock makes
 * displacements and name draws repeat from run to run. Making a row means planning it from the
 * field texts, reseeding from the clock and then placing it line by line into a sink. The tests
 * lean on that order: a refused row must leave lines and seed untouched, while an overflow during
 * placing keeps the lines already made.
 */
#include "placement/RowGenerator.h"
#include "core/Errors.h"
#include "objects/ObjectsList.h"
#include "tests/ErrorAssertions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace vondrel {
namespace {

// The seed a RowRun row starts from. The lines worked by hand in the displacement test hold for
// this value, so another one means working them out again.
constexpr std::uint32_t kClock = 12345;

/// Runs the generator with a fixed clock, keeping every line it delivered, also when it throws.
struct RowRun {
    std::vector<std::string> lines;
    PlacementRandom random{[] { return kClock; }};

    // The sink strips the line end after checking for it, so expected texts are written without
    // one. Lines are copied as they arrive and can still be inspected after generateRow has
    // thrown.
    void make(const RowFields& fields, const std::vector<std::string>& names = {},
              std::string_view separator = ".")
    {
        generateRow(fields, names, random, separator, [this](std::string_view line) {
            EXPECT_TRUE(line.ends_with("\r\n")) << line;
            line.remove_suffix(2);
            lines.emplace_back(line);
        });
    }
};

RowFields fixNumber(const char* number)
{
    RowFields fields;
    fields.spacing = Spacing::fixNumber;
    fields.number = number;
    return fields;
}

// Lets a table entry change the defaults inside its own initializer. An edit that assigns a whole
// object, as f = fixNumber("1") does, must do so first, or it overwrites the fields already set.
RowFields withFields(std::function<void(RowFields&)> edit)
{
    RowFields fields;
    edit(fields);
    return fields;
}

// The tail of a line without a name. A name would follow its last blank directly, and parse uses
// its length to find that place.
const std::string kNoName = " 0.0 0.0 0.0 ";

struct CountCase {
    const char* what;
    RowFields fields;
    std::size_t lines;
    const char* last; ///< the last line, or nullptr when there is none
};

// The summed positions decide where a row ends, so rounding can drop the last object. Fix number 8
// gives an interval of 1000 / 7 = 142.857: the seventh position is 857.14 with side 10 / 7 * 6 =
// 8.57, and the eighth sums to just past 1000, leaving 7 lines. Fix number 11 steps by exactly 100
// and keeps its last object.
TEST(GenerateRow, PlacesTheWorkedRows)
{
    // clang-format off
    const CountCase cases[] = {
        {"defaults", RowFields{}, 101, "obj 3 1000.00 10.00 0.01 0.00 0.0 0.0 0.0 "},
        // The fourth position, 0.1 added three times, is 0.30000000000000004.
        {"0 to 0.3 by 0.1", withFields([](RowFields& f) { f.distTo = "0.3"; f.interval = "0.1"; }), 3,
         "obj 3 0.20 6.67 0.01 0.00 0.0 0.0 0.0 "},
        // The 50th position sums to 1000.0000000000007.
        {"Fix number 50", fixNumber("50"), 49, "obj 3 979.59 9.80 0.01 0.00 0.0 0.0 0.0 "},
        {"Fix number 11", fixNumber("11"), 11, "obj 3 1000.00 10.00 0.01 0.00 0.0 0.0 0.0 "},
        {"Fix number 8", fixNumber("8"), 7, "obj 3 857.14 8.57 0.01 0.00 0.0 0.0 0.0 "},
        {"From above To", withFields([](RowFields& f) { f.distFrom = "1001"; }), 0, nullptr},
        {"Fix number ignores a bad Interval's value, not its syntax",
         withFields([](RowFields& f) { f.spacing = Spacing::fixNumber; f.interval = "-5"; }), 49,
         "obj 3 979.59 9.80 0.01 0.00 0.0 0.0 0.0 "},
        {"a bad Width is not read without displacement",
         withFields([](RowFields& f) { f.width = "2.5"; }), 101,
         "obj 3 1000.00 10.00 0.01 0.00 0.0 0.0 0.0 "},
        // The loop never reaches its first displacement, so Width is never read.
        {"a bad Width is not read by a displaced row without objects",
         withFields([](RowFields& f) { f.distFrom = "1001"; f.displace = true; f.width = "2.5"; }), 0,
         nullptr},
        {"the row may end exactly at the limit",
         withFields([](RowFields& f) { f.distTo = "999999"; f.interval = "1"; f.sideTo = "0"; }),
         1'000'000, "obj 3 999999.00 0.00 0.01 0.00 0.0 0.0 0.0 "},
    };
    // clang-format on
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.what);
        RowRun run;
        run.make(c.fields);
        ASSERT_EQ(run.lines.size(), c.lines);
        if (c.last) {
            EXPECT_EQ(run.lines.back(), c.last);
        }
        // Even a row without lines reseeds: no draw has moved the seed from the clock's value.
        EXPECT_EQ(run.random.seed(), kClock);
    }
}

// The side change is shared out over the intervals: 10 / (1000 / 10) = 0.1 a step by default, and
// 10 / (2 / 1) = 5 in the comma row.
TEST(GenerateRow, StepsBothAxesTogether)
{
    RowRun run;
    run.make(RowFields{});
    ASSERT_EQ(run.lines.size(), 101u);
    EXPECT_EQ(run.lines[0], "obj 3 0.00 0.00 0.01 0.00" + kNoName);
    EXPECT_EQ(run.lines[1], "obj 3 10.00 0.10 0.01 0.00" + kNoName);
    EXPECT_EQ(run.lines[50], "obj 3 500.00 5.00 0.01 0.00" + kNoName);

    // The separator governs reading as well as writing. Position, side and angle come out with it,
    // but 0.01 and the closing zeros keep their point.
    RowRun comma;
    comma.make(withFields([](RowFields& f) {
                   f.distFrom = "0,5";
                   f.distTo = "2,5";
                   f.interval = "1";
                   f.sideTo = "1e1";
               }),
               {}, ",");
    EXPECT_EQ(comma.lines, (std::vector<std::string>{"obj 3 0,50 0,00 0.01 0,00" + kNoName,
                                                     "obj 3 1,50 5,00 0.01 0,00" + kNoName,
                                                     "obj 3 2,50 10,00 0.01 0,00" + kNoName}));
}

struct ErrorCase {
    const char* what;
    RowFields fields;
    ExpectedError error;
};

// The cases pin the order of the checks too: with From equal to To and Interval 0, the invalid
// operation comes before the complaint about Interval. Near 1e20 doubles lie 16384 apart, so
// adding less than half of that, such as 8000 or 163840 / 49 = 3344, is lost to rounding.
TEST(GenerateRow, RefusesBeforeAnyLine)
{
    // clang-format off
    const ErrorCase cases[] = {
        {"From equal to To", withFields([](RowFields& f) { f.distTo = "0"; }),
         raises<FloatingPointError>("Floating point division by zero")},
        {"From equal to To, no side change",
         withFields([](RowFields& f) { f.distTo = "0"; f.sideTo = "0"; }),
         raises<FloatingPointError>("Invalid floating point operation")},
        {"From equal to To, interval 0",
         withFields([](RowFields& f) { f.distTo = "0"; f.interval = "0"; }),
         raises<FloatingPointError>("Invalid floating point operation")},
        {"Fix number 1", fixNumber("1"),
         raises<FloatingPointError>("Floating point division by zero")},
        {"Fix number 1, From equal to To",
         withFields([](RowFields& f) { f = fixNumber("1"); f.distTo = "0"; }),
         raises<FloatingPointError>("Invalid floating point operation")},
        {"Fix number spans beyond the double range",
         withFields([](RowFields& f) { f = fixNumber("2"); f.distFrom = "-1.7e308"; f.distTo = "1.7e308"; }),
         raises<FloatingPointError>("Floating point overflow")},
        {"a field beyond the double range", withFields([](RowFields& f) { f.sideTo = "1e400"; }),
         raises<FloatingPointError>("Floating point overflow")},
        {"empty Interval in Fix number mode",
         withFields([](RowFields& f) { f.spacing = Spacing::fixNumber; f.interval = ""; }),
         raises<ConversionError>("'' is not a valid floating point value")},
        {"empty Count", withFields([](RowFields& f) { f.listCount = ""; }),
         raises<ConversionError>("'' is not a valid integer value")},
        {"empty Start from", withFields([](RowFields& f) { f.listStart = ""; }),
         raises<ConversionError>("'' is not a valid integer value")},
        {"Number with a blank after it", fixNumber("5 "),
         raises<ConversionError>("'5 ' is not a valid integer value")},
        {"Width 2.5 with displacement",
         withFields([](RowFields& f) { f.displace = true; f.width = "2.5"; }),
         raises<ConversionError>("'2.5' is not a valid integer value")},
        {"Interval 0", withFields([](RowFields& f) { f.interval = "0"; }),
         raises<RowError>("Interval must be above 0")},
        {"Interval below 0", withFields([](RowFields& f) { f.interval = "-10"; }),
         raises<RowError>("Interval must be above 0")},
        {"Number 0", fixNumber("0"), raises<RowError>("Number of objects must be above 1")},
        {"Number below 0", fixNumber("-3"), raises<RowError>("Number of objects must be above 1")},
        {"Interval lost against large positions",
         withFields([](RowFields& f) { f.distFrom = "1e20"; f.distTo = "1.0000000000001e20"; f.interval = "1"; }),
         raises<RowError>("Interval is too small to reach Dist To from Dist From")},
        {"Interval lost against large negative positions",
         withFields([](RowFields& f) { f.distFrom = "-1e20"; f.distTo = "0"; f.interval = "8000"; }),
         raises<RowError>("Interval is too small to reach Dist To from Dist From")},
        // Adding 1 to 2^53 + 2 gives 2^53 + 4, but adding it to 2^53 + 4 rounds back to
        // 2^53 + 4: both ends advance, yet the row would stop moving half way.
        {"Interval of half the gap between doubles",
         withFields([](RowFields& f) { f.distFrom = "9007199254740994"; f.distTo = "9007199254740998"; f.interval = "1"; }),
         raises<RowError>("Interval is too small to reach Dist To from Dist From")},
        {"Number too high for large positions",
         withFields([](RowFields& f) { f = fixNumber("50"); f.distFrom = "1e20"; f.distTo = "100000000000000163840"; }),
         raises<RowError>("Number of objects is too high to reach Dist To from Dist From")},
        {"one object past the limit",
         withFields([](RowFields& f) { f.distTo = "1000000"; f.interval = "1"; }),
         raises<RowError>("This row would place about 1000001 objects, more than the 1000000 one Make may place; "
         "raise Interval or shorten the row")},
        {"a far longer row",
         withFields([](RowFields& f) { f.distTo = "1152921504606846976"; f.interval = "1024"; }),
         raises<RowError>("This row would place about 1125899906842625 objects, more than the 1000000 one Make may place; "
         "raise Interval or shorten the row")},
        {"Number past the limit", fixNumber("1000002"),
         raises<RowError>("This row would place about 1000002 objects, more than the 1000000 one Make may place; "
         "lower Number of objects")},
        // Number - 1 wraps to 2147483647 as a 32-bit integer.
        {"the lowest Number", fixNumber("-2147483648"),
         raises<RowError>("This row would place about 2147483648 objects, more than the 1000000 one Make may place; "
         "lower Number of objects")},
    };
    // clang-format on
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.what);
        RowRun run;
        // Differs from kClock, so a reseed before the refusal would show.
        run.random.setSeed(7);
        expectRaises([&] { run.make(c.fields, {"pine"}); }, c.error);
        EXPECT_TRUE(run.lines.empty());
        EXPECT_EQ(run.random.seed(), 7u) << "refused rows must not reseed";
    }
}

// Fields before first keep good values; it and those after it are bad. With first = 2, Interval
// holds "bad2" and the error must quote that, though "bad3" to "bad9" are wrong as well.
TEST(GenerateRow, ConvertsTheFieldsInOrder)
{
    // Each field in turn is the first bad one; the error must name it and not a later one.
    using Field = std::string RowFields::*;
    const std::vector<Field> order = {
        &RowFields::distFrom,  &RowFields::distTo,   &RowFields::interval, &RowFields::listCount,
        &RowFields::listStart, &RowFields::sideFrom, &RowFields::sideTo,   &RowFields::angle,
        &RowFields::number,    &RowFields::width};
    for (std::size_t first = 0; first < order.size(); ++first) {
        RowFields fields = fixNumber("50");
        // Width is not read without displacement, so its turn as the first bad field would raise
        // nothing.
        fields.displace = true;
        for (std::size_t i = first; i < order.size(); ++i)
            fields.*order[i] = "bad" + std::to_string(i);
        const std::string text = "bad" + std::to_string(first);
        const bool integer =
            order[first] == &RowFields::listCount || order[first] == &RowFields::listStart ||
            order[first] == &RowFields::number || order[first] == &RowFields::width;
        RowRun run;
        EXPECT_THROW_MSG(run.make(fields), ConversionError,
                         "'" + text + "' is not a valid " +
                             (integer ? "integer" : "floating point") + " value");
    }
}

// The side is advanced before an object's line is built and the position after it, which decides
// how many lines are out when either overflows.
TEST(GenerateRow, KeepsTheLinesMadeBeforeAnOverflowInTheLoop)
{
    struct OverflowCase {
        const char* what;
        RowFields fields;
        std::size_t lines;
        std::string first;
        std::string last;
    };
    const OverflowCase cases[] = {
        // Side grows by 9e305 a step and leaves the double range on the eleventh step, which comes
        // before that object's line is built.
        {"side", withFields([](RowFields& f) {
             // The eleventh object's own side, 1.7e308 + 10 * 9e305 = 1.79e308, still fits in a
             // double. It is the advance to 1.799e308 that passes the largest one, about
             // 1.798e308.
             f.interval = "100";
             f.sideFrom = "1.7e308";
             f.sideTo = "1.79e308";
         }),
         10, "obj 3 0.00 1.7E308 0.01 0.00" + kNoName,
         "obj 3 900.00 1.781E308 0.01 0.00" + kNoName},
        {"position from 1e308 to 2e308", withFields([](RowFields& f) {
             // The second line stands at 1E308, still below To, so the loop has to take the step
             // to 2e308, which overflows.
             f.distTo = "1.7e308";
             f.interval = "1e308";
             f.sideTo = "0";
         }),
         2, "obj 3 0.00 0.00 0.01 0.00" + kNoName, "obj 3 1E308 0.00 0.01 0.00" + kNoName},
    };
    for (const OverflowCase& c : cases) {
        SCOPED_TRACE(c.what);
        RowRun run;
        EXPECT_THROW_MSG(run.make(c.fields), FloatingPointError, "Floating point overflow");
        ASSERT_EQ(run.lines.size(), c.lines);
        EXPECT_EQ(run.lines.front(), c.first);
        EXPECT_EQ(run.lines.back(), c.last);
    }
}

struct ParsedLine {
    double x = 0.0;
    double y = 0.0;
    std::string name;
};

// The name is cut out of the line because stream extraction would stop at the blank in "young
// birch". In "obj 3 0.42 0.84 0.01 0.00 0.0 0.0 0.0 b" the tail starts at 25 and is 13 long, so
// the name starts at 38. The numbers must be written with a point.
ParsedLine parse(const std::string& line)
{
    std::istringstream in(line);
    std::string obj, three, small, angle, zero1, zero2, zero3;
    ParsedLine parsed;
    in >> obj >> three >> parsed.x >> parsed.y >> small >> angle >> zero1 >> zero2 >> zero3;
    const std::string head = line.substr(0, line.find(" 0.0 0.0 0.0 ") + kNoName.size());
    parsed.name = line.substr(head.size());
    return parsed;
}

TEST(GenerateRow, DisplacesWithinHalfTheWidthAndDrawsIndexThenXThenY)
{
    RowRun run;
    RowFields fields;
    fields.displace = true;
    run.make(fields, {"a", "b", "c"});
    ASSERT_EQ(run.lines.size(), 101u);
    // Worked by hand from seed 12345: index (s1 * 3) >> 32 = 1, X = 1 - 2 * s2 / 2^32 = 0.4213,
    // Y = 1 - 2 * s3 / 2^32 = 0.8405; then 1, 10 - 0.2674, 0.1 + 0.3168.
    EXPECT_EQ(run.lines[0], "obj 3 0.42 0.84 0.01 0.00 0.0 0.0 0.0 b");
    EXPECT_EQ(run.lines[1], "obj 3 9.73 0.42 0.01 0.00 0.0 0.0 0.0 b");

    int farLeft = 0;
    int farRight = 0;
    for (std::size_t i = 0; i < run.lines.size(); ++i) {
        const ParsedLine line = parse(run.lines[i]);
        const double pos = 10.0 * static_cast<double>(i);
        const double side = 0.1 * static_cast<double>(i);
        // Within (Pos - 1, Pos + 1] before the two-decimal rounding.
        EXPECT_GE(line.x, pos - 1.0) << run.lines[i];
        EXPECT_LE(line.x, pos + 1.0) << run.lines[i];
        // 0.1 * i is itself rounded, so a side right on the bound can miss it in the last bits;
        // the tolerance absorbs that. The position bounds are whole numbers and need none.
        EXPECT_GE(line.y, side - 1.0 - 1e-9) << run.lines[i];
        EXPECT_LE(line.y, side + 1.0 + 1e-9) << run.lines[i];
        farLeft += line.x < pos - 0.5;
        farRight += line.x > pos + 0.5;
    }
    // Offsets spread evenly over a width of 2 put about a quarter of the 101 objects, some 25,
    // more than 0.5 off on either side. Asking for over 10 catches a one-sided or shrunken
    // displacement.
    EXPECT_GT(farLeft, 10);
    EXPECT_GT(farRight, 10);
}

TEST(GenerateRow, DrawsNamesOnlyFromTheList)
{
    ObjectsList list;
    list.setCount(3);
    list.setSlot(0, "pine");
    list.setSlot(1, "young birch");
    list.setSlot(2, "oak");
    // This slot lies past the count of 3, so names() must leave it out.
    list.setSlot(3, "never");

    RowRun run;
    run.make(RowFields{}, std::vector<std::string>(list.names().begin(), list.names().end()));
    std::set<std::string> seen;
    for (const std::string& line : run.lines)
        seen.insert(parse(line).name);
    // Equality also requires that the 101 lines draw each name at least once, which the fixed seed
    // makes repeatable.
    EXPECT_EQ(seen, (std::set<std::string>{"pine", "young birch", "oak"}));

    RowRun one;
    one.make(RowFields{}, {"pine"});
    for (const std::string& line : one.lines)
        EXPECT_TRUE(line.ends_with(" 0.0 0.0 0.0 pine")) << line;
}

TEST(GenerateRow, ReseedsFromTheClockAtEachMake)
{
    std::uint32_t clock = 1;
    // The clock moves on with each reading, so the second Make gets another seed than the first.
    PlacementRandom random([&clock] { return clock++; });
    RowFields fields;
    fields.displace = true;
    std::vector<std::string> first, second, again;
    const auto collect = [](std::vector<std::string>& lines) {
        return [&lines](std::string_view line) { lines.emplace_back(line); }; // ends kept
    };
    generateRow(fields, {}, random, ".", collect(first));
    generateRow(fields, {}, random, ".", collect(second));
    // Turning the clock back must bring back the first row exactly, which shows that no earlier
    // generator state outlives the reseed.
    clock = 1;
    generateRow(fields, {}, random, ".", collect(again));
    EXPECT_NE(first, second);
    EXPECT_EQ(first, again);
}

TEST(PlanRow, PlacingAPlanIsMakeWithoutTheReseed)
{
    RowFields fields;
    fields.displace = true;
    fields.spacing = Spacing::fixNumber;
    fields.number = "11";
    // 11 objects leave 10 intervals: 1000 / 10 = 100 and 10 / 10 = 1, both exact in doubles, so
    // plain equality holds.
    const RowPlan plan = planRow(fields, ".");
    EXPECT_EQ(plan.interval, 100.0);
    EXPECT_EQ(plan.sideStep, 1.0);

    std::vector<std::string> made, placed;
    PlacementRandom clocked([] { return 4242u; });
    generateRow(fields, {{"pine", "oak"}}, clocked, ".",
                [&](std::string_view line) { made.emplace_back(line); });
    // The clock would give 0 while the seed is set to 4242, so if placeRow reseeded, its lines
    // would differ from those in made.
    PlacementRandom seeded([] { return 0u; });
    seeded.setSeed(4242);
    placeRow(plan, {{"pine", "oak"}}, seeded, ".",
             [&](std::string_view line) { placed.emplace_back(line); });
    EXPECT_EQ(made.size(), 11u);
    EXPECT_EQ(placed, made);
}

} // namespace
} // namespace vondrel
