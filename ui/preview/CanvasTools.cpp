/*
 * Turns presses, drags, releases, double clicks and keys on the plot into selections or edits of
 * the drawn shape. For an edit, a shape editor function builds the change from the current state
 * and DrawnShape::apply() pushes it, all inside PreviewCanvas::edit(). The select tool carries one
 * piece of state through a gesture: the press stores the handle it hit, drags move that handle,
 * and the release lets it go. Without a shape in the context, what remains is picking an object
 * and fitting the view.
 */
#include "ui/preview/CanvasTools.h"

#include "ui/preview/DrawnShape.h"
#include "ui/preview/PreviewCanvas.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace {

/// How near the pointer a handle or an edge of the drawn shape must be, in pixels.
constexpr double kHandleReach = 7;
constexpr double kEdgeReach = 5;

} // namespace

void CanvasTool::press(const ToolContext&, const QMouseEvent&) {}

bool CanvasTool::move(const ToolContext&, const QMouseEvent&)
{
    return false;
}

bool CanvasTool::key(const ToolContext& context, const QKeyEvent& event)
{
    DrawnShape* shape = context.shape;
    if (!shape)
        return false;
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!shape->state().drawing)
            return false;
        context.canvas.edit([shape] { shape->apply(vondrel::finishShape(shape->state())); });
        return true;
    case Qt::Key_Delete:
        if (!shape->state().selected)
            return false;
        // The lambda dereferences `selected`, so the check above has to come first.
        context.canvas.edit([shape] {
            shape->apply(vondrel::removePoint(shape->state(), *shape->state().selected));
        });
        return true;
    default:
        return false;
    }
}

void SelectTool::press(const ToolContext& context, const QMouseEvent& event)
{
    // Cleared before the shape check, so that a press away from the handles leaves move() nothing
    // to drag and it returns false.
    m_moving.reset();
    if (!context.shape)
        return;
    const PreviewCanvas& canvas = context.canvas;
    // Points are compared in scene coordinates, so the pixel reach goes through the canvas's
    // reach() first.
    const std::optional<vondrel::PointRef> handle = vondrel::pointNear(
        context.shape->state(), canvas.sceneAt(event.position()), canvas.reach(kHandleReach));
    if (handle) {
        m_moving = handle;
        context.shape->select(handle);
    }
}

bool SelectTool::move(const ToolContext& context, const QMouseEvent& event)
{
    if (!m_moving || !context.shape)
        return false;
    DrawnShape* shape = context.shape;
    const vondrel::PointRef point = *m_moving;
    const vondrel::Point to = context.canvas.placeAt(event.position(), event.modifiers(), point);
    context.canvas.edit([&] { shape->apply(vondrel::movePoint(shape->state(), point, to)); });
    return true;
}

void SelectTool::release(const ToolContext& context, const QMouseEvent& event, bool click)
{
    // Reset ahead of the early return: a drag, or a release outside the plot, must let go of the
    // handle too.
    m_moving.reset();
    PreviewCanvas& canvas = context.canvas;
    const QPointF at = event.position();
    if (!click || !canvas.plotRect().contains(at.toPoint()))
        return;
    if (DrawnShape* shape = context.shape) {
        const vondrel::ShapeState& state = shape->state();
        const vondrel::Point scene = canvas.sceneAt(at);
        // Points are tested before edges because a segment's ends lie on it as well. A click 6
        // pixels from a point and 2 from the edge is within both reaches (7 and 5), and no second
        // point is inserted there.
        if (vondrel::pointNear(state, scene, canvas.reach(kHandleReach)))
            return; // selected on the press
        if (const auto segment =
                vondrel::segmentNear(state, scene, canvas.reach(kEdgeReach), canvas.pathClosed())) {
            const vondrel::Point placed = canvas.placeAt(at, event.modifiers(), std::nullopt);
            canvas.edit([&] { shape->apply(vondrel::insertPoint(state, segment->from, placed)); });
            return;
        }
        // The click met neither point nor edge: the point selection is dropped, and the search
        // goes on to an object at that place.
        shape->select(std::nullopt);
    }
    if (const std::optional<std::size_t> object = canvas.objectAt(at))
        canvas.selectLineOf(*object);
}

void SelectTool::doubleClick(const ToolContext& context, const QMouseEvent&)
{
    context.canvas.fitView();
}

void DrawingTool::release(const ToolContext& context, const QMouseEvent& event, bool click)
{
    PreviewCanvas& canvas = context.canvas;
    DrawnShape* shape = context.shape;
    // The release that ends a double click arrives with `click` false, so a double click adds one
    // point, at its first release.
    if (!click || !shape || !canvas.plotRect().contains(event.position().toPoint()))
        return;
    const vondrel::Point point = canvas.placeAt(event.position(), event.modifiers(), std::nullopt);
    canvas.edit([&] {
        if (vondrel::startsShape(shape->state(), m_kind))
            canvas.startShape(m_kind);
        // Read again: the starter may have put a fresh shape in hand.
        shape->apply(vondrel::addPoint(shape->state(), m_kind, point));
    });
}

void DrawingTool::doubleClick(const ToolContext& context, const QMouseEvent&)
{
    // With a shape in hand a double click does not fit the view, even when no ring is being drawn.
    if (DrawnShape* shape = context.shape)
        context.canvas.edit([shape] { shape->apply(vondrel::finishShape(shape->state())); });
    else
        context.canvas.fitView();
}

std::unique_ptr<CanvasTool> makeCanvasTool(vondrel::Tool tool)
{
    // Any value but `select` becomes a drawing tool, so a new enumerator that draws nothing needs
    // its own branch here.
    if (tool == vondrel::Tool::select)
        return std::make_unique<SelectTool>();
    return std::make_unique<DrawingTool>(tool);
}
