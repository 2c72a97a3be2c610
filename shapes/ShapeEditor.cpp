/*
 * Builds every change to a drawn shape as a ShapeEdit holding the whole state before and after
 * under a short text. The functions share no data: each reads the state it is given, works on a
 * copy and hands both to edit(), so putting the result in place is left to the caller. They rest
 * on a common layout: ring 0 is the path or the area's outline, later rings are holes, and the
 * ring being drawn is the last one. ShapeError reports what the user cannot do, the standard
 * exceptions a caller's mistake, and an empty optional that there is nothing to change.
 */
#include "shapes/ShapeEditor.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace vondrel {
namespace {

/// What the ring being drawn is, for the Undo menu and the messages.
enum class RingRole { path, outline, hole };

// Tells outline from hole by the number of rings alone, so it means something only while a ring is
// being drawn.
RingRole roleOfDrawn(const ShapeState& state)
{
    if (state.kind == ShapeKind::path)
        return RingRole::path;
    return state.rings.size() > 1 ? RingRole::hole : RingRole::outline;
}

const char* nameOf(RingRole role)
{
    switch (role) {
    case RingRole::path:
        return "path";
    case RingRole::outline:
        return "outline";
    case RingRole::hole:
        return "hole";
    }
    return "";
}

/// The window hands over only points it got from the state, so a stale one is a fault in the
/// caller, not the user's.
void check(const ShapeState& state, PointRef point)
{
    // The ring is tested first, since the second test indexes the rings with it.
    if (point.ring >= state.rings.size() || point.index >= state.rings[point.ring].size())
        throw std::out_of_range("No point " + std::to_string(point.index) + " in ring " +
                                std::to_string(point.ring));
}

// Begins from a default state, so a shape that stood before, holes included, survives only in the
// edit's `before`.
ShapeState newShape(ShapeKind kind, Point first)
{
    ShapeState state;
    state.kind = kind;
    state.rings = {{first}};
    state.drawing = true;
    state.selected = PointRef{0, 0};
    return state;
}

// Leaves `moved` empty, which keeps canMerge from joining the edit to another; movePoint fills it
// in afterwards.
ShapeEdit edit(std::string text, const ShapeState& before, ShapeState after)
{
    return {std::move(text), before, std::move(after), std::nullopt};
}

/// Appends to the last ring and selects the new point.
ShapeState appended(ShapeState state, Point point)
{
    // The state must already have a ring, as back() of an empty vector is undefined.
    Ring& ring = state.rings.back();
    ring.push_back(point);
    state.selected = PointRef{state.rings.size() - 1, ring.size() - 1};
    return state;
}

double distance(Point a, Point b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

/// The point of the segment from a to b nearest p; a itself when the segment has no length.
Point nearestOnSegment(Point a, Point b, Point p)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double squared = dx * dx + dy * dy;
    // Written as a negation so that a NaN length is caught along with zero, before the division.
    // For a (0, 0), b (10, 0) and p (13, 4), t is 130 / 100, clamped to 1, which gives b.
    if (!(squared > 0))
        return a;
    const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / squared, 0.0, 1.0);
    return {a.x + t * dx, a.y + t * dy};
}

} // namespace

// Requires the later edit to start exactly where the earlier ended, so a change made between two
// moves of one point keeps them apart.
bool canMerge(const ShapeEdit& earlier, const ShapeEdit& later)
{
    return earlier.moved && later.moved && *earlier.moved == *later.moved &&
           earlier.after == later.before;
}

// Drops the state between the two, so canMerge must have agreed first. Moves from x = 0 to 1 and
// from 1 to 2 become one from 0 to 2, and keeping `moved` lets a third join in turn.
ShapeEdit merge(const ShapeEdit& earlier, const ShapeEdit& later)
{
    return {later.text.empty() ? earlier.text : later.text, earlier.before, later.after,
            later.moved};
}

ShapeKind shapeKindOf(Tool tool)
{
    switch (tool) {
    case Tool::select:
        return ShapeKind::none;
    case Tool::path:
    case Tool::keepOff:
        return ShapeKind::path;
    case Tool::area:
    case Tool::hole:
    case Tool::keepOut:
        return ShapeKind::area;
    }
    throw std::invalid_argument("Unknown tool");
}

// True when a point placed with the tool would replace the whole shape rather than extend it. Only
// kinds are compared, so keepOff carries on a path begun with the path tool.
bool startsShape(const ShapeState& state, Tool tool)
{
    if (tool == Tool::select || tool == Tool::hole)
        return false;
    const ShapeKind kind = shapeKindOf(tool);
    if (state.kind != kind || !state.drawing)
        return true;
    // An area grows only while its outline is drawn, not while a hole is.
    return kind == ShapeKind::area && state.rings.size() != 1;
}

ShapeEdit addPoint(const ShapeState& state, Tool tool, Point point)
{
    if (tool == Tool::select)
        throw std::invalid_argument("The select tool adds no point");
    if (tool == Tool::hole) {
        if (state.kind == ShapeKind::area && state.drawing && state.rings.size() > 1)
            return edit("Add point", state, appended(state, point));
        if (state.kind == ShapeKind::area && !state.drawing) {
            // The empty ring exists only until appended() fills it on return; other functions
            // count on no ring being empty.
            ShapeState after = state;
            after.rings.push_back({});
            after.drawing = true;
            return edit("Add point", state, appended(std::move(after), point));
        }
        throw ShapeError("Draw the area's outline first");
    }
    if (startsShape(state, tool))
        return edit("Add point", state, newShape(shapeKindOf(tool), point));
    return edit("Add point", state, appended(state, point));
}

// Checks only the last ring, and counts points without comparing them, so coinciding points each
// count towards the minimum.
std::optional<ShapeEdit> finishShape(const ShapeState& state)
{
    if (!state.drawing || state.rings.empty())
        return std::nullopt;
    const RingRole role = roleOfDrawn(state);
    const std::size_t points = state.rings.back().size();
    if (role == RingRole::path && points < 2)
        throw ShapeError("A path needs at least 2 points");
    if (role == RingRole::outline && points < 3)
        throw ShapeError("An outline needs at least 3 points");
    if (role == RingRole::hole && points < 3)
        throw ShapeError("A hole needs at least 3 points");
    ShapeState after = state;
    after.drawing = false;
    return edit(std::string("Finish ") + nameOf(role), state, std::move(after));
}

std::optional<ShapeEdit> dropDrawing(const ShapeState& state)
{
    if (!state.drawing || state.rings.empty())
        return std::nullopt;
    const RingRole role = roleOfDrawn(state);
    const std::string text = std::string("Drop ") + nameOf(role);
    // A path or an outline is the only ring there is, so dropping it leaves the empty shape; a
    // hole leaves the outline and the other holes.
    if (role != RingRole::hole)
        return edit(text, state, ShapeState{});
    ShapeState after = state;
    after.rings.pop_back();
    after.drawing = false;
    // After the pop, the dropped ring's old index equals the ring count: with three rings, a
    // selection in ring 2 now meets a count of 2 and is cleared.
    if (after.selected && after.selected->ring >= after.rings.size())
        after.selected.reset();
    return edit(text, state, std::move(after));
}

// Sets `moved`, so that successive moves of the same point can be merged into one edit.
ShapeEdit movePoint(const ShapeState& state, PointRef point, Point to)
{
    check(state, point);
    ShapeState after = state;
    after.rings[point.ring][point.index] = to;
    after.selected = point;
    ShapeEdit result = edit("Move point", state, std::move(after));
    result.moved = point;
    return result;
}

// Same change as movePoint, but with `moved` cleared it stays an edit of its own.
ShapeEdit setPoint(const ShapeState& state, PointRef point, Point to)
{
    ShapeEdit result = movePoint(state, point, to);
    result.moved.reset();
    return result;
}

ShapeEdit insertPoint(const ShapeState& state, PointRef after, Point at)
{
    check(state, after);
    ShapeState next = state;
    Ring& ring = next.rings[after.ring];
    // For a ring's last point this position is end(), so the new point is appended.
    ring.insert(ring.begin() + static_cast<std::ptrdiff_t>(after.index + 1), at);
    next.selected = PointRef{after.ring, after.index + 1};
    return edit("Insert point", state, std::move(next));
}

ShapeEdit removePoint(const ShapeState& state, PointRef point)
{
    check(state, point);
    ShapeState after = state;
    Ring& ring = after.rings[point.ring];
    ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(point.index));
    const bool ringGone = ring.empty();
    if (ringGone) {
        // Holes without their outline, or a path of no point, are no shape.
        if (point.ring == 0)
            return edit("Remove point", state, ShapeState{});
        after.rings.erase(after.rings.begin() + static_cast<std::ptrdiff_t>(point.ring));
        // The erased ring was last if its index now equals the count. Left set, the flag would
        // make the ring before it count as the one being drawn; when an earlier hole goes, the
        // drawing continues.
        if (point.ring == after.rings.size()) // the last ring, perhaps the one being drawn
            after.drawing = false;
    }
    // The selection stays on the point it was on; from the removed point it goes to the one that
    // took its place, else to the one before, so that removing again goes on down the table.
    if (after.selected) {
        // With four points and 2 selected, removing 1 makes the selection 1, the same point.
        // Removing a selected 3 leaves three points, so it falls back to 2. The index cannot drop
        // below 0, because a ring left empty is handled first.
        PointRef& selected = *after.selected;
        if (selected.ring == point.ring) {
            if (ringGone)
                after.selected.reset();
            else if (selected.index > point.index ||
                     selected.index == after.rings[point.ring].size())
                --selected.index;
        } else if (selected.ring > point.ring && ringGone) {
            --selected.ring;
        }
    }
    return edit("Remove point", state, std::move(after));
}

// The new point goes halfway to the next one, or 10 to the right of a ring's last: after (0, 0)
// with (4, 2) following it lands on (2, 1), after a final (4, 2) on (14, 2). `kind` matters only
// for an empty shape, where anything but an area starts a path at the origin.
ShapeEdit addPointAfter(const ShapeState& state, std::optional<PointRef> after, ShapeKind kind)
{
    if (state.rings.empty())
        return edit("Add point", state,
                    newShape(kind == ShapeKind::area ? ShapeKind::area : ShapeKind::path, {}));
    PointRef from;
    if (after) {
        check(state, *after);
        from = *after;
    } else {
        from.ring = state.rings.size() - 1;
        // Relies on the ring holding a point, since the unsigned size would wrap below zero.
        from.index = state.rings[from.ring].size() - 1;
    }
    const Ring& ring = state.rings[from.ring];
    const Point here = ring[from.index];
    const Point at = from.index + 1 < ring.size() ? Point{(here.x + ring[from.index + 1].x) / 2,
                                                          (here.y + ring[from.index + 1].y) / 2}
                                                  : Point{here.x + 10, here.y};
    ShapeEdit result = insertPoint(state, from, at);
    result.text = "Add point";
    return result;
}

std::optional<ShapeEdit> clearShape(const ShapeState& state)
{
    if (state.rings.empty())
        return std::nullopt;
    return edit("Clear shape", state, ShapeState{});
}

ShapeEdit replaceShape(const ShapeState& state, std::vector<Ring> rings, ShapeKind kind)
{
    if (rings.empty())
        throw ShapeError("The points file holds no points");
    ShapeState after;
    // Several rings make an area even when a path is asked for, as a path has just one. The count
    // must be read before the rings are moved away.
    after.kind = rings.size() > 1 || kind == ShapeKind::area ? ShapeKind::area : ShapeKind::path;
    after.rings = std::move(rings);
    return edit("Open points", state, std::move(after));
}

std::vector<PointRef> pointsInOrder(const ShapeState& state)
{
    std::vector<PointRef> points;
    points.reserve(pointCount(state));
    for (std::size_t ring = 0; ring < state.rings.size(); ++ring)
        for (std::size_t index = 0; index < state.rings[ring].size(); ++index)
            points.push_back({ring, index});
    return points;
}

std::size_t pointCount(const ShapeState& state)
{
    std::size_t count = 0;
    for (const Ring& ring : state.rings)
        count += ring.size();
    return count;
}

std::optional<PointRef> pointNear(const ShapeState& state, Point at, double reach)
{
    std::optional<PointRef> nearest;
    // A point exactly at `reach` is not below this starting value; it is accepted only because
    // nothing has been found yet.
    double best = reach;
    for (const PointRef point : pointsInOrder(state)) {
        const double d = distance(state.rings[point.ring][point.index], at);
        // Strictly nearer, so that of points at one distance the first in the table wins.
        if (d <= reach && (!nearest || d < best)) {
            nearest = point;
            best = d;
        }
    }
    return nearest;
}

// A hit names the point its segment starts from, which is what insertPoint takes as `after`; for
// the closing segment that is the ring's last point.
std::optional<SegmentHit> segmentNear(const ShapeState& state, Point at, double reach,
                                      bool pathClosed)
{
    std::optional<SegmentHit> nearest;
    double best = reach;
    for (std::size_t r = 0; r < state.rings.size(); ++r) {
        const Ring& ring = state.rings[r];
        const bool beingDrawn = state.drawing && r + 1 == state.rings.size();
        // Four points give four segments when closed and three when open. An area's ring still
        // being drawn has no closing segment yet, while a path follows `pathClosed` whether drawn
        // or finished.
        const bool closed = state.kind == ShapeKind::path ? pathClosed : !beingDrawn;
        // Two points close on the segment they already have.
        const std::size_t segments =
            ring.size() < 2 ? 0 : ring.size() - (closed && ring.size() >= 3 ? 0 : 1);
        for (std::size_t i = 0; i < segments; ++i) {
            // The remainder brings the closing segment's end back to point 0.
            const Point on = nearestOnSegment(ring[i], ring[(i + 1) % ring.size()], at);
            const double d = distance(on, at);
            if (d <= reach && (!nearest || d < best)) {
                nearest = SegmentHit{{r, i}, on};
                best = d;
            }
        }
    }
    return nearest;
}

} // namespace vondrel
