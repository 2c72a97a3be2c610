#pragma once
// What the preview draws of a plan besides the shape being edited: the other shapes' outlines,
// the keep-out zones hatched (an area over its outline less its holes, a path over its width), and
// the room each object of the ghost keeps, as a circle, where it is large enough to see.

#include "plan/PlanEditing.h"
#include "preview/ViewMapping.h"

#include <QPointF>
#include <QRect>

#include <optional>

class QPainter;
struct GhostResult;

/// Outlines of every shown shape but `editing` (drawn with its handles elsewhere), and the hatch of
/// every shown keep-out shape, `editing`'s too. `origin` is the plot's top left on the canvas.
void paintPlanShapes(QPainter& painter, const vondrel::EditedPlan& plan,
                     std::optional<std::size_t> editing, bool editingPathClosed,
                     const vondrel::ViewMapping& mapping, QPointF origin);

/// Circles of each shown shape's objects' footprints, when a footprint of the median size is at
/// least a few pixels across and not too many objects are in view to tell apart.
void paintFootprints(QPainter& painter, const GhostResult& ghosts, const vondrel::EditedPlan& plan,
                     const vondrel::ViewMapping& mapping, const QRect& plot);

/// Whether circles of this radius in pixels are worth drawing.
inline constexpr double kLeastFootprintPixels = 3.0;
/// At most this many circles are drawn: more would be a grey smear, and slow.
inline constexpr std::size_t kMostFootprints = 20'000;
