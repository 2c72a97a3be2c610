/*
 * Forwards state, undo stack, edits and selection to the plan document and relays its signals,
 * keeping no copy of the shape.
 */
#include "ui/preview/DrawnShape.h"

#include "ui/preview/PlanDocument.h"

DrawnShape::DrawnShape(PlanDocument* document, QObject* parent)
    : QObject(parent), m_document(document)
{
    connect(document, &PlanDocument::changed, this, &DrawnShape::changed);
    // Showing another shape counts as a change too, so that listeners of changed() reread state()
    // for it.
    connect(document, &PlanDocument::shownShapeChanged, this, &DrawnShape::changed);
    connect(document, &PlanDocument::selectionChanged, this, &DrawnShape::selectionChanged);
}

const vondrel::ShapeState& DrawnShape::state() const
{
    return m_document->geometry();
}

QUndoStack* DrawnShape::undoStack()
{
    return m_document->undoStack();
}

void DrawnShape::apply(const vondrel::ShapeEdit& edit)
{
    m_document->applyGeometry(edit);
}

void DrawnShape::apply(const std::optional<vondrel::ShapeEdit>& edit)
{
    // An empty optional pushes nothing, so callers can pass on an editor function's result
    // unchecked.
    if (edit)
        apply(*edit);
}

void DrawnShape::select(std::optional<vondrel::PointRef> point)
{
    m_document->selectPoint(point);
}
