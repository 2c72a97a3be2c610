#pragma once
// A plan as the window edits it: each shape's points with what is being drawn, its settings as
// the user typed them, and the plan's list edits (add, remove, reorder, rename, hide). Every edit
// is a function from one plan to the next, so that an undo stack takes it back by setting the
// plan before; the selection travels with the plan, so that an undo brings back its own.
//
// The window places what it edits through planOf, which converts the settings as the command line
// does and gives the same Plan a plan file gives: that is what makes the same plan give the same
// bytes in the window and from `vondrel plan`.

#include "plan/Plan.h"
#include "shapes/ShapeEditor.h"
#include "shapes/ShapeTexts.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vondrel {

struct EditedShape {
    std::string label;
    /// path (closed by its "closed" setting), area, row, keepOutArea or keepOutPath.
    PlanShapeKind kind = PlanShapeKind::path;
    /// Its points; the kind of the geometry follows `kind` (shapeKindOf).
    ShapeState geometry;
    ShapeTexts settings;
    std::string width; ///< a keep-out path's, as typed
    /// The names of the window's objects list, as they are when the plan is placed; else `names`.
    bool mainList = true;
    PlanNames names;
    std::string seed = "0"; ///< as typed
    /// Not drawn; still part of the plan, placed and kept out of.
    bool hidden = false;
    friend bool operator==(const EditedShape&, const EditedShape&) = default;
};

struct EditedPlan {
    std::vector<std::string> scenes;
    bool keepClearOfScene = true;
    NameTable names;
    std::vector<EditedShape> shapes;
    std::optional<std::size_t> selected;
    friend bool operator==(const EditedPlan&, const EditedPlan&) = default;
};

/// The geometry a plan shape is drawn as: an area's or a keep-out area's outline and holes, any
/// other's one path.
ShapeKind shapeKindOf(PlanShapeKind kind);

/// The keep-out path's width a new one starts with, in the scene's units.
inline constexpr std::string_view kDefaultKeepOffWidth = "4";

/// The kind of shape a tool starts; nullopt for select and hole, which start none.
std::optional<PlanShapeKind> planKindOf(Tool tool);

/// "Shape 2" or its label: how the shapes list and messages name it.
std::string shapeTitle(const EditedPlan& plan, std::size_t index);

/// The shapes list's edits; each gives the plan after. An index out of range raises
/// std::out_of_range: the window passes only rows it shows.
EditedPlan addShape(const EditedPlan& plan, EditedShape shape); ///< appended and selected
/// The selection goes to the shape that takes its place, else the one before, else none.
EditedPlan removeShape(const EditedPlan& plan, std::size_t index);
/// One place up (by -1) or down (by +1), the selection going with it; unchanged at either end.
EditedPlan moveShape(const EditedPlan& plan, std::size_t index, int by);
EditedPlan renameShape(const EditedPlan& plan, std::size_t index, std::string label);
EditedPlan hideShape(const EditedPlan& plan, std::size_t index, bool hidden);
EditedPlan selectShape(const EditedPlan& plan, std::optional<std::size_t> index);

/// A plan read from a file, for editing: its settings as texts with the separator, each shape
/// finished and shown, the first selected. A closed path becomes a path with "closed" on.
EditedPlan editedOf(const Plan& plan, std::string_view separator);

/// Whether the shape has the points to place objects or keep them out: a path 2, an outline 3,
/// counting a ring being drawn.
bool complete(const EditedShape& shape);

/// What planOf makes for each edited shape.
struct PlannedShapes {
    Plan plan;
    /// For each edited shape its index in plan.shapes, or nothing when it is left out.
    std::vector<std::optional<std::size_t>> index;
    /// For each edited shape left out because the shape refused: why ("Interval: ..."); empty
    /// for a shape placed or one left out only for too few points.
    std::vector<std::string> errors;
};

/// The plan of what is drawn, each shape's settings converted (errors name the setting through
/// `naming`), its names the window's list where it takes that list. A shape with too few points
/// or whose settings are refused is left out, so that the others are still drawn.
PlannedShapes plannedShapes(const EditedPlan& edited, std::span<const std::string> mainList,
                            std::string_view separator, const Naming& naming);
/// The whole plan, as it is placed or saved: raises ShapeError naming the first shape with too few
/// points or refused settings ("Shape 2 (road): Interval must be above 0").
Plan planOf(const EditedPlan& edited, std::span<const std::string> mainList,
            std::string_view separator, const Naming& naming);

} // namespace vondrel
