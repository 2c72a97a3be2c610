#include "preview/Legend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace vondrel {
namespace {

TEST(NameColour, StableFromTheNameAlone)
{
    // Fixed values: a colour that changed between versions would confuse the user who knows it.
    EXPECT_EQ(nameHash(""), 2166136261u);
    EXPECT_EQ(nameHash("a"), 0xe40c292cu);
    EXPECT_EQ(nameHash("foobar"), 0xbf9cf968u);
    EXPECT_EQ(nameColour("pine0"), nameColour(std::string("pine") + "0"));
    EXPECT_EQ(nameColour(""), (Rgb{110, 110, 110}));

    // Names of one list differ in colour, and each stays dark enough to see on white.
    std::set<std::tuple<int, int, int>> seen;
    for (int i = 0; i < 12; ++i) {
        const Rgb colour = nameColour("pine" + std::to_string(i));
        seen.insert({colour.red, colour.green, colour.blue});
        EXPECT_LT(colour.red + colour.green + colour.blue, 3 * 230) << i;
    }
    EXPECT_EQ(seen.size(), 12u);

    // A list of a few numbered names, the common case, gets colours far apart.
    const auto distance = [](Rgb a, Rgb b) {
        return std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue);
    };
    const Rgb pines[] = {nameColour("pine0"), nameColour("pine1"), nameColour("pine2")};
    EXPECT_GT(distance(pines[0], pines[1]), 100);
    EXPECT_GT(distance(pines[0], pines[2]), 100);
    EXPECT_GT(distance(pines[1], pines[2]), 100);
}

TEST(Legend, MostFrequentFirstThenOthers)
{
    struct LegendCase {
        std::vector<std::string> names;
        std::vector<std::size_t> counts;
        std::size_t maxEntries;
        std::vector<std::tuple<std::string, std::size_t, bool>> legend;
    };
    // clang-format off
    const LegendCase cases[] = {
        {{}, {}, 5, {}},
        {{"pine"}, {101}, 5, {{"pine", 101, false}}},
        {{"oak", "pine", "birch"}, {30, 40, 31}, 5,
         {{"pine", 40, false}, {"birch", 31, false}, {"oak", 30, false}}},
        {{"b", "a", "c"}, {2, 2, 2}, 5, {{"a", 2, false}, {"b", 2, false}, {"c", 2, false}}},
        {{"a", "b", "c"}, {1, 2, 3}, 3, {{"c", 3, false}, {"b", 2, false}, {"a", 1, false}}},
        {{"a", "b", "c", "d"}, {1, 2, 3, 4}, 3,
         {{"d", 4, false}, {"c", 3, false}, {"others", 3, true}}},
        {{"a", "b"}, {5, 6}, 1, {{"others", 11, true}}},
        {{"", "x"}, {4, 1}, 5, {{"", 4, false}, {"x", 1, false}}},
    };
    // clang-format on
    for (const LegendCase& c : cases) {
        const std::vector<LegendEntry> legend = makeLegend(c.names, c.counts, c.maxEntries);
        std::vector<std::tuple<std::string, std::size_t, bool>> seen;
        for (const LegendEntry& entry : legend)
            seen.emplace_back(entry.name, entry.count, entry.others);
        EXPECT_EQ(seen, c.legend) << c.names.size() << " names, at most " << c.maxEntries;
    }
}

} // namespace
} // namespace vondrel
