/*
 * Draws the placements scanned from a text as coloured dots in a plot that can be zoomed and
 * panned, together with axes, legend, background, ghost and the shape being edited. Dots,
 * background and ghost are cached as images; changes mark them stale, and the next paint redraws
 * them in binLayers(). noteChange() gathers text edits and readChanges() takes them in, patching
 * the dots where it can. m_pick records which object each pixel shows, for hovering and patching.
 * m_mapping converts between plot and world for drawing and tools, and m_userMoved holds off
 * automatic fitting until fitView().
 */
#include "ui/preview/PreviewCanvas.h"

#include "shapes/Snapping.h"
#include "ui/AccessibleText.h"
#include "ui/ErrorBox.h"
#include "ui/Utf8.h"
#include "ui/preview/CanvasTools.h"
#include "ui/preview/DrawnShape.h"
#include "ui/preview/GhostWorker.h"
#include "ui/preview/PlanDocument.h"
#include "ui/preview/PlanPainter.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Stands in the pick map for a pixel that shows no object, so no object may have this index.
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
/// How near a point must be for Ctrl to snap to it, in pixels.
constexpr double kSnapReach = 8;

/// Each point a square of this half width in device pixels: small rows stay easy to see, and
/// a million points cost one write each.
int dotRadius(std::size_t objects, qreal pixelRatio)
{
    // At a pixel ratio of 2, 5,000 objects get radius 4, a dot of 9 by 9 device pixels; 50,000 get
    // radius 2, a dot of 5 by 5; above 200,000 each is a single pixel.
    if (objects > 200'000)
        return 0;
    return static_cast<int>(std::lround((objects > 20'000 ? 1.0 : 2.0) * pixelRatio));
}

/// The index of a pixel in a buffer of rows of `width` entries.
std::size_t at(int x, int y, std::size_t width)
{
    // Widened before multiplying, so a large image cannot overflow int. Neither coordinate may be
    // negative, as the cast would make a huge index of it: callers clip first. Column 3 of row 2
    // at width 10 is entry 23.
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
    // The flag is tested before the name, so this entry reads the same whatever its name holds. An
    // empty name gets a text of its own, as its row would otherwise show only a count.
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
        // The text interface is the second base and lies at another address than the object. The
        // cast must name it, because the void pointer that is returned can no longer be adjusted.
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // The legend has neither a selection nor a caret, so the queries answer zero and the setters
    // do nothing.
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
        // The legend is given as the value; name and description come from the widget's own
        // properties.
        return t == QAccessible::Value ? legend() : QAccessibleWidget::text(t);
    }
    // mid() cuts an end that lies past the text, so only a reversed range needs a test.
    QString text(int startOffset, int endOffset) const override
    {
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
    // Where single characters are painted is not tracked, so there is no rectangle for one and no
    // offset for a point.
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // The text has no formatting: the whole of it is reported as one run without attributes.
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    // Built again on each call, so it matches the last scan. Offsets from an earlier call may no
    // longer fit once the list has changed.
    QString legend() const { return static_cast<PreviewCanvas*>(widget())->legendText(); }
    QString piece(int offset, QAccessible::TextBoundaryType boundaryType, PieceSide side,
                  int* startOffset, int* endOffset) const
    {
        return accessiblePiece(legend(), offset, boundaryType, side, startOffset, endOffset);
    }
};

QAccessibleInterface* canvasFactory(const QString& className, QObject* object)
{
    // The name is compared as text, so renaming the class without changing it here would lose this
    // interface without an error. Null leaves the object to other factories.
    if (className == QLatin1String("PreviewCanvas") && object && object->isWidgetType())
        return new CanvasAccessible(static_cast<PreviewCanvas*>(object));
    return nullptr;
}

} // namespace

PreviewCanvas::PreviewCanvas(ResultList* source, DrawnShape* shape, QWidget* parent)
    : QWidget(parent), m_source(source), m_shape(shape),
      m_tool(makeCanvasTool(vondrel::Tool::select))
{
    // The initialiser of a local static runs once in the process, however many canvases are made.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(canvasFactory);
        return true;
    }();
    (void)factoryInstalled;
    setObjectName("PreviewCanvas");
    setAccessibleName("Drawing of the result list");
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends moves only while a button is held, and the hover text and pointer
    // position would stand still.
    setMouseTracking(true);
    setMinimumSize(240, 160);
    // Qt no longer clears the widget before painting, so paintEvent() has to cover all of it,
    // which its white fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The shape is painted directly and is in none of the cached images, so a repaint is enough
    // and no layer becomes stale.
    if (m_shape) {
        connect(m_shape, &DrawnShape::changed, this, qOverload<>(&QWidget::update));
        connect(m_shape, &DrawnShape::selectionChanged, this, qOverload<>(&QWidget::update));
    }
}

PreviewCanvas::~PreviewCanvas() = default;

void PreviewCanvas::refresh()
{
    // The full scan below sees the text with all noted edits in it, so none may be applied again
    // later.
    m_unread = {};
    m_unreadKnown = true;
    ++m_readings.whole;
    // The old picture goes first, so that two million-point scans never stand side by side.
    m_scan = {};
    if (m_source)
        m_scan = vondrel::scanPlacements(m_source->text());
    // Must follow each change of m_scan, since the dots look up their colour by name index.
    takeColours();
    if (!m_userMoved) {
        updateMapping();
        viewChanged();
    }
    // Set also when the view stays: the mapping is then the old one, so background and ghost
    // remain valid and only the dots need drawing.
    m_pointsStale = true;
    update();
    emit refreshed();
}

// Adds an edit to those not read yet, so that readChanges() can take several as one. Edits must
// arrive in the order they were made. A null edit means that the changed span is unknown; no later
// edit can make up for that, so the flag stays false until refresh() reads everything.
void PreviewCanvas::noteChange(std::optional<vondrel::TextEdit> edit)
{
    if (!edit)
        m_unreadKnown = false;
    else if (m_unreadKnown)
        m_unread = vondrel::joinEdits(m_unread, *edit);
}

// Takes in the noted edits and redraws as little as it can: a patch of the dots when size and view
// stay the same, else the whole layer. Falls back to refresh() when the changed span is unknown or
// there is no source.
void PreviewCanvas::readChanges()
{
    if (!m_unreadKnown || !m_source) {
        refresh();
        return;
    }
    const vondrel::TextEdit edit = m_unread;
    m_unread = {};
    if (!edit.changesNothing()) {
        const qreal ratio = devicePixelRatioF();
        // The dot size depends on how many objects there are. Going from 20,000 to 20,001 shrinks
        // every dot, also those the edit did not touch, so a patch would leave two sizes in one
        // image.
        const int radiusBefore = dotRadius(m_scan.objects.size(), ratio);
        const vondrel::ScanUpdate change =
            vondrel::updatePlacements(m_scan, m_source->text(), edit);
        takeColours();
        m_readings.whole += change.whole;
        bool drawAll = change.whole || radiusBefore != dotRadius(m_scan.objects.size(), ratio);
        if (!m_userMoved) {
            // An edit inside the extent fits to the same view again, and then a patch is still
            // enough. Any difference moves the dots, so all layers have to be drawn anew.
            const vondrel::ViewMapping before = m_mapping;
            updateMapping();
            if (m_mapping.scale() != before.scale() || m_mapping.width() != before.width() ||
                m_mapping.height() != before.height() ||
                m_mapping.centre().x != before.centre().x ||
                m_mapping.centre().y != before.centre().y) {
                viewChanged();
                drawAll = true;
            }
        }
        if (drawAll)
            m_pointsStale = true;
        else
            patchPoints(change);
    }
    update();
    emit refreshed();
}

void PreviewCanvas::takeColours()
{
    // One colour for each name in the order of the scan, because an object carries only the index
    // of its name.
    m_colours.clear();
    for (const std::string& name : m_scan.names) {
        const vondrel::Rgb colour = vondrel::nameColour(name);
        m_colours.push_back(qRgb(colour.red, colour.green, colour.blue));
    }
}

void PreviewCanvas::fitView()
{
    // Hands the view back to automatic fitting, so later edits and resizes fit it again.
    m_userMoved = false;
    updateMapping();
    viewChanged();
}

// Fits the view to the list, the background, the drawn shape and the plan's shapes, hidden ones
// included. The ghost takes no part, so a new ghost does not move the view. No layer is marked
// stale here; that is left to the caller.
void PreviewCanvas::updateMapping()
{
    const QRect plot = plotRect();
    // fit() is given no size, so the viewport must be set before it.
    m_mapping.setViewport(plot.width(), plot.height());
    std::optional<vondrel::WorldRect> extent;
    const auto take = [&extent](double minX, double maxX, double minY, double maxY) {
        // The first box becomes the extent as it is, so the origin is not forced into view: 5 to 8
        // and 7 to 12 give 5 to 12, not 0 to 12.
        if (!extent) {
            extent = vondrel::WorldRect{minX, maxX, minY, maxY};
            return;
        }
        extent->minX = std::min(extent->minX, minX);
        extent->maxX = std::max(extent->maxX, maxX);
        extent->minY = std::min(extent->minY, minY);
        extent->maxY = std::max(extent->maxY, maxY);
    };
    // An empty scan is passed over, so its bounds do not count.
    for (const vondrel::PlacementScan* scan : {&m_scan, &m_background})
        if (!scan->objects.empty())
            take(scan->minX, scan->maxX, scan->minY, scan->maxY);
    if (m_shape)
        for (const vondrel::Ring& ring : m_shape->state().rings)
            for (const vondrel::Point& point : ring)
                take(point.x, point.x, point.y, point.y);
    if (m_document)
        for (const vondrel::EditedShape& shape : m_document->plan().shapes)
            for (const vondrel::Ring& ring : shape.geometry.rings)
                for (const vondrel::Point& point : ring)
                    take(point.x, point.x, point.y, point.y);
    // An empty list shows the room of the main window's defaults.
    m_mapping.fit(extent.value_or(vondrel::WorldRect{0, 1000, 0, 10}), kFitMargin);
}

void PreviewCanvas::viewChanged()
{
    // The three images share one mapping, so moving it makes them all stale. Nothing is drawn
    // here; several moves before the next paint cost one redraw.
    m_pointsStale = m_backgroundStale = m_ghostStale = true;
    update();
}

void PreviewCanvas::zoomBy(double factor)
{
    const QRect plot = plotRect();
    // A key press has no position, so the middle of the plot stays in place. zoomAt() counts from
    // the plot's corner, not the widget's.
    m_mapping.zoomAt({plot.width() / 2.0, plot.height() / 2.0}, factor);
    m_userMoved = true;
    viewChanged();
}

void PreviewCanvas::panBy(double dx, double dy)
{
    m_mapping.pan(dx, dy);
    m_userMoved = true;
    viewChanged();
}

QString PreviewCanvas::legendText() const
{
    QStringList lines;
    // The same entries as the painted legend, with their names in full where the painting may
    // shorten them.
    for (const vondrel::LegendEntry& entry : legend())
        lines << legendName(entry) + ": " +
                     QLocale::c().toString(static_cast<qulonglong>(entry.count));
    return lines.join('\n');
}

QRect PreviewCanvas::plotRect() const
{
    // A widget of 400 by 300 leaves a plot of 314 by 266 at (72, 10). m_mapping counts from the
    // plot's corner, so conversions add this corner or take it off.
    return rect().adjusted(kLeftRoom, kTopRoom, -kRightRoom, -kBottomRoom);
}

std::vector<vondrel::LegendEntry> PreviewCanvas::legend() const
{
    return vondrel::makeLegend(m_scan.names, m_scan.nameCounts, kMaxLegendEntries);
}

QPointF PreviewCanvas::positionOf(std::size_t object) const
{
    const vondrel::PlacedObject& placed = m_scan.objects.at(object);
    const vondrel::ScreenPoint screen = m_mapping.toScreen({placed.x, placed.y});
    return QPointF(screen.x, screen.y) + plotRect().topLeft();
}

// Searches the pick map around the point instead of the list, so the cost depends on the pick
// radius and not on the number of objects. What is found is what is visible: an object covered by
// later ones is not hit.
std::optional<std::size_t> PreviewCanvas::objectAt(QPointF point) const
{
    // A stale map belongs to an earlier view or list and could name the wrong object, so there is
    // no answer until the next paint.
    if (m_pointsStale || m_pick.empty())
        return std::nullopt;
    // The ratio is the image's, since the map has one entry for each of its pixels. At ratio 2, a
    // point 10 pixels right of the plot's corner is in column 20.
    const qreal ratio = m_points.devicePixelRatio();
    const QPointF device = (point - plotRect().topLeft()) * ratio;
    const int width = m_points.width();
    const int height = m_points.height();
    const int reach = static_cast<int>(std::ceil(kPickRadius * ratio));
    const int cx = static_cast<int>(std::floor(device.x()));
    const int cy = static_cast<int>(std::floor(device.y()));
    std::optional<std::size_t> nearest;
    int best = std::numeric_limits<int>::max();
    for (int y = std::max(0, cy - reach); y <= std::min(height - 1, cy + reach); ++y) {
        for (int x = std::max(0, cx - reach); x <= std::min(width - 1, cx + reach); ++x) {
            const std::uint32_t object = m_pick[at(x, y, width)];
            // Squares are compared, which saves the root, and the last test cuts the square window
            // to a circle: with a reach of 5, an offset of (3, 4) counts and (4, 4) does not. Of
            // equally near pixels the first found wins.
            const int distance = (x - cx) * (x - cx) + (y - cy) * (y - cy);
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
        m_source ? vondrel::lineOfScan(m_source->text(), m_scan, line) : std::string_view();
    // The scan counts lines from 0, the user from 1.
    return QString("Line %1: %2").arg(line + 1).arg(fromUtf8(text));
}

std::size_t PreviewCanvas::memoryBytes() const
{
    std::size_t names = 0;
    for (const std::string& name : m_scan.names)
        names += sizeof name + name.capacity();
    // Counts capacity rather than size, as reserved room is held too. Background and ghost are
    // left out.
    return m_scan.objects.capacity() * sizeof(vondrel::PlacedObject) +
           m_scan.checkpoints.capacity() * sizeof(std::size_t) + names +
           static_cast<std::size_t>(m_points.sizeInBytes()) +
           m_pick.capacity() * sizeof(std::uint32_t);
}

namespace {

/// Where drawObjects puts the objects of a list in an image of the plot at device pixels. The
/// mapping is written out so that the loop is a few operations a point; the point's offset from
/// the centre is taken first, which keeps far coordinates exact at high zoom.
class DotPlacer {
public:
    // Takes the mapping over into device pixels once. The number of objects must be that of the
    // whole list even when a part is drawn, as it decides the dot size. Radius 2 gives a mark of 7
    // steps: 2 to leave the dot, 5 beyond it.
    DotPlacer(const vondrel::ViewMapping& mapping, qreal ratio, std::size_t objects, int width,
              int height)
        : m_width(width), m_height(height), m_scale(mapping.scale() * ratio),
          m_halfWidth(mapping.width() * ratio / 2), m_halfHeight(mapping.height() * ratio / 2),
          m_centre(mapping.centre()), m_radius(dotRadius(objects, ratio)),
          // Past the dot by as much again as its width; with single-pixel dots there is no room
          // for one.
          m_markSteps(m_radius == 0 ? 0 : 3 * m_radius + 1)
    {
    }

    int radius() const { return m_radius; }
    int markSteps() const { return m_markSteps; }

    /// Where the object's dot falls, before rounding down to its pixel; false for a dot wholly
    /// off the image, which is not drawn at all.
    bool locate(const vondrel::PlacedObject& object, double& sx, double& sy) const
    {
        // With half a width of 200, centre 100 and scale 2, an object at 130 falls at 260. Y is
        // subtracted because the world counts upward and image rows downward.
        sx = m_halfWidth + (object.x - m_centre.x) * m_scale;
        sy = m_halfHeight - (object.y - m_centre.y) * m_scale;
        // The bounds count the dot alone, so a mark is not drawn when its dot is off the image. A
        // coordinate that is not a number fails the comparisons, and far ones stop here before a
        // cast to int that could not hold them.
        return sx > -m_radius - 1 && sx < m_width + m_radius && sy > -m_radius - 1 &&
               sy < m_height + m_radius;
    }
    /// The pixel of the object's dot, as locate() tells whether there is one.
    bool place(const vondrel::PlacedObject& object, int& px, int& py) const
    {
        double sx = 0, sy = 0;
        if (!locate(object, sx, sy))
            return false;
        // floor() and not a bare cast, which would round -0.5 up to 0 and shift the dots that hang
        // over the left or top edge.
        px = static_cast<int>(std::floor(sx));
        py = static_cast<int>(std::floor(sy));
        return true;
    }
    /// Every pixel that the dot and the mark of an object at a pixel may write.
    QRect reach(int px, int py) const
    {
        // For radius 2 this is a square of 15 by 15 pixels around the dot's pixel.
        const int spread = std::max(m_radius, m_markSteps);
        return QRect(QPoint(px - spread, py - spread), QPoint(px + spread, py + spread));
    }

private:
    int m_width;
    int m_height;
    double m_scale;
    double m_halfWidth;
    double m_halfHeight;
    vondrel::WorldPoint m_centre;
    int m_radius;
    int m_markSteps;
};

/// What drawObjects draws besides the whole list into an emptied image.
struct DrawSpan {
    // The range leaves out its end, which drawObjects() cuts to the length of the list, so the
    // default draws all.
    std::size_t from = 0;
    std::size_t to = std::numeric_limits<std::size_t>::max();
    QRect clip; ///< only pixels within it are written; all for a null rectangle
    /// A pixel that shows a later object is left to it, as if the objects were drawn with all the
    /// others in their order.
    bool under = false;
};

/// Draws each object as a square dot with a short mark toward its angle into an image of the plot
/// at device pixels, and where a pick map is given, notes in it which object each pixel shows.
/// Some of the list may be drawn, within a region of the image, over what the others left there.
void drawObjects(QImage& image, std::vector<std::uint32_t>* pick,
                 const std::vector<vondrel::PlacedObject>& objects,
                 const std::vector<QRgb>& colours, const vondrel::ViewMapping& mapping, qreal ratio,
                 const DrawSpan& span = {})
{
    const int width = image.width();
    const int height = image.height();
    // The writes below have no bounds check of their own; they rely on this clip lying inside the
    // image.
    const QRect clip = span.clip.isNull() ? image.rect() : span.clip & image.rect();
    if (clip.isEmpty())
        return;
    // Which object a pixel shows is known only from the pick map, so without one the flag has no
    // effect.
    const bool under = span.under && pick;
    const int left = clip.left(), right = clip.right(), top = clip.top(), bottom = clip.bottom();
    const DotPlacer placer(mapping, ratio, objects.size(), width, height);
    const int radius = placer.radius();
    const int markSteps = placer.markSteps();
    const double markLength = markSteps;
    const int spread = std::max(radius, markSteps);
    auto* const pixels = reinterpret_cast<QRgb*>(image.bits());
    // The layers have 32 bits a pixel, so four bytes make one entry. Rows of an image may be
    // padded, so its row length is kept apart from the width that the pick map uses.
    const auto stride = static_cast<std::size_t>(image.bytesPerLine() / 4);
    const auto put = [&](int x, int y, QRgb colour, std::uint32_t index) {
        if (pick) {
            // A higher index was drawn later and lies on top. Under a pixel that shows object 7,
            // object 5 leaves it alone, while object 9 takes it.
            std::uint32_t& shown = (*pick)[at(x, y, width)];
            if (under && shown != kNoObject && shown > index)
                return;
            shown = index;
        }
        pixels[at(x, y, stride)] = colour;
    };
    // The mark's pixels from the dot, worked out once for a run of objects that share an angle.
    double markAngle = std::numeric_limits<double>::quiet_NaN();
    std::vector<std::pair<int, int>> markPixels(static_cast<std::size_t>(markSteps));
    // A dot whose pixel lies this far from the clip writes nothing in it; told apart before it
    // is rounded down, which costs more than the rest for a million objects mostly outside.
    const double nearLeft = left - spread, nearRight = right + spread + 1;
    // One more at the far side because the position is not rounded yet: bottom + spread + 0.9
    // rounds down to bottom + spread, whose mark can still touch the last row.
    const double nearTop = top - spread, nearBottom = bottom + spread + 1;
    for (std::size_t i = span.from; i < std::min(span.to, objects.size()); ++i) {
        double sx = 0, sy = 0;
        if (!placer.locate(objects[i], sx, sy) || !(sx >= nearLeft && sx < nearRight) ||
            !(sy >= nearTop && sy < nearBottom))
            continue;
        const int px = static_cast<int>(std::floor(sx));
        const int py = static_cast<int>(std::floor(sy));
        // The colours must have an entry for each name that the objects refer to.
        const QRgb colour = colours[objects[i].name];
        const auto index = static_cast<std::uint32_t>(i);
        // A single-pixel dot has no mark, so the loops for dot and mark are skipped.
        if (radius == 0) {
            if (px >= left && py >= top && px <= right && py <= bottom)
                put(px, py, colour, index);
            continue;
        }
        for (int y = std::max(top, py - radius); y <= std::min(bottom, py + radius); ++y)
            for (int x = std::max(left, px - radius); x <= std::min(right, px + radius); ++x)
                put(x, y, colour, index);
        // A short mark from the dot toward the object's angle, so that turns along a path show.
        if (!(objects[i].angle == markAngle)) {
            // markAngle starts as not a number, which equals nothing, so the first object drawn
            // with a mark gets here. Steps that round to the same pixel just write it twice.
            const vondrel::ScreenPoint mark = vondrel::angleMark(objects[i].angle, markLength);
            for (int step = 1; step <= markSteps; ++step)
                markPixels[static_cast<std::size_t>(step - 1)] = {
                    static_cast<int>(std::lround(mark.x * step / markSteps)),
                    static_cast<int>(std::lround(mark.y * step / markSteps))};
            markAngle = objects[i].angle;
        }
        for (const auto& [dx, dy] : markPixels) {
            const int x = px + dx;
            const int y = py + dy;
            if (x >= left && y >= top && x <= right && y <= bottom)
                put(x, y, colour, index);
        }
    }
}

/// The size of an image of the plot at device pixels.
QSize layerSize(const QRect& plot, qreal ratio)
{
    // At least one pixel each way, as an image without width or height would be null. A plot 315
    // wide at ratio 1.5 gives 473.
    return QSize(std::max(1, static_cast<int>(std::lround(plot.width() * ratio))),
                 std::max(1, static_cast<int>(std::lround(plot.height() * ratio))));
}

/// An image of the plot's size at device pixels, emptied.
void prepareLayer(QImage& image, QSize size, qreal ratio)
{
    // An image of the right size keeps its memory; only its pixels are cleared below.
    if (image.size() != size)
        image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, QPainter draws the image at the plot's logical size instead of enlarging
    // it.
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
}

/// Each name's colour, faint: the ghost shows what would be placed without hiding what is.
std::vector<QRgb> faintColours(const std::vector<std::string>& names)
{
    std::vector<QRgb> colours;
    for (const std::string& name : names) {
        const vondrel::Rgb colour = vondrel::nameColour(name);
        // drawObjects() writes raw pixels into a premultiplied image, so the alpha has to be
        // multiplied in here. Opaque colours need no such step.
        colours.push_back(qPremultiply(qRgba(colour.red, colour.green, colour.blue, 110)));
    }
    return colours;
}

constexpr QRgb kBackgroundColour = qRgb(150, 150, 150);

} // namespace

// Repairs the dot image and the pick map after an edit. m_scan and m_colours must already hold the
// new state, while m_pick still has the old numbers. View and dot size must be those the image was
// drawn with, as readChanges() makes sure. The order of the steps matters: empty, renumber, draw
// the new, refill.
void PreviewCanvas::patchPoints(const vondrel::ScanUpdate& change)
{
    // A layer that is to be drawn anyway, or at another size, is drawn whole when painted.
    const qreal ratio = devicePixelRatioF();
    if (m_pointsStale || m_points.isNull() || m_points.devicePixelRatio() != ratio ||
        m_points.size() != layerSize(plotRect(), ratio)) {
        m_pointsStale = true;
        return;
    }
    ++m_readings.patched;
    const int width = m_points.width();
    const int height = m_points.height();
    const DotPlacer placer(m_mapping, ratio, m_scan.objects.size(), width, height);
    auto* const pixels = reinterpret_cast<QRgb*>(m_points.bits());
    const auto stride = static_cast<std::size_t>(m_points.bytesPerLine() / 4);
    // Every pixel shows the last object drawn there. Where that was a removed object, the pixel
    // is emptied; the new objects are drawn under any later ones; and where a pixel stays empty,
    // the objects before are drawn under them again, if any reaches there.
    std::vector<std::size_t> emptied;
    for (std::size_t k = 0; k < change.removed.size(); ++k) {
        int px = 0, py = 0;
        if (!placer.place(change.removed[k], px, py))
            continue;
        const QRect reach = placer.reach(px, py) & m_points.rect();
        // Removed objects had consecutive numbers from change.first in the old list. The map still
        // uses these, so this loop must run before the renumbering.
        const auto index = static_cast<std::uint32_t>(change.first + k);
        for (int y = reach.top(); y <= reach.bottom(); ++y)
            for (int x = reach.left(); x <= reach.right(); ++x)
                if (m_pick[at(x, y, width)] == index) {
                    m_pick[at(x, y, width)] = kNoObject;
                    pixels[at(x, y, stride)] = 0; // transparent
                    emptied.push_back(at(x, y, width));
                }
    }
    // The objects after those the edit replaced drew the same pixels under other numbers.
    const std::size_t laterBefore = change.first + change.removed.size();
    if (change.inserted != change.removed.size())
        for (std::uint32_t& object : m_pick)
            if (object != kNoObject && object >= laterBefore)
                object = static_cast<std::uint32_t>(object - laterBefore + change.first +
                                                    change.inserted);
    // Drawn after the renumbering, because drawing under others compares the new numbers.
    DrawSpan inserted;
    inserted.from = change.first;
    inserted.to = change.first + change.inserted;
    inserted.under = true;
    drawObjects(m_points, &m_pick, m_scan.objects, m_colours, m_mapping, ratio, inserted);
    // One rectangle around all pixels still empty. It may take in filled ones too, but drawing
    // under others leaves the later objects there on top.
    QRect holes;
    for (const std::size_t pixel : emptied)
        if (m_pick[pixel] == kNoObject)
            holes |= QRect(static_cast<int>(pixel % static_cast<std::size_t>(width)),
                           static_cast<int>(pixel / static_cast<std::size_t>(width)), 1, 1);
    if (holes.isEmpty())
        return;
    // Only objects before the edit can be missing in a hole: a later one that reached it would
    // have covered the removed object and been shown there already.
    DrawSpan before;
    before.to = change.first;
    before.clip = holes;
    before.under = true;
    drawObjects(m_points, &m_pick, m_scan.objects, m_colours, m_mapping, ratio, before);
}

// Brings the three cached images up to date and leaves those that are current untouched. The size
// is compared as well as the flag, since a move to a screen with another pixel ratio changes it
// without any call that marks the layers.
void PreviewCanvas::binLayers()
{
    const qreal ratio = devicePixelRatioF();
    const QSize size = layerSize(plotRect(), ratio);
    if (m_pointsStale || m_points.size() != size) {
        m_pointsStale = false;
        prepareLayer(m_points, size, ratio);
        // One entry for each device pixel, emptied along with the image: the two must describe the
        // same drawing, or hovering and patching would go by wrong objects.
        m_pick.assign(static_cast<std::size_t>(size.width()) * size.height(), kNoObject);
        drawObjects(m_points, &m_pick, m_scan.objects, m_colours, m_mapping, ratio);
    }
    if (m_backgroundStale || m_backgroundImage.size() != size) {
        m_backgroundStale = false;
        prepareLayer(m_backgroundImage, size, ratio);
        // drawObjects() looks colours up by name, so the one grey is repeated for each. No pick
        // map is given, so background objects cannot be hovered.
        const std::vector<QRgb> grey(m_background.names.size(), kBackgroundColour);
        drawObjects(m_backgroundImage, nullptr, m_background.objects, grey, m_mapping, ratio);
    }
    if (m_ghostStale || m_ghostImage.size() != size) {
        m_ghostStale = false;
        prepareLayer(m_ghostImage, size, ratio);
        // Ghost and plan are matched by position alone: entry k is left out when shape k of the
        // plan is hidden. k is checked against the plan's length before its shape is read.
        if (m_ghost)
            for (std::size_t k = 0; k < m_ghost->shapes.size(); ++k)
                if (!m_document || k >= m_document->plan().shapes.size() ||
                    !m_document->plan().shapes[k].hidden)
                    drawObjects(m_ghostImage, nullptr, m_ghost->shapes[k].scan.objects,
                                m_ghostColours[k], m_mapping, ratio);
    }
}

void PreviewCanvas::paintEvent(QPaintEvent*)
{
    // Must come before the images are drawn, as they may be stale or of another size. After it the
    // pick map fits what is on screen.
    binLayers();
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const QRect plot = plotRect();
    drawAxes(painter, plot);
    painter.drawImage(plot.topLeft(), m_backgroundImage);
    painter.drawImage(plot.topLeft(), m_points);
    painter.drawImage(plot.topLeft(), m_ghostImage);
    if (m_document) {
        painter.save();
        painter.setClipRect(plot);
        const vondrel::EditedPlan& plan = m_document->plan();
        // The shape being edited is drawn later with its handles, so its plain outline is left
        // out. Without one, the selected shape is outlined like the others.
        const bool editing = m_shape && m_shape->state().kind != vondrel::ShapeKind::none;
        paintPlanShapes(painter, plan, editing ? plan.selected : std::nullopt, m_pathClosed,
                        m_mapping, plot.topLeft());
        painter.restore();
        if (m_ghost)
            paintFootprints(painter, *m_ghost, plan, m_mapping, plot);
    }
    drawShape(painter, plot);
    // The frame follows the layers, which would otherwise cover it. A one-pixel pen draws one
    // pixel beyond the rectangle's size, hence the -1.
    painter.setPen(QColor(120, 120, 120));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot.adjusted(0, 0, -1, -1));
    drawLegend(painter, plot);
    drawGridStep(painter, plot);
}

void PreviewCanvas::drawGridStep(QPainter& painter, const QRect& plot)
{
    const std::optional<double> step = snapStep();
    if (!step)
        return;
    // Twelve digits drop the noise of binary fractions: three times 0.1 reads 0.3 and not
    // 0.30000000000000004.
    const QString text = "Grid " + QLocale::c().toString(*step, 'g', 12);
    const QFontMetrics metrics(font());
    const QRect box(plot.left() + 8, plot.bottom() - 8 - metrics.height() - 4,
                    metrics.horizontalAdvance(text) + 12, metrics.height() + 4);
    painter.save();
    painter.setPen(QColor(180, 180, 180));
    painter.setBrush(QColor(255, 255, 255, 225));
    painter.drawRect(box);
    painter.setPen(QColor(30, 30, 30));
    painter.drawText(box, Qt::AlignCenter, text);
    painter.restore();
}

void PreviewCanvas::drawShape(QPainter& painter, const QRect& plot)
{
    if (!m_shape || m_shape->state().kind == vondrel::ShapeKind::none)
        return;
    const vondrel::ShapeState& state = m_shape->state();
    painter.save();
    painter.setClipRect(plot);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink(20, 70, 200);
    for (std::size_t r = 0; r < state.rings.size(); ++r) {
        const vondrel::Ring& ring = state.rings[r];
        // While a shape is being drawn its last ring is unfinished and stays open, also for an
        // area. The rings before it are complete.
        const bool open = state.drawing && r + 1 == state.rings.size();
        const bool closed = !open && (state.kind == vondrel::ShapeKind::area || m_pathClosed);
        QPainterPath line;
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const QPointF at = positionOf(ring[i]);
            if (i == 0)
                line.moveTo(at);
            else
                line.lineTo(at);
        }
        // With two points, closing would only draw the same line back again.
        if (closed && ring.size() > 2)
            line.closeSubpath();
        // While drawing, the next segment follows the pointer.
        if (open && m_pointer && m_tool->kind() != vondrel::Tool::select && !ring.empty())
            line.lineTo(positionOf(*m_pointer));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(ink, 2, r == 0 ? Qt::SolidLine : Qt::DashLine));
        painter.drawPath(line);
        // Handles come after the ring's line so that they lie on it. The selected one is filled
        // and a pixel larger each way.
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const bool selected = state.selected == vondrel::PointRef{r, i};
            const QPointF at = positionOf(ring[i]);
            painter.setPen(QPen(ink, 1.5));
            painter.setBrush(selected ? ink : QColor(Qt::white));
            const double half = selected ? 5 : 4;
            painter.drawRect(QRectF(at.x() - half, at.y() - half, 2 * half, 2 * half));
        }
    }
    painter.restore();
}

std::optional<double> PreviewCanvas::gridLineStep() const
{
    // Lines should be about 90 pixels apart across and 60 down. A plot of 900 by 600 showing 1000
    // by 667 units has room for 10 each way, which gives 100 and 66.7; the larger is rounded by
    // roundStep(), so neither axis gets crowded.
    const QRect plot = plotRect();
    const vondrel::WorldRect seen = m_mapping.visible();
    // One step for both axes, so that the grid's cells are square as the scale is the same.
    const double rough = std::max((seen.maxX - seen.minX) / std::max(1.0, plot.width() / 90.0),
                                  (seen.maxY - seen.minY) / std::max(1.0, plot.height() / 60.0));
    // Written as a negated comparison so that a value that is not a number is refused along with
    // zero and less.
    if (!(rough > 0) || !std::isfinite(rough))
        return std::nullopt;
    return vondrel::roundStep(rough);
}

void PreviewCanvas::drawAxes(QPainter& painter, const QRect& plot)
{
    const std::optional<double> lineStep = gridLineStep();
    if (!lineStep)
        return;
    const double step = *lineStep;
    const vondrel::WorldRect seen = m_mapping.visible();
    const std::vector<double> xs = vondrel::ticksBetween(seen.minX, seen.maxX, step);
    const std::vector<double> ys = vondrel::ticksBetween(seen.minY, seen.maxY, step);
    const QPointF origin = plot.topLeft();
    const QFontMetrics metrics(font());

    painter.save();
    for (const double x : xs) {
        // Only the x of the result is used, so the y passed in does not matter; the loop for the
        // rows does the reverse.
        const double at = origin.x() + m_mapping.toScreen({x, 0}).x;
        painter.setPen(x == 0 ? QColor(190, 190, 190) : QColor(232, 232, 232));
        painter.drawLine(QPointF(at, plot.top()), QPointF(at, plot.bottom()));
        painter.setPen(QColor(90, 90, 90));
        painter.drawLine(QPointF(at, plot.bottom() + 1), QPointF(at, plot.bottom() + 5));
        const QString label = QString::fromStdString(vondrel::tickLabel(x, step));
        const int width = metrics.horizontalAdvance(label);
        // Centred under its tick by half the text's width.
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
        // Ends 8 pixels left of the plot, which leaves 64 of the left room for the text. The
        // baseline lies about half the ascent below the line, so the digits are centred on it.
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
    // The widest name and count are measured first, because the box has to be painted before the
    // texts that lie on it.
    int nameWidth = 0;
    int countWidth = 0;
    for (const vondrel::LegendEntry& entry : entries) {
        names << metrics.elidedText(legendName(entry), Qt::ElideMiddle, 180);
        counts << QLocale::c().toString(static_cast<qulonglong>(entry.count));
        nameWidth = std::max(nameWidth, metrics.horizontalAdvance(names.back()));
        countWidth = std::max(countWidth, metrics.horizontalAdvance(counts.back()));
    }
    // From the left: edge, swatch, gap, name, gap, count, edge. A swatch of 10, names of 50 and
    // counts of 30 make 124.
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
        // The summed entry keeps the grey, as it stands for no single name that could give a
        // colour.
        if (!entries[i].others) {
            const vondrel::Rgb rgb = vondrel::nameColour(entries[i].name);
            colour = QColor(rgb.red, rgb.green, rgb.blue);
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRect(box.left() + 8, top + (row - swatch) / 2, swatch, swatch);
        painter.setPen(QColor(30, 30, 30));
        const int baseline = top + (row + metrics.ascent() - metrics.descent()) / 2;
        painter.drawText(box.left() + 8 + swatch + 6, baseline, names[static_cast<qsizetype>(i)]);
        const QString& count = counts[static_cast<qsizetype>(i)];
        // Each count is placed by its own width, so that the digits line up at the right.
        painter.drawText(box.right() - 8 - metrics.horizontalAdvance(count), baseline, count);
    }
    painter.restore();
}

void PreviewCanvas::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QRect plot = plotRect();
    // Set here for a view the user has moved, which must learn the new size without being fitted
    // again.
    m_mapping.setViewport(plot.width(), plot.height());
    if (!m_userMoved)
        updateMapping();
    // No update() is needed, as Qt repaints a resized widget by itself.
    m_pointsStale = m_backgroundStale = m_ghostStale = true;
}

QPointF PreviewCanvas::positionOf(vondrel::Point point) const
{
    const vondrel::ScreenPoint screen = m_mapping.toScreen({point.x, point.y});
    return QPointF(screen.x, screen.y) + plotRect().topLeft();
}

vondrel::Point PreviewCanvas::sceneAt(QPointF point) const
{
    // Takes the plot's corner off first, the reverse of positionOf(). The result is rounded by the
    // current scale, since a pixel cannot tell finer differences.
    const QPointF local = point - plotRect().topLeft();
    const vondrel::WorldPoint world = m_mapping.toWorld({local.x(), local.y()});
    return {vondrel::roundToPixel(world.x, m_mapping.scale()),
            vondrel::roundToPixel(world.y, m_mapping.scale())};
}

double PreviewCanvas::reach(double pixels) const
{
    // Turns a distance on screen into one in the world: at scale 4, 8 pixels are 2 units.
    return pixels / m_mapping.scale();
}

vondrel::Tool PreviewCanvas::tool() const
{
    return m_tool->kind();
}

void PreviewCanvas::setTool(vondrel::Tool tool)
{
    // A new tool is made even for the same kind, so anything half done in the old one is not
    // carried over.
    m_tool = makeCanvasTool(tool);
    setCursor(tool == vondrel::Tool::select ? Qt::ArrowCursor : Qt::CrossCursor);
    update();
}

void PreviewCanvas::setShapeStarter(std::function<void(vondrel::Tool)> starter)
{
    m_shapeStarter = std::move(starter);
}

void PreviewCanvas::startShape(vondrel::Tool tool)
{
    if (m_shapeStarter)
        m_shapeStarter(tool);
}

void PreviewCanvas::setSnapCandidates(std::function<std::vector<vondrel::Point>()> candidates)
{
    m_snapCandidates = std::move(candidates);
}

void PreviewCanvas::setGridSnap(bool on, std::optional<double> step)
{
    m_gridSnap = on;
    m_gridStep = step;
    update();
}

std::optional<double> PreviewCanvas::snapStep() const
{
    if (!m_gridSnap)
        return std::nullopt;
    // Without a fixed step the grid is that of the drawn lines, so it changes as the user zooms.
    return m_gridStep ? m_gridStep : gridLineStep();
}

// Gathers the points that Ctrl can snap to. A provider that has been set replaces the background's
// objects; the drawn shape's own points are added in either case.
std::vector<vondrel::Point>
PreviewCanvas::snapCandidates(std::optional<vondrel::PointRef> moving) const
{
    std::vector<vondrel::Point> points;
    if (m_snapCandidates) {
        points = m_snapCandidates();
    } else {
        points.reserve(m_background.objects.size());
        for (const vondrel::PlacedObject& object : m_background.objects)
            points.push_back({object.x, object.y});
    }
    if (m_shape) {
        const vondrel::ShapeState& state = m_shape->state();
        // The point being moved is left out, since it would often be the nearest to itself and
        // hold the drag in place.
        for (const vondrel::PointRef& point : vondrel::pointsInOrder(state))
            if (point != moving)
                points.push_back(state.rings[point.ring][point.index]);
    }
    return points;
}

// Tries a nearby point first, then the grid, then the plain position. Ctrl with nothing in reach
// still snaps to the grid when that is on.
vondrel::Point PreviewCanvas::placeAt(QPointF at, Qt::KeyboardModifiers modifiers,
                                      std::optional<vondrel::PointRef> moving) const
{
    if (modifiers & Qt::ControlModifier) {
        const std::vector<vondrel::Point> candidates = snapCandidates(moving);
        if (const std::optional<vondrel::Point> near =
                vondrel::nearestWithin(sceneAt(at), candidates, reach(kSnapReach)))
            return *near;
    }
    if (const std::optional<double> step = snapStep())
        return vondrel::snapToGrid(sceneAt(at), *step);
    return sceneAt(at);
}

void PreviewCanvas::selectLineOf(std::size_t object)
{
    // The index may come from before a new scan, so it is checked against the present list.
    if (m_source && object < m_scan.objects.size())
        m_source->selectLine(m_scan.objects[object].line);
}

void PreviewCanvas::setPathClosed(bool closed)
{
    m_pathClosed = closed;
    update();
}

void PreviewCanvas::setGhost(std::shared_ptr<const GhostResult> ghost)
{
    m_ghost = std::move(ghost);
    // Each shape's scan has its own names, so the colours are kept per shape. binLayers() relies
    // on both lists having the same order and length.
    m_ghostColours.clear();
    if (m_ghost)
        for (const ShapeGhost& shape : m_ghost->shapes)
            m_ghostColours.push_back(faintColours(shape.scan.names));
    m_ghostStale = true;
    update();
}

void PreviewCanvas::setDocument(PlanDocument* document)
{
    m_document = document;
    connect(document, &PlanDocument::changed, this, [this] {
        // A shown shape hidden, or a hidden one shown, changes which objects the ghost shows.
        m_ghostStale = true;
        update();
    });
}

void PreviewCanvas::setBackground(vondrel::PlacementScan background)
{
    m_background = std::move(background);
    if (!m_userMoved)
        updateMapping();
    // Needed also when the user's view stays, since the new objects have to be drawn into the
    // background image.
    viewChanged();
}

void PreviewCanvas::wheelEvent(QWheelEvent* event)
{
    // 120 units are one notch of a common wheel, and finer devices send less. Two notches zoom by
    // 1.5625, half a notch by about 1.118.
    const double notches = event->angleDelta().y() / 120.0;
    // A purely sideways turn must not count as the user moving the view, or automatic fitting
    // would stop.
    if (notches == 0)
        return;
    const QPointF at = event->position() - plotRect().topLeft();
    m_mapping.zoomAt({at.x(), at.y()}, std::pow(1.25, notches));
    m_userMoved = true;
    viewChanged();
    event->accept();
}

void PreviewCanvas::edit(const std::function<void()>& command)
{
    // The view stays where the user draws, also when Place adds objects beyond it.
    m_userMoved = true;
    ErrorBox::run(this, command);
}

void PreviewCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // m_pressedAt stays for telling a click from a drag; m_lastDrag moves along as the view pans.
    m_pressedAt = m_lastDrag = event->position();
    m_dragging = false;
    m_tool->press({*this, m_shape}, *event);
}

void PreviewCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    const bool inPlot = plotRect().contains(at.toPoint());
    // Outside the plot there is no position, which the signal passes on as null.
    m_pointer = inPlot ? std::optional(sceneAt(at)) : std::nullopt;
    emit pointerMoved(m_pointer);
    if (event->buttons() & Qt::LeftButton) {
        // Once the pointer has left the slop, m_dragging stays set until the release, so coming
        // back near the press does not turn the drag into a click.
        if (!m_dragging && QLineF(at, m_pressedAt).length() <= kClickSlop)
            return;
        m_dragging = true;
        QToolTip::hideText();
        // The tool is asked first; only a drag that it does not take pans the view.
        if (m_tool->move({*this, m_shape}, *event))
            return;
        // Pans by the way since the last pan. As m_lastDrag advances only here, the first pan
        // makes up for the few pixels of slop.
        m_mapping.pan(at.x() - m_lastDrag.x(), at.y() - m_lastDrag.y());
        m_lastDrag = at;
        m_userMoved = true;
        viewChanged();
        return;
    }
    if (m_shape && m_shape->state().drawing)
        update(); // the segment that follows the pointer
    if (const std::optional<std::size_t> object = objectAt(at))
        QToolTip::showText(event->globalPosition().toPoint(), describe(*object), this);
    else
        QToolTip::hideText();
}

void PreviewCanvas::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // Without a pointer drawShape() leaves out the segment that follows it, which would otherwise
    // stay where the mouse left.
    m_pointer.reset();
    emit pointerMoved(std::nullopt);
    update();
}

void PreviewCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The release that ends a double click was the double click's, and a drag's is no click.
    const bool click = !m_afterDoubleClick && !m_dragging;
    // Cleared only after click has been worked out from them, ready for the next press.
    m_dragging = m_afterDoubleClick = false;
    m_tool->release({*this, m_shape}, *event, click);
}

void PreviewCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Qt sends press, release, double click, release; the flag keeps that last release from
    // counting as a second click.
    m_afterDoubleClick = true;
    m_tool->doubleClick({*this, m_shape}, *event);
}

void PreviewCanvas::keyPressEvent(QKeyEvent* event)
{
    const QRect plot = plotRect();
    // On a plot 600 pixels wide, one press of an arrow moves the picture by 60.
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
        // The inverse factor, so that a plus and a minus cancel out.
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
        break;
    }
    // The tool sees only keys that the view has not taken. What it leaves goes to the base class,
    // which passes it on to the parent.
    if (m_tool->key({*this, m_shape}, *event))
        return;
    QWidget::keyPressEvent(event);
}
