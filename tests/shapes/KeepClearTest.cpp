// Footprints, weights and keeping clear: what a shape may stand on, and what it leaves out.
#include "shapes/Surroundings.h"

#include "placement/ObjectDraws.h"
#include "preview/PlacementReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace vondrel {
namespace {

Ring rectangle(double left, double bottom, double right, double top)
{
    return {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
}

TEST(KeepClear, TwoObjectsAreTooCloseBelowTheSumOfTheirFootprints)
{
    KeepClear clear;
    clear.addObject({0, 0}, 5);
    clear.addObject({100, 0}, 0); // a point: only a footprint keeps room from it
    // Far out, where cells are held at the last and neighbouring doubles lie further apart than
    // any footprint: only the same place or a step across is too close.
    clear.addObject({0x1p70, 0}, 1);
    struct Case {
        Point at;
        double footprint;
        bool clear;
    };
    const Case cases[] = {
        {{7, 0}, 2, true},                                // exactly the sum
        {{6.999, 0}, 2, false},    {{3, 4}, 0, true},     // a point on the edge of the footprint
        {{3, 3.99}, 0, false},     {{0, 40}, 34.9, true}, // a footprint far wider than the cells
        {{0, 40}, 35.1, false},    {{100.5, 0}, 0, true}, // two footprints of 0 never clash
        {{100.5, 0}, 0.6, false},  {{0x1p70, 2}, 1, true},
        {{0x1p70, 1.9}, 1, false}, {{-0x1p70, 0}, 1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clear.clear(c.at, c.footprint), c.clear)
            << c.at.x << " " << c.at.y << " footprint " << c.footprint;
}

TEST(KeepClear, KeepOutAreasHoldCentresAndPathsHoldFootprints)
{
    KeepClear clear;
    // An area with a hole: the hole is free again.
    clear.addKeepOutArea(Area({rectangle(0, 0, 100, 100), rectangle(40, 40, 60, 60)}));
    // A road of width 10 along y = 200, bending up at x = 300.
    clear.addKeepOutPath({{0, 200}, {300, 200}, {300, 500}}, false, 10);
    struct Case {
        Point at;
        double footprint;
        bool clear;
    };
    const Case cases[] = {
        {{50, 10}, 0, false},     {{100, 50}, 0, false}, // on the edge is inside
        {{100.01, 50}, 30, true},                        // only the centre counts for an area
        {{50, 50}, 3, true},                             // in the hole
        {{150, 207}, 2, true},    {{150, 206.9}, 2, false}, {{150, 193}, 2, true},
        {{305, 400}, 0, true},    {{304.9, 400}, 0, false}, {{-7, 200}, 2, true},
        {{-6.9, 200}, 2, false}, // round the path's end
        {{308, 192}, 6, true},   // round the bend's outer corner
    };
    for (const Case& c : cases)
        EXPECT_EQ(clear.clear(c.at, c.footprint), c.clear)
            << c.at.x << " " << c.at.y << " footprint " << c.footprint;
}

TEST(WeightedNameDraw, DrawsEachNameAsOftenAsItsWeightSays)
{
    // A name listed twice adds up, as in an objects list.
    const std::vector<std::string> names{"oak", "birch", "oak", "bush", "stone"};
    const NameTable table{{"oak", 1.5, {}}, {"bush", 4.0, {}}, {"stone", 0.0, {}}};
    WeightedNameDraw draw(names, table);
    PlacementRandom random = seededRandom(12);
    std::map<std::string, int> counts;
    constexpr int kDraws = 100'000;
    for (int k = 0; k < kDraws; ++k)
        ++counts[std::string(draw.next(random))];
    const double total = 1.5 + 1 + 1.5 + 4;
    EXPECT_NEAR(counts["oak"], kDraws * 3 / total, kDraws * 0.01);
    EXPECT_NEAR(counts["birch"], kDraws * 1 / total, kDraws * 0.01);
    EXPECT_NEAR(counts["bush"], kDraws * 4 / total, kDraws * 0.01);
    EXPECT_EQ(counts.count("stone"), 0u);
}

TEST(WeightedNameDraw, WithoutWeightsDrawsAsTheListAlwaysHas)
{
    const std::vector<std::string> names{"a", "b", "c", "d", "e", "f", "g"};
    WeightedNameDraw weighted(names, NameTable{{"a", 1.0, 3.0}});
    NameDraw plain(names);
    PlacementRandom one = seededRandom(99), other = seededRandom(99);
    for (int k = 0; k < 1000; ++k)
        ASSERT_EQ(weighted.next(one), plain.next(other));
}

TEST(WeightedNameDraw, RefusesWeightsThatDrawNothing)
{
    const std::vector<std::string> names{"a", "b"};
    EXPECT_THROW(WeightedNameDraw(names, NameTable{{"a", 0.0, {}}, {"b", 0.0, {}}}), ShapeError);
    EXPECT_THROW(WeightedNameDraw(names, NameTable{{"a", -1.0, {}}}), ShapeError);
    EXPECT_THROW(WeightedNameDraw(names, NameTable{{"a", INFINITY, {}}}), ShapeError);
}

struct Object {
    Point at;
    double footprint;
    std::string name;
    bool scene = false; ///< the scene's objects need not keep clear of each other
};

/// The sink's lines read back, each with its name's footprint.
class Collect {
public:
    Collect(const NameTable& table, double fallback) : m_table(table), m_fallback(fallback) {}
    LineSink sink()
    {
        return [this](std::string_view line) {
            const auto fields = readPlacementLine(line.substr(0, line.size() - 2));
            ASSERT_TRUE(fields);
            objects.push_back({{fields->x, fields->y},
                               footprintOf(m_table, fields->name, m_fallback),
                               std::string(fields->name)});
        };
    }
    std::vector<Object> objects;

private:
    const NameTable& m_table;
    double m_fallback;
};

/// Pairs closer than the sum of their footprints, with a tolerance for the lines' two decimals.
int tooClosePairs(std::vector<Object> objects, double tolerance)
{
    std::sort(objects.begin(), objects.end(),
              [](const Object& a, const Object& b) { return a.at.x < b.at.x; });
    double widest = 0;
    for (const Object& o : objects)
        widest = std::max(widest, o.footprint);
    int pairs = 0;
    for (std::size_t i = 0; i < objects.size(); ++i)
        for (std::size_t k = i + 1;
             k < objects.size() && objects[k].at.x - objects[i].at.x < 2 * widest; ++k) {
            if (objects[i].scene && objects[k].scene)
                continue;
            const double room = objects[i].footprint + objects[k].footprint - tolerance;
            if (std::hypot(objects[k].at.x - objects[i].at.x, objects[k].at.y - objects[i].at.y) <
                room)
                ++pairs;
        }
    return pairs;
}

/// A small village: houses (the scene, some with footprints and some without), a pond kept out
/// and a road kept out; bushes, shrubs and oaks over the land, then a second scatter after it.
class Village : public ::testing::TestWithParam<std::uint32_t> {
protected:
    void SetUp() override
    {
        PlacementRandom random = seededRandom(GetParam() + 100);
        for (int k = 0; k < 60; ++k) {
            const Point at{random.nextUnit() * 400, random.nextUnit() * 400};
            const bool sized = k % 2 == 0;
            scene.push_back({at, sized ? 6.0 : kMinDistance / 2, sized ? "house" : "shed", true});
            surroundings.addSceneObject(at, sized ? std::optional<double>(6.0) : std::nullopt);
        }
        surroundings.addKeepOutArea(pond);
        surroundings.addKeepOutPath(road, false, kRoadWidth);
    }

    static constexpr double kMinDistance = 6;
    static constexpr double kRoadWidth = 8;
    const Area pond{{rectangle(250, 250, 330, 320)}};
    const std::vector<Point> road{{0, 100}, {400, 180}};
    const std::vector<std::string> names{"bush", "shrub", "oak"};
    const NameTable table{{"bush", 1.0, 2.0}, {"shrub", 1.0, 5.0}, {"oak", 2.0, 10.0}};
    Surroundings surroundings;
    std::vector<Object> scene;
};

TEST_P(Village, EveryObjectKeepsClearAndNoRoomIsLeftForTheSmallest)
{
    ScatterRequest request;
    request.rings = {rectangle(0, 0, 400, 400)};
    request.minDistance = kMinDistance;
    PlacementRandom random = seededRandom(GetParam());
    Collect land(table, kMinDistance / 2);
    placeScatterClear(request, names, table, surroundings, random, ".", land.sink());
    // A second shape, a hedge of its own kind, keeps clear of the first and of the scene.
    ScatterRequest hedge;
    hedge.rings = {rectangle(0, 350, 400, 400)};
    hedge.minDistance = kMinDistance; // the sheds' footprint for this shape too
    const NameTable hedgeTable{{"hedge", {}, 1.0}};
    Collect hedges(hedgeTable, 0.5);
    const std::vector<std::string> hedgeNames{"hedge"};
    placeScatterClear(hedge, hedgeNames, hedgeTable, surroundings, random, ".", hedges.sink());

    std::vector<Object> all = scene;
    all.insert(all.end(), land.objects.begin(), land.objects.end());
    all.insert(all.end(), hedges.objects.begin(), hedges.objects.end());
    ASSERT_GT(land.objects.size(), 1000u);
    EXPECT_EQ(tooClosePairs(all, 0.015), 0);

    const Path roadPath(road, false);
    for (const Object& o : land.objects) {
        EXPECT_FALSE(pond.contains(o.at));
        KeepClear band;
        band.addKeepOutPath(road, false, kRoadWidth - 0.03);
        EXPECT_TRUE(band.clear(o.at, o.footprint)) << o.at.x << " " << o.at.y;
    }
    // Each name is there, the oaks fewer than the bushes that fill the gaps between them.
    std::map<std::string, int> counts;
    for (const Object& o : land.objects)
        ++counts[o.name];
    EXPECT_GT(counts["oak"], 50);
    EXPECT_GT(counts["shrub"], 50);
    EXPECT_GT(counts["bush"], counts["oak"]);

    // Spots across the land where one more bush would fit: almost none.
    KeepClear everything;
    for (const Object& o : all)
        everything.addObject(o.at, o.footprint + 0.01);
    everything.addKeepOutArea(pond);
    everything.addKeepOutPath(road, false, kRoadWidth);
    PlacementRandom spots = seededRandom(7);
    int room = 0;
    constexpr int kSpots = 20'000;
    for (int k = 0; k < kSpots; ++k) {
        const Point at{spots.nextUnit() * 400, spots.nextUnit() * 350};
        room += everything.clear(at, 2.0) ? 1 : 0;
    }
    EXPECT_LT(room, kSpots / 100) << room << " of " << kSpots << " spots have room";
}

INSTANTIATE_TEST_SUITE_P(Seeds, Village, ::testing::Values(1u, 2u, 3u));

TEST(ScatterClear, ACountSpreadsEveryKindOverTheWholeArea)
{
    // Far fewer than the area holds: chosen from a set whose objects keep further apart than
    // their footprints, every kind in about the share the whole set has.
    const std::vector<std::string> names{"bush", "oak"};
    const NameTable table{{"bush", {}, 2.0}, {"oak", {}, 10.0}};
    const auto scatter = [&](Ring ring, std::optional<std::int64_t> count, PlacedCount& placed) {
        ScatterRequest request;
        request.rings = {std::move(ring)};
        request.minDistance = 4;
        request.count = count;
        Surroundings surroundings;
        PlacementRandom random = seededRandom(1);
        Collect objects(table, 2);
        placed =
            placeScatterClear(request, names, table, surroundings, random, ".", objects.sink());
        return objects.objects;
    };
    const auto oakShare = [](const std::vector<Object>& objects) {
        return static_cast<double>(std::count_if(objects.begin(), objects.end(),
                                                 [](const Object& o) { return o.name == "oak"; })) /
               static_cast<double>(objects.size());
    };
    PlacedCount whole, counted, few;
    const double share = oakShare(scatter(rectangle(0, 0, 600, 600), std::nullopt, whole));
    const std::vector<Object> chosen = scatter(rectangle(0, 0, 2000, 2000), 3000, counted);
    EXPECT_EQ(counted.placed, 3000u);
    EXPECT_EQ(chosen.size(), 3000u);
    EXPECT_NEAR(oakShare(chosen), share, share / 3) << "the whole set has " << share;
    EXPECT_EQ(tooClosePairs(chosen, 0.015), 0);
    double left = 2000, right = 0, bottom = 2000, top = 0;
    for (const Object& o : chosen) {
        left = std::min(left, o.at.x);
        right = std::max(right, o.at.x);
        bottom = std::min(bottom, o.at.y);
        top = std::max(top, o.at.y);
    }
    EXPECT_LT(left, 100);
    EXPECT_GT(right, 1900);
    EXPECT_LT(bottom, 100);
    EXPECT_GT(top, 1900);
    // Where fewer fit, those that fit.
    EXPECT_LT(scatter(rectangle(0, 0, 20, 20), 100, few).size(), 100u);
    EXPECT_EQ(few.placed, scatter(rectangle(0, 0, 20, 20), std::nullopt, whole).size());
}

TEST(PathClear, LeavesOutWhatStandsTooCloseAndKeepsTheRestInPlace)
{
    PathRequest request;
    request.points = {{0, 0}, {1000, 0}};
    request.interval = 4;
    request.look.randomAngle = {{0, 360}};
    const std::vector<std::string> names{"post", "lamp"};
    const NameTable table{{"lamp", {}, 3.0}};

    PlacementRandom plainRandom = seededRandom(5);
    std::vector<std::string> plain;
    placePath(request, names, plainRandom, ".",
              [&](std::string_view line) { plain.emplace_back(line); });

    Surroundings surroundings;
    surroundings.addSceneObject({500, 2}, 4.0);          // a well beside the path
    surroundings.addSceneObject({200, 0}, std::nullopt); // a stone: footprint 0 along a path
    PlacementRandom random = seededRandom(5);
    std::vector<std::string> kept;
    const PlacedCount count =
        placePathClear(request, names, table, surroundings, random, ".",
                       [&](std::string_view line) { kept.emplace_back(line); });

    EXPECT_EQ(count.placed, kept.size());
    EXPECT_EQ(count.placed + count.leftOut, plain.size());
    EXPECT_GT(count.leftOut, 2u);
    // What is kept is what the plain path gives, in order: the others keep places and names.
    EXPECT_TRUE(std::includes(plain.begin(), plain.end(), kept.begin(), kept.end(),
                              [&](const std::string& a, const std::string& b) {
                                  return std::find(plain.begin(), plain.end(), a) <
                                         std::find(plain.begin(), plain.end(), b);
                              }));
    Collect objects(table, 0.0);
    for (const std::string& line : kept)
        objects.sink()(line);
    std::vector<Object> all = objects.objects;
    all.push_back({{500, 2}, 4.0, "well", true});
    EXPECT_EQ(tooClosePairs(all, 0.015), 0);
}

TEST(PathClear, ObjectsSparedATestAreThoseATestWouldKeep)
{
    // Posts without a footprint, dense along a path that winds past wells of many sizes: a post
    // within the room the last tested one had to spare is kept untested. A footprint too small to
    // tell from 0 has every post tested, and must leave out the same ones.
    PathRequest request;
    request.points = {{0, 0}, {300, 7}, {300, 60}, {0, 40}};
    request.interval = 0.013;
    request.look.displaceWidth = 1;
    const std::vector<std::string> names{"post"};
    PlacementRandom place = seededRandom(8);
    std::vector<std::pair<Point, double>> wells;
    for (int k = 0; k < 60; ++k)
        wells.push_back({{place.nextUnit() * 300, place.nextUnit() * 60}, place.nextUnit() * 6});
    const auto linesWith = [&](double postFootprint, PlacedCount& count) {
        Surroundings surroundings;
        for (const auto& [at, footprint] : wells)
            surroundings.addSceneObject(at, footprint);
        PlacementRandom random = seededRandom(2);
        std::string lines;
        count = placePathClear(request, names, NameTable{{"post", {}, postFootprint}}, surroundings,
                               random, ".", [&](std::string_view line) { lines += line; });
        return lines;
    };
    PlacedCount spared, tested;
    EXPECT_EQ(linesWith(0.0, spared), linesWith(1e-300, tested));
    EXPECT_EQ(spared.placed, tested.placed);
    EXPECT_GT(spared.leftOut, 1000u);
    EXPECT_GT(spared.placed, 10'000u);
}

} // namespace
} // namespace vondrel
