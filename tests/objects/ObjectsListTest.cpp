/*
 * Tests how an ObjectsList takes its count and keeps its slots: the count is cut to 8 bits, then
 * held against the limit of 50, and it decides how many slots names() shows without clearing the
 * others.
 */
#include "objects/ObjectsList.h"
#include "tests/ErrorAssertions.h"

#include <gtest/gtest.h>

namespace vondrel {
namespace {

TEST(ObjectsList, TakesTheLowEightBitsOfTheCount)
{
    struct CountCase {
        std::int64_t given;
        std::size_t count;
    };
    for (const CountCase c : {CountCase{3, 3}, {0, 0}, {50, 50}, {260, 4}, {300, 44}, {256, 0}}) {
        ObjectsList list;
        list.setCount(c.given);
        EXPECT_EQ(list.count(), c.count) << c.given;
        EXPECT_EQ(list.names().size(), c.count) << c.given;
    }
}

TEST(ObjectsList, RefusesACountAboveItsSlotsAndChangesNothing)
{
    ObjectsList list;
    list.setCount(2);
    list.setSlot(0, "pine");
    for (const std::int64_t given : {51, 255, -1, 307}) {
        // The message names the cut count, not the given one: 307 - 256 = 51 and -1 gives 255.
        const std::string count = std::to_string(static_cast<std::uint8_t>(given));
        EXPECT_THROW_MSG(list.setCount(given), ListError,
                         "Count " + count + " is above 50, the most the objects list holds");
        EXPECT_EQ(list.count(), 2u);
    }
}

TEST(ObjectsList, ALowerCountLeavesTheHigherSlotsInPlace)
{
    ObjectsList list;
    list.setCount(3);
    for (std::size_t k = 0; k < 3; ++k)
        list.setSlot(k, "pine" + std::to_string(k));
    list.setCount(1);
    EXPECT_EQ(list.names().size(), 1u);
    EXPECT_EQ(list.names()[0], "pine0");
    EXPECT_EQ(list.slot(2), "pine2");
    // Raising the count again brings the old names back, so a caller wanting empty slots must
    // clear them.
    list.setCount(3);
    EXPECT_EQ(list.names()[2], "pine2");
}

} // namespace
} // namespace vondrel
