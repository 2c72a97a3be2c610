#include "ui/preview/DrawnShape.h"

#include <QUndoCommand>

/// One edit on the undo stack.
class ShapeStep : public QUndoCommand {
public:
    ShapeStep(DrawnShape* shape, vondrel::ShapeEdit edit)
        : QUndoCommand(QString::fromStdString(edit.text)), m_shape(shape), m_edit(std::move(edit))
    {
    }

    void redo() override { m_shape->set(m_edit.after); }
    void undo() override { m_shape->set(m_edit.before); }
    int id() const override { return 1; }
    bool mergeWith(const QUndoCommand* other) override
    {
        const auto* later = static_cast<const ShapeStep*>(other);
        if (!vondrel::canMerge(m_edit, later->m_edit))
            return false;
        m_edit = vondrel::merge(m_edit, later->m_edit);
        return true;
    }

private:
    DrawnShape* m_shape;
    vondrel::ShapeEdit m_edit;
};

DrawnShape::DrawnShape(QObject* parent) : QObject(parent)
{
    m_undo.setUndoLimit(1000);
}

void DrawnShape::apply(const vondrel::ShapeEdit& edit)
{
    m_undo.push(new ShapeStep(this, edit));
}

void DrawnShape::apply(const std::optional<vondrel::ShapeEdit>& edit)
{
    if (edit)
        apply(*edit);
}

void DrawnShape::select(std::optional<vondrel::PointRef> point)
{
    if (m_state.selected == point)
        return;
    m_state.selected = point;
    emit selectionChanged();
}

void DrawnShape::set(const vondrel::ShapeState& state)
{
    const bool pointsChanged = state.kind != m_state.kind || state.rings != m_state.rings ||
                               state.drawing != m_state.drawing;
    const bool selectionMoved = state.selected != m_state.selected;
    m_state = state;
    if (pointsChanged)
        emit changed();
    if (selectionMoved)
        emit selectionChanged();
}
