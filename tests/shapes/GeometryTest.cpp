/*
 * Checks the geometry that shapes rest on: walking along a path by distance, the side of a ring a
 * point lies on, and areas made of an outline with holes. Rings are lists of corners whose last
 * point joins the first without repeating it. An Area is checked when it is constructed, so one
 * that exists can be asked for its size and for the points it contains.
 */
#include "shapes/Geometry.h"

#include "tests/ErrorAssertions.h"

#include <gtest/gtest.h>

#include <vector>

namespace vondrel {
namespace {

// Two legs of 10 and 5, so the length is 15; closed, the way back adds the square root of 125,
// about 11.18.
const std::vector<Point> kL = {{0, 0}, {10, 0}, {10, 5}};

TEST(Path, LengthPointAndHeadingAlongCornersAndZeroLengthSegments)
{
    // Headings are in degrees, counterclockwise from the X axis. At distance 20 the closed L is 5
    // past its last corner, heading 180 + 26.565. On a corner the next segment with a length
    // decides, and at the end of the path the last one does. A path without length answers with
    // {0, 0} and heading 0, not with its own point.
    struct Case {
        const char* what;
        std::vector<Point> points;
        bool closed;
        double length;
        double distance;
        Point point;
        double heading;
    };
    // clang-format off
    const Case cases[] = {
        {"start of an L", kL, false, 15, 0, {0, 0}, 0},
        {"on the first leg", kL, false, 15, 4, {4, 0}, 0},
        {"the corner itself takes the next segment", kL, false, 15, 10, {10, 0}, 90},
        {"past the corner", kL, false, 15, 12.5, {10, 2.5}, 90},
        {"the end", kL, false, 15, 15, {10, 5}, 90},
        {"closed: the way back", kL, true, 15 + 11.180339887498949, 20, {5.5278640450004204, 2.7639320225002102}, 206.56505117707798},
        {"zero-length segments are skipped",
         {{0, 0}, {0, 0}, {3, 4}, {3, 4}, {3, 4}, {3, 0}}, false, 9, 5, {3, 4}, 270},
        {"heading down-left", {{0, 0}, {-1, -1}}, false, 1.4142135623730951, 0, {0, 0}, 225},
        {"a diagonal point", {{0, 0}, {8, 6}}, false, 10, 5, {4, 3}, 36.869897645844021},
        {"a path of one point has length 0", {{2, 2}}, false, 0, 0, {0, 0}, 0},
        {"all points equal", {{2, 2}, {2, 2}}, true, 0, 0, {0, 0}, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Path path(c.points, c.closed);
        EXPECT_DOUBLE_EQ(path.length(), c.length);
        EXPECT_DOUBLE_EQ(path.pointAt(c.distance).x, c.point.x);
        EXPECT_DOUBLE_EQ(path.pointAt(c.distance).y, c.point.y);
        EXPECT_DOUBLE_EQ(path.headingAt(c.distance), c.heading);
    }
}

// The first direction lies a hair below 0 degrees. Adding 360 to so small a negative angle rounds
// to exactly 360, so wrapping negative angles that way is not enough to stay below 360.
TEST(Path, HeadingsStayInTheCircle)
{
    // Tiny negative angles must not come out as 360.
    EXPECT_EQ(headingOf(1, -1e-300), 0.0);
    EXPECT_EQ(headingOf(0, 1), 90.0);
    EXPECT_EQ(headingOf(-1, 0), 180.0);
    EXPECT_EQ(headingOf(0, -1), 270.0);
}

TEST(Ring, SideOfPointsInsideOnEdgesAndOutside)
{
    const Ring square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const Ring concave = {{0, 0}, {10, 0}, {10, 10}, {5, 5}, {0, 10}}; // a notch from the top
    struct Case {
        const Ring* ring;
        Point p;
        RingSide side;
    };
    // The points {-1, 0} and {11, 10} are level with a horizontal edge but beyond its end, so
    // lying on the edge's line must not count as being on the edge. In the concave ring, {5, 7} is
    // in the notch and {5, 4.9} just under its tip.
    const Case cases[] = {
        {&square, {5, 5}, RingSide::inside},      {&square, {0, 5}, RingSide::onEdge},
        {&square, {10, 10}, RingSide::onEdge},    {&square, {10.000001, 5}, RingSide::outside},
        {&square, {-1, 0}, RingSide::outside},    {&square, {11, 10}, RingSide::outside},
        {&concave, {5, 7}, RingSide::outside},    {&concave, {5, 5}, RingSide::onEdge},
        {&concave, {5, 4.9}, RingSide::inside},   {&concave, {2, 6}, RingSide::inside},
        {&concave, {7.5, 7.5}, RingSide::onEdge}, {&concave, {5, 0}, RingSide::onEdge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << ", " << c.p.y);
        EXPECT_EQ(sideOfRing(*c.ring, c.p), c.side);
    }
}

TEST(Area, HolesEdgesAndSize)
{
    // The first ring is the outline and later ones are holes, so the size is 100 - 4 = 96.
    const Area area({{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{2, 2}, {4, 2}, {4, 4}, {2, 4}}});
    EXPECT_EQ(area.size(), 96.0);
    struct Case {
        Point p;
        bool inside;
    };
    const Case cases[] = {
        {{1, 1}, true},  {{3, 3}, false}, // in the hole
        {{2, 3}, true},                   // on the hole's edge: the area's
        {{0, 0}, true},                   // on the outline's corner
        {{10, 5}, true}, {{10.5, 5}, false}, {{5, -0.1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << ", " << c.p.y);
        EXPECT_EQ(area.contains(c.p), c.inside);
    }
}

TEST(Area, RefusesWhatIsNoArea)
{
    // Holes are numbered from 1 in the messages. The two halves of the bow tie cancel to a signed
    // size of 0, and points on a line have none either, yet each must get its own message, so the
    // size alone cannot tell them apart. The hole equal to the outline passes as inside because
    // edges belong to the area, and is refused only since 0.5 - 0.5 leaves nothing.
    struct Case {
        const char* what;
        std::vector<Ring> rings;
        const char* message;
    };
    // clang-format off
    const Case cases[] = {
        {"two points", {{{0, 0}, {1, 1}}}, "An area needs at least 3 points"},
        {"a bow tie", {{{0, 0}, {10, 10}, {10, 0}, {0, 10}}}, "The area's outline crosses itself"},
        {"an edge folding back", {{{0, 0}, {10, 0}, {5, 0}, {5, 5}}}, "The area's outline crosses itself"},
        {"a touching vertex", {{{0, 0}, {10, 0}, {5, 5}, {10, 10}, {0, 10}, {5, 5}}},
         "The area's outline crosses itself"},
        {"points on a line", {{{0, 0}, {5, 0}, {10, 0}}}, "The area has no size"},
        {"a hole outside", {{{0, 0}, {40, 0}, {40, 40}, {0, 40}}, {{30, 30}, {50, 30}, {50, 50}}},
         "Hole 1 is not inside the area"},
        {"a hole crossing the outline", {{{0, 0}, {40, 0}, {40, 40}, {0, 40}}, {{-5, 10}, {20, 10}, {20, 20}}},
         "Hole 1 is not inside the area"},
        {"a hole as large as the area", {{{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 0}, {1, 1}}},
         "The area has a size of 0"},
        {"a short hole", {{{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 0}}}, "Hole 1 has fewer than 3 points"},
        {"a crossing hole", {{{0, 0}, {9, 0}, {9, 9}, {0, 9}}, {{1, 1}, {3, 3}, {3, 1}, {1, 3}}},
         "Hole 1 crosses itself"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW_MSG(Area{c.rings}, ShapeError, c.message);
    }
    // A repeated closing point is no crossing.
    EXPECT_NO_THROW(Area({{{0, 0}, {4, 0}, {4, 4}, {0, 0}}}));
}

} // namespace
} // namespace vondrel
