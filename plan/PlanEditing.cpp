/*
 * Edits a plan by value and converts it to and from the form that is run. Each edit returns a
 * changed copy, leaves its argument as it was and keeps the selection on a shape that exists.
 * Towards a run, ringsToPlace decides whether a shape has enough points, planShapeOf converts its
 * texts and tries its request, and plannedShapes gathers the results shape by shape. planOf takes
 * the same results but refuses the whole plan at the first shape that failed or is incomplete;
 * editedOf goes the other way, from values to texts.
 */
#include "plan/PlanEditing.h"

#include "core/Conversions.h"
#include "core/Errors.h"
#include "shapes/Placements.h"

#include <stdexcept>
#include <utility>

namespace vondrel {

namespace {

// The edits call this before they copy the plan or use the index; an empty plan refuses every
// index.
void check(const EditedPlan& plan, std::size_t index)
{
    if (index >= plan.shapes.size())
        throw std::out_of_range("no shape " + std::to_string(index));
}

/// The rings to place: a ring still being drawn counts once it is long enough (a path's 2
/// points, a ring's 3), else a hole is left out and an outline or a path leaves nothing.
std::optional<std::vector<Ring>> ringsToPlace(const EditedShape& shape)
{
    const ShapeState& geometry = shape.geometry;
    if (geometry.kind == ShapeKind::none || geometry.rings.empty())
        return std::nullopt;
    const std::size_t least = geometry.kind == ShapeKind::area ? 3 : 2;
    std::vector<Ring> rings = geometry.rings;
    if (rings.back().size() < least) {
        if (rings.size() == 1)
            return std::nullopt;
        // Only the ring being drawn can be short: a finished one was refused at finishing.
        rings.pop_back();
    }
    // Looks at the outline once a short hole is gone: an area with 4 outline points and a hole of
    // 2 gives the outline alone, while an outline of 2 gives nothing.
    if (rings.front().size() < least)
        return std::nullopt;
    return rings;
}

double widthOf(const EditedShape& shape, std::string_view separator)
{
    double width = 0.0;
    try {
        width = convertReal(shape.width, separator);
    } catch (const CommandError& error) {
        // Raised again with the field's name in front, as the conversion is not told which field
        // it reads.
        throw ShapeError(std::string("Width: ") + error.what());
    }
    // Written as a negation so that a NaN is refused along with zero and negative widths.
    if (!(width > 0.0))
        throw ShapeError("Width must be above 0");
    return width;
}

// Raises the first error met. Keep-out shapes return early, so their settings, names and seed stay
// at the defaults and whatever the edited shape holds there is never converted.
PlanShape planShapeOf(const EditedShape& edited, std::vector<Ring> rings,
                      std::span<const std::string> mainList, std::string_view separator,
                      const Naming& naming)
{
    PlanShape shape;
    shape.label = edited.label;
    shape.kind = edited.kind;
    shape.rings = std::move(rings);
    if (edited.kind == PlanShapeKind::keepOutPath) {
        shape.width = widthOf(edited, separator);
        return shape;
    }
    if (edited.kind == PlanShapeKind::keepOutArea)
        return shape;
    // Only what the kind takes is converted, so that a field left over from another kind of
    // shape cannot refuse this one.
    ShapeTexts texts;
    for (const auto& [key, text] : edited.settings) {
        const Parameter* parameter = findParameter(key);
        // A key that findParameter does not know gives null and is dropped like one the kind does
        // not take.
        const bool takes =
            parameter &&
            (edited.kind == PlanShapeKind::area ? areaTakes(*parameter) : pathTakes(*parameter));
        if (takes)
            texts.emplace(key, text);
    }
    shape.settings = valuesOfTexts(texts, separator, naming);
    // What the run would refuse is refused here, so that it marks this shape and not the plan.
    if (edited.kind == PlanShapeKind::area) {
        // The result is thrown away; the call is made for the errors it raises.
        checkedArea(scatterRequestOf(shape.settings, shape.rings));
    } else if (edited.kind == PlanShapeKind::path) {
        const PathRequest request = pathRequestOf(shape.settings, shape.rings.front());
        planPath(Path(request.points, request.closed), request);
    }
    // Copies the main list as it stands now, so later changes to it do not reach this plan.
    if (edited.mainList)
        shape.names.names.assign(mainList.begin(), mainList.end());
    else
        shape.names = edited.names;
    shape.seed = seedOfText(edited.seed);
    return shape;
}

} // namespace

ShapeKind shapeKindOf(PlanShapeKind kind)
{
    // Everything but the two area kinds counts as a path, rows included.
    return kind == PlanShapeKind::area || kind == PlanShapeKind::keepOutArea ? ShapeKind::area
                                                                             : ShapeKind::path;
}

std::optional<PlanShapeKind> planKindOf(Tool tool)
{
    switch (tool) {
    case Tool::path:
        return PlanShapeKind::path;
    case Tool::area:
        return PlanShapeKind::area;
    case Tool::keepOut:
        return PlanShapeKind::keepOutArea;
    case Tool::keepOff:
        return PlanShapeKind::keepOutPath;
    // These two tools start no shape of their own, so they leave the switch for the empty result.
    case Tool::select:
    case Tool::hole:
        break;
    }
    return std::nullopt;
}

// A label replaces the number here, whereas shapeName puts it after the number: the second shape,
// labelled "road", is "road" here and "Shape 2 (road)" there.
std::string shapeTitle(const EditedPlan& plan, std::size_t index)
{
    check(plan, index);
    const std::string& label = plan.shapes[index].label;
    return label.empty() ? "Shape " + std::to_string(index + 1) : label;
}

// The new shape goes last, so it is placed after the others, and becomes the selected one.
EditedPlan addShape(const EditedPlan& plan, EditedShape shape)
{
    EditedPlan after = plan;
    after.shapes.push_back(std::move(shape));
    after.selected = after.shapes.size() - 1;
    return after;
}

EditedPlan removeShape(const EditedPlan& plan, std::size_t index)
{
    check(plan, index);
    EditedPlan after = plan;
    after.shapes.erase(after.shapes.begin() + static_cast<std::ptrdiff_t>(index));
    // Keeps the selection on the same shape: with 3 selected, removing 1 makes it 2. If the
    // selected shape itself goes, the one that moved into its place is selected, else the one
    // before it, else none. The size read here is the one after the erase.
    if (after.selected && *after.selected > index)
        --*after.selected;
    else if (after.selected == index)
        after.selected = index < after.shapes.size() ? std::optional(index)
                         : index > 0                 ? std::optional(index - 1)
                                                     : std::nullopt;
    return after;
}

// Only the sign of by counts: the shape moves one place, even for 5 or -5. Order matters, since
// each shape keeps clear of the objects placed before it.
EditedPlan moveShape(const EditedPlan& plan, std::size_t index, int by)
{
    check(plan, index);
    // At either end, or for 0, the plan comes back unchanged.
    if ((by < 0 && index == 0) || (by > 0 && index + 1 >= plan.shapes.size()) || by == 0)
        return plan;
    const std::size_t to = by < 0 ? index - 1 : index + 1;
    EditedPlan after = plan;
    std::swap(after.shapes[index], after.shapes[to]);
    // The selection follows its shape, whichever of the two swapped ones it is.
    if (after.selected == index)
        after.selected = to;
    else if (after.selected == to)
        after.selected = index;
    return after;
}

// An empty label brings back the numbered title in shapeTitle.
EditedPlan renameShape(const EditedPlan& plan, std::size_t index, std::string label)
{
    check(plan, index);
    EditedPlan after = plan;
    after.shapes[index].label = std::move(label);
    return after;
}

// plannedShapes does not read this flag, so a hidden shape is still planned.
EditedPlan hideShape(const EditedPlan& plan, std::size_t index, bool hidden)
{
    check(plan, index);
    EditedPlan after = plan;
    after.shapes[index].hidden = hidden;
    return after;
}

// An empty index clears the selection and needs no check.
EditedPlan selectShape(const EditedPlan& plan, std::optional<std::size_t> index)
{
    if (index)
        check(plan, *index);
    EditedPlan after = plan;
    after.selected = index;
    return after;
}

// The same test by which plannedShapes skips a shape; its settings may still be refused.
bool complete(const EditedShape& shape)
{
    return ringsToPlace(shape).has_value();
}

// Each edited shape ends in one of three ways: an index into the plan's shapes, an error text, or
// neither when it is still incomplete. With the second of three shapes incomplete, the indexes are
// 0, unset and 1.
PlannedShapes plannedShapes(const EditedPlan& edited, std::span<const std::string> mainList,
                            std::string_view separator, const Naming& naming)
{
    PlannedShapes planned;
    planned.plan.scenes = edited.scenes;
    planned.plan.keepClearOfScene = edited.keepClearOfScene;
    planned.plan.names = edited.names;
    planned.index.resize(edited.shapes.size());
    planned.errors.resize(edited.shapes.size());
    for (std::size_t k = 0; k < edited.shapes.size(); ++k) {
        std::optional<std::vector<Ring>> rings = ringsToPlace(edited.shapes[k]);
        if (!rings)
            continue;
        try {
            // planShapeOf finishes before anything is added, so a refused shape leaves no gap in
            // the plan and the last position is this shape's.
            planned.plan.shapes.push_back(
                planShapeOf(edited.shapes[k], std::move(*rings), mainList, separator, naming));
            planned.index[k] = planned.plan.shapes.size() - 1;
        } catch (const CommandError& error) {
            planned.errors[k] = error.what();
        }
    }
    return planned;
}

// All shapes are converted first, then the first failure in list order is raised, with the shape's
// name in front.
Plan planOf(const EditedPlan& edited, std::span<const std::string> mainList,
            std::string_view separator, const Naming& naming)
{
    PlannedShapes planned = plannedShapes(edited, mainList, separator, naming);
    for (std::size_t k = 0; k < edited.shapes.size(); ++k) {
        // Named as the plan file and `vondrel plan` name it, by its place in the list.
        std::string name = "Shape " + std::to_string(k + 1);
        if (!edited.shapes[k].label.empty())
            name += " (" + edited.shapes[k].label + ")";
        if (!planned.errors[k].empty())
            throw ShapeError(name + ": " + planned.errors[k]);
        // No error and no index means that ringsToPlace found too few points.
        if (!planned.index[k])
            throw ShapeError(name + ": " +
                             (shapeKindOf(edited.shapes[k].kind) == ShapeKind::area
                                  ? "an area needs at least 3 points"
                                  : "a path needs at least 2 points"));
    }
    // The move is needed: returning a member of a local would copy the plan.
    return std::move(planned.plan);
}

EditedPlan editedOf(const Plan& plan, std::string_view separator)
{
    EditedPlan edited;
    edited.scenes = plan.scenes;
    edited.keepClearOfScene = plan.keepClearOfScene;
    edited.names = plan.names;
    for (const PlanShape& shape : plan.shapes) {
        EditedShape out;
        out.label = shape.label;
        // A closed path is edited as a path with "closed" set, so planning it again gives the kind
        // path and not closedPath.
        out.kind = shape.kind == PlanShapeKind::closedPath ? PlanShapeKind::path : shape.kind;
        out.geometry.kind = shapeKindOf(shape.kind);
        out.geometry.rings = shape.rings;
        ShapeValues values = shape.settings;
        if (shape.kind == PlanShapeKind::closedPath)
            values.set("closed", true);
        out.settings = textsOfValues(values, separator);
        if (shape.kind == PlanShapeKind::keepOutPath)
            out.width = realText(shape.width, separator);
        // With this on, planShapeOf would take the main list in place of the shape's own names.
        out.mainList = false;
        out.names = shape.names;
        out.seed = std::to_string(shape.seed);
        edited.shapes.push_back(std::move(out));
    }
    if (!edited.shapes.empty())
        edited.selected = 0;
    return edited;
}

} // namespace vondrel
