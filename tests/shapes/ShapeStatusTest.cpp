/*
 * Checks the texts that describe a shape: its measured length or size, the hint for the chosen
 * tool and the note about an empty list of names. Each test builds a ShapeState by hand and
 * compares whole strings, so a change of wording or rounding shows here as well as a change of
 * logic. The shapes are finished by default, and cases about unfinished ones pass true for
 * drawing.
 */
#include "shapes/ShapeStatus.h"

#include <gtest/gtest.h>

namespace vondrel {
namespace {

ShapeState shape(ShapeKind kind, std::vector<Ring> rings, bool drawing = false)
{
    ShapeState state;
    state.kind = kind;
    state.rings = std::move(rings);
    state.drawing = drawing;
    return state;
}

// The side is 100, so the size is 10000. kPond lies wholly inside and covers 10 by 10, which
// leaves 9900 once it is taken off.
const Ring kSquare{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
const Ring kPond{{10, 10}, {20, 10}, {20, 20}, {10, 20}};

// A path adds up its legs: (0, 0) to (30, 40) is 50 and on to (30, 50) is 10, giving 60.00.
// Closing adds the leg back to the start: 50 + 40 + 30 = 120.00. One point, or an outline of two,
// has no measure and gives an empty text.
TEST(ShapeMeasure, LengthOfAPathAndSizeOfAnAreaLessItsHoles)
{
    struct Case {
        const char* what;
        ShapeState state;
        bool closed;
        const char* separator;
        std::string text;
    };
    // clang-format off
    const Case cases[] = {
        {"a path", shape(ShapeKind::path, {{{0, 0}, {30, 40}, {30, 50}}}), false, ".", "Length 60.00"},
        {"closed back to its start", shape(ShapeKind::path, {{{0, 0}, {30, 40}, {30, 0}}}), true, ".", "Length 120.00"},
        {"rounded as the lines are, regional separator", shape(ShapeKind::path, {{{0, 0}, {1, 1}}}), false, ",", "Length 1,41"},
        {"a path being drawn", shape(ShapeKind::path, {{{0, 0}, {0, 7.5}}}, true), false, ".", "Length 7.50"},
        {"one point", shape(ShapeKind::path, {{{3, 3}}}, true), false, ".", ""},
        {"an area", shape(ShapeKind::area, {kSquare}), false, ".", "Size 10000.00"},
        {"an area with a hole", shape(ShapeKind::area, {kSquare, kPond}), false, ".", "Size 9900.00 without the holes"},
        {"a hole of 2 points is none yet", shape(ShapeKind::area, {kSquare, {{50, 50}, {60, 50}}}, true), false, ".", "Size 10000.00"},
        {"an outline of 2 points", shape(ShapeKind::area, {{{0, 0}, {5, 0}}}, true), false, ".", ""},
        {"nothing", ShapeState{}, false, ".", ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(shapeMeasure(c.state, c.closed, c.separator), c.text);
    }
}

TEST(ShapeStatus, HintsAndTheEmptyNamesNote)
{
    const std::string draw = "Click to add points; double-click or Enter to finish";
    EXPECT_EQ(drawingHint({}, Tool::path), draw);
    EXPECT_EQ(drawingHint(shape(ShapeKind::path, {{{0, 0}}}, true), Tool::path), draw);
    EXPECT_EQ(drawingHint({}, Tool::area), draw);
    EXPECT_EQ(drawingHint({}, Tool::keepOut), draw);
    EXPECT_EQ(drawingHint(shape(ShapeKind::path, {{{0, 0}}}, true), Tool::keepOff), draw);
    // A hole needs a finished outline around it. No shape and an outline still being drawn get the
    // same refusal, and the finished square gets the drawing hint.
    EXPECT_EQ(drawingHint({}, Tool::hole), "Draw the area's outline first");
    EXPECT_EQ(drawingHint(shape(ShapeKind::area, {{{0, 0}}}, true), Tool::hole),
              "Draw the area's outline first");
    EXPECT_EQ(drawingHint(shape(ShapeKind::area, {kSquare}), Tool::hole), draw);
    EXPECT_EQ(drawingHint({}, Tool::select), "Choose Path or Area to draw");
    EXPECT_EQ(drawingHint(shape(ShapeKind::area, {kSquare}), Tool::select),
              "Drag a point to move it; click between two points to insert one");

    EXPECT_EQ(namesNote({}), "The objects list is empty: every line ends in an empty name.");
    const std::vector<std::string> names{"pine"};
    EXPECT_EQ(namesNote(names), "");
    // An empty name in the list is the user's own choice.
    const std::vector<std::string> blank{""};
    EXPECT_EQ(namesNote(blank), "");
}

} // namespace
} // namespace vondrel
