#pragma once
// The plot of the preview: the result list's objects, each name its own colour, with axes, a
// grid and a legend; beneath them the grey marks of a background scene, above them the drawn
// shape with its points as handles and, faintly, the objects it would place (the ghost).
//
// The wheel zooms at the pointer, dragging pans, Home fits everything; until the user zooms,
// pans or draws, each change fits the view. From the keyboard, + and - zoom and the arrows pan.
// Hovering an object shows its line. With the select tool a click on an object selects its line
// in the result box, a double click fits, dragging a handle moves its point, a click on the
// shape's outline inserts a point and Delete removes the selected one; with the path, area and
// hole tools a click adds a point, a double click or Enter finishes the shape. Assistive
// technology reads the plot as a chart described by the status line, whose text is the legend.

#include "preview/Legend.h"
#include "preview/PlacementReader.h"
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

class DrawnShape;
struct GhostResult;

enum class PreviewTool { select, path, area, hole };

class PreviewCanvas : public QWidget {
    Q_OBJECT
public:
    explicit PreviewCanvas(ResultList* source, DrawnShape* shape = nullptr,
                           QWidget* parent = nullptr);

    /// Reads the result box's text again and redraws.
    void refresh();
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

    PreviewTool tool() const { return m_tool; }
    void setTool(PreviewTool tool);
    /// Whether the path goes on from its last point back to the first, as the settings say.
    void setPathClosed(bool closed);
    /// The objects the shape would place; null for none.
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
    void binLayers();
    void drawAxes(QPainter& painter, const QRect& plot);
    void drawLegend(QPainter& painter, const QRect& plot);
    void drawShape(QPainter& painter, const QRect& plot);
    /// A click that was no drag, at a point of the canvas.
    void click(QPointF at);
    /// Runs an edit of the shape; an error it raises shows in the error box.
    void edit(const std::function<void()>& command);
    /// How near a handle or an edge the pointer must be, in the scene's units.
    double reach(double pixels) const;

    QPointer<ResultList> m_source;
    DrawnShape* m_shape;
    vondrel::PlacementScan m_scan;
    std::vector<QRgb> m_colours; ///< per name of the scan
    vondrel::PlacementScan m_background;
    std::shared_ptr<const GhostResult> m_ghost;
    std::vector<QRgb> m_ghostColours;
    vondrel::ViewMapping m_mapping;
    bool m_userMoved = false;
    PreviewTool m_tool = PreviewTool::select;
    bool m_pathClosed = false;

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
    std::optional<vondrel::PointRef> m_movingPoint;
    bool m_afterDoubleClick = false;
    std::optional<vondrel::Point> m_pointer;
};
