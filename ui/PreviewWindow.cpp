/*
 * Draws the objects scanned from a memo's text as a zoomable plot with axes and a legend.
 * PreviewCanvas::refresh makes the scan, a mapping turns its coordinates into plot pixels, and
 * binPoints paints the dots into m_points while noting in m_pick which object owns each pixel.
 * Hovering and clicking read m_pick instead of searching the objects. Code that changes the scan
 * or the mapping must set m_pointsStale; the next paint then rebuilds both buffers, and until then
 * lookups find nothing. PreviewWindow holds the canvas, delays redraws while the text changes, and
 * shows the status and saves the image.
 */
#include "ui/PreviewWindow.h"

#include "ui/AccessibleText.h"
#include "ui/ErrorBox.h"
#include "ui/Memo.h"
#include "ui/Utf8.h"

#include <QAccessibleWidget>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>
#ifdef VONDREL_HAVE_SVG
#include <QSvgGenerator>
#endif

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Marks a pixel of m_pick that no object covers. Object indexes are stored in the same 32-bit
// entries, so a list has to stay shorter than this value.
constexpr std::uint32_t kNoObject = std::numeric_limits<std::uint32_t>::max();
/// Room for the labels of the Y axis at the left, of the X axis below.
constexpr int kLeftRoom = 72;
constexpr int kBottomRoom = 24;
constexpr int kTopRoom = 10;
constexpr int kRightRoom = 14;
/// The margin inside the plot that a fit leaves free, so points on the edge show whole.
constexpr double kFitMargin = 12;
/// How near the pointer a point must be to be hovered or clicked, in pixels.
constexpr double kPickRadius = 5;
/// Pixels a press may move and still be a click, not a drag.
constexpr double kClickSlop = 3;

// The C locale keeps the point as decimal sign whatever the user's settings are, and 'g' drops
// trailing zeros, so 2.50 reads 2.5.
QString number(double value)
{
    return QLocale::c().toString(value, 'g', 12);
}

/// Each point a square of this half width in device pixels: small rows stay easy to see, and
/// a million points cost one write each.
int dotRadius(std::size_t objects, qreal pixelRatio)
{
    if (objects > 200'000)
        return 0;
    // The ratio is applied before rounding: at ratio 1.5, 20,000 objects give 2.0 * 1.5 = 3, and
    // one object more gives 1.5, which rounds to 2. The 0 above sends binPoints down its
    // single-pixel path.
    return static_cast<int>(std::lround((objects > 20'000 ? 1.0 : 2.0) * pixelRatio));
}

/// The index of a pixel in a buffer of rows of `width` entries.
std::size_t at(int x, int y, std::size_t width)
{
    return static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x);
}
std::size_t at(int x, int y, int width)
{
    return at(x, y, static_cast<std::size_t>(width));
}

/// Zoom of one key press, as one notch of the wheel.
constexpr double kZoomStep = 1.25;
/// Share of the plot that an arrow key pans.
constexpr double kPanStep = 0.1;

QString legendName(const vondrel::LegendEntry& entry)
{
    // The others flag is tested first, so whatever name such an entry carries is not shown.
    return entry.others         ? QString("others")
           : entry.name.empty() ? QString("(no name)")
                                : fromUtf8(entry.name);
}

/// The drawing as assistive technology sees it: a chart whose description is the status line
/// and whose text is the legend.
class CanvasAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit CanvasAccessible(PreviewCanvas* canvas) : QAccessibleWidget(canvas, QAccessible::Chart)
    {
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // The cast has to come before the conversion to void*: the text interface is the second
        // base and lies at another address than the object itself, and the caller turns the bare
        // pointer straight back into that interface.
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    void selection(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Value ? legend() : QAccessibleWidget::text(t);
    }
    QString text(int startOffset, int endOffset) const override
    {
        // A reversed range gives an empty string; an end past the text is cut off by mid.
        return startOffset > endOffset ? QString()
                                       : legend().mid(startOffset, endOffset - startOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override
    {
        return piece(offset, boundaryType, PieceSide::Before, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override
    {
        return piece(offset, boundaryType, PieceSide::After, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override
    {
        return piece(offset, boundaryType, PieceSide::At, startOffset, endOffset);
    }
    int characterCount() const override { return static_cast<int>(legend().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    // Built anew on each call from the canvas's current scan, so offsets a client kept from before
    // a refresh may point into different text. The cast relies on canvasFactory, which creates
    // this class for PreviewCanvas widgets alone.
    QString legend() const { return static_cast<PreviewCanvas*>(widget())->legendText(); }
    QString piece(int offset, QAccessible::TextBoundaryType boundaryType, PieceSide side,
                  int* startOffset, int* endOffset) const
    {
        return accessiblePiece(legend(), offset, boundaryType, side, startOffset, endOffset);
    }
};

QAccessibleInterface* canvasFactory(const QString& className, QObject* object)
{
    // Qt asks the installed factories about other classes too; null tells it to go on looking
    // elsewhere.
    if (className == QLatin1String("PreviewCanvas") && object && object->isWidgetType())
        return new CanvasAccessible(static_cast<PreviewCanvas*>(object));
    return nullptr;
}

} // namespace

PreviewCanvas::PreviewCanvas(TMemo* source, QWidget* parent) : QWidget(parent), m_source(source)
{
    // The static's initialiser runs once for the whole program, so further canvases do not install
    // the factory again.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(canvasFactory);
        return true;
    }();
    (void)factoryInstalled;
    setObjectName("PreviewCanvas");
    setAccessibleName("Drawing of the result list");
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends move events just while a button is held, and the tooltips over
    // dots would not appear.
    setMouseTracking(true);
    setMinimumSize(240, 160);
    // Qt no longer clears the background, so paintEvent has to cover the whole widget itself; its
    // white fill does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PreviewCanvas::refresh()
{
    // The old picture goes first, so that two million-point scans never stand side by side.
    m_scan = {};
    if (m_source)
        m_scan = vondrel::scanPlacements(m_source->utf8View());
    // Objects refer to their name by index, and binPoints uses that index on m_colours. The
    // colours must therefore be rebuilt with each scan, in the order of its names.
    m_colours.clear();
    for (const std::string& name : m_scan.names) {
        const vondrel::Rgb colour = vondrel::nameColour(name);
        m_colours.push_back(qRgb(colour.red, colour.green, colour.blue));
    }
    // A view the user has zoomed or panned stays put while the text changes; fitView hands control
    // back to automatic fitting.
    if (!m_userMoved)
        updateMapping();
    m_pointsStale = true;
    update();
    // Sent once the scan is complete, since the window's status line reads it in answer. The dots
    // are not drawn yet at this point: that waits for the next paint.
    emit refreshed();
}

void PreviewCanvas::fitView()
{
    m_userMoved = false;
    updateMapping();
    m_pointsStale = true;
    update();
}

void PreviewCanvas::updateMapping()
{
    const QRect plot = plotRect();
    m_mapping.setViewport(plot.width(), plot.height());
    if (m_scan.objects.empty())
        m_mapping.fit({0, 1000, 0, 10}, kFitMargin); // an empty list shows the defaults' room
    else
        m_mapping.fit({m_scan.minX, m_scan.maxX, m_scan.minY, m_scan.maxY}, kFitMargin);
}

void PreviewCanvas::zoomBy(double factor)
{
    const QRect plot = plotRect();
    // The mapping counts from the plot's corner, not the widget's, so half the plot's size is its
    // middle.
    m_mapping.zoomAt({plot.width() / 2.0, plot.height() / 2.0}, factor);
    m_userMoved = true;
    m_pointsStale = true;
    update();
}

void PreviewCanvas::panBy(double dx, double dy)
{
    m_mapping.pan(dx, dy);
    m_userMoved = true;
    m_pointsStale = true;
    update();
}

QString PreviewCanvas::legendText() const
{
    QStringList lines;
    for (const vondrel::LegendEntry& entry : legend())
        lines << legendName(entry) + ": " +
                     QLocale::c().toString(static_cast<qulonglong>(entry.count));
    return lines.join('\n');
}

// At the minimum size of 240 by 160 this leaves 240 - 72 - 14 = 154 by 160 - 10 - 24 = 126 pixels.
QRect PreviewCanvas::plotRect() const
{
    return rect().adjusted(kLeftRoom, kTopRoom, -kRightRoom, -kBottomRoom);
}

std::vector<vondrel::LegendEntry> PreviewCanvas::legend() const
{
    return vondrel::makeLegend(m_scan.names, m_scan.nameCounts, kMaxLegendEntries);
}

// Adds the plot's corner to the mapping's result to give widget coordinates; objectAt subtracts
// the same corner. An index outside the scan throws std::out_of_range from at().
QPointF PreviewCanvas::positionOf(std::size_t object) const
{
    const vondrel::PlacedObject& placed = m_scan.objects.at(object);
    const vondrel::ScreenPoint screen = m_mapping.toScreen({placed.x, placed.y});
    return QPointF(screen.x, screen.y) + plotRect().topLeft();
}

// Searches the pixels of m_pick around the point, so the cost depends on the reach and not on the
// number of objects. While the points are stale, m_pick may still hold indexes into an earlier
// scan, hence the early return.
std::optional<std::size_t> PreviewCanvas::objectAt(QPointF point) const
{
    if (m_pointsStale || m_pick.empty())
        return std::nullopt;
    const qreal ratio = m_points.devicePixelRatio();
    const QPointF device = (point - plotRect().topLeft()) * ratio;
    const int width = m_points.width();
    const int height = m_points.height();
    // Rounded up to whole device pixels: at ratio 1.5 a radius of 5 becomes 7.5 and then 8, so the
    // loops visit a square of 17 by 17 at most, clipped to the image.
    const int reach = static_cast<int>(std::ceil(kPickRadius * ratio));
    const int cx = static_cast<int>(std::floor(device.x()));
    const int cy = static_cast<int>(std::floor(device.y()));
    std::optional<std::size_t> nearest;
    int best = std::numeric_limits<int>::max();
    for (int y = std::max(0, cy - reach); y <= std::min(height - 1, cy + reach); ++y) {
        for (int x = std::max(0, cx - reach); x <= std::min(width - 1, cx + reach); ++x) {
            const std::uint32_t object = m_pick[at(x, y, width)];
            const int distance = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            // The last test cuts the square down to a circle. As distance must be strictly smaller
            // to win, the first pixel found keeps a tie: the upper one, then the left one.
            if (object != kNoObject && distance < best && distance <= reach * reach) {
                best = distance;
                nearest = object;
            }
        }
    }
    return nearest;
}

QString PreviewCanvas::describe(std::size_t object) const
{
    const std::uint32_t line = m_scan.objects.at(object).line;
    const std::string_view text =
        m_source ? vondrel::lineOfScan(m_source->utf8View(), m_scan, line) : std::string_view();
    // Lines are counted from 0 in the scan and shown from 1. The memo's text is put in last, so a
    // %1 inside it is not taken for a placeholder.
    return QString("Line %1: %2").arg(line + 1).arg(fromUtf8(text));
}

// Adds up capacities rather than sizes, as that is the room the vectors hold. Small members such
// as m_colours are left out.
std::size_t PreviewCanvas::memoryBytes() const
{
    std::size_t names = 0;
    for (const std::string& name : m_scan.names)
        names += sizeof name + name.capacity();
    return m_scan.objects.capacity() * sizeof(vondrel::PlacedObject) +
           m_scan.checkpoints.capacity() * sizeof(std::size_t) + names +
           static_cast<std::size_t>(m_points.sizeInBytes()) +
           m_pick.capacity() * sizeof(std::uint32_t);
}

// Fills the picture and the pick buffer in one pass over the objects, in device pixels. It runs
// from paintEvent, so several zooms or pans before a paint cost one pass.
void PreviewCanvas::binPoints()
{
    m_pointsStale = false;
    const qreal ratio = devicePixelRatioF();
    const QRect plot = plotRect();
    // At least one pixel each way, because a plot squeezed to nothing would otherwise make a null
    // image with no bits to write to.
    const QSize size(std::max(1, static_cast<int>(std::lround(plot.width() * ratio))),
                     std::max(1, static_cast<int>(std::lround(plot.height() * ratio))));
    // Both buffers are replaced together and reused together, which keeps one m_pick entry for
    // each pixel of m_points.
    if (m_points.size() != size) {
        m_points = QImage(size, QImage::Format_ARGB32_Premultiplied);
        m_pick.assign(static_cast<std::size_t>(size.width()) * size.height(), kNoObject);
    } else {
        std::fill(m_pick.begin(), m_pick.end(), kNoObject);
    }
    // Makes drawImage show the picture at the plot's logical size; objectAt reads the ratio back
    // from here, so it converts the pointer by the one the dots were drawn with.
    m_points.setDevicePixelRatio(ratio);
    m_points.fill(Qt::transparent);

    const int width = size.width();
    const int height = size.height();
    // The mapping at device pixels, written out so that the loop below is a few operations a
    // point; the point's offset from the centre is taken first, which keeps far coordinates
    // exact at high zoom.
    const double scale = m_mapping.scale() * ratio;
    const double halfWidth = m_mapping.width() * ratio / 2;
    const double halfHeight = m_mapping.height() * ratio / 2;
    const vondrel::WorldPoint centre = m_mapping.centre();
    const int radius = dotRadius(m_scan.objects.size(), ratio);
    // Past the dot by as much again as its width; with single-pixel dots there is no room for one.
    const int markSteps = radius == 0 ? 0 : 3 * radius + 1;
    // With radius 2 the dot is 5 pixels wide and the mark 7 long from the centre, which leaves 5
    // beyond the dot's edge.
    const double markLength = markSteps;
    auto* const pixels = reinterpret_cast<QRgb*>(m_points.bits());
    // The two buffers have their own row lengths: the image's comes from its bytes per line, while
    // m_pick is packed at exactly `width` entries. Pixel writes use stride, pick writes use width.
    const auto stride = static_cast<std::size_t>(m_points.bytesPerLine() / 4);
    const std::vector<vondrel::PlacedObject>& objects = m_scan.objects;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const double sx = halfWidth + (objects[i].x - centre.x) * scale;
        // Subtracted because world Y grows upwards and pixel rows grow downwards.
        const double sy = halfHeight - (objects[i].y - centre.y) * scale;
        // Lets through dots whose centre is just outside but whose edge may show. Written as a
        // negated test so that a NaN is skipped as well, and placed before the casts below, since
        // converting a double that does not fit an int is undefined.
        if (!(sx > -radius - 1 && sx < width + radius && sy > -radius - 1 && sy < height + radius))
            continue;
        const int px = static_cast<int>(std::floor(sx));
        const int py = static_cast<int>(std::floor(sy));
        // qRgb made these colours fully opaque, so they can be stored in a premultiplied image
        // unchanged.
        const QRgb colour = m_colours[objects[i].name];
        const auto index = static_cast<std::uint32_t>(i);
        if (radius == 0) {
            // Still needed after the test above: with radius 0 that one accepts sx = -0.5, which
            // floors to column -1.
            if (px < 0 || py < 0 || px >= width || py >= height)
                continue;
            pixels[at(px, py, stride)] = colour;
            m_pick[at(px, py, width)] = index;
            continue;
        }
        // Later objects overwrite earlier ones in both buffers, so the object picked at a pixel is
        // the one whose colour shows there.
        for (int y = std::max(0, py - radius); y <= std::min(height - 1, py + radius); ++y) {
            for (int x = std::max(0, px - radius); x <= std::min(width - 1, px + radius); ++x) {
                pixels[at(x, y, stride)] = colour;
                m_pick[at(x, y, width)] = index;
            }
        }
        // A short mark from the dot toward the object's angle, so that turns along a path show.
        const vondrel::ScreenPoint mark = vondrel::angleMark(objects[i].angle, markLength);
        // Radius 0 has left the loop body by now, so markSteps is at least 4 and the division is
        // sound. Pixels of the mark go into m_pick too, so pointing at a mark finds its object.
        for (int step = 1; step <= markSteps; ++step) {
            const int x = px + static_cast<int>(std::lround(mark.x * step / markSteps));
            const int y = py + static_cast<int>(std::lround(mark.y * step / markSteps));
            if (x < 0 || y < 0 || x >= width || y >= height)
                continue;
            pixels[at(x, y, stride)] = colour;
            m_pick[at(x, y, width)] = index;
        }
    }
}

void PreviewCanvas::paintEvent(QPaintEvent*)
{
    // Must come before the image is drawn. The order of the rest is the stacking: grid, dots,
    // frame, then the legend on top.
    if (m_pointsStale)
        binPoints();
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const QRect plot = plotRect();
    drawAxes(painter, plot);
    painter.drawImage(plot.topLeft(), m_points);
    painter.setPen(QColor(120, 120, 120));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so both are
    // reduced to keep the frame inside the plot.
    painter.drawRect(plot.adjusted(0, 0, -1, -1));
    drawLegend(painter, plot);
}

void PreviewCanvas::drawAxes(QPainter& painter, const QRect& plot)
{
    // Aims at a grid line about every 90 pixels across and 60 down and takes the larger step. A
    // plot of 900 by 600 showing 1800 by 1200 units asks for 180 and 120, so 180 goes on to be
    // rounded.
    const vondrel::WorldRect seen = m_mapping.visible();
    // One step for both axes, so that the grid's cells are square as the scale is the same.
    const double rough = std::max((seen.maxX - seen.minX) / std::max(1.0, plot.width() / 90.0),
                                  (seen.maxY - seen.minY) / std::max(1.0, plot.height() / 60.0));
    // The negated comparison also catches NaN; no grid is drawn then, rather than asking for ticks
    // with a useless step.
    if (!(rough > 0) || !std::isfinite(rough))
        return;
    const double step = vondrel::roundStep(rough);
    const std::vector<double> xs = vondrel::ticksBetween(seen.minX, seen.maxX, step);
    const std::vector<double> ys = vondrel::ticksBetween(seen.minY, seen.maxY, step);
    const QPointF origin = plot.topLeft();
    const QFontMetrics metrics(font());

    painter.save();
    for (const double x : xs) {
        const double at = origin.x() + m_mapping.toScreen({x, 0}).x;
        painter.setPen(x == 0 ? QColor(190, 190, 190) : QColor(232, 232, 232));
        painter.drawLine(QPointF(at, plot.top()), QPointF(at, plot.bottom()));
        painter.setPen(QColor(90, 90, 90));
        painter.drawLine(QPointF(at, plot.bottom() + 1), QPointF(at, plot.bottom() + 5));
        const QString label = QString::fromStdString(vondrel::tickLabel(x, step));
        const int width = metrics.horizontalAdvance(label);
        painter.drawText(QPointF(at - width / 2.0, plot.bottom() + 6 + metrics.ascent()), label);
    }
    for (const double y : ys) {
        const double at = origin.y() + m_mapping.toScreen({0, y}).y;
        painter.setPen(y == 0 ? QColor(190, 190, 190) : QColor(232, 232, 232));
        painter.drawLine(QPointF(plot.left(), at), QPointF(plot.right(), at));
        painter.setPen(QColor(90, 90, 90));
        painter.drawLine(QPointF(plot.left() - 5, at), QPointF(plot.left() - 1, at));
        const QString label = QString::fromStdString(vondrel::tickLabel(y, step));
        const int width = metrics.horizontalAdvance(label);
        // Placed by its own width so that every label ends 8 pixels left of the plot, clear of the
        // tick marks.
        painter.drawText(QPointF(plot.left() - 8 - width, at + metrics.ascent() / 2.0 - 1), label);
    }
    painter.restore();
}

void PreviewCanvas::drawLegend(QPainter& painter, const QRect& plot)
{
    const std::vector<vondrel::LegendEntry> entries = legend();
    if (entries.empty())
        return;
    const QFontMetrics metrics(font());
    const int row = metrics.height() + 2;
    const int swatch = metrics.ascent() - 2;
    QStringList names;
    QStringList counts;
    int nameWidth = 0;
    int countWidth = 0;
    for (const vondrel::LegendEntry& entry : entries) {
        // Cut in the middle, so names that differ at either end can still be told apart. Widths
        // are measured after the cut, which caps the name column at about 180 pixels.
        names << metrics.elidedText(legendName(entry), Qt::ElideMiddle, 180);
        counts << QLocale::c().toString(static_cast<qulonglong>(entry.count));
        nameWidth = std::max(nameWidth, metrics.horizontalAdvance(names.back()));
        countWidth = std::max(countWidth, metrics.horizontalAdvance(counts.back()));
    }
    // Left margin, swatch, gap, names, gap, counts, right margin: with a swatch of 10, names of
    // 100 and counts of 40 the box is 184 wide.
    const int width = 8 + swatch + 6 + nameWidth + 12 + countWidth + 8;
    const int height = 6 + row * static_cast<int>(entries.size()) + 4;
    const QRect box(plot.right() - 8 - width, plot.top() + 8, width, height);
    painter.save();
    painter.setPen(QColor(180, 180, 180));
    painter.setBrush(QColor(255, 255, 255, 225));
    painter.drawRect(box);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int top = box.top() + 6 + row * static_cast<int>(i);
        QColor colour(150, 150, 150);
        // An entry for the others stands for several names and stays grey. The rest use the same
        // nameColour as refresh, so swatches match the dots.
        if (!entries[i].others) {
            const vondrel::Rgb rgb = vondrel::nameColour(entries[i].name);
            colour = QColor(rgb.red, rgb.green, rgb.blue);
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRect(box.left() + 8, top + (row - swatch) / 2, swatch, swatch);
        painter.setPen(QColor(30, 30, 30));
        // Centres the text in its row: with ascent 11, descent 3 and row 16 the baseline is 12
        // down, leaving one pixel free above and below.
        const int baseline = top + (row + metrics.ascent() - metrics.descent()) / 2;
        painter.drawText(box.left() + 8 + swatch + 6, baseline, names[static_cast<qsizetype>(i)]);
        const QString& count = counts[static_cast<qsizetype>(i)];
        painter.drawText(box.right() - 8 - metrics.horizontalAdvance(count), baseline, count);
    }
    painter.restore();
}

void PreviewCanvas::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QRect plot = plotRect();
    // Set even when the user has moved the view, since the mapping has to know the new plot size
    // in either case. No update() is needed: Qt paints after a resize.
    m_mapping.setViewport(plot.width(), plot.height());
    if (!m_userMoved)
        updateMapping();
    m_pointsStale = true;
}

void PreviewCanvas::wheelEvent(QWheelEvent* event)
{
    // Qt reports 120 for one notch of a common wheel. Two notches zoom by 1.25 squared, about
    // 1.56, one backwards by 0.8, and fine touchpad steps give fractions. A purely sideways scroll
    // gives 0 and changes nothing.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0)
        return;
    const QPointF at = event->position() - plotRect().topLeft();
    m_mapping.zoomAt({at.x(), at.y()}, std::pow(1.25, notches));
    m_userMoved = true;
    m_pointsStale = true;
    update();
    event->accept();
}

void PreviewCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressedAt = m_lastDrag = event->position();
    m_dragging = false;
}

void PreviewCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    if (event->buttons() & Qt::LeftButton) {
        // The slop is tested until the drag begins, so coming back near the start does not stop
        // it. m_lastDrag is still the press position then, so the first pan makes up the whole
        // distance.
        if (!m_dragging && QLineF(at, m_pressedAt).length() <= kClickSlop)
            return;
        m_dragging = true;
        m_mapping.pan(at.x() - m_lastDrag.x(), at.y() - m_lastDrag.y());
        m_lastDrag = at;
        m_userMoved = true;
        m_pointsStale = true;
        QToolTip::hideText();
        update();
        return;
    }
    if (const std::optional<std::size_t> object = objectAt(at))
        QToolTip::showText(event->globalPosition().toPoint(), describe(*object), this);
    else
        QToolTip::hideText();
}

void PreviewCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The end of a drag must not count as a click, or panning would move the memo's selection.
    if (m_dragging) {
        m_dragging = false;
        return;
    }
    if (const std::optional<std::size_t> object = objectAt(event->position()); object && m_source)
        m_source->selectLine(m_scan.objects[*object].line);
}

// Qt delivers the first press and release before this event, so a double click on a dot also
// selects its line.
void PreviewCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        fitView();
}

void PreviewCanvas::keyPressEvent(QKeyEvent* event)
{
    const QRect plot = plotRect();
    const double across = plot.width() * kPanStep;
    const double down = plot.height() * kPanStep;
    // An arrow looks further that way: the picture moves the other way.
    switch (event->key()) {
    case Qt::Key_Home:
        fitView();
        return;
    case Qt::Key_Plus:
    case Qt::Key_Equal: // + unshifted on many keyboards
        zoomBy(kZoomStep);
        return;
    case Qt::Key_Minus:
        // The exact inverse of the plus key, 1 / 1.25 = 0.8, so one of each returns to the same
        // scale.
        zoomBy(1 / kZoomStep);
        return;
    case Qt::Key_Left:
        panBy(across, 0);
        return;
    case Qt::Key_Right:
        panBy(-across, 0);
        return;
    case Qt::Key_Up:
        panBy(0, down);
        return;
    case Qt::Key_Down:
        panBy(0, -down);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

PreviewWindow::PreviewWindow(TMemo* source, QWidget* parent)
    : QWidget(parent, Qt::Window), m_canvas(new PreviewCanvas(source, this)),
      m_status(new QLabel(this)), m_save(new QPushButton("Save image\u2026", this))
{
    setObjectName("PreviewWindow");
    setWindowTitle("Preview");
    m_status->setObjectName("PreviewStatus");
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_save->setObjectName("PreviewSave");
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_status, 1);
    bottom->addWidget(m_save);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_canvas, 1);
    layout->addLayout(bottom);
    resize(760, 540);

    m_pending.setSingleShot(true);
    m_pending.setInterval(kCoalesceMs);
    connect(&m_pending, &QTimer::timeout, m_canvas, &PreviewCanvas::refresh);
    // Connected before the refresh at the end of the constructor, so that the first scan already
    // fills the status line.
    connect(m_canvas, &PreviewCanvas::refreshed, this, &PreviewWindow::showStatus);
    if (source)
        connect(source, &TMemo::changed, this, &PreviewWindow::textChanged);
    connect(m_save, &QPushButton::clicked, this, &PreviewWindow::saveImageClick);
    // Home fits wherever the focus is in the window, not only on the plot.
    auto* home = new QShortcut(Qt::Key_Home, this);
    connect(home, &QShortcut::activated, m_canvas, &PreviewCanvas::fitView);
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto* close = new QShortcut(keys, this);
        connect(close, &QShortcut::activated, this, &QWidget::close);
    }
    m_canvas->setFocus();
    m_canvas->refresh();
}

void PreviewWindow::textChanged()
{
    // The first change of a burst starts the wait; later ones ride along, so the redraw comes
    // a fixed time after the first, however long the burst.
    if (isVisible() && !m_pending.isActive())
        m_pending.start();
}

void PreviewWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Changes while it was closed were not followed.
    m_pending.stop();
    // Scans at once, which is why the waiting timer is stopped first: it would repeat the same
    // scan a moment later.
    m_canvas->refresh();
}

QString PreviewWindow::statusText() const
{
    const vondrel::PlacementScan& scan = m_canvas->scan();
    QString text =
        QString("%1 objects, %2 other lines").arg(scan.objects.size()).arg(scan.otherLines);
    // Without objects there are no extremes to report, so the ranges are left out.
    if (!scan.objects.empty())
        text +=
            QString("; X from %1 to %2, Y from %3 to %4")
                .arg(number(scan.minX), number(scan.maxX), number(scan.minY), number(scan.maxY));
    return text;
}

void PreviewWindow::showStatus()
{
    m_status->setText(statusText());
    m_canvas->setAccessibleDescription(m_status->text());
}

bool PreviewWindow::canSaveSvg()
{
#ifdef VONDREL_HAVE_SVG
    return true;
#else
    return false;
#endif
}

bool PreviewWindow::saveImage(const QString& path) const
{
    // The ending alone picks the format: a path that does not end in .svg, in either case, gets
    // PNG data.
    if (path.endsWith(".svg", Qt::CaseInsensitive)) {
#ifdef VONDREL_HAVE_SVG
        // The points stay one embedded image: a million vector dots would make a file no
        // viewer opens in reasonable time.
        QSvgGenerator svg;
        svg.setFileName(path);
        svg.setSize(m_canvas->size());
        svg.setViewBox(m_canvas->rect());
        svg.setTitle("Preview");
        QPainter painter;
        if (!painter.begin(&svg))
            return false;
        // Runs the canvas's own paintEvent, so the file shows the current zoom, grid and legend as
        // on screen.
        m_canvas->render(&painter);
        return painter.end();
#else
        return false; // PNG bytes under an SVG name would only mislead
#endif
    }
    // Grabbed in device pixels, so at a ratio of 2 the image has twice the widget's width and
    // height.
    return m_canvas->grab().save(path, "PNG");
}

void PreviewWindow::saveImageClick()
{
#ifdef VONDREL_HAVE_SVG
    const QString filter = "PNG image (*.png);;SVG drawing (*.svg)";
#else
    const QString filter = "PNG image (*.png)";
#endif
    const QString path = QFileDialog::getSaveFileName(this, "Save image", "preview.png", filter);
    // An empty path means the user cancelled.
    if (path.isEmpty())
        return;
    // The longer message is for one case, an .svg path in a build without SVG support, where
    // saveImage refuses before touching the file.
    if (!saveImage(path))
        ErrorBox::show(this, canSaveSvg() || !path.endsWith(".svg", Qt::CaseInsensitive)
                                 ? "Cannot write " + path
                                 : "Cannot write " + path + ": this build saves PNG only");
}
