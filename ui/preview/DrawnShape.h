#pragma once
// The selected shape of the plan being edited, as the drawing, its tools and the points table
// edit it: every edit goes through apply() onto the plan's undo stack, moves of one point one
// after another being one step. The selection is no edit: it changes without a step, and an undo
// brings back the selection of its time.

#include "shapes/ShapeEditor.h"

#include <QObject>

#include <optional>

class PlanDocument;
class QUndoStack;

class DrawnShape : public QObject {
    Q_OBJECT
public:
    explicit DrawnShape(PlanDocument* document, QObject* parent = nullptr);

    const vondrel::ShapeState& state() const;
    QUndoStack* undoStack();
    PlanDocument* document() const { return m_document; }

    /// Pushes the edit, whose state after becomes the shape's.
    void apply(const vondrel::ShapeEdit& edit);
    void apply(const std::optional<vondrel::ShapeEdit>& edit);
    void select(std::optional<vondrel::PointRef> point);

signals:
    /// After every change of the points or of the kind of shape, or of which shape it is.
    void changed();
    void selectionChanged();

private:
    PlanDocument* m_document;
};
