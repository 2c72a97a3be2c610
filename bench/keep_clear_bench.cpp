// Testing a place against 100,000 objects of three footprints, as a scatter that keeps clear does
// for each candidate: the grids of KeepClear against an R-tree of Boost.Geometry holding the same
// objects, queried for those whose box meets the candidate's reach.
#include "placement/PlacementRandom.h"
#include "shapes/KeepClear.h"

#include <benchmark/benchmark.h>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <vector>

namespace {

using vondrel::Point;

struct Object {
    Point at;
    double footprint;
};

constexpr double kSide = 10'000;
constexpr double kFootprints[] = {2, 5, 10};

// The fixed seed gives both benchmarks the same objects, so their times can be compared.
std::vector<Object> objects()
{
    vondrel::PlacementRandom random = vondrel::seededRandom(1);
    std::vector<Object> made;
    // Braces evaluate left to right, so x, y and footprint are drawn in that order; reordering the
    // draws would change the set.
    for (int k = 0; k < 100'000; ++k)
        made.push_back({{random.nextUnit() * kSide, random.nextUnit() * kSide},
                        kFootprints[random.nextIndex(3)]});
    return made;
}

std::vector<std::pair<Point, double>> queries()
{
    // A seed other than that of objects(), or the candidates would repeat the objects' own places.
    vondrel::PlacementRandom random = vondrel::seededRandom(2);
    std::vector<std::pair<Point, double>> made;
    for (int k = 0; k < 4096; ++k)
        made.push_back({{random.nextUnit() * kSide, random.nextUnit() * kSide},
                        kFootprints[random.nextIndex(3)]});
    return made;
}

void grids(benchmark::State& state)
{
    vondrel::KeepClear clear;
    clear.expect({0, 0, kSide, kSide});
    for (const Object& object : objects())
        clear.addObject(object.at, object.footprint);
    const auto asked = queries();
    std::size_t k = 0, clearCount = 0;
    for (auto _ : state) {
        // Cycles through the 4096 candidates, however many iterations the library asks for.
        const auto& [at, footprint] = asked[k++ % asked.size()];
        clearCount += clear.clear(at, footprint) ? 1 : 0;
    }
    // Uses the count, so that the compiler cannot drop the tests being timed.
    benchmark::DoNotOptimize(clearCount);
}
BENCHMARK(grids);

void rtree(benchmark::State& state)
{
    namespace bg = boost::geometry;
    namespace bgi = boost::geometry::index;
    using BoostPoint = bg::model::point<double, 2, bg::cs::cartesian>;
    using Box = bg::model::box<BoostPoint>;
    std::vector<std::pair<Box, Object>> entries;
    // Each box reaches one footprint to every side: an object at (100, 100) with footprint 5 spans
    // 95 to 105 on both axes.
    for (const Object& o : objects())
        entries.push_back({Box(BoostPoint(o.at.x - o.footprint, o.at.y - o.footprint),
                               BoostPoint(o.at.x + o.footprint, o.at.y + o.footprint)),
                           o});
    // Built before the timed loop, so only the queries are measured.
    const bgi::rtree<std::pair<Box, Object>, bgi::quadratic<16>> tree(entries);
    const auto asked = queries();
    std::size_t k = 0, clearCount = 0;
    for (auto _ : state) {
        const auto& [at, footprint] = asked[k++ % asked.size()];
        const Box around(BoostPoint(at.x - footprint, at.y - footprint),
                         BoostPoint(at.x + footprint, at.y + footprint));
        bool clear = true;
        // Meeting boxes only make an object a suspect, and the first one too near ends the search.
        for (auto it = tree.qbegin(bgi::intersects(around)); clear && it != tree.qend(); ++it) {
            const double dx = it->second.at.x - at.x, dy = it->second.at.y - at.y;
            const double room = it->second.footprint + footprint;
            // Compares squares to save the root. With footprints 5 and 10 the room is 15: a
            // candidate 12 away along x is too near (144 < 225), one 12 away on both axes is clear
            // (288) although the boxes meet, and exactly 15 is clear.
            clear = dx * dx + dy * dy >= room * room;
        }
        clearCount += clear ? 1 : 0;
    }
    benchmark::DoNotOptimize(clearCount);
}
BENCHMARK(rtree);

} // namespace
