#pragma once
// The preview's tools, as drawing programs have them: the canvas keeps the view (zoom, pan, the
// keys that move it) and hands each press, drag, release, double click and key on the plot to
// the tool in hand, which edits the drawn shape through the canvas's hit tests.
//
// The select tool drags a handle, inserts a point where a click meets the outline, selects the
// line of a clicked object and fits the view on a double click. A drawing tool adds a clicked
// point to its kind of shape and finishes it on a double click. Whatever the tool, Enter
// finishes the ring being drawn and Delete removes the selected point.

#include "shapes/ShapeEditor.h"

#include <memory>
#include <optional>

class DrawnShape;
class PreviewCanvas;
class QKeyEvent;
class QMouseEvent;

/// What a tool works on: the canvas for where things are and how near, and the shape.
struct ToolContext {
    PreviewCanvas& canvas;
    DrawnShape* shape; ///< null where the canvas draws no shape
};

class CanvasTool {
public:
    virtual ~CanvasTool() = default;
    CanvasTool() = default;
    CanvasTool(const CanvasTool&) = delete;
    CanvasTool& operator=(const CanvasTool&) = delete;

    virtual vondrel::Tool kind() const = 0;
    /// The left button went down.
    virtual void press(const ToolContext& context, const QMouseEvent& event);
    /// A drag with the left button, past a click's slop. False leaves the drag to the canvas,
    /// which pans.
    virtual bool move(const ToolContext& context, const QMouseEvent& event);
    /// The left button came up; `click` when it neither dragged nor ended a double click.
    virtual void release(const ToolContext& context, const QMouseEvent& event, bool click) = 0;
    virtual void doubleClick(const ToolContext& context, const QMouseEvent& event) = 0;
    /// A key on the plot that the view did not take; false when the tool has no use for it.
    virtual bool key(const ToolContext& context, const QKeyEvent& event);
};

class SelectTool : public CanvasTool {
public:
    vondrel::Tool kind() const override { return vondrel::Tool::select; }
    void press(const ToolContext& context, const QMouseEvent& event) override;
    bool move(const ToolContext& context, const QMouseEvent& event) override;
    void release(const ToolContext& context, const QMouseEvent& event, bool click) override;
    void doubleClick(const ToolContext& context, const QMouseEvent& event) override;

private:
    /// The handle held since the press.
    std::optional<vondrel::PointRef> m_moving;
};

/// The path, area, hole, keep-out and keep-off tools: each click adds a point.
class DrawingTool : public CanvasTool {
public:
    explicit DrawingTool(vondrel::Tool kind) : m_kind(kind) {}
    vondrel::Tool kind() const override { return m_kind; }
    void release(const ToolContext& context, const QMouseEvent& event, bool click) override;
    void doubleClick(const ToolContext& context, const QMouseEvent& event) override;

private:
    vondrel::Tool m_kind;
};

/// The object for a tool of the enumeration.
std::unique_ptr<CanvasTool> makeCanvasTool(vondrel::Tool tool);
