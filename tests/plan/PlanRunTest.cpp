// A plan's shapes placed in order: each keeps clear of the scene, the keep-out shapes and what
// was placed before it; errors name the shape or the file.
#include "plan/PlanRun.h"

#include "preview/PlacementReader.h"
#include "shapes/ShapeTexts.h"
#include "tests/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vondrel {
namespace {

// Corners run counterclockwise from the lower left, and the ring is left open: the first corner is
// not repeated at the end.
Ring rectangle(double left, double bottom, double right, double top)
{
    return {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
}

// Holds the name as text instead of an index into a scan, so an object can still be compared once
// the scan it came from is gone.
struct Placed {
    Point at;
    std::string name;
};

// Reads a run's output back through the placement scanner. A line that does not read as a
// placement is dropped without a word, so a test that must notice one compares the size of the
// result with the counts the run reports.
std::vector<Placed> objectsOf(const std::string& lines)
{
    std::vector<Placed> objects;
    const PlacementScan scan = scanPlacements(lines);
    for (const PlacedObject& object : scan.objects)
        objects.push_back({{object.x, object.y}, scan.names[object.name]});
    return objects;
}

// Settings are left for the test to add. Without a label, an error names the shape by its number
// alone, as in "Shape 3: ...".
PlanShape shapeOf(PlanShapeKind kind, std::vector<Ring> rings, std::vector<std::string> names,
                  std::string label = {})
{
    PlanShape shape;
    shape.kind = kind;
    shape.rings = std::move(rings);
    shape.names.names = std::move(names);
    shape.label = std::move(label);
    // One seed for every shape makes runs repeatable. The test against linesOfShape passes the
    // same 3 there, so a change here has to be made there too.
    shape.seed = 3;
    return shape;
}

class PlanRun : public TempFolderTest {
protected:
    // Appends to lines and does not clear it first, so each run needs a string of its own. As the
    // text grows line by line, a callback of the context can look at what has been written so far.
    static std::vector<ShapeOutcome> run(const Plan& plan, const PlanContext& context,
                                         std::string& lines)
    {
        return runPlan(plan, context, [&](std::string_view line) { lines += line; });
    }

    PlanContext context() const
    {
        PlanContext context;
        // Scenes are named in the plan relative to this folder: "scene.txt" there is the file
        // written at pathOf("scene.txt").
        context.folder = utf8(folder);
        // A list would be answered with its own path as the only name, so no list file has to
        // exist.
        context.namesOfList = [](const std::string& path, const std::string&) {
            return std::vector<std::string>{path};
        };
        return context;
    }
};

TEST_F(PlanRun, EachShapeKeepsClearOfTheSceneTheKeepOutsAndTheShapesBeforeIt)
{
    write(pathOf("scene.txt"), "obj 3 50.00 50.00 0.01 0.00 0.0 0.0 0.0 house\r\n"
                               "a line that places nothing\r\n");
    Plan plan;
    plan.scenes = {"scene.txt"};
    // The second number is the footprint: an oak has to stay 20 + 5 = 25 from the house, a bush 20
    // + 2 = 22.
    plan.names = {{"house", {}, 20.0}, {"oak", {}, 5.0}, {"bush", {}, 2.0}};
    PlanShape forest = shapeOf(PlanShapeKind::area, {rectangle(0, 0, 100, 100)}, {"oak"}, "forest");
    // Smaller than the 5 + 5 = 10 that the footprints of two oaks ask for, so the pair check below
    // passes only if footprints count beside the shape's own distance.
    forest.settings.set("min-distance", 4.0);
    PlanShape hedge = shapeOf(PlanShapeKind::path, {{{0, 20}, {100, 20}}}, {"bush"}, "hedge");
    // Neighbours 3 apart are closer than the 2 + 2 = 4 two bushes need, so objects of the same
    // shape have to keep clear of each other as well.
    hedge.settings.set("interval", 3.0);
    // Listed last, the pond holds for the shapes before it too.
    PlanShape pond = shapeOf(PlanShapeKind::keepOutArea, {rectangle(70, 70, 100, 100)}, {});
    plan.shapes = {forest, hedge, pond};

    std::string lines;
    const std::vector<ShapeOutcome> shapes = run(plan, context(), lines);
    const std::vector<Placed> objects = objectsOf(lines);
    // Every shape of the plan has an outcome, the pond included, so an index into the outcomes is
    // an index into plan.shapes.
    ASSERT_EQ(shapes.size(), 3u);
    // Catches a line that objectsOf would have dropped, or one written but not counted.
    EXPECT_EQ(objects.size(), shapes[0].placed + shapes[1].placed);
    EXPECT_GT(shapes[1].leftOut, 0u); // the hedge runs through the forest
    EXPECT_GT(shapes[1].placed, 0u);
    const auto footprint = [](const std::string& name) { return name == "oak" ? 5.0 : 2.0; };
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const Placed& a = objects[i];
        // The slack is for rounding in the written text: two decimals move a point by up to 0.005
        // on each axis, about 0.007 in all. Here only the object is rounded, so 0.01 is enough;
        // between two placed objects both are, hence 0.015 further down.
        EXPECT_GE(std::hypot(a.at.x - 50, a.at.y - 50), 20 + footprint(a.name) - 0.01);
        // Only the object's centre is tested, and only against the pond's left and bottom edges:
        // its other two edges, at 100, are also where the forest ends.
        EXPECT_FALSE(a.at.x > 70 && a.at.y > 70) << a.at.x << " " << a.at.y;
        // Starting at i + 1 takes each pair once and never compares an object with itself.
        for (std::size_t k = i + 1; k < objects.size(); ++k) {
            const Placed& b = objects[k];
            EXPECT_GE(std::hypot(a.at.x - b.at.x, a.at.y - b.at.y),
                      footprint(a.name) + footprint(b.name) - 0.015);
        }
    }
}

TEST_F(PlanRun, TheSamePlanGivesTheSameLinesAndAnOffsetOthers)
{
    Plan plan;
    PlanShape area = shapeOf(PlanShapeKind::area, {rectangle(0, 0, 60, 60)}, {"a", "b"});
    area.settings.set("min-distance", 5.0);
    PlanShape row = shapeOf(PlanShapeKind::row, {{{0, 70}, {60, 70}}}, {"c"});
    // Both ends of the row get an object: 60 / 6 + 1 = 11.
    row.settings.set("interval", 6.0);
    plan.shapes = {area, row};
    std::string once, again, other;
    const std::vector<ShapeOutcome> shapes = run(plan, context(), once);
    run(plan, context(), again);
    EXPECT_EQ(again, once);
    PlanContext offset = context();
    // The offset belongs to the run and not to the plan, whose shapes keep their seed of 3.
    offset.seedOffset = 1;
    run(plan, offset, other);
    EXPECT_NE(other, once);
    // The row writes its own lines: 11 objects from 0 to 60.
    EXPECT_EQ(shapes[1].placed, 11u);
}

TEST_F(PlanRun, AShapeWithNothingAroundGivesTheShapeCommandsLines)
{
    // What the window and the commands "path" and "scatter" give for one shape alone.
    const Naming naming = [](std::string_view, const std::function<void()>& convert) { convert(); };
    // The same shape in both forms: kind for the plan, drawn for the call that handles one shape
    // alone.
    struct Case {
        PlanShapeKind kind;
        ShapeKind drawn;
        ShapeTexts texts;
        std::vector<Ring> rings;
    };
    const Case cases[] = {
        {PlanShapeKind::path,
         ShapeKind::path,
         {{"interval", "7"}, {"displace", "2"}, {"angle-along", ""}},
         {{{0, 0}, {40, 30}, {80, 0}}}},
        {PlanShapeKind::area,
         ShapeKind::area,
         {{"min-distance", "6"}},
         {rectangle(0, 0, 60, 40), rectangle(10, 10, 20, 20)}},
    };
    const std::vector<std::string> names{"a", "b", "c"};
    for (const Case& c : cases) {
        Plan plan;
        PlanShape shape = shapeOf(c.kind, c.rings, names);
        // Both routes start from the same texts; here they become the settings of the plan's
        // shape, further down linesOfShape takes them as they are.
        shape.settings = valuesOfTexts(c.texts, ".", naming);
        plan.shapes = {shape};
        std::string lines;
        run(plan, context(), lines);
        ShapeState drawn;
        drawn.kind = c.drawn;
        drawn.rings = c.rings;
        // The 3 is the seed shapeOf gives; with another one the two texts could not be expected to
        // match.
        const std::string alone = linesOfShape(drawn, c.texts, names, 3, ".", naming).lines;
        // Without this check, two routes that both placed nothing would count as equal.
        EXPECT_FALSE(alone.empty());
        EXPECT_EQ(lines, alone) << kindName(c.kind);
    }
}

TEST_F(PlanRun, TheSceneReadOnceOrKeptClearOfOnlyWhenAsked)
{
    write(pathOf("scene.txt"), "obj 3 30.00 30.00 0.01 0.00 0.0 0.0 0.0 house\r\n");
    Plan plan;
    plan.scenes = {"scene.txt"};
    plan.names = {{"house", {}, 10.0}};
    PlanShape wood = shapeOf(PlanShapeKind::area, {rectangle(0, 0, 60, 60)}, {"oak"});
    wood.settings.set("min-distance", 4.0);
    PlanShape hedge = shapeOf(PlanShapeKind::path, {{{0, 65}, {60, 65}}}, {"bush"});
    hedge.settings.set("interval", 5.0);
    plan.shapes = {wood, hedge};
    // Oak and bush have no entry in plan.names, so the house's own 10 is the whole distance to
    // keep.
    const auto nearHouse = [](const std::string& lines) {
        return std::ranges::count_if(objectsOf(lines), [](const Placed& object) {
            return std::hypot(object.at.x - 30, object.at.y - 30) < 10;
        });
    };

    std::string fromFile;
    PlanContext telling = context();
    // Each shape is told before its lines, with every line of the shapes before it made.
    std::vector<std::size_t> starts, linesBefore;
    // Reads fromFile while the run is still appending to it: the count is 0 when the wood starts,
    // and all of the wood's objects when the hedge does.
    telling.shapeStarts = [&](std::size_t shape) {
        starts.push_back(shape);
        linesBefore.push_back(scanPlacements(fromFile).objects.size());
    };
    const std::vector<ShapeOutcome> shapes = run(plan, telling, fromFile);
    EXPECT_EQ(starts, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(linesBefore, (std::vector<std::size_t>{0, shapes[0].placed}));
    EXPECT_GT(shapes[0].placed, 0u);
    EXPECT_EQ(nearHouse(fromFile), 0);

    // Read beforehand, the scene gives the same lines, and the file is not read again.
    PlanContext read = context();
    // One scan for each entry of plan.scenes, here a single one.
    read.scenes = std::make_shared<const std::vector<PlacementScan>>(
        std::vector<PlacementScan>{scanPlacementFile(pathOf("scene.txt"))});
    // With the file gone, a run that tried to read it again would end in an error instead of
    // passing unnoticed.
    std::filesystem::remove(pathOf("scene.txt"));
    std::string fromScan;
    run(plan, read, fromScan);
    EXPECT_EQ(fromScan, fromFile);

    // Not kept clear of, the scene is not even read, and the wood grows over the house.
    plan.keepClearOfScene = false;
    // This context carries no scan and the file is already removed, so the run gets through only
    // if it leaves the scene alone.
    std::string over;
    run(plan, context(), over);
    EXPECT_GT(nearHouse(over), 0);
}

TEST_F(PlanRun, ThePlanBeginningTheSameIsPlacedAgainFromItsRecords)
{
    Plan plan;
    plan.names = {{"oak", {}, 3.0}};
    PlanShape wood = shapeOf(PlanShapeKind::area, {rectangle(0, 0, 60, 60)}, {"oak", "ash"});
    wood.settings.set("min-distance", 4.0);
    wood.settings.set("displace", std::int64_t{2});
    PlanShape hedge = shapeOf(PlanShapeKind::path, {{{0, 30}, {60, 30}}}, {"bush"});
    hedge.settings.set("interval", 1.0);
    PlanShape pond = shapeOf(PlanShapeKind::keepOutArea, {rectangle(20, 20, 30, 30)}, {});
    PlanShape copse = shapeOf(PlanShapeKind::area, {rectangle(40, 40, 90, 90)}, {"oak"});
    copse.settings.set("min-distance", 5.0);
    plan.shapes = {wood, hedge, pond, copse};

    // Indexed as plan.shapes is; a null pointer means that no record was handed over for that
    // shape.
    std::vector<std::unique_ptr<ShapeRecord>> records(plan.shapes.size());
    PlanContext recording = context();
    recording.recorded = [&](std::size_t shape, ShapeRecord record) {
        records.at(shape) = std::make_unique<ShapeRecord>(std::move(record));
    };
    std::string first;
    run(plan, recording, first);
    // The last shape that places objects leaves nothing for any after it.
    EXPECT_TRUE(records[0] && records[1]);
    EXPECT_FALSE(records[2] || records[3]);

    // The copse moved: the wood and the hedge come from their records, with the same lines.
    Plan moved = plan;
    // The copse now begins at 35 while the wood reaches to 60, so its objects have to keep clear
    // of oaks that come from a record.
    moved.shapes[3].rings = {rectangle(35, 35, 85, 85)};
    // Counts the shapes from the start of the plan that can be taken over: wood, hedge and pond,
    // up to the copse that changed.
    ASSERT_EQ(reusableShapes(plan, moved), 3u);
    // Two entries although three shapes are reusable, as the pond has no record. The pointers do
    // not own the records, which have to stay alive until the run is over.
    const std::vector<const ShapeRecord*> reuse{records[0].get(), records[1].get()};
    PlanContext again = context();
    again.reuse = reuse;
    std::string fromRecords, workedOut;
    const std::vector<ShapeOutcome> reused = run(moved, again, fromRecords);
    // The same moved plan without any records is the measure for the reused run.
    const std::vector<ShapeOutcome> whole = run(moved, context(), workedOut);
    EXPECT_EQ(fromRecords, workedOut);
    ASSERT_EQ(reused.size(), whole.size());
    for (std::size_t k = 0; k < whole.size(); ++k)
        EXPECT_EQ(reused[k].placed, whole[k].placed);
    // Makes sure something was in the way of the hedge or the copse; otherwise the comparison
    // would say little about keeping clear of recorded objects.
    EXPECT_GT(whole[3].leftOut + whole[1].leftOut, 0u);

    // What acts on every shape makes none reusable: a keep-out shape, the names, the scene.
    Plan pondMoved = plan;
    // The pond is the third shape, yet the result is 0 and not 2, because a keep-out shape also
    // holds for those listed before it.
    pondMoved.shapes[2].rings = {rectangle(21, 20, 30, 30)};
    Plan renamed = plan;
    renamed.names[0].footprint = 2.0;
    Plan scened = plan;
    scened.scenes = {"scene.txt"};
    Plan woodMoved = plan;
    // Only the seed changes, but in the first shape, so no unchanged beginning is left.
    woodMoved.shapes[0].seed = 4;
    for (const Plan* changed : {&pondMoved, &renamed, &scened, &woodMoved})
        EXPECT_EQ(reusableShapes(plan, *changed), 0u);
}

TEST_F(PlanRun, ErrorsNameTheShapeOrTheFile)
{
    Plan plan;
    PlanShape path = shapeOf(PlanShapeKind::path, {{{0, 0}, {10, 0}}}, {"a"}, "avenue");
    path.settings.set("interval", 0.0);
    // The keep-out path counts in the numbering, which starts at 1, so the avenue is shape 2.
    plan.shapes = {shapeOf(PlanShapeKind::keepOutPath, {{{0, 0}, {1, 0}}}, {}), path};
    plan.shapes[0].width = 2;
    try {
        runPlan(plan, context(), [](std::string_view) {});
        FAIL() << "no error";
    } catch (const CommandError& error) {
        EXPECT_STREQ(error.what(), "Shape 2 (avenue): Interval must be above 0");
    }

    // A plan without shapes still reads its scenes, so the missing file is reported.
    plan.shapes = {};
    plan.scenes = {"missing.txt"};
    try {
        runPlan(plan, context(), [](std::string_view) {});
        FAIL() << "no error";
    } catch (const CommandError& error) {
        // rfind with position 0 tests for a prefix; what follows the file name is left open.
        EXPECT_EQ(std::string(error.what()).rfind("missing.txt: ", 0), 0u) << error.what();
    }
}

TEST_F(PlanRun, RefusesMoreObjectsInAllThanOneCommandMayPlace)
{
    Plan plan;
    // Each path alone stays under the limit, and so do two with 800,000; the third brings the sum
    // to 1,200,000, so the error names shape 3.
    for (int k = 0; k < 3; ++k) {
        PlanShape path = shapeOf(PlanShapeKind::path, {{{0, k * 10.0}, {1, k * 10.0}}}, {"a"});
        path.settings.set("number", std::int64_t{400'000});
        plan.shapes.push_back(path);
    }
    try {
        runPlan(plan, context(), [](std::string_view) {});
        FAIL() << "no error";
    } catch (const CommandError& error) {
        EXPECT_STREQ(error.what(), "Shape 3: This plan would place about 1,200,000 objects, more "
                                   "than the 1,000,000 one command may place");
    }
}

} // namespace
} // namespace vondrel
