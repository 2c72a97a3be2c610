/*
 * Checks how a window's starting rectangle is fitted into the area a screen offers. Each table row
 * goes through fitOnScreen and the whole result is compared, so a move that wrongly changed the
 * size would fail too.
 */
#include "core/ScreenFit.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

namespace vondrel {

// Lets GoogleTest print rectangles when a comparison fails. Size comes first here, so kStart reads
// 870x670+232+187, while the initializers give left and top first.
std::ostream& operator<<(std::ostream& out, const ScreenRect& r)
{
    return out << r.width << 'x' << r.height << '+' << r.left << '+' << r.top;
}

namespace {

struct Case {
    const char* what;
    ScreenRect available;
    ScreenRect window;
    ScreenRect expected;
};

// The window's place and outer size at start: 870 x 670 at 232, 187.
constexpr ScreenRect kStart{232, 187, 870, 670};

// In 1024 x 600, left becomes 1024 - 870 = 154; top would be 600 - 670 = -70, so it stops at 0 and
// the height drops to 600. In the last row left + width is beyond int's range, so that sum must
// not be formed in int.
TEST(ScreenFit, MovedFirstThenShrunk)
{
    // clang-format off
    const Case cases[] = {
        {"large enough: the exact place", {0, 0, 1280, 1024},  kStart, kStart},
        {"exactly large enough",          {0, 0, 1102, 857},   kStart, kStart},
        {"1366 x 768: moved up",          {0, 0, 1366, 768},   kStart, {232, 98, 870, 670}},
        {"a panel at the bottom",         {0, 0, 1366, 720},   kStart, {232, 50, 870, 670}},
        {"one pixel short on the right",  {0, 0, 1101, 857},   kStart, {231, 187, 870, 670}},
        {"1024 x 600: moved, then shrunk in height", {0, 0, 1024, 600}, kStart, {154, 0, 870, 600}},
        {"800 x 600: shrunk both ways",   {0, 0, 800, 600},    kStart, {0, 0, 800, 600}},
        {"a second screen to the right",  {1280, 0, 1920, 1080}, kStart, {1280, 187, 870, 670}},
        {"an area left of and above 0",   {-1366, -768, 1366, 768}, kStart, {-870, -670, 870, 670}},
        {"a window above the area",       {0, 100, 1280, 924}, {10, 20, 300, 200}, {10, 100, 300, 200}},
        {"near the end of int's range",   {0, 0, 1280, 1024},  {INT_MAX - 10, INT_MAX - 10, 870, 670},
                                                               {410, 354, 870, 670}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fitOnScreen(c.window, c.available), c.expected);
    }
}

} // namespace
} // namespace vondrel
