#include "core/Errors.h"
#include "placement/RowGenerator.h"
#include "tests/ErrorAssertions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

namespace vondrel {
namespace {

constexpr std::uint32_t kClock = 4242;

RowFields withFields(const std::function<void(RowFields&)>& edit)
{
    RowFields fields;
    edit(fields);
    return fields;
}

/// A row's text, the error that ended it and where it left the generator.
struct Outcome {
    std::string bytes;
    std::optional<ExpectedError> error;
    std::uint32_t seed = 0;
    std::vector<std::size_t> blockLines; ///< lines per block handed over, by the block form
};

void expectSame(const Outcome& blocks, const Outcome& lines)
{
    EXPECT_EQ(blocks.bytes.size(), lines.bytes.size());
    EXPECT_TRUE(blocks.bytes == lines.bytes) << "the bytes differ";
    ASSERT_EQ(blocks.error.has_value(), lines.error.has_value());
    if (lines.error) {
        EXPECT_EQ(blocks.error->type, lines.error->type);
        EXPECT_EQ(blocks.error->message, lines.error->message);
    }
    EXPECT_EQ(blocks.seed, lines.seed);
}

template <class Run> void recordError(Outcome& outcome, const Run& run)
{
    try {
        run();
    } catch (const std::exception& error) {
        outcome.error = ExpectedError{typeid(error), error.what()};
    }
}

struct Row {
    const char* what;
    RowFields fields;
    std::vector<std::string> names;
    std::string separator = ".";
    std::size_t lines = 0; ///< what the row makes, to show that it is the case it says
};

/// The lines one at a time, as the window takes them; with lf each loses its carriage return, as
/// the command line's output rewrote them.
Outcome byLines(const Row& row, LineEnd lineEnd)
{
    Outcome outcome;
    PlacementRandom random([] { return kClock; });
    recordError(outcome, [&] {
        generateRow(row.fields, row.names, random, row.separator, [&](std::string_view line) {
            if (lineEnd == LineEnd::lf)
                line.remove_suffix(2);
            outcome.bytes += line;
            if (lineEnd == LineEnd::lf)
                outcome.bytes += '\n';
        });
    });
    outcome.seed = random.seed();
    return outcome;
}

Outcome byBlocks(const Row& row, LineEnd lineEnd, std::size_t objectsPerBlock)
{
    Outcome outcome;
    PlacementRandom random([] { return kClock; });
    const char end = lineEnd == LineEnd::lf ? '\n' : '\r';
    recordError(outcome, [&] {
        const RowPlan plan = planRow(row.fields, row.separator);
        random.reseed();
        placeRowBlocks(
            plan, row.names, random, row.separator, lineEnd,
            [&](std::string_view lines) {
                EXPECT_TRUE(lines.ends_with('\n')) << "a block of whole lines";
                outcome.bytes += lines;
                // Names never hold the line's end in these rows.
                outcome.blockLines.push_back(
                    static_cast<std::size_t>(std::count(lines.begin(), lines.end(), end)));
            },
            objectsPerBlock);
    });
    outcome.seed = random.seed();
    return outcome;
}

std::size_t lineCount(const Outcome& outcome)
{
    std::size_t lines = 0;
    for (std::size_t n : outcome.blockLines)
        lines += n;
    return lines;
}

TEST(RowBlocks, GiveTheBytesOfTheLinesOneAtATime)
{
    // clang-format off
    const Row rows[] = {
        {"defaults, no name", RowFields{}, {}, ".", 101},
        {"displaced, three names", withFields([](RowFields& f) { f.displace = true; f.width = "3"; }),
         {"pine", "young birch", "oak"}, ".", 101},
        // The 64th position sums to just past To, as the 50th of Fix number 50 does.
        {"Fix number, displaced, one name",
         withFields([](RowFields& f) { f.spacing = Spacing::fixNumber; f.number = "64"; f.displace = true; }),
         {"elm"}, ".", 63},
        // From 9999999000.5 by 9: fixed form, then exponent form from 1E10 on.
        {"comma separator, an angle, positions in both forms",
         withFields([](RowFields& f) { f.distFrom = "9999999000,5"; f.distTo = "1,00000005e10"; f.interval = "9";
                                       f.sideTo = "-2,5"; f.angle = "12,75"; f.displace = true; }),
         {"a", ""}, ",", 167},
        // Side leaves the double range while placing the eleventh object, before its line.
        {"side overflows after 10 lines",
         withFields([](RowFields& f) { f.interval = "100"; f.sideFrom = "1.7e308"; f.sideTo = "1.79e308";
                                       f.displace = true; }), {"a", "b"}, ".", 10},
        // Position overflows on the step after the last line.
        {"position overflows after 2001 lines",
         withFields([](RowFields& f) { f.distFrom = "1.5976e308"; f.distTo = "1.7976e308"; f.interval = "1e304"; }),
         {"fir"}, ".", 2001},
        {"From above To", withFields([](RowFields& f) { f.distFrom = "1001"; f.displace = true; }), {"a"}, ".", 0},
        {"refused before any line", withFields([](RowFields& f) { f.interval = "0"; }), {"a"}, ".", 0},
        {"exactly two blocks of the real size",
         withFields([](RowFields& f) { f.distTo = std::to_string(2 * kObjectsPerBlock - 1); f.interval = "1";
                                       f.displace = true; }), {"a", "b"}, ".", 2 * kObjectsPerBlock},
        {"one over two blocks of the real size",
         withFields([](RowFields& f) { f.distTo = std::to_string(2 * kObjectsPerBlock); f.interval = "1"; }),
         {"a", "b"}, ".", 2 * kObjectsPerBlock + 1},
    };
    // clang-format on
    // 5 and 10 end blocks exactly where the side overflows, 3 and 667 where the position does.
    const std::size_t blockSizes[] = {1, 3, 5, 10, 64, 667, kObjectsPerBlock};
    for (const Row& row : rows) {
        for (const LineEnd lineEnd : {LineEnd::crLf, LineEnd::lf}) {
            const Outcome lines = byLines(row, lineEnd);
            for (const std::size_t objectsPerBlock : blockSizes) {
                SCOPED_TRACE(testing::Message() << row.what << ", blocks of " << objectsPerBlock
                                                << (lineEnd == LineEnd::lf ? ", lf" : ""));
                const Outcome blocks = byBlocks(row, lineEnd, objectsPerBlock);
                expectSame(blocks, lines);
                EXPECT_EQ(lineCount(blocks), row.lines);
                // Full blocks but the last, which holds the rest: never an empty one.
                for (std::size_t i = 0; i < blocks.blockLines.size(); ++i) {
                    if (i + 1 < blocks.blockLines.size())
                        EXPECT_EQ(blocks.blockLines[i], objectsPerBlock) << "block " << i;
                    else
                        EXPECT_TRUE(blocks.blockLines[i] >= 1 &&
                                    blocks.blockLines[i] <= objectsPerBlock);
                }
                EXPECT_EQ(blocks.blockLines.size(),
                          (lineCount(blocks) + objectsPerBlock - 1) / objectsPerBlock);
            }
        }
    }
}

TEST(RowBlocks, GenerateRowBlocksIsMake)
{
    const Row row{
        "displaced, names", withFields([](RowFields& f) { f.displace = true; }), {"pine", "oak"}};
    Outcome blocks;
    PlacementRandom random([] { return kClock; });
    generateRowBlocks(row.fields, row.names, random, ".", LineEnd::crLf,
                      [&](std::string_view lines) { blocks.bytes += lines; });
    blocks.seed = random.seed();
    expectSame(blocks, byLines(row, LineEnd::crLf));

    // A row refused before its first line leaves the generator alone, as Make does.
    random.setSeed(7);
    EXPECT_THROW_MSG(generateRowBlocks(withFields([](RowFields& f) { f.interval = "0"; }), {},
                                       random, ".", LineEnd::crLf,
                                       [](std::string_view) { ADD_FAILURE() << "a line"; }),
                     RowError, "Interval must be above 0");
    EXPECT_EQ(random.seed(), 7u);
}

TEST(RowBlocks, NamesKeepTheirOwnLineBreaks)
{
    // A list file of line feeds alone gives a name with line feeds in it; only each line's own end
    // loses its carriage return.
    const Row row{"names with breaks",
                  withFields([](RowFields& f) { f.distTo = "300"; }),
                  {"pine\noak", "elm\rbirch", "fir\r\nyew"}};
    for (const LineEnd lineEnd : {LineEnd::crLf, LineEnd::lf}) {
        const Outcome blocks = byBlocks(row, lineEnd, 4);
        expectSame(blocks, byLines(row, lineEnd));
        EXPECT_NE(
            blocks.bytes.find("fir\r\nyew" + std::string(lineEnd == LineEnd::lf ? "\n" : "\r\n")),
            std::string::npos);
    }
}

TEST(RowBlocks, AnErrorOfTheSinkEndsTheRowAtOnce)
{
    // A sink that fails on its first or its third block, as an output whose disk is full.
    for (const std::size_t failing : {1u, 3u}) {
        SCOPED_TRACE(failing);
        const RowPlan plan = planRow(withFields([](RowFields& f) {
                                         f.distTo = "99999";
                                         f.interval = "1";
                                         f.displace = true;
                                     }),
                                     ".");
        PlacementRandom random = seededRandom(1);
        std::size_t calls = 0;
        EXPECT_THROW_MSG(placeRowBlocks(
                             plan, {}, random, ".", LineEnd::crLf,
                             [&](std::string_view) {
                                 if (++calls == failing)
                                     throw InOutError("I/O error 28. No space left on device");
                             },
                             1000),
                         InOutError, "I/O error 28. No space left on device");
        EXPECT_EQ(calls, failing);
    }
}

} // namespace
} // namespace vondrel
