/*
 * Checks the functions that edit a drawn shape. Each takes a ShapeState and gives a ShapeEdit
 * holding the state before, the state after and a text for the step; nothing changes until the
 * caller takes over the after state. The helpers chain such edits into paths, outlines and areas
 * with holes, and the tests compare whole states, so an unwanted change to the rings, the drawing
 * flag or the selection shows as well. The last tests cover merging of moves and the search for
 * the point or segment near a position.
 */
#include "shapes/ShapeEditor.h"

#include "tests/ErrorAssertions.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vondrel {
namespace {

/// The state after each edit, as the window's undo stack would set it.
ShapeState drawn(Tool tool, const std::vector<Point>& points, ShapeState state = {})
{
    // Only the after state is carried on, so each point is added to the result of the one before.
    // Passing in a finished area lets a hole be drawn into it.
    for (const Point& point : points)
        state = addPoint(state, tool, point).after;
    return state;
}

ShapeState finished(ShapeState state)
{
    // A ring with too few points makes finishShape throw, and a state with no ring being drawn
    // makes value() throw, so a wrong setup cannot pass unnoticed as an unfinished shape.
    return finishShape(state).value().after;
}

/// A finished square area 0..10 with a finished square hole 2..4.
ShapeState areaWithHole()
{
    // Ring 0 is the outline and ring 1 the hole. The hole has to come second, as it can start only
    // in a finished area.
    ShapeState area = finished(drawn(Tool::area, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    return finished(drawn(Tool::hole, {{2, 2}, {4, 2}, {4, 4}, {2, 4}}, area));
}

TEST(ShapeEditor, DrawingAddsToTheRingBeingDrawnOrStartsAnew)
{
    const ShapeState path = drawn(Tool::path, {{0, 0}, {5, 0}});
    EXPECT_EQ(path.kind, ShapeKind::path);
    EXPECT_EQ(path.rings, (std::vector<Ring>{{{0, 0}, {5, 0}}}));
    EXPECT_TRUE(path.drawing);
    // The point just added is the selected one, here index 1 of ring 0.
    EXPECT_EQ(path.selected, (PointRef{0, 1}));

    struct Case {
        const char* what;
        ShapeState before;
        Tool tool;
        ShapeState after;
        // Replacing and growing differ only by what is being drawn: the area tool adds to an
        // outline in progress, but starts anew when the outline is finished or a hole is being
        // drawn. A hole started in a finished area is no new shape, as the outline stays.
        bool starts; ///< a new shape in place of the old
    };
    const ShapeState finishedPath = finished(path);
    const ShapeState outline = drawn(Tool::area, {{0, 0}, {9, 0}, {9, 9}});
    const ShapeState area = finished(outline);
    const ShapeState hole = drawn(Tool::hole, {{1, 1}}, area);
    const Point p{7, 7};
    // clang-format off
    const Case cases[] = {
        {"a finished path is replaced", finishedPath, Tool::path,
         {ShapeKind::path, {{p}}, true, PointRef{0, 0}}, true},
        {"the area tool replaces a path", path, Tool::area,
         {ShapeKind::area, {{p}}, true, PointRef{0, 0}}, true},
        {"the path tool replaces an area", outline, Tool::path,
         {ShapeKind::path, {{p}}, true, PointRef{0, 0}}, true},
        {"the outline being drawn grows", outline, Tool::area,
         {ShapeKind::area, {{{0, 0}, {9, 0}, {9, 9}, p}}, true, PointRef{0, 3}}, false},
        {"a finished outline is replaced", area, Tool::area,
         {ShapeKind::area, {{p}}, true, PointRef{0, 0}}, true},
        {"the area tool replaces an area drawing a hole", hole, Tool::area,
         {ShapeKind::area, {{p}}, true, PointRef{0, 0}}, true},
        {"a hole starts in a finished area", area, Tool::hole,
         {ShapeKind::area, {area.rings[0], {p}}, true, PointRef{1, 0}}, false},
        {"the hole being drawn grows", hole, Tool::hole,
         {ShapeKind::area, {area.rings[0], {{1, 1}, p}}, true, PointRef{1, 1}}, false},
        {"the keep-out tool starts an outline", finishedPath, Tool::keepOut,
         {ShapeKind::area, {{p}}, true, PointRef{0, 0}}, true},
        {"the keep-out tool goes on the outline being drawn", outline, Tool::keepOut,
         {ShapeKind::area, {{{0, 0}, {9, 0}, {9, 9}, p}}, true, PointRef{0, 3}}, false},
        {"the keep-off tool starts a path", area, Tool::keepOff,
         {ShapeKind::path, {{p}}, true, PointRef{0, 0}}, true},
        {"the keep-off tool goes on the path being drawn", path, Tool::keepOff,
         {ShapeKind::path, {{{0, 0}, {5, 0}, p}}, true, PointRef{0, 2}}, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ShapeEdit edit = addPoint(c.before, c.tool, p);
        EXPECT_EQ(edit.text, "Add point");
        EXPECT_EQ(edit.before, c.before);
        EXPECT_EQ(edit.after, c.after);
        // Adding a point is no move, so moved stays empty.
        EXPECT_FALSE(edit.moved);
        // Asked of the state before the edit, startsShape must foretell what addPoint then does.
        EXPECT_EQ(startsShape(c.before, c.tool), c.starts);
    }

    // None of these four states is a finished area: nothing drawn, a path in progress, a finished
    // path and an outline in progress. The hole tool is refused on each, and startsShape answers
    // false instead of throwing.
    for (const ShapeState& state : {ShapeState{}, path, finishedPath, outline}) {
        EXPECT_THROW_MSG(addPoint(state, Tool::hole, p), ShapeError,
                         "Draw the area's outline first");
        EXPECT_FALSE(startsShape(state, Tool::hole));
        EXPECT_FALSE(startsShape(state, Tool::select));
    }
    // The select tool draws nothing, so this is a wrong call and not a ShapeError about the shape
    // itself.
    EXPECT_THROW(addPoint(path, Tool::select, p), std::invalid_argument);
}

TEST(ShapeEditor, EachToolDrawsItsKindOfShape)
{
    // A hole is part of an area, so its tool gives the area kind. The keep-out tool draws areas
    // and the keep-off tool paths, as the drawing rows above rely on.
    const std::pair<Tool, ShapeKind> cases[] = {
        {Tool::select, ShapeKind::none},  {Tool::path, ShapeKind::path},
        {Tool::area, ShapeKind::area},    {Tool::hole, ShapeKind::area},
        {Tool::keepOut, ShapeKind::area}, {Tool::keepOff, ShapeKind::path},
    };
    for (const auto& [tool, kind] : cases)
        EXPECT_EQ(shapeKindOf(tool), kind) << static_cast<int>(tool);
}

TEST(ShapeEditor, FinishAndDropTheRingBeingDrawn)
{
    struct Case {
        const char* what;
        ShapeState state;
        std::string finishText;
        std::string dropText;
        ShapeState dropped;
    };
    const ShapeState path = drawn(Tool::path, {{0, 0}, {5, 0}});
    const ShapeState outline = drawn(Tool::area, {{0, 0}, {9, 0}, {9, 9}});
    const ShapeState area = finished(outline);
    const ShapeState hole = drawn(Tool::hole, {{1, 1}, {2, 1}, {2, 2}}, area);
    // Finishing keeps the selection, so area still has its last outline point selected. Dropping a
    // hole clears the selection, hence this copy without one.
    ShapeState areaUnselected = area;
    areaUnselected.selected.reset();
    const Case cases[] = {
        {"path", path, "Finish path", "Drop path", {}},
        {"outline", outline, "Finish outline", "Drop outline", {}},
        // The hole alone goes, and its selected point with it.
        {"hole", hole, "Finish hole", "Drop hole", areaUnselected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<ShapeEdit> finish = finishShape(c.state);
        // Asserted, not expected, because the lines below dereference the optional.
        ASSERT_TRUE(finish);
        EXPECT_EQ(finish->text, c.finishText);
        EXPECT_EQ(finish->before, c.state);
        // Finishing changes the drawing flag alone; rings and selection stay as they were.
        ShapeState expected = c.state;
        expected.drawing = false;
        EXPECT_EQ(finish->after, expected);

        const std::optional<ShapeEdit> drop = dropDrawing(c.state);
        ASSERT_TRUE(drop);
        EXPECT_EQ(drop->text, c.dropText);
        EXPECT_EQ(drop->before, c.state);
        EXPECT_EQ(drop->after, c.dropped);
    }

    // With no ring being drawn there is nothing to finish or drop. Both then give an empty
    // optional, which is no error.
    for (const ShapeState& idle : {ShapeState{}, finished(path), area, finished(hole)}) {
        EXPECT_FALSE(finishShape(idle));
        EXPECT_FALSE(dropDrawing(idle));
    }

    // Each ring here is one point short of its minimum: 2 for a path, 3 for an outline or a hole.
    // Too few points throw, unlike an idle state, and the ring stays as it was.
    EXPECT_THROW_MSG(finishShape(drawn(Tool::path, {{0, 0}})), ShapeError,
                     "A path needs at least 2 points");
    EXPECT_THROW_MSG(finishShape(drawn(Tool::area, {{0, 0}, {1, 0}})), ShapeError,
                     "An outline needs at least 3 points");
    EXPECT_THROW_MSG(finishShape(drawn(Tool::hole, {{1, 1}, {2, 1}}, area)), ShapeError,
                     "A hole needs at least 3 points");
}

TEST(ShapeEditor, MoveInsertAndAddPointAfter)
{
    const ShapeState shape = areaWithHole();

    // The reference names ring 1, index 2, which is the hole's corner at 4, 4. The outline must
    // stay untouched, and moved records which point it was so that later moves of it can merge.
    const ShapeEdit move = movePoint(shape, {1, 2}, {5, 5});
    EXPECT_EQ(move.text, "Move point");
    EXPECT_EQ(move.before, shape);
    EXPECT_EQ(move.after.rings[1], (Ring{{2, 2}, {4, 2}, {5, 5}, {2, 4}}));
    EXPECT_EQ(move.after.rings[0], shape.rings[0]);
    EXPECT_EQ(move.after.selected, (PointRef{1, 2}));
    EXPECT_EQ(move.moved, (PointRef{1, 2}));

    // The new point goes after the one named. After the last point, index 3, it becomes index 4
    // and so lies on the closing segment from 0, 10 back to 0, 0.
    const ShapeEdit insert = insertPoint(shape, {0, 3}, {-1, 5});
    EXPECT_EQ(insert.text, "Insert point");
    EXPECT_EQ(insert.after.rings[0], (Ring{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {-1, 5}}));
    EXPECT_EQ(insert.after.selected, (PointRef{0, 4}));
    EXPECT_FALSE(insert.moved);

    struct Case {
        const char* what;
        ShapeState state;
        // Empty means after the last point of the last ring.
        std::optional<PointRef> after;
        // Used only when the shape is empty: the third row asks for a path, yet the area stays an
        // area.
        ShapeKind kind;
        ShapeState expected;
    };
    // The new point lies midway to the next one of the ring: between 0, 0 and 10, 0 that is 5, 0,
    // at index 1.
    ShapeState halfway = shape;
    halfway.rings[0].insert(halfway.rings[0].begin() + 1, {5, 0});
    halfway.selected = PointRef{0, 1};
    // A ring's last point has no next one in the list, so the new point is set 10 further in X:
    // from 0, 10 to 10, 10. The hole's last point, 2, 4, gives 12, 4 in the same way.
    ShapeState pastOutline = shape;
    pastOutline.rings[0].push_back({10, 10});
    pastOutline.selected = PointRef{0, 4};
    ShapeState pastLast = shape;
    pastLast.rings[1].push_back({12, 4});
    pastLast.selected = PointRef{1, 4};
    // clang-format off
    const Case cases[] = {
        {"halfway to the next", shape, PointRef{0, 0}, ShapeKind::area, halfway},
        {"past a ring's last point in X", shape, PointRef{0, 3}, ShapeKind::area, pastOutline},
        {"after the table's last point", shape, std::nullopt, ShapeKind::path, pastLast},
        {"an empty shape starts a path", {}, std::nullopt, ShapeKind::path,
         {ShapeKind::path, {{{0, 0}}}, true, PointRef{0, 0}}},
        {"or an area", {}, std::nullopt, ShapeKind::area,
         {ShapeKind::area, {{{0, 0}}}, true, PointRef{0, 0}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ShapeEdit edit = addPointAfter(c.state, c.after, c.kind);
        EXPECT_EQ(edit.text, "Add point");
        EXPECT_EQ(edit.before, c.state);
        EXPECT_EQ(edit.after, c.expected);
    }
}

// The selection is a ring and an index, so it has to shift when a point before it in the same ring
// goes: with index 2 selected, removing index 1 leaves the same point selected at index 1. Later
// points and other rings do not shift it.
TEST(ShapeEditor, RemovePointKeepsTheSelectionOnItsPoint)
{
    const ShapeState shape = areaWithHole(); // selected: the hole's last point, {1, 3}
    struct Case {
        const char* what;
        std::optional<PointRef> selected;
        PointRef removed;
        std::optional<PointRef> selectedAfter;
    };
    // clang-format off
    const Case cases[] = {
        {"an earlier point of its ring", PointRef{0, 2}, {0, 1}, PointRef{0, 1}},
        {"a later point of its ring", PointRef{0, 1}, {0, 2}, PointRef{0, 1}},
        {"another ring", PointRef{1, 3}, {0, 0}, PointRef{1, 3}},
        {"the selected point: the next takes its place", PointRef{0, 1}, {0, 1}, PointRef{0, 1}},
        {"the selected last point: the one before", PointRef{1, 3}, {1, 3}, PointRef{1, 2}},
        {"nothing selected", std::nullopt, {0, 0}, std::nullopt},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShapeState before = shape;
        before.selected = c.selected;
        const ShapeEdit edit = removePoint(before, c.removed);
        EXPECT_EQ(edit.text, "Remove point");
        EXPECT_EQ(edit.before, before);
        // The expected ring is built here by erasing from the unedited shape. Both rings have four
        // points, so neither vanishes and the ring count stays 2.
        Ring ring = shape.rings[c.removed.ring];
        ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(c.removed.index));
        EXPECT_EQ(edit.after.rings[c.removed.ring], ring);
        EXPECT_EQ(edit.after.rings.size(), 2u);
        EXPECT_EQ(edit.after.selected, c.selectedAfter);
    }
}

TEST(ShapeEditor, RemovingTheLastPointOfARing)
{
    // Three holes, the middle one of a single point.
    ShapeState shape = areaWithHole();
    shape = finished(drawn(Tool::hole, {{6, 6}, {7, 6}, {7, 7}}, shape));
    // Put in directly, because finishShape refuses a hole of fewer than 3 points. The rings are
    // now the outline, the first hole, this single point and the hole starting at 6, 6.
    shape.rings.insert(shape.rings.begin() + 2, Ring{{8, 8}});

    shape.selected = PointRef{3, 1};
    ShapeEdit edit = removePoint(shape, {2, 0});
    EXPECT_EQ(edit.after.rings.size(), 3u);
    EXPECT_EQ(edit.after.rings[2], shape.rings[3]);
    EXPECT_EQ(edit.after.selected, (PointRef{2, 1})) << "a later ring moves up";

    // The selected point goes with its ring. Keeping the reference 2, 0 would select the first
    // point of the hole that moved up into that place, so the selection is cleared.
    shape.selected = PointRef{2, 0};
    edit = removePoint(shape, {2, 0});
    EXPECT_FALSE(edit.after.selected);

    // A hole being drawn that loses its only point is no longer drawn.
    const ShapeState drawing =
        drawn(Tool::hole, {{1, 1}}, finished(drawn(Tool::area, {{0, 0}, {9, 0}, {9, 9}})));
    edit = removePoint(drawing, {1, 0});
    EXPECT_EQ(edit.after.rings.size(), 1u);
    EXPECT_FALSE(edit.after.drawing);
    EXPECT_FALSE(edit.after.selected);

    // The outline's last point takes the shape and its holes.
    ShapeState lone = areaWithHole();
    // The selection still names a point of the hole. The result must equal an empty state, so kind
    // and selection are reset along with the rings.
    lone.rings[0] = {{0, 0}};
    EXPECT_EQ(removePoint(lone, {0, 0}).after, ShapeState{});
    EXPECT_EQ(removePoint(drawn(Tool::path, {{3, 3}}), {0, 0}).after, ShapeState{});
}

TEST(ShapeEditor, ClearAndPointsInOrder)
{
    const ShapeState shape = areaWithHole();
    const std::optional<ShapeEdit> clear = clearShape(shape);
    ASSERT_TRUE(clear);
    EXPECT_EQ(clear->text, "Clear shape");
    EXPECT_EQ(clear->before, shape);
    EXPECT_EQ(clear->after, ShapeState{});
    EXPECT_FALSE(clearShape(ShapeState{})) << "nothing to clear makes no step to undo";

    ShapeState three = shape;
    // Table order is ring by ring and by index within each: two points of ring 0, then the one of
    // ring 1.
    three.rings = {{{0, 0}, {1, 0}}, {{5, 5}}};
    EXPECT_EQ(pointsInOrder(three), (std::vector<PointRef>{{0, 0}, {0, 1}, {1, 0}}));
    EXPECT_EQ(pointCount(three), 3u);
    EXPECT_EQ(pointCount(ShapeState{}), 0u);
    EXPECT_TRUE(pointsInOrder(ShapeState{}).empty());
}

// A single ring becomes what is asked for, or a path when no kind is given. Two rings become an
// area even when a path is asked for, since only an area has more than one ring.
TEST(ShapeEditor, ReplaceShapeTakesTheRingsOfAPointsFile)
{
    const std::vector<Ring> one{{{0, 0}, {5, 0}, {5, 5}}};
    const std::vector<Ring> two{one[0], {{1, 1}, {2, 1}, {2, 2}}};
    struct Case {
        std::vector<Ring> rings;
        ShapeKind kind;
        ShapeKind expected;
    };
    for (const Case& c :
         {Case{one, ShapeKind::none, ShapeKind::path}, Case{one, ShapeKind::path, ShapeKind::path},
          Case{one, ShapeKind::area, ShapeKind::area},
          Case{two, ShapeKind::path, ShapeKind::area}}) {
        // A path still being drawn and with a point selected, so that the checks below show both
        // being reset.
        const ShapeState before = drawn(Tool::path, {{7, 7}});
        const ShapeEdit open = replaceShape(before, c.rings, c.kind);
        EXPECT_EQ(open.before, before);
        EXPECT_EQ(open.after.kind, c.expected);
        EXPECT_EQ(open.after.rings, c.rings);
        EXPECT_FALSE(open.after.drawing);
        EXPECT_FALSE(open.after.selected);
    }
    EXPECT_THROW_MSG(replaceShape(ShapeState{}, {}, ShapeKind::path), ShapeError,
                     "The points file holds no points");
}

TEST(ShapeEditor, PointsThatNameNoPointAreRefused)
{
    const ShapeState shape = areaWithHole();
    // Both lie one past the end: ring 2 of a shape with rings 0 and 1, and index 4 of a hole with
    // indices 0 to 3.
    for (const PointRef bad : {PointRef{2, 0}, PointRef{1, 4}}) {
        EXPECT_THROW(movePoint(shape, bad, {}), std::out_of_range);
        EXPECT_THROW(insertPoint(shape, bad, {}), std::out_of_range);
        EXPECT_THROW(removePoint(shape, bad), std::out_of_range);
        EXPECT_THROW(addPointAfter(shape, bad, ShapeKind::area), std::out_of_range);
    }
}

TEST(ShapeEditor, UndoRestoresAndMovesOfOnePointMerge)
{
    // Each step's before is the state it was made on, so that setting it undoes the step.
    std::vector<ShapeEdit> history;
    ShapeState state;
    // Checks that each edit starts from the current state, then takes over its result. The state
    // is copied out before the edit is moved into the history, as the edit is empty of use
    // afterwards.
    const auto apply = [&](ShapeEdit edit) {
        EXPECT_EQ(edit.before, state);
        state = edit.after;
        history.push_back(std::move(edit));
    };
    apply(addPoint(state, Tool::area, {0, 0}));
    apply(addPoint(state, Tool::area, {10, 0}));
    apply(addPoint(state, Tool::area, {10, 10}));
    apply(*finishShape(state));
    apply(addPoint(state, Tool::hole, {2, 2}));
    apply(*dropDrawing(state));
    apply(removePoint(state, {0, 1}));
    apply(*clearShape(state));
    // Step 5 drops the hole and step 3 finished the outline. Only the rings are compared, because
    // dropping clears the selection that finishing kept.
    EXPECT_EQ(history[5].after.rings, history[3].after.rings)
        << "dropping the hole gives the area back";
    // Removing a point does not enforce the minimum: the finished outline is left with two points,
    // fewer than finishShape would accept.
    EXPECT_EQ(history[6].after.rings, (std::vector<Ring>{{{0, 0}, {10, 10}}}));

    const ShapeState shape = areaWithHole();
    const ShapeEdit first = movePoint(shape, {0, 1}, {11, 0});
    const ShapeEdit second = movePoint(first.after, {0, 1}, {12, 1});
    ASSERT_TRUE(canMerge(first, second));
    // The merged step runs from the before of the first to the after of the second, so undoing it
    // goes back past both moves. It is still a move of the same point and can take in the next
    // one, as a long run of moves needs.
    const ShapeEdit merged = merge(first, second);
    EXPECT_EQ(merged.text, "Move point");
    EXPECT_EQ(merged.before, shape);
    EXPECT_EQ(merged.after, second.after);
    EXPECT_EQ(merged.moved, (PointRef{0, 1}));
    EXPECT_TRUE(canMerge(merged, movePoint(merged.after, {0, 1}, {13, 1})));

    struct Case {
        const char* what;
        ShapeEdit later;
    };
    // Each row breaks one condition for merging with first: the same point, made on first's
    // result, and a move rather than an insertion or a typed value.
    const Case apart[] = {
        {"another point", movePoint(first.after, {0, 2}, {12, 12})},
        {"not made on the earlier's result", movePoint(shape, {0, 1}, {12, 1})},
        {"no move", insertPoint(first.after, {0, 1}, {12, 5})},
        {"a typed value", setPoint(first.after, {0, 1}, {12, 1})},
    };
    for (const Case& c : apart) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(canMerge(first, c.later));
    }
    // The other way round the earlier step is no move, and first was made on shape and not on the
    // insertion's result.
    EXPECT_FALSE(canMerge(insertPoint(shape, {0, 1}, {12, 5}), first));

    // Typed values are steps of their own: X and then Y of one point are two.
    const ShapeEdit typedX = setPoint(shape, {0, 1}, {11, 0});
    const ShapeEdit typedY = setPoint(typedX.after, {0, 1}, {11, 1});
    // A typed value gives the same state and text as a move to the same place; the two differ only
    // in that a typed step merges with neither a typed step nor a move after it.
    EXPECT_EQ(typedX.after, first.after);
    EXPECT_EQ(typedX.text, "Move point");
    EXPECT_FALSE(canMerge(typedX, typedY));
    EXPECT_FALSE(canMerge(typedY, movePoint(typedY.after, {0, 1}, {12, 1})));
}

TEST(ShapeEditor, PointNear)
{
    ShapeState shape = areaWithHole();
    shape.rings[1][0] = {0, 0}; // on the outline's first point: the table's first wins
    struct Case {
        Point at;
        // The reach is inclusive: from 10, 7 the corner at 10, 10 is exactly 3 away and is found,
        // while from 10, 6.9 it is not.
        double reach;
        std::optional<PointRef> found;
    };
    // clang-format off
    const Case cases[] = {
        {{0.5, 0.5}, 1, PointRef{0, 0}},
        {{3.9, 2.2}, 1, PointRef{1, 1}},
        {{10, 7}, 3, PointRef{0, 2}},     // exactly at the reach
        {{10, 6.9}, 3, std::nullopt},     // just beyond it
        {{5, 5}, 100, PointRef{1, 2}},    // the nearest of all within a wide reach
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.at.x << ',' << c.at.y);
        EXPECT_EQ(pointNear(shape, c.at, c.reach), c.found);
    }
    EXPECT_FALSE(pointNear(ShapeState{}, {0, 0}, 100));
}

TEST(ShapeEditor, SegmentNear)
{
    const ShapeState openPath = finished(drawn(Tool::path, {{0, 0}, {10, 0}, {10, 10}}));
    const ShapeState area = areaWithHole();
    const ShapeState drawingHole =
        drawn(Tool::hole, {{2, 2}, {4, 2}, {4, 4}},
              finished(drawn(Tool::area, {{0, 0}, {10, 0}, {10, 10}, {0, 10}})));
    struct Case {
        const char* what;
        // A reference, so the states above must be named variables that live as long as the table.
        const ShapeState& shape;
        Point at;
        // Matters for paths only: the outline and the finished hole pass false and their closing
        // segments are still found.
        bool pathClosed;
        // Holds the point the segment starts from and the nearest spot on it. For 4, 5 and the
        // closing segment from 10, 10 to 0, 0 that spot is 4.5, 4.5, about 0.71 away and so within
        // the reach of 1. Past an end, the spot is the end itself.
        std::optional<SegmentHit> hit;
    };
    // clang-format off
    const Case cases[] = {
        {"on a path's segment", openPath, {5, 1}, false, SegmentHit{{0, 0}, {5, 0}}},
        {"a path's closing segment left out", openPath, {4, 5}, false, std::nullopt},
        {"counted when closed", openPath, {4, 5}, true, SegmentHit{{0, 2}, {4.5, 4.5}}},
        {"past a path's end: its end", openPath, {10.5, 10.5}, false, SegmentHit{{0, 1}, {10, 10}}},
        {"an outline's closing segment", area, {1, 5}, false, SegmentHit{{0, 3}, {0, 5}}},
        {"a hole's closing segment", area, {2.5, 3}, false, SegmentHit{{1, 3}, {2, 3}}},
        {"a hole being drawn is open", drawingHole, {2.5, 3.2}, false, std::nullopt},
        {"its outline is not", drawingHole, {1, 5}, false, SegmentHit{{0, 3}, {0, 5}}},
        // On the corner both segments are as near: the first in table order.
        {"a corner", area, {10.5, 10.5}, false, SegmentHit{{0, 1}, {10, 10}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<SegmentHit> hit = segmentNear(c.shape, c.at, 1, c.pathClosed);
        // Both must be present or both empty before the expected hit is dereferenced below.
        ASSERT_EQ(hit.has_value(), c.hit.has_value());
        if (hit) {
            EXPECT_EQ(hit->from, c.hit->from);
            EXPECT_EQ(hit->at, c.hit->at);
        }
    }
    // The position is on the point itself and the path counts as closed, so neither distance nor
    // the open end explains the empty result.
    EXPECT_FALSE(segmentNear(drawn(Tool::path, {{0, 0}}), {0, 0}, 5, true))
        << "a ring of one point has no segment";
}

} // namespace
} // namespace vondrel
