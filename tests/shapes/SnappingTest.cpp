/*
 * Checks how a point is pulled to a nearby candidate or to a grid, and how the typed grid step is
 * read. Results are compared exactly and without a tolerance, so the tests also fix how ties are
 * settled and how a grid point is calculated.
 */
#include "shapes/Snapping.h"

#include "tests/ErrorAssertions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

namespace vondrel {
namespace {

TEST(Snapping, NearestCandidateWithinReach)
{
    // The order matters. (0, 5), (-5, 0) and (3, 4) all lie 5 from the origin, and the first
    // listed wins. From (1.5, 4.5) both (0, 5) and (3, 4) are the square root of 2.5 away, about
    // 1.58, and again the earlier one is taken.
    const std::vector<Point> candidates{{10, 0}, {0, 5}, {-5, 0}, {3, 4}};
    struct Case {
        const char* what;
        Point at;
        double reach;
        std::optional<Point> nearest;
    };
    // clang-format off
    const Case cases[] = {
        {"the nearest of several within reach", {9, 1}, 20, Point{10, 0}},
        {"at exactly the reach", {0, 0}, 5, Point{0, 5}}, // (0, 5), (-5, 0), (3, 4): the first
        {"just short of the reach", {0, 0}, 4.999, std::nullopt},
        {"a tie goes to the first", {1.5, 4.5}, 2, Point{0, 5}},
        {"on a candidate", {-5, 0}, 0, Point{-5, 0}},
        {"none near", {100, 100}, 50, std::nullopt},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(nearestWithin(c.at, candidates, c.reach), c.nearest);
    }
    EXPECT_EQ(nearestWithin({0, 0}, {}, 1e9), std::nullopt);
}

TEST(Snapping, GridPointsAreExactMultiplesOfTheStep)
{
    struct Case {
        Point at;
        double step;
        Point snapped;
    };
    // A coordinate is divided by the step, rounded and multiplied back: 7 / 2.5 = 2.8 rounds to 3
    // and gives 7.5. The expected 12346 * 0.1 is written as a product because the literal 1234.6
    // need not be the same double.
    const Case cases[] = {
        {{14.9, 15.1}, 10, {10, 20}},    {{-14.9, -15.1}, 10, {-10, -20}},
        {{5, -5}, 10, {10, -10}},  // a tie away from 0
        {{-0.4, -0.2}, 1, {0, 0}}, // never -0
        {{0.26, 0.74}, 0.5, {0.5, 0.5}}, {{1234.5678, 0.049}, 0.1, {12346 * 0.1, 0}},
        {{7, 7}, 2.5, {7.5, 7.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.at.x << ", " << c.at.y << " by " << c.step);
        const Point snapped = snapToGrid(c.at, c.step);
        EXPECT_EQ(snapped, c.snapped);
        // -0 compares equal to 0, so the comparison above would miss it and the sign bit is
        // checked separately.
        EXPECT_FALSE(std::signbit(snapped.x) && snapped.x == 0);
        EXPECT_FALSE(std::signbit(snapped.y) && snapped.y == 0);
    }
    for (const double bad : {0.0, -1.0, std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()})
        EXPECT_THROW(snapToGrid({1, 1}, bad), std::invalid_argument) << bad;
}

TEST(Snapping, GridStepAsTyped)
{
    // An empty field means no grid and is not an error, unlike "0" or a negative step.
    EXPECT_EQ(gridStepOf("", "."), std::nullopt);
    EXPECT_EQ(gridStepOf("2.5", "."), 2.5);
    EXPECT_EQ(gridStepOf("2,5", ","), 2.5);
    EXPECT_THROW_MSG(gridStepOf("0", "."), ShapeError, "Grid: the step must be above 0");
    EXPECT_THROW_MSG(gridStepOf("-3", "."), ShapeError, "Grid: the step must be above 0");
    EXPECT_THROW_MSG(gridStepOf("ten", "."), ShapeError,
                     "Grid: 'ten' is not a valid floating point value");
}

} // namespace
} // namespace vondrel
