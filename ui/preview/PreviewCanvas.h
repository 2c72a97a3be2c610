#pragma once
// The plot of the preview: the result list's objects, each name its own colour, with axes, a
// grid and a legend; beneath them the grey marks of a background scene, above them the drawn
// shape with its points as handles and, faintly, the objects it would place (the ghost).
//
// The wheel zooms at the pointer, dragging pans, Home fits everything; until the user zooms,
// pans or draws, each change fits the view. From the keyboard, + and - zoom and the arrows pan.
// Hovering an object shows its line. The mouse and the keys the view has no use for go to the
// tool in hand (CanvasTools.h). A point placed or dragged lands on the nearest snap candidate
// within a few pixels while Ctrl is held, else on the grid while snapping to it is on. Assistive
// technology reads the plot as a chart described by the status line, whose text is the legend.

#include "preview/Legend.h"
#include "preview/PlacementReader.h"
#include "preview/PlacementUpdate.h"
#include "preview/ViewMapping.h"
#include "shapes/ShapeEditor.h"
#include "ui/ResultList.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CanvasTool;
class DrawnShape;
class PlanDocument;
struct GhostResult;

class PreviewCanvas : public QWidget {
    Q_OBJECT
public:
    explicit PreviewCanvas(ResultList* source, DrawnShape* shape = nullptr,
                           QWidget* parent = nullptr);
    ~PreviewCanvas() override;

    /// Reads the result box's text again and redraws.
    void refresh();
    /// Notes a change of the result box's text: the edit that made it, or nullopt for one not
    /// told. Nothing is read until readChanges().
    void noteChange(std::optional<vondrel::TextEdit> edit);
    /// Reads what changed since the text was last read, and redraws: the lines the edits
    /// touched, in the picture only where their objects were and are; or, when an edit was not
    /// told or is large, the whole text as refresh() does.
    void readChanges();
    /// Fits the view to everything drawn and follows changes again.
    void fitView();
    /// Zooms at the plot's centre and pans by pixels, as the keys do.
    void zoomBy(double factor);
    void panBy(double dx, double dy);

    const vondrel::PlacementScan& scan() const { return m_scan; }
    std::vector<vondrel::LegendEntry> legend() const;
    /// The legend as a screen reader reads it: one "name: count" a line.
    QString legendText() const;
    const vondrel::ViewMapping& mapping() const { return m_mapping; }
    /// Whether the user has zoomed, panned or drawn since the last fit.
    bool userMoved() const { return m_userMoved; }

    /// Where an object is drawn, in the canvas's coordinates.
    QPointF positionOf(std::size_t object) const;
    /// Where a point of the scene is drawn, in the canvas's coordinates.
    QPointF positionOf(vondrel::Point point) const;
    /// The point of the scene under a point of the canvas, rounded to the precision a pixel
    /// shows, so that drawn points have short coordinates.
    vondrel::Point sceneAt(QPointF point) const;
    /// The object drawn nearest to a point of the canvas, within a few pixels: its index in
    /// scan().objects.
    std::optional<std::size_t> objectAt(QPointF point) const;
    /// "Line N: text" for the tooltip of an object.
    QString describe(std::size_t object) const;
    /// The plot area: the canvas less the room of the axes' labels.
    QRect plotRect() const;

    /// Bytes held for the picture: the objects, the image of the points and its pick map.
    std::size_t memoryBytes() const;
    /// How the text was met since the canvas was made: read whole, or its edits followed and the
    /// points drawn again only where they changed.
    struct Readings {
        std::size_t whole = 0;
        std::size_t patched = 0;
    };
    const Readings& readings() const { return m_readings; }

    vondrel::Tool tool() const;
    void setTool(vondrel::Tool tool);
    /// Whether the path goes on from its last point back to the first, as the settings say.
    void setPathClosed(bool closed);
    bool pathClosed() const { return m_pathClosed; }

    /// Called by a drawing tool just before it adds the point that starts a new shape; the
    /// point then goes on the shape as the starter leaves it.
    void setShapeStarter(std::function<void(vondrel::Tool)> starter);
    void startShape(vondrel::Tool tool);
    /// The points a point snaps to with Ctrl, besides the drawn shape's own (but the one being
    /// moved); by default the background scene's objects.
    void setSnapCandidates(std::function<std::vector<vondrel::Point>()> candidates);
    /// Whether every point placed or dragged snaps to the grid, whose step is `step` or, for
    /// nullopt, that of the grid lines drawn at the zoom of the moment.
    void setGridSnap(bool on, std::optional<double> step);
    /// The grid's step that points snap to; nullopt while snapping to the grid is off.
    std::optional<double> snapStep() const;
    /// The step of the grid lines drawn, the same across and down; nullopt for a view too
    /// degenerate to draw any.
    std::optional<double> gridLineStep() const;
    /// Where a point placed at a point of the canvas lands, with the keys held: on a snap
    /// candidate with Ctrl, else the point sceneAt() gives, on the grid while snapping to it.
    /// `moving` is the shape's point being dragged, which is no candidate of its own.
    vondrel::Point placeAt(QPointF at, Qt::KeyboardModifiers modifiers,
                           std::optional<vondrel::PointRef> moving) const;

    /// Runs an edit of the shape; an error it raises shows in the error box.
    void edit(const std::function<void()>& command);
    /// Selects an object's line in the result box.
    void selectLineOf(std::size_t object);
    /// How near a handle or an edge the pointer must be, in the scene's units.
    double reach(double pixels) const;
    /// The plan whose other shapes, keep-out zones and footprints are drawn besides the shape.
    void setDocument(PlanDocument* document);
    /// The objects the plan's shapes would place; null for none.
    void setGhost(std::shared_ptr<const GhostResult> ghost);
    const GhostResult* ghost() const { return m_ghost.get(); }
    void setBackground(vondrel::PlacementScan background);
    const vondrel::PlacementScan& background() const { return m_background; }

    static constexpr int kMaxLegendEntries = 8;

signals:
    /// After each new reading of the text.
    void refreshed();
    /// The scene's point under the pointer, or nothing when it left the plot.
    void pointerMoved(std::optional<vondrel::Point> at);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void updateMapping();
    void viewChanged();
    void takeColours();
    /// Draws again only where the objects an update replaced were drawn or now are.
    void patchPoints(const vondrel::ScanUpdate& change);
    void binLayers();
    void drawAxes(QPainter& painter, const QRect& plot);
    void drawLegend(QPainter& painter, const QRect& plot);
    void drawShape(QPainter& painter, const QRect& plot);
    void drawGridStep(QPainter& painter, const QRect& plot);
    std::vector<vondrel::Point> snapCandidates(std::optional<vondrel::PointRef> moving) const;

    QPointer<ResultList> m_source;
    DrawnShape* m_shape;
    vondrel::PlacementScan m_scan;
    /// The edits since the text was last read, joined; m_unreadKnown is false once an edit was
    /// not told.
    vondrel::TextEdit m_unread;
    bool m_unreadKnown = true;
    Readings m_readings;
    std::vector<QRgb> m_colours; ///< per name of the scan
    vondrel::PlacementScan m_background;
    std::shared_ptr<const GhostResult> m_ghost;
    std::vector<std::vector<QRgb>> m_ghostColours; ///< per shape, per name of its scan
    PlanDocument* m_document = nullptr;
    vondrel::ViewMapping m_mapping;
    bool m_userMoved = false;
    std::unique_ptr<CanvasTool> m_tool;
    bool m_pathClosed = false;
    std::function<void(vondrel::Tool)> m_shapeStarter;
    std::function<std::vector<vondrel::Point>()> m_snapCandidates;
    bool m_gridSnap = false;
    std::optional<double> m_gridStep;

    QImage m_points;                   ///< the binned points, at device pixels
    std::vector<std::uint32_t> m_pick; ///< per device pixel, the object drawn there last
    QImage m_backgroundImage;
    QImage m_ghostImage;
    bool m_pointsStale = true;
    bool m_backgroundStale = true;
    bool m_ghostStale = true;

    QPointF m_pressedAt;
    QPointF m_lastDrag;
    bool m_dragging = false;
    bool m_afterDoubleClick = false;
    std::optional<vondrel::Point> m_pointer;
};
