/*
 * Checks the placing of objects along a path and scattered over an area, mostly through the text
 * lines handed to a callback. The path tests parse those lines back into numbers and compare them
 * with positions and angles worked out by hand, or replayed from a second generator with the same
 * seed. The scatter tests look at the points themselves for distance, containment and coverage,
 * then at the written bytes. Requests that break a rule or exceed the object bound must throw a
 * ShapeError before the callback sees a line.
 */
#include "shapes/Placements.h"

#include "tests/ErrorAssertions.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace vondrel {
namespace {

// One object as its line gives it, so the numbers carry the rounding of the text, such as 3.33 for
// a third of 10.
struct Placed {
    double x;
    double y;
    double angle;
    std::string name;
};

// Reads the number before the next blank and moves the view past that blank, so successive calls
// walk along the line. The view must still hold a blank. std::from_chars ignores the locale and
// expects a point, which matches the "." that run() passes as separator.
double field(std::string_view& line)
{
    const std::size_t blank = line.find(' ');
    double value = 0.0;
    std::from_chars(line.data(), line.data() + blank, value);
    line.remove_prefix(blank + 1);
    return value;
}

/// Reads back the lines as written: "obj 3 X Y 0.01 A 0.0 0.0 0.0 NAME\r\n".
std::vector<Placed> run(const PathRequest& request, std::vector<std::string> names = {},
                        std::uint32_t seed = 1)
{
    std::vector<Placed> placed;
    PlacementRandom random = seededRandom(seed);
    placePath(request, names, random, ".", [&](std::string_view line) {
        EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
        line.remove_suffix(2);
        // Drops "obj 3 ", which is 6 characters.
        line.remove_prefix(6);
        Placed p;
        p.x = field(line);
        p.y = field(line);
        // The fixed 0.01 is read only to step over it.
        field(line);
        p.angle = field(line);
        // Drops "0.0 0.0 0.0 ", 12 characters, so that the rest of the line is the name, even if
        // it holds blanks.
        line.remove_prefix(12);
        p.name = std::string(line);
        placed.push_back(p);
    });
    return placed;
}

// The path runs from the origin along the x axis, so an object's x equals its distance along the
// path. Callers that space by number pass an interval of 0, which is refused only for the other
// two spacings.
PathRequest straight(double length, PathSpacing spacing, double interval, std::int64_t number = 0)
{
    PathRequest request;
    request.points = {{0, 0}, {length, 0}};
    request.spacing = spacing;
    request.interval = interval;
    request.number = number;
    return request;
}

std::vector<double> xs(const std::vector<Placed>& placed)
{
    std::vector<double> result;
    for (const Placed& p : placed)
        result.push_back(p.x);
    return result;
}

TEST(PlacePath, SpacingRules)
{
    struct Case {
        const char* what;
        PathRequest request;
        std::vector<double> x;
    };
    // Takes the request by value, so each case changes its own copy. Closing swaps the line for a
    // rectangle 1 high whose last edge, from (0, 1) back to the start, is implied and not listed
    // as a point. For an interval of 5.5 the distances are 0, 5.5, 11 and 16.5: 11 is the corner
    // (10, 1), and 16.5 lies 5.5 back along the top, at x = 4.5. Two objects from offset 5 stand
    // 22 / 2 = 11 apart, at 5 and 16, both with x = 5.
    const auto with = [](PathRequest r, double offset, bool closed = false) {
        r.offset = offset;
        r.closed = closed;
        if (closed)
            r.points = {{0, 0}, {r.points[1].x, 0}, {r.points[1].x, 1}, {0, 1}};
        return r;
    };
    // clang-format off
    const Case cases[] = {
        {"interval: a last short gap stays empty", straight(10, PathSpacing::interval, 3), {0, 3, 6, 9}},
        {"interval reaching the end", straight(9, PathSpacing::interval, 3), {0, 3, 6, 9}},
        {"interval with an offset", with(straight(10, PathSpacing::interval, 3), 2), {2, 5, 8}},
        {"fit: 10 / round(10 / 3) = 3.33", straight(10, PathSpacing::fit, 3), {0, 3.33, 6.67, 10}},
        {"fit with an offset: 8 / round(8 / 3) = 2.67", with(straight(10, PathSpacing::fit, 3), 2),
         {2, 4.67, 7.33, 10}},
        {"fit: at least one gap", straight(10, PathSpacing::fit, 100), {0, 10}},
        {"number: first and last on the ends", straight(10, PathSpacing::number, 0, 3), {0, 5, 10}},
        {"number 1: one at the start", with(straight(10, PathSpacing::number, 0, 1), 4), {4}},
        {"number with an offset", with(straight(10, PathSpacing::number, 0, 5), 2), {2, 4, 6, 8, 10}},
        {"offset on the end", with(straight(10, PathSpacing::interval, 3), 10), {10}},
        // Closed 10 x 1 rectangle, length 22: the start is never taken twice.
        {"closed interval", with(straight(10, PathSpacing::interval, 11), 0, true), {0, 10}},
        {"closed interval dividing the length", with(straight(10, PathSpacing::interval, 5.5), 0, true),
         {0, 5.5, 10, 4.5}},
        {"closed fit: 22 / round(22 / 10) = 11", with(straight(10, PathSpacing::fit, 10), 0, true), {0, 10}},
        {"closed number goes round past the end", with(straight(10, PathSpacing::number, 0, 2), 5, true),
         {5, 5}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<double> got = xs(run(c.request));
        // The sizes must match before the loop indexes both vectors. Comparing doubles exactly
        // works because the values were parsed from rounded text, as the literals are.
        ASSERT_EQ(got.size(), c.x.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i], c.x[i]) << i;
    }
}

TEST(PlacePath, PositionsAreMultipliedNotSummed)
{
    // 0.1 summed 1000 times drifts past 100; multiplied it stays.
    const std::vector<Placed> placed = run(straight(100, PathSpacing::interval, 0.1));
    // 100 / 0.1 makes 1000 gaps, so 1001 objects with one on each end.
    ASSERT_EQ(placed.size(), 1001u);
    EXPECT_EQ(placed.back().x, 100.0);
    EXPECT_EQ(placed[700].x, 70.0);
}

TEST(PlacePath, AngleRules)
{
    PathRequest l;
    // Three sides of a square, 30 long in all, so an interval of 5 gives seven objects. Those at
    // 10 and 20 stand on corners and turn with the segment that begins there; the last, at 30, has
    // no next segment and keeps 180. A base of -30 on the second side gives -30 + 90 = 60.
    l.points = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    l.spacing = PathSpacing::interval;
    l.interval = 5;
    struct Case {
        const char* what;
        double base;
        bool along;
        std::vector<double> angles;
    };
    // clang-format off
    const Case cases[] = {
        {"the base alone is written as given", -30, false, {-30, -30, -30, -30, -30, -30, -30}},
        {"along: corners take the next segment", 0, true, {0, 0, 90, 90, 180, 180, 180}},
        {"along with a base, brought into [0, 360)", -30, true, {330, 330, 60, 60, 150, 150, 150}},
        {"a base of a whole turn and more", 725, true, {5, 5, 95, 95, 185, 185, 185}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy keeps one case's angle settings out of the next.
        PathRequest request = l;
        request.look.angle = c.base;
        request.alongPath = c.along;
        const std::vector<Placed> placed = run(request);
        ASSERT_EQ(placed.size(), c.angles.size());
        for (std::size_t i = 0; i < placed.size(); ++i)
            EXPECT_EQ(placed[i].angle, c.angles[i]) << i;
    }
}

// Replays the draws with a second generator of the same seed. Each draw moves the generator on, so
// a changed order, or an extra draw, would give other objects for the same seed.
TEST(PlacePath, DrawsNameThenXThenYThenAngle)
{
    PathRequest request = straight(20, PathSpacing::interval, 10);
    // The shift is half the width minus the fraction times the width: a fraction of 0.25 gives 2 -
    // 1 = 1.
    request.look.displaceWidth = 4;
    request.look.randomAngle = {{10, 20}};
    const std::vector<std::string> names = {"a", "b", "c"};
    const std::vector<Placed> placed = run(request, names, 99);
    PlacementRandom random = seededRandom(99u);
    ASSERT_EQ(placed.size(), 3u);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(placed[i].name, names[random.nextIndex(3)]);
        // Separate statements fix the order of the draws; as arguments of one call they could be
        // evaluated in any order.
        const long double rx = random.nextFraction();
        const long double ry = random.nextFraction();
        const long double ra = random.nextFraction();
        EXPECT_NEAR(placed[i].x, 10.0 * static_cast<double>(i) + static_cast<double>(2 - rx * 4),
                    0.005);
        // The tolerance is half of the last decimal written, the most that rounding to two
        // decimals can move a value.
        EXPECT_NEAR(placed[i].y, static_cast<double>(2 - ry * 4), 0.005);
        EXPECT_NEAR(placed[i].angle, static_cast<double>(10 + ra * 10), 0.005);
    }
}

TEST(PlacePath, RefusesBeforeAnyLine)
{
    struct Case {
        const char* what;
        PathRequest request;
        const char* message;
    };
    PathRequest onePoint = straight(10, PathSpacing::interval, 1);
    onePoint.points.pop_back();
    PathRequest zero = straight(0, PathSpacing::interval, 1);
    PathRequest offset = straight(10, PathSpacing::interval, 1);
    offset.offset = 11;
    // Copied from the request with offset 11, whose offset is then replaced, so only the negative
    // value is at fault.
    PathRequest negative = offset;
    negative.offset = -1;
    PathRequest angles = straight(10, PathSpacing::interval, 1);
    angles.look.randomAngle = {{5, 4}};
    // clang-format off
    const Case cases[] = {
        {"one point", onePoint, "A path needs at least 2 points"},
        {"zero length", zero, "The path has a length of 0"},
        {"interval 0", straight(10, PathSpacing::interval, 0), "Interval must be above 0"},
        {"fit -1", straight(10, PathSpacing::fit, -1), "Interval must be above 0"},
        {"number 0", straight(10, PathSpacing::number, 0, 0), "Number of objects must be above 0"},
        {"offset past the end", offset, "Offset is past the path's end"},
        {"offset below 0", negative, "Offset must not be below 0"},
        {"random angle the wrong way", angles, "The random angle's MIN is above its MAX"},
        {"one past the bound", straight(1'000'000, PathSpacing::interval, 1),
         "This path would place more than 1,000,000 objects, the most one command may place"},
        {"far past the bound", straight(1e9, PathSpacing::interval, 1),
         "This path would place about 1,000,000,001 objects, more than the 1,000,000 one command may place"},
        {"number past the bound", straight(10, PathSpacing::number, 0, 1'000'001),
         "This path would place more than 1,000,000 objects, the most one command may place"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t lines = 0;
        // The seed does not matter, as these requests are refused whatever would be drawn.
        PlacementRandom random;
        EXPECT_THROW_MSG(placePath(c.request, {}, random, ".", [&](std::string_view) { ++lines; }),
                         ShapeError, c.message);
        EXPECT_EQ(lines, 0u);
    }
    // Exactly at the bound is allowed.
    std::size_t lines = 0;
    // 999,999 gaps of 1 need 1,000,000 objects, one more than the gaps. By the same count a length
    // of 1,000,000 is one object too many.
    PlacementRandom random;
    placePath(straight(999'999, PathSpacing::interval, 1), {}, random, ".",
              [&](std::string_view) { ++lines; });
    EXPECT_EQ(lines, 1'000'000u);
}

TEST(ScatterPoints, KeepsItsPromisesOnSeveralSeeds)
{
    // An L-shaped area with a square hole, and a triangle.
    const Area shapes[] = {
        Area({{{0, 0}, {100, 0}, {100, 40}, {40, 40}, {40, 100}, {0, 100}},
              {{10, 10}, {30, 10}, {30, 30}, {10, 30}}}),
        Area({{{0, 0}, {80, 0}, {0, 60}}}),
    };
    const double minDistance = 5;
    for (const Area& area : shapes) {
        // The last seed is above the range of a signed 32-bit integer.
        for (const std::uint32_t seed : {1u, 2u, 77u, 4000000000u}) {
            SCOPED_TRACE(seed);
            PlacementRandom random = seededRandom(seed);
            const std::vector<Point> points =
                scatterPoints(area, minDistance, std::nullopt, random);
            // With only a few points the distance checks below would prove little.
            ASSERT_GT(points.size(), 50u);
            for (std::size_t i = 0; i < points.size(); ++i) {
                ASSERT_TRUE(area.contains(points[i])) << i;
                // Starting at i + 1 compares each pair once and never a point with itself.
                for (std::size_t k = i + 1; k < points.size(); ++k)
                    ASSERT_GE(std::hypot(points[i].x - points[k].x, points[i].y - points[k].y),
                              minDistance)
                        << i << " " << k;
            }
            // No room left: every spot of the area on a fine grid has an object within twice the
            // minimum distance, which a gap Bridson's tries had left would break.
            for (double x = area.minX(); x <= area.maxX(); x += 1) {
                for (double y = area.minY(); y <= area.maxY(); y += 1) {
                    // Grid spots in the hole or outside the outline need no object near them.
                    if (!area.contains({x, y}))
                        continue;
                    double nearest = 1e300;
                    for (const Point& p : points)
                        nearest = std::min(nearest, std::hypot(p.x - x, p.y - y));
                    // In a completely filled area each spot would be less than 5 from an object,
                    // or one more would fit there. The test allows up to 10.
                    ASSERT_LT(nearest, 2 * minDistance) << x << ", " << y;
                }
            }
        }
    }
}

TEST(ScatterPoints, StopsAtTheCountAndAtTheBound)
{
    const Area square({{{0, 0}, {100, 0}, {100, 100}, {0, 100}}});
    PlacementRandom random = seededRandom(5u);
    // The square could hold far more than 10 objects at this distance, so it is the count that
    // ends the scattering.
    EXPECT_EQ(scatterPoints(square, 1, 10, random).size(), 10u);
    // A count above the bound that the area could hold is refused, not placed.
    EXPECT_THROW_MSG(scatterPoints(Area({{{0, 0}, {1400, 0}, {1400, 1400}, {0, 1400}}}), 1,
                                   2'000'000'000, random),
                     ShapeError,
                     "This area would place more than 1,000,000 objects, the most one command may "
                     "place");

    // The first is refused before a point is made, the second stops on its way; neither writes.
    for (const double side : {2000.0, 1000.0}) {
        SCOPED_TRACE(side);
        std::size_t lines = 0;
        ScatterRequest request;
        request.rings = {{{0, 0}, {side, 0}, {side, side}, {0, side}}};
        // Counted in squares as wide as the minimum distance, the first area holds 4,000,000 and
        // the second about 1,780,000, which is much closer to the bound.
        request.minDistance = side == 1000 ? 0.75 : 1;
        EXPECT_THROW_MSG(
            placeScatter(request, {}, random, ".", [&](std::string_view) { ++lines; }), ShapeError,
            "This area would place more than 1,000,000 objects, the most one command may place");
        // This holds for the second area too, so its points must be made before the first line
        // goes out.
        EXPECT_EQ(lines, 0u);
    }
}

TEST(PlaceScatter, SameSeedSameBytes)
{
    ScatterRequest request;
    request.rings = {{{0, 0}, {50, 0}, {50, 50}, {0, 50}}};
    request.minDistance = 3;
    // A random angle, a displacement and two names bring each kind of draw into the compared text.
    request.look.randomAngle = {{0, 360}};
    request.look.displaceWidth = 1;
    const auto text = [&](std::uint32_t seed) {
        std::string all;
        // Each call seeds its own generator; a shared one would carry on its sequence, and the two
        // texts for seed 3 would differ.
        PlacementRandom random = seededRandom(seed);
        placeScatter(request, std::vector<std::string>{"oak", "pine"}, random, ".",
                     [&](std::string_view line) { all += line; });
        return all;
    };
    EXPECT_EQ(text(3), text(3));
    EXPECT_NE(text(3), text(4));
}

} // namespace
} // namespace vondrel
