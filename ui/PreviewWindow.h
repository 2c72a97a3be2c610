#pragma once
// A top-down picture of the result list: each placement line a point at its X and Y, each name
// its own colour, with axes, a grid, a legend and a status line. It reads the result box's text,
// so lines typed or edited by hand show too, and follows every change of it, a burst of changes
// redrawn once. The wheel zooms at the pointer, dragging pans, a double click or Home fits
// everything; until the user zooms or pans, each change fits the view. From the keyboard, + and -
// zoom, the arrows pan and Home fits; Esc and Ctrl+W close the window. Hovering a point shows
// its line; a click selects that line in the result box. Assistive technology reads the drawing
// as a chart described by the status line, whose text is the legend.

#include "preview/Legend.h"
#include "preview/PlacementReader.h"
#include "preview/ViewMapping.h"

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class TMemo;

/// The plot itself: axes, grid, points and legend.
class PreviewCanvas : public QWidget {
    Q_OBJECT
public:
    explicit PreviewCanvas(TMemo* source, QWidget* parent = nullptr);

    /// Reads the result box's text again and redraws.
    void refresh();
    /// Fits the view to all objects and follows changes again.
    void fitView();
    /// Zooms at the plot's centre and pans by pixels, as the keys do.
    void zoomBy(double factor);
    void panBy(double dx, double dy);

    const vondrel::PlacementScan& scan() const { return m_scan; }
    std::vector<vondrel::LegendEntry> legend() const;
    /// The legend as a screen reader reads it: one "name: count" a line.
    QString legendText() const;
    const vondrel::ViewMapping& mapping() const { return m_mapping; }
    /// Whether the user has zoomed or panned since the last fit.
    bool userMoved() const { return m_userMoved; }

    /// Where an object is drawn, in the canvas's coordinates.
    QPointF positionOf(std::size_t object) const;
    /// The object drawn nearest to a point of the canvas, within a few pixels: its index in
    /// scan().objects.
    std::optional<std::size_t> objectAt(QPointF point) const;
    /// "Line N: text" for the tooltip of an object.
    QString describe(std::size_t object) const;
    /// The plot area: the canvas less the room of the axes' labels.
    QRect plotRect() const;

    /// Bytes held for the picture: the objects, the image of the points and its pick map.
    std::size_t memoryBytes() const;

    static constexpr int kMaxLegendEntries = 8;

signals:
    /// After each new reading of the text.
    void refreshed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void updateMapping();
    void binPoints();
    void drawAxes(QPainter& painter, const QRect& plot);
    void drawLegend(QPainter& painter, const QRect& plot);

    QPointer<TMemo> m_source;
    vondrel::PlacementScan m_scan;
    std::vector<QRgb> m_colours; ///< per name of the scan
    vondrel::ViewMapping m_mapping;
    bool m_userMoved = false;

    QImage m_points;                   ///< the binned points, at device pixels
    std::vector<std::uint32_t> m_pick; ///< per device pixel, the object drawn there last
    bool m_pointsStale = true;

    QPointF m_pressedAt;
    QPointF m_lastDrag;
    bool m_dragging = false;
};

class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    explicit PreviewWindow(TMemo* source, QWidget* parent = nullptr);

    PreviewCanvas* canvas() const { return m_canvas; }
    QString statusText() const;
    /// Writes the picture as it stands: SVG for a name ending in ".svg" where the program is
    /// built with Qt's SVG module (and nothing without it), PNG for any other name.
    bool saveImage(const QString& path) const;
    static bool canSaveSvg();
    /// Whether a change of the text is waiting for its redraw.
    bool refreshPending() const { return m_pending.isActive(); }

    /// Changes within this time are read and drawn together.
    static constexpr int kCoalesceMs = 10;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void textChanged();
    void showStatus();
    void saveImageClick();

    PreviewCanvas* m_canvas;
    QLabel* m_status;
    QPushButton* m_save;
    QTimer m_pending;
};
