// The window's plan: the shapes list's edits, and the plan it places made from what is drawn.
#include "plan/PlanEditing.h"

#include "shapes/Geometry.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace vondrel {
namespace {

// Runs one setting's conversion and rethrows its CommandError with the parameter's label in front,
// so a failing "interval" reads "Interval: ...". The key has to be one that findParameter knows,
// since the result is dereferenced directly.
const Naming kByLabel = [](std::string_view key, const std::function<void()>& convert) {
    try {
        convert();
    } catch (const CommandError& error) {
        throw CommandError(std::string(findParameter(key)->label) + ": " + error.what());
    }
};

// Every shape gets the same width and both an interval and a min-distance as typed text, whatever
// its kind. The tests rely on these extras to show which values the conversion takes and which it
// passes over.
EditedShape drawn(PlanShapeKind kind, std::vector<Ring> rings, std::string label = {})
{
    EditedShape shape;
    shape.kind = kind;
    shape.label = std::move(label);
    shape.geometry.kind = shapeKindOf(kind);
    shape.geometry.rings = std::move(rings);
    shape.width = "4";
    shape.settings = {{"interval", "5"}, {"min-distance", "3"}};
    return shape;
}

const Ring kSquare{{0, 0}, {20, 0}, {20, 20}, {0, 20}};
const Ring kLine{{0, 30}, {20, 30}};

std::vector<std::string> labels(const EditedPlan& plan)
{
    std::vector<std::string> result;
    for (const EditedShape& shape : plan.shapes)
        result.push_back(shape.label);
    return result;
}

TEST(PlanEditing, ListEditsKeepTheSelectionOnItsShape)
{
    EditedPlan plan;
    for (const char* label : {"a", "b", "c"})
        plan = addShape(plan, drawn(PlanShapeKind::path, {kLine}, label));
    EXPECT_EQ(plan.selected, 2u); // the newest

    // Moving "b" from index 1 by -1 swaps it with "a", and the selected index goes from 1 to 0
    // along with it.
    plan = moveShape(selectShape(plan, 1), 1, -1);
    EXPECT_EQ(labels(plan), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(plan.selected, 0u);
    // A move past either end gives back an equal plan, whereas removeShape throws on an index
    // outside the list.
    EXPECT_EQ(moveShape(plan, 0, -1), plan); // nothing above the first
    EXPECT_EQ(moveShape(plan, 2, +1), plan); // nor below the last
    plan = moveShape(plan, 1, +1);           // "a" and "c" change places, "b" stays selected
    EXPECT_EQ(labels(plan), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(plan.selected, 0u);

    plan = renameShape(hideShape(plan, 1, true), 1, "road");
    EXPECT_TRUE(plan.shapes[1].hidden);
    EXPECT_EQ(shapeTitle(plan, 1), "road");
    // An empty label falls back to a title made from the position, counted from 1, so index 1
    // reads "Shape 2". The result is not assigned, so the plan keeps "road".
    EXPECT_EQ(shapeTitle(renameShape(plan, 1, ""), 1), "Shape 2");

    // Removing the selected shape selects the one taking its place, else the one before.
    plan = selectShape(plan, 1);
    // The list goes from "b", "road", "a" to "b", "a", so index 1 stays selected and now means
    // "a". Removing index 1 once more leaves nothing there, and the selection steps back to 0.
    plan = removeShape(plan, 1);
    EXPECT_EQ(labels(plan), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(plan.selected, 1u);
    plan = removeShape(plan, 1);
    EXPECT_EQ(plan.selected, 0u);
    plan = removeShape(plan, 0);
    EXPECT_EQ(plan.selected, std::nullopt);
    EXPECT_THROW(removeShape(plan, 0), std::out_of_range);
}

TEST(PlanEditing, ThePlanOfWhatIsDrawnIsThePlanFilesShapes)
{
    EditedPlan edited;
    edited.scenes = {"houses.txt"};
    edited.keepClearOfScene = false;
    edited.names = {{"oak", 2.0, 5.0}};
    EditedShape forest = drawn(PlanShapeKind::area, {kSquare}, "forest");
    forest.settings.emplace("displace", "2");
    forest.settings.emplace("angle-along", ""); // a path's: left out
    forest.seed = "7";
    EditedShape road = drawn(PlanShapeKind::keepOutPath, {kLine}, "road");
    road.width = "2.5";
    EditedShape hedge = drawn(PlanShapeKind::path, {kLine});
    // Off the main list, the hedge places its own names. The forest leaves the flag at its default
    // and gets mainList.
    hedge.mainList = false;
    hedge.names.names = {"bush"};
    edited.shapes = {forest, road, hedge};

    const std::vector<std::string> mainList{"oak", "pine"};
    const Plan plan = planOf(edited, mainList, ".", kByLabel);
    EXPECT_EQ(plan.scenes, edited.scenes);
    EXPECT_FALSE(plan.keepClearOfScene);
    EXPECT_EQ(plan.names, edited.names);
    ASSERT_EQ(plan.shapes.size(), 3u);
    // The area converts only what an area takes: the interval is a path's.
    EXPECT_FALSE(plan.shapes[0].settings.has("interval"));
    EXPECT_EQ(plan.shapes[0].settings.get<double>("min-distance"), 3.0);
    EXPECT_EQ(plan.shapes[0].settings.get<std::int64_t>("displace"), 2);
    EXPECT_FALSE(plan.shapes[0].settings.has("angle-along"));
    EXPECT_EQ(plan.shapes[0].names.names, mainList);
    EXPECT_EQ(plan.shapes[0].seed, 7u);
    EXPECT_EQ(plan.shapes[1].width, 2.5);
    // The road was drawn with an interval and a min-distance too, but a keep-out path takes no
    // settings, so both are dropped.
    EXPECT_TRUE(plan.shapes[1].settings.all().empty());
    EXPECT_EQ(plan.shapes[2].names.names, std::vector<std::string>{"bush"});
    EXPECT_EQ(plan.shapes[2].label, "");
}

TEST(PlanEditing, ShapesThatCannotBePlacedAreLeftOutOfTheDrawingAndRefusedWhole)
{
    EditedPlan edited;
    EditedShape oneDot = drawn(PlanShapeKind::path, {{{0, 0}}});
    oneDot.geometry.drawing = true;
    EditedShape badInterval = drawn(PlanShapeKind::path, {kLine}, "lane");
    // Assigned, not emplaced: drawn has already set an interval, which emplace would leave at "5".
    badInterval.settings["interval"] = "0";
    EditedShape thinRoad = drawn(PlanShapeKind::keepOutPath, {kLine});
    thinRoad.width = "0";
    EditedShape fine = drawn(PlanShapeKind::area, {kSquare});
    // An area whose hole has only 2 points so far still places: the hole is left out.
    fine.geometry.rings.push_back({{5, 5}, {6, 5}});
    fine.geometry.drawing = true;
    edited.shapes = {oneDot, badInterval, thinRoad, fine};

    const PlannedShapes planned = plannedShapes(edited, {}, ".", kByLabel);
    ASSERT_EQ(planned.plan.shapes.size(), 1u);
    // The index and the errors both run parallel to the edited shapes. Here the fourth edited
    // shape is the plan's shape 0, and the three left out have no index. The unfinished dot is
    // left out with an empty error.
    EXPECT_EQ(planned.index, (std::vector<std::optional<std::size_t>>{std::nullopt, std::nullopt,
                                                                      std::nullopt, 0}));
    EXPECT_EQ(planned.plan.shapes[0].rings, std::vector<Ring>{kSquare});
    EXPECT_EQ(planned.errors, (std::vector<std::string>{"", "Interval must be above 0",
                                                        "Width must be above 0", ""}));

    struct Case {
        std::vector<EditedShape> shapes;
        std::string message;
    };
    const Case cases[] = {
        {{fine, oneDot}, "Shape 2: a path needs at least 2 points"},
        {{fine, badInterval}, "Shape 2 (lane): Interval must be above 0"},
        {{thinRoad}, "Shape 1: Width must be above 0"},
    };
    // planOf refuses the whole plan where plannedShapes skips a shape. Its message gives the
    // shape's place in the edited list, counted from 1, and adds the label in brackets if there is
    // one.
    for (const Case& c : cases) {
        edited.shapes = c.shapes;
        try {
            planOf(edited, {}, ".", kByLabel);
            ADD_FAILURE() << c.message;
        } catch (const ShapeError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

} // namespace
} // namespace vondrel
