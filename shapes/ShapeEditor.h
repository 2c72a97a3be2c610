#pragma once
// The shape drawn in the preview: one path, or one area with its holes, edited point by point.
// Edits are plain functions from one state to the next; each gives the state before and after,
// so that any undo stack takes it back by setting the state before. Refusals raise ShapeError
// with a message for the error box.
//
// Drawing: with the path tool each point goes on the path being drawn, a point when none is
// being drawn starting a new path in place of the shape; the area tool does the same for an
// area's outline; the hole tool adds to the hole being drawn, or starts one in an area whose
// outline is finished. A keep-out area is drawn as an area, a keep-off path as a path: what
// they keep clear of is the plan's business, not the drawing's. Finishing needs 2 points of a path,
// 3 of a ring; dropping takes away the ring being drawn (a hole alone, else the whole shape).
//
// A PointRef that names no point of the state raises std::out_of_range: the window passes only
// points it took from the state, so such a one is a fault of the caller, not a refusal.

#include "shapes/Geometry.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vondrel {

enum class ShapeKind { none, path, area };

/// The tool in hand in the preview: select, or what a click on the drawing adds to.
enum class Tool { select, path, area, hole, keepOut, keepOff };

/// The kind of shape a tool draws: an area for the area, hole and keep-out tools, a path for the
/// path and keep-off tools, none for select.
ShapeKind shapeKindOf(Tool tool);

/// A point of the shape: its ring (0 for the path or the outline, then the holes in order) and
/// its place in that ring.
struct PointRef {
    std::size_t ring = 0;
    std::size_t index = 0;
    friend bool operator==(const PointRef&, const PointRef&) = default;
};

struct ShapeState {
    ShapeKind kind = ShapeKind::none;
    /// A path's points are rings[0]; an area's outline is rings[0] and its holes follow.
    std::vector<Ring> rings;
    /// The last ring is still being drawn.
    bool drawing = false;
    std::optional<PointRef> selected;
    friend bool operator==(const ShapeState&, const ShapeState&) = default;
};

/// One step of the undo history.
struct ShapeEdit {
    std::string text; ///< "Add point", "Move point", ... for the Undo menu entry
    ShapeState before;
    ShapeState after;
    /// The point that a move moved: moves of the same point one after another make one step.
    std::optional<PointRef> moved;
};

/// Whether `later` may be folded into `earlier`: both move the same point.
bool canMerge(const ShapeEdit& earlier, const ShapeEdit& later);
/// earlier's state before, later's after.
ShapeEdit merge(const ShapeEdit& earlier, const ShapeEdit& later);

/// Whether a point added with `tool` starts a new shape in place of the state's, rather than
/// going on the ring being drawn or starting a hole. False for select and hole.
bool startsShape(const ShapeState& state, Tool tool);
/// Raises std::invalid_argument for the select tool, which adds no point.
ShapeEdit addPoint(const ShapeState& state, Tool tool, Point point);
/// Ends the ring being drawn; nullopt when none is.
std::optional<ShapeEdit> finishShape(const ShapeState& state);
/// Takes away the ring being drawn; nullopt when none is.
std::optional<ShapeEdit> dropDrawing(const ShapeState& state);
ShapeEdit movePoint(const ShapeState& state, PointRef point, Point to);
/// The point set to a typed value: a step of its own, never folded into the moves around it, as
/// each value typed is one thing to take back.
ShapeEdit setPoint(const ShapeState& state, PointRef point, Point to);
/// A new point after `after` in its ring, at `at`; it becomes the selected point.
ShapeEdit insertPoint(const ShapeState& state, PointRef after, Point at);
/// Removes a point, and with it a ring left empty (a hole), or the shape when none is left
/// (the outline's last point takes its holes with it). A selection on the removed point moves to
/// the point that takes its place, else to the one before it in its ring, else goes.
ShapeEdit removePoint(const ShapeState& state, PointRef point);
/// A new point after `after` (the last point when nullopt), halfway to the next point of its
/// ring, or 10 units on in X past a ring's last point; on an empty shape a path's first point
/// at (0, 0), an area's when `kind` is area. For the points table's "Add point".
ShapeEdit addPointAfter(const ShapeState& state, std::optional<PointRef> after, ShapeKind kind);
/// Takes the whole shape away; nullopt when there is none, so that no empty step is undone.
std::optional<ShapeEdit> clearShape(const ShapeState& state);
/// Rings read from a points file in place of the shape, finished: several are an area and its
/// holes, one is a shape of `kind` (a path for none). Raises ShapeError when there is no ring.
ShapeEdit replaceShape(const ShapeState& state, std::vector<Ring> rings, ShapeKind kind);

/// Every point in table order: the rings one after the other.
std::vector<PointRef> pointsInOrder(const ShapeState& state);
std::size_t pointCount(const ShapeState& state);

/// The point nearest `at` within `reach`, if any; of points at one distance the first in table
/// order.
std::optional<PointRef> pointNear(const ShapeState& state, Point at, double reach);

struct SegmentHit {
    PointRef from; ///< the segment runs from this point to the next of its ring
    Point at;      ///< the nearest point on the segment
};
/// The segment nearest `at` within `reach`: a finished ring's closing segment counts, a path's
/// closing one when pathClosed; a ring of 2 points has no closing segment besides its one. Of
/// segments at one distance the first in table order wins.
std::optional<SegmentHit> segmentNear(const ShapeState& state, Point at, double reach,
                                      bool pathClosed);

} // namespace vondrel
