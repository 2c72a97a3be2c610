// What the eye sees in a scatter: no rows, no chains, no gaps, nothing outside the area.
#include "shapes/Placements.h"

#include "tests/PeakMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace vondrel {
namespace {

Ring square(double side)
{
    return {{0, 0}, {side, 0}, {side, side}, {0, side}};
}

/// The same square turned by 45 degrees, standing on a corner.
Ring turnedSquare(double side)
{
    const double h = side / std::numbers::sqrt2;
    return {{h, 0}, {2 * h, h}, {h, 2 * h}, {0, h}};
}

double distance(Point a, Point b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

struct Nearest {
    double distance;
    double direction; ///< degrees in [0, 180): a neighbour on the left is on the same line
};

std::vector<Nearest> nearestNeighbours(std::vector<Point> points)
{
    std::sort(points.begin(), points.end(), [](Point a, Point b) { return a.x < b.x; });
    std::vector<Nearest> nearest;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point p = points[i];
        const Point* best = nullptr;
        // Outward from p in X, until the X distance alone is more than the best found.
        for (std::size_t k = i + 1; k < points.size(); ++k) {
            if (best && points[k].x - p.x > distance(p, *best))
                break;
            if (!best || distance(p, points[k]) < distance(p, *best))
                best = &points[k];
        }
        for (std::size_t k = i; k-- > 0;) {
            if (best && p.x - points[k].x > distance(p, *best))
                break;
            if (!best || distance(p, points[k]) < distance(p, *best))
                best = &points[k];
        }
        const double degrees = std::atan2(best->y - p.y, best->x - p.x) * 180 / std::numbers::pi;
        nearest.push_back({distance(p, *best), std::fmod(degrees + 360, 180.0)});
    }
    return nearest;
}

/// The largest share of directions within any 30 degree band, the band's start in whole
/// degrees; an even spread gives 1 / 6.
double crowdedBandShare(const std::vector<Nearest>& nearest)
{
    double most = 0;
    for (int start = 0; start < 180; ++start) {
        const auto inBand = std::count_if(nearest.begin(), nearest.end(), [&](const Nearest& n) {
            return std::fmod(n.direction - start + 180, 180.0) < 30;
        });
        most = std::max(most, static_cast<double>(inBand) / static_cast<double>(nearest.size()));
    }
    return most;
}

double distanceToEdges(const Area& area, Point p)
{
    double nearest = 1e300;
    for (const Ring& ring : area.rings()) {
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const Point a = ring[i], b = ring[(i + 1) % ring.size()];
            const double dx = b.x - a.x, dy = b.y - a.y;
            const double t =
                std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
            nearest = std::min(nearest, distance(p, {a.x + t * dx, a.y + t * dy}));
        }
    }
    return nearest;
}

/// The share of spots on a fine lattice, at least minDistance inside the area and with X in
/// [fromX, toX], that lie further than minDistance from every object: room left for one more.
double roomLeft(const Area& area, const std::vector<Point>& points, double minDistance,
                double fromX = -1e300, double toX = 1e300)
{
    std::vector<Point> byX = points;
    std::sort(byX.begin(), byX.end(), [](Point a, Point b) { return a.x < b.x; });
    int spots = 0, empty = 0;
    const double step = minDistance / 2;
    for (double x = std::max(area.minX(), fromX) + step / 3; x <= std::min(area.maxX(), toX);
         x += step) {
        for (double y = area.minY() + step / 7; y <= area.maxY(); y += step) {
            const Point spot{x, y};
            if (!area.contains(spot) || distanceToEdges(area, spot) < minDistance)
                continue;
            ++spots;
            auto near = std::lower_bound(byX.begin(), byX.end(), x - minDistance,
                                         [](Point p, double at) { return p.x < at; });
            while (near != byX.end() && near->x <= x + minDistance &&
                   distance(*near, spot) > minDistance)
                ++near;
            if (near == byX.end() || near->x > x + minDistance)
                ++empty;
        }
    }
    EXPECT_GT(spots, 1000);
    return static_cast<double>(empty) / spots;
}

void expectApartAndInside(const Area& area, std::vector<Point> points, double minDistance)
{
    std::sort(points.begin(), points.end(), [](Point a, Point b) { return a.x < b.x; });
    for (std::size_t i = 0; i < points.size(); ++i) {
        ASSERT_TRUE(area.contains(points[i])) << points[i].x << " " << points[i].y;
        for (std::size_t k = i + 1; k < points.size() && points[k].x - points[i].x < minDistance;
             ++k)
            ASSERT_GE(distance(points[i], points[k]), minDistance) << i << " " << k;
    }
}

TEST(ScatterPoints, LooksTheSameInEveryDirectionAndLeavesNoRoom)
{
    const double minDistance = 5;
    for (const Ring& outline : {square(300), turnedSquare(300)}) {
        const Area area({outline});
        for (const std::uint32_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(seed);
            PlacementRandom random = seededRandom(seed);
            const std::vector<Point> points = scatterPoints(area, minDistance, {}, random);
            const std::vector<Nearest> nearest = nearestNeighbours(points);
            // Grown in rows, 82 % of the objects had their nearest neighbour within 30 degrees of
            // the X axis; spread evenly, each band holds a sixth, 17 %.
            EXPECT_LE(crowdedBandShare(nearest), 0.22);
            EXPECT_LE(roomLeft(area, points, minDistance), 0.03);
            // A lattice gives every object a neighbour at the minimum distance; a forest does not.
            const auto atTheMinimum = std::count_if(nearest.begin(), nearest.end(), [&](auto n) {
                return n.distance < minDistance * 1.001;
            });
            EXPECT_LT(atTheMinimum, std::ssize(points) / 10);
            expectApartAndInside(area, points, minDistance);
        }
    }
}

TEST(ScatterPoints, ALargeAreaMadeInTwoHalvesShowsNoSeam)
{
    // Large enough to be made as two halves side by side and then the seam between them.
    const double minDistance = 3;
    const Area area({square(1000)});
    PlacementRandom random = seededRandom(4);
    const std::vector<Point> points = scatterPoints(area, minDistance, {}, random);
    expectApartAndInside(area, points, minDistance);
    EXPECT_LE(crowdedBandShare(nearestNeighbours(points)), 0.22);
    // Along the seam as dense as anywhere, and no room left there either.
    const auto inSeam = std::count_if(points.begin(), points.end(),
                                      [](Point p) { return std::fabs(p.x - 500) < 10; });
    const double perSize = static_cast<double>(points.size()) / area.size();
    EXPECT_GT(static_cast<double>(inSeam) / (20 * 1000), 0.95 * perSize);
    EXPECT_LE(roomLeft(area, points, minDistance, 490, 510), 0.03);
}

TEST(ScatterPoints, GivesUpWhenAskedToStop)
{
    // Asked from both halves' threads, as this area is made in two.
    std::atomic<int> asked = 0;
    const StopCheck stop = [&] { return ++asked > 3; };
    PlacementRandom random = seededRandom(1);
    EXPECT_THROW(scatterPoints(Area({square(2000)}), 5, {}, random, stop), WorkStopped);
    EXPECT_GT(asked, 3);
    // Never stopped, it makes the same objects as without the question.
    PlacementRandom again = seededRandom(1), plain = seededRandom(1);
    EXPECT_EQ(scatterPoints(Area({square(500)}), 5, {}, again, [] { return false; }),
              scatterPoints(Area({square(500)}), 5, {}, plain));
}

TEST(ScatterPoints, ACountSpreadsOverTheWholeArea)
{
    struct Case {
        double side;
        double minDistance;
        std::int64_t count;
    };
    for (const Case& c : {Case{100, 6, 20}, Case{1e6, 1, 20}, Case{1000, 10, 300}}) {
        SCOPED_TRACE(c.side);
        const Area area({square(c.side)});
        double meanOverSeeds = 0;
        for (const std::uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
            SCOPED_TRACE(seed);
            PlacementRandom random = seededRandom(seed);
            const std::vector<Point> points = scatterPoints(area, c.minDistance, c.count, random);
            ASSERT_EQ(std::ssize(points), c.count);
            expectApartAndInside(area, points, c.minDistance);
            const auto [left, right] = std::minmax_element(
                points.begin(), points.end(), [](Point a, Point b) { return a.x < b.x; });
            const auto [low, high] = std::minmax_element(
                points.begin(), points.end(), [](Point a, Point b) { return a.y < b.y; });
            EXPECT_GE(right->x - left->x, c.side / 2);
            EXPECT_GE(high->y - low->y, c.side / 2);
            for (const Nearest& n : nearestNeighbours(points))
                meanOverSeeds += n.distance / static_cast<double>(points.size() * 5);
        }
        // N points at random in a square of side s stand about s / (2 sqrt(N)) from their
        // nearest, a little more by the edges (12.5 for 20 in 100, over 300 draws; these give
        // 13.5); a chain grown from one spot stands at the minimum distance, 6.
        const double atRandom = c.side / (2 * std::sqrt(static_cast<double>(c.count)));
        EXPECT_GT(meanOverSeeds, 0.8 * atRandom);
        EXPECT_LT(meanOverSeeds, 1.4 * atRandom);
    }
}

TEST(PlaceScatter, SaysHowManyFitWhenTheCountDoesNot)
{
    ScatterRequest request;
    request.rings = {square(20)};
    request.minDistance = 6;
    request.count = 100;
    PlacementRandom random = seededRandom(8);
    std::size_t lines = 0;
    const std::uint64_t placed =
        placeScatter(request, {}, random, ".", [&](std::string_view) { ++lines; });
    PlacementRandom again = seededRandom(8);
    EXPECT_EQ(placed, scatterPoints(Area(request.rings), 6, {}, again).size());
    EXPECT_EQ(lines, placed);
    EXPECT_LT(placed, 100u);
    EXPECT_EQ(shortfallMessage(6, 100), "Only 6 of 100 objects fit.");
}

TEST(ScatterPoints, ThinStripsCostTheirSizeNotTheirBox)
{
    // Road verges drawn across the map: 10 wide, 4,500 and 40,000 long on the diagonal. The
    // second's box would take a grid of 800 million cells.
    for (const double length : {4500.0, 40000.0}) {
        SCOPED_TRACE(length);
        const Area strip({{{0, 0}, {length, length}, {length, length + 10}, {0, 10}}});
        PlacementRandom random = seededRandom(1);
        const std::vector<Point> points = scatterPoints(strip, 2, {}, random);
        // About 0.6 objects per minimum distance squared, as over a wide area.
        EXPECT_GT(static_cast<double>(points.size()), 0.4 * strip.size() / 4);
        EXPECT_TRUE(
            std::all_of(points.begin(), points.end(), [&](Point p) { return strip.contains(p); }));
    }
    if (kPeakMemoryMeaningful) {
        EXPECT_LT(peakResidentBytes(), 200u << 20);
    }
}

/// The positions of the lines, read back.
std::vector<Point> placedAt(const ScatterRequest& request, std::uint32_t seed)
{
    std::vector<Point> placed;
    PlacementRandom random = seededRandom(seed);
    placeScatter(request, {}, random, ".", [&](std::string_view line) {
        line.remove_prefix(std::string_view("obj 3 ").size());
        Point at;
        const auto x = std::from_chars(line.data(), line.data() + line.size(), at.x);
        std::from_chars(x.ptr + 1, line.data() + line.size(), at.y);
        placed.push_back(at);
    });
    return placed;
}

TEST(PlaceScatter, DisplacedObjectsStayInsideTheAreaAndOutOfItsHoles)
{
    ScatterRequest request;
    request.rings = {square(100), {{40, 40}, {60, 40}, {60, 60}, {40, 60}}};
    request.minDistance = 4;
    const Area area(request.rings);
    for (const std::uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        request.look.displaceWidth.reset();
        const std::vector<Point> still = placedAt(request, seed);
        request.look.displaceWidth = 6;
        const std::vector<Point> displaced = placedAt(request, seed);
        ASSERT_EQ(displaced.size(), still.size());
        std::size_t moved = 0;
        for (std::size_t i = 0; i < displaced.size(); ++i) {
            EXPECT_TRUE(area.contains(displaced[i])) << displaced[i].x << " " << displaced[i].y;
            moved += displaced[i] == still[i] ? 0 : 1;
        }
        EXPECT_GT(moved, displaced.size() * 9 / 10);
    }
}

} // namespace
} // namespace vondrel
