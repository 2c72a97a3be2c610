/*
 * Draws the plan's shapes and the footprint circles of the objects placed onto a painter the
 * caller supplies. Both functions turn world coordinates into pixels through the ViewMapping and
 * then shift them by the plot's corner. They skip hidden shapes, and put the painter's state back
 * after drawing.
 */
#include "ui/preview/PlanPainter.h"

#include "core/Conversions.h"
#include "ui/Utf8.h"
#include "ui/preview/GhostWorker.h"

#include <QLocale>

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <cmath>

namespace {

const QColor kOutline(70, 100, 170);
const QColor kKeepOut(200, 40, 40);

QPointF onCanvas(const vondrel::ViewMapping& mapping, QPointF origin, vondrel::Point point)
{
    const vondrel::ScreenPoint screen = mapping.toScreen({point.x, point.y});
    return QPointF(screen.x, screen.y) + origin;
}

QPainterPath pathOf(const vondrel::Ring& ring, bool closed, const vondrel::ViewMapping& mapping,
                    QPointF origin)
{
    QPainterPath path;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const QPointF at = onCanvas(mapping, origin, ring[i]);
        if (i == 0)
            path.moveTo(at);
        else
            path.lineTo(at);
    }
    // Two points enclose nothing, so a ring is closed only from three on.
    if (closed && ring.size() > 2)
        path.closeSubpath();
    return path;
}

bool closedPath(const vondrel::EditedShape& shape)
{
    // The presence of the entry decides, whatever its text.
    return shape.settings.contains("closed");
}

} // namespace

void paintPlanShapes(QPainter& painter, const vondrel::EditedPlan& plan,
                     std::optional<std::size_t> editing, bool editingPathClosed,
                     const vondrel::ViewMapping& mapping, QPointF origin)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QBrush hatch(kKeepOut, Qt::BDiagPattern);
    for (std::size_t k = 0; k < plan.shapes.size(); ++k) {
        const vondrel::EditedShape& shape = plan.shapes[k];
        if (shape.hidden || shape.geometry.rings.empty())
            continue;
        const vondrel::ShapeState& geometry = shape.geometry;
        const bool area = geometry.kind == vondrel::ShapeKind::area;
        // The shape being edited takes the caller's flag instead of its stored setting. With no
        // shape being edited, `editing` is empty and equals no k.
        const bool pathClosed = k == editing ? editingPathClosed : closedPath(shape);
        if (shape.kind == vondrel::PlanShapeKind::keepOutArea) {
            QPainterPath zone;
            // With odd-even filling an inner ring becomes a hole: a point inside both the outer
            // and the inner ring counts as enclosed twice, which is even, and stays clear.
            zone.setFillRule(Qt::OddEvenFill);
            for (const vondrel::Ring& ring : geometry.rings)
                if (ring.size() > 2)
                    zone.addPath(pathOf(ring, true, mapping, origin));
            painter.fillPath(zone, hatch);
        } else if (shape.kind == vondrel::PlanShapeKind::keepOutPath) {
            const vondrel::RealResult width =
                vondrel::parseReal(shape.width, toUtf8(QLocale::system().decimalPoint()));
            // A width that does not parse, as while it is being typed, counts as 0 and still shows
            // as the thinnest band.
            const double pixels = width.status == vondrel::RealStatus::ok && width.value > 0
                                      ? width.value * mapping.scale()
                                      : 0;
            QPainterPathStroker band;
            // Held between 2 and 100000 pixels: a width of 6 at scale 0.2 comes to 1.2 and is
            // drawn as 2, so a road stays visible when zoomed far out.
            band.setWidth(std::max(2.0, std::min(pixels, 1e5)));
            band.setCapStyle(Qt::RoundCap);
            band.setJoinStyle(Qt::RoundJoin);
            const QPainterPath road =
                band.createStroke(pathOf(geometry.rings.front(), pathClosed, mapping, origin));
            painter.fillPath(road, hatch);
            painter.setPen(QPen(kKeepOut, 1));
            painter.setBrush(Qt::NoBrush);
            // simplified() joins the overlapping parts of the stroke, so no lines cross inside the
            // band at bends.
            painter.drawPath(road.simplified());
        }
        // The shape being edited gets its keep-out hatching above, but no outline here.
        if (k == editing)
            continue;
        const QColor ink = vondrel::keepsOut(shape.kind) ? kKeepOut : kOutline;
        for (std::size_t r = 0; r < geometry.rings.size(); ++r) {
            // The first ring is solid and any further ones dashed, which tells holes from the
            // outer edge.
            painter.setPen(QPen(ink, 1.5, r == 0 ? Qt::SolidLine : Qt::DashLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(pathOf(geometry.rings[r], area || pathClosed, mapping, origin));
        }
    }
    painter.restore();
}

void paintFootprints(QPainter& painter, const GhostResult& ghosts, const vondrel::EditedPlan& plan,
                     const vondrel::ViewMapping& mapping, const QRect& plot)
{
    const vondrel::WorldRect seen = mapping.visible();
    const double scale = mapping.scale();
    std::vector<std::pair<QPointF, double>> circles;
    // Bounded by both lists, because the ghosts may answer an earlier plan with more or fewer
    // shapes.
    for (std::size_t k = 0; k < ghosts.shapes.size() && k < plan.shapes.size(); ++k) {
        if (plan.shapes[k].hidden)
            continue;
        const ShapeGhost& ghost = ghosts.shapes[k];
        for (const vondrel::PlacedObject& object : ghost.scan.objects) {
            const double footprint = ghost.footprints[object.name];
            const double radius = footprint * scale;
            // Written as a negated >= so that a radius that is not a number is skipped too. The
            // other tests drop circles wholly outside the view: with minX 100, one at x 95 with
            // footprint 3 reaches 98 and is left out.
            if (!(radius >= kLeastFootprintPixels) || object.x + footprint < seen.minX ||
                object.x - footprint > seen.maxX || object.y + footprint < seen.minY ||
                object.y - footprint > seen.maxY)
                continue;
            // Reached by the first circle beyond the limit; exactly kMostFootprints are still
            // drawn. Circles are gathered before any painting, so returning here leaves the
            // painter untouched.
            if (circles.size() == kMostFootprints)
                return; // too many to tell apart: none rather than some
            const vondrel::ScreenPoint at = mapping.toScreen({object.x, object.y});
            circles.emplace_back(QPointF(at.x, at.y) + plot.topLeft(), radius);
        }
    }
    painter.save();
    painter.setClipRect(plot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(60, 60, 60, 110), 1));
    painter.setBrush(Qt::NoBrush);
    for (const auto& [centre, radius] : circles)
        painter.drawEllipse(centre, radius, radius);
    painter.restore();
}
