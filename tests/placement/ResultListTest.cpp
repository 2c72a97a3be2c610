/*
 * Feeds checkResultListRoom pairs of sizes around kResultListLimit and around the largest size_t,
 * and checks whether it returns or throws ResultListError with its full text.
 */
#include "placement/ResultList.h"
#include "tests/ErrorAssertions.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>

namespace vondrel {
namespace {

TEST(CheckResultListRoom, RefusesOnlyWhatWouldPassTheBound)
{
    struct RoomCase {
        std::size_t held;
        std::size_t adding;
        bool fits;
    };
    // 1 + kMax wraps to 0, so a check that added first and compared afterwards would accept that
    // pair.
    constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
    // clang-format off
    const RoomCase cases[] = {
        {0, 0, true},
        {0, kResultListLimit, true},
        {kResultListLimit, 0, true},
        {kResultListLimit - 55, 55, true},
        {kResultListLimit - 55, 56, false},
        {0, kResultListLimit + 1, false},
        {kResultListLimit + 1, 0, false}, // typed past the bound: a Make adds nothing more
        {1, kMax, false},                 // no sum that wraps around
        {kMax, 1, false},
    };
    // clang-format on
    for (const RoomCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.held << " + " << c.adding);
        // The expected text spells the limit as a literal, so it does not follow a change of
        // kResultListLimit.
        if (c.fits)
            EXPECT_NO_THROW(checkResultListRoom(c.held, c.adding));
        else
            EXPECT_THROW_MSG(checkResultListRoom(c.held, c.adding), ResultListError,
                             "The result list would exceed 536870912 bytes; copy and clear it "
                             "first");
    }
}

} // namespace
} // namespace vondrel
