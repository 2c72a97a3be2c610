#pragma once
// The shape being drawn in the preview and its undo history. Every edit goes through apply(), on
// the undo stack; moves of one point one after another are one step. The selection is no edit:
// it changes without a step, and an undo brings back the selection of its time.

#include "shapes/ShapeEditor.h"

#include <QObject>
#include <QUndoStack>

#include <optional>

class DrawnShape : public QObject {
    Q_OBJECT
public:
    explicit DrawnShape(QObject* parent = nullptr);

    const vondrel::ShapeState& state() const { return m_state; }
    QUndoStack* undoStack() { return &m_undo; }

    /// Pushes the edit, whose state after becomes the shape's.
    void apply(const vondrel::ShapeEdit& edit);
    void apply(const std::optional<vondrel::ShapeEdit>& edit);
    void select(std::optional<vondrel::PointRef> point);

signals:
    /// After every change of the points or of the kind of shape.
    void changed();
    void selectionChanged();

private:
    friend class ShapeStep;
    void set(const vondrel::ShapeState& state);

    vondrel::ShapeState m_state;
    QUndoStack m_undo;
};
