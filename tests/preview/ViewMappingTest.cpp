/*
 * Checks the arithmetic behind the preview: the mapping between world and screen, the marks that
 * show an angle, and the steps, places and labels of axis ticks. A mapping gets a viewport size
 * and is then fitted to an extent, after which zooming and panning change it and points are sent
 * through it both ways. For an axis, roundStep turns a rough step into a round one, ticksBetween
 * lists its multiples in a range and tickLabel writes them. World Y points up and screen Y down,
 * so signs flip between the two.
 */
#include "preview/ViewMapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vondrel {
namespace {

constexpr double kNear = 1e-9;

// The expected scale is the smaller of the two ratios of room to extent: the wide row gives 800 /
// 1000 = 0.8 against 400 / 10 = 40. A point has no extent to divide by; at 0 it counts as 1 unit
// wide, giving 200 / 1, and at 1e10 as 1e10 wide, giving 200 / 1e10 = 2e-8. Margins that eat up
// the viewport leave 1 pixel, giving 1 / 10.
struct FitCase {
    const char* what;
    WorldRect extent;
    double width, height, margin;
    double scale;
    WorldPoint centre;
};

TEST(ViewMapping, FitCentresAndFillsWithOneScale)
{
    // clang-format off
    const FitCase cases[] = {
        {"wide row",        {0, 1000, 0, 10},   820, 420, 10, 0.8,  {500, 5}},
        {"tall row",        {0, 10, -100, 300}, 820, 420, 10, 1.0,  {5, 100}},
        {"square in wide",  {-1, 1, -1, 1},     400, 200, 0,  100,  {0, 0}},
        {"vertical line",   {5, 5, 0, 100},     400, 200, 0,  2,    {5, 50}},
        {"horizontal line", {0, 40, 3, 3},      400, 200, 0,  10,   {20, 3}},
        {"point at 0",      {0, 0, 0, 0},       400, 200, 0,  200,  {0, 0}},
        {"point far out",   {1e10, 1e10, 2, 2}, 400, 200, 0,  2e-8, {1e10, 2}},
        {"margins too big", {0, 10, 0, 10},     10, 10, 20,   0.1,  {5, 5}},
    };
    // clang-format on
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.what);
        ViewMapping mapping(c.width, c.height);
        mapping.fit(c.extent, c.margin);
        // The tolerance is relative here, because against a scale of 2e-8 a plain 1e-9 would let
        // an error of 5 percent pass.
        EXPECT_NEAR(mapping.scale(), c.scale, c.scale * kNear);
        EXPECT_NEAR(mapping.centre().x, c.centre.x, kNear);
        EXPECT_NEAR(mapping.centre().y, c.centre.y, kNear);
    }
}

TEST(ViewMapping, YIsUpAndBothAxesShareTheScale)
{
    ViewMapping mapping(820, 420);
    mapping.fit({0, 1000, 0, 10}, 10);
    // The corners of the extent land on the margins, the low Y at the bottom.
    const ScreenPoint low = mapping.toScreen({0, 0});
    const ScreenPoint high = mapping.toScreen({1000, 10});
    EXPECT_NEAR(low.x, 10, kNear);
    EXPECT_NEAR(high.x, 810, kNear);
    // At a scale of 0.8 the 10 units of Y take just 8 pixels, so only X reaches the margins and
    // for Y the order is what counts.
    EXPECT_GT(low.y, high.y);
    // A unit square in the world is a square on the screen.
    const ScreenPoint a = mapping.toScreen({100, 3});
    const ScreenPoint b = mapping.toScreen({101, 4});
    EXPECT_NEAR(b.x - a.x, a.y - b.y, kNear);
    // And back.
    const WorldPoint world = mapping.toWorld(mapping.toScreen({123.5, -7.25}));
    EXPECT_NEAR(world.x, 123.5, kNear);
    EXPECT_NEAR(world.y, -7.25, kNear);
}

TEST(ViewMapping, ZoomKeepsThePointUnderThePointer)
{
    struct ZoomCase {
        ScreenPoint at;
        double factor;
    };
    // The last place lies outside the viewport of 800 by 600; the point there must hold still just
    // the same.
    const ZoomCase cases[] = {
        {{0, 0}, 2}, {{400, 300}, 0.5}, {{123, 45}, 1.25}, {{799, 599}, 8}, {{-50, 700}, 0.1}};
    for (const ZoomCase& c : cases) {
        ViewMapping mapping(800, 600);
        mapping.fit({-20, 80, 10, 40}, 5);
        const double before = mapping.scale();
        // The world point has to be read before the zoom; afterwards the same place on the screen
        // would match by definition.
        const WorldPoint under = mapping.toWorld(c.at);
        mapping.zoomAt(c.at, c.factor);
        EXPECT_NEAR(mapping.scale(), before * c.factor, before * c.factor * kNear);
        const ScreenPoint after = mapping.toScreen(under);
        EXPECT_NEAR(after.x, c.at.x, 1e-6) << c.factor;
        EXPECT_NEAR(after.y, c.at.y, 1e-6) << c.factor;
    }
}

TEST(ViewMapping, PanMovesThePictureWithThePointerAndKeepsTheScale)
{
    ViewMapping mapping(800, 600);
    mapping.fit({0, 100, 0, 100}, 0);
    const double scale = mapping.scale();
    const ScreenPoint before = mapping.toScreen({30, 70});
    mapping.pan(25, -40);
    const ScreenPoint after = mapping.toScreen({30, 70});
    EXPECT_NEAR(after.x - before.x, 25, kNear);
    EXPECT_NEAR(after.y - before.y, -40, kNear);
    // Compared exactly, since a pan has no reason to compute the scale anew.
    EXPECT_EQ(mapping.scale(), scale);
}

TEST(ViewMapping, ScaleStaysFiniteAndPositive)
{
    ViewMapping mapping(800, 600);
    mapping.fit({0, 1, 0, 1}, 0);
    // Unlimited, 2000 steps of 10 would pass the largest double, about 1.8e308, and give infinity;
    // the 4000 steps down would end at 0. The scale must stop exactly on each limit.
    for (int i = 0; i < 2000; ++i)
        mapping.zoomAt({400, 300}, 10);
    EXPECT_EQ(mapping.scale(), ViewMapping::kMaxScale);
    for (int i = 0; i < 4000; ++i)
        mapping.zoomAt({400, 300}, 0.1);
    EXPECT_EQ(mapping.scale(), ViewMapping::kMinScale);
    EXPECT_TRUE(std::isfinite(mapping.centre().x) && std::isfinite(mapping.centre().y));
}

TEST(ViewMapping, VisibleIsTheWorldUnderTheViewport)
{
    ViewMapping mapping(200, 100);
    // The extent has the proportions of the viewport, 10 pixels a unit both ways, so nothing
    // beyond it comes into view.
    mapping.fit({0, 20, 0, 10}, 0);
    const WorldRect seen = mapping.visible();
    EXPECT_NEAR(seen.minX, 0, kNear);
    EXPECT_NEAR(seen.maxX, 20, kNear);
    EXPECT_NEAR(seen.minY, 0, kNear);
    EXPECT_NEAR(seen.maxY, 10, kNear);
}

TEST(AngleMark, PointsTowardTheAngleWithYDown)
{
    // Angles are in degrees and may lie outside one turn. The largest is ten million turns plus
    // 90; in radians it is about 6.3e7, where doubles lie some 7e-9 apart, too coarse for the
    // tolerance below, so whole turns have to come off first.
    struct Case {
        double angle;
        double x;
        double y;
    };
    const Case cases[] = {
        {0, 10, 0},
        {90, 0, -10},
        {180, -10, 0},
        {270, 0, 10},
        {-90, 0, 10},
        {450, 0, -10},
        {45, 7.0710678118654755, -7.0710678118654755},
        {3600000090, 0, -10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        const ScreenPoint mark = angleMark(c.angle, 10);
        EXPECT_NEAR(mark.x, c.x, 1e-9);
        EXPECT_NEAR(mark.y, c.y, 1e-9);
    }
}

TEST(Ticks, RoundStepsAtManyRanges)
{
    // Steps are 1, 2 or 5 times a power of ten, and the rough step is rounded up: 2.3 gives 5 and
    // 5001 gives 10000. One that is already round stays.
    struct StepCase {
        double rough;
        double step;
    };
    // clang-format off
    const StepCase cases[] = {
        {1, 1}, {1.01, 2}, {2, 2}, {2.3, 5}, {5, 5}, {7, 10}, {10, 10},
        {0.1, 0.1}, {0.3, 0.5}, {0.013, 0.02}, {123, 200}, {4999, 5000}, {5001, 10000},
        {3.7e9, 5e9}, {1e10, 1e10}, {2.1e-7, 5e-7}, {9.9e299, 1e300},
    };
    // clang-format on
    for (const StepCase& c : cases)
        EXPECT_NEAR(roundStep(c.rough), c.step, c.step * 1e-12) << c.rough;
}

TEST(Ticks, MultiplesOfTheStepWithinTheRange)
{
    // Ticks on the ends of the range belong to it, even where division falls short: 0.3 / 0.1 is
    // 2.9999999999999996 in doubles, and a bare floor would lose the tick at 0.3.
    struct TickCase {
        double low, high, step;
        std::vector<double> ticks;
    };
    // clang-format off
    const TickCase cases[] = {
        {0, 1000, 200, {0, 200, 400, 600, 800, 1000}},
        {-3, 7, 2, {-2, 0, 2, 4, 6}},
        {-0.3, 0.3, 0.1, {-0.3, -0.2, -0.1, 0, 0.1, 0.2, 0.3}},
        {0.05, 0.35, 0.1, {0.1, 0.2, 0.3}},
        {-1000, -400, 250, {-1000, -750, -500}},
        {1e10, 1.5e10, 1e9, {1e10, 1.1e10, 1.2e10, 1.3e10, 1.4e10, 1.5e10}},
        {1.1, 1.9, 1, {}},
        {5, 4, 1, {}},                 // an upside-down range
        {0, 1e6, 1, {}},               // more than the most ticks
        {1e16, 1e16 + 4, 1, {}},       // a step below the doubles' resolution there
    };
    // clang-format on
    for (const TickCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.low) + " .. " + std::to_string(c.high));
        const std::vector<double> ticks = ticksBetween(c.low, c.high, c.step);
        ASSERT_EQ(ticks.size(), c.ticks.size());
        for (std::size_t i = 0; i < ticks.size(); ++i)
            EXPECT_NEAR(ticks[i], c.ticks[i], c.step * 1e-9);
    }
    // Zero is a plain zero, never a negative one: here the first multiple is ceil(-0.6), -0.
    const std::vector<double> fromNegativeZero = ticksBetween(-0.3, 1, 0.5);
    // The size is asserted first so that reading the first tick is valid; the sign needs a check
    // of its own because EXPECT_NEAR takes -0 and 0 as equal.
    ASSERT_EQ(fromNegativeZero.size(), 3u);
    EXPECT_FALSE(std::signbit(fromNegativeZero[0]));
}

TEST(Ticks, AStepFromAnyRangeGivesAFewTicks)
{
    // What the preview does for an axis: a rough step for about 8 ticks, rounded.
    for (double span = 1e-6; span < 1e15; span *= 1.37) {
        // The starts put 0 inside the range, on its end, and far from it. Near -7e5 doubles lie
        // about 1e-10 apart, still far below the smallest step of 2e-7.
        for (const double low : {-span / 3, 0.0, 1e3, -7e5}) {
            // Rounding up makes the step at most 2.5 times the rough one (just above 2 gives 5),
            // so the range holds between 3.2 and 8 steps, which means 3 to 9 ticks.
            const double step = roundStep(span / 8);
            const std::vector<double> ticks = ticksBetween(low, low + span, step);
            EXPECT_GE(ticks.size(), 3u) << span << " from " << low;
            EXPECT_LE(ticks.size(), 9u) << span << " from " << low;
        }
    }
}

TEST(Ticks, LabelsAsFewDigitsAsTheStepNeeds)
{
    // The exponent form starts at 1E8, while 99999999 is still written out. Trailing zeros go only
    // behind a decimal point, so 200 keeps its own, and rounding to the step turns 0.1 * 3,
    // slightly above 0.3, into "0.3".
    struct LabelCase {
        double value, step;
        const char* label;
    };
    // clang-format off
    const LabelCase cases[] = {
        {0, 1, "0"}, {-0.0, 0.1, "0"}, {200, 100, "200"}, {-400, 200, "-400"},
        {2.5, 0.5, "2.5"}, {0.1 * 3, 0.1, "0.3"}, {-0.05, 0.05, "-0.05"},
        {0.0002, 0.0001, "0.0002"}, {3e-6, 1e-6, "3E-6"}, {-2.5e-7, 5e-8, "-2.5E-7"},
        {99999999, 1, "99999999"}, {1e8, 1e7, "1E8"}, {1.2e10, 1e9, "1.2E10"},
        {-1.5e10, 5e8, "-1.5E10"}, {1.25e10, 5e7, "1.25E10"}, {2e300, 1e300, "2E300"},
    };
    // clang-format on
    for (const LabelCase& c : cases)
        EXPECT_EQ(tickLabel(c.value, c.step), c.label) << c.value << " step " << c.step;
}

TEST(RoundToPixel, KeepsTheDigitsOnePixelShows)
{
    // The value is rounded to the largest power of ten that is no wider than a pixel: at a scale
    // of 40 a pixel is 0.025, which gives 0.01.
    struct Case {
        double value;
        double scale; // pixels per unit
        double expected;
    };
    for (const Case& c : {
             Case{123.4537719, 1.0, 123.0}, Case{123.4537719, 10.0, 123.5},
             Case{123.4537719, 40.0, 123.45}, // a pixel is 0.025: the hundredths
             Case{-0.049999, 100.0, -0.05}, Case{12345.6, 0.01, 12300.0}, // a pixel is 100 units
             Case{0.1 + 0.2, 1000.0, 0.3}, // the double nearest 0.3, as typed
             Case{2e15, 1.0, 2e15},        // beyond the rounding's reach: untouched
             Case{7.77, 0.0, 7.77},        // no scale: untouched
         }) {
        // Exact on purpose: the result must be the same double as the typed decimal, not merely
        // one close to it.
        EXPECT_EQ(roundToPixel(c.value, c.scale), c.expected) << c.value << " at " << c.scale;
    }
}

} // namespace
} // namespace vondrel
