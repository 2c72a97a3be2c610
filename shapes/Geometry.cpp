/*
 * Measures headings, paths and rings, and checks that an outline with holes forms a usable area. A
 * path is stored as segments with their start distances, so a position or heading along it is
 * found by binary search. The ring tests rest on the sign of one cross product, computed in long
 * double: it tells on which side of a line a point lies, and from that whether edges meet and
 * whether a point is inside. The area's constructor applies these tests in turn and throws on the
 * first failure, so its point test can rely on checked rings.
 */
#include "shapes/Geometry.h"

#include "core/Conversions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace vondrel {
namespace {

// Twice the signed area of the triangle o, a, b: positive when b lies to the left of the line from
// o to a, 0 when the three are in line. (0,0), (1,0), (0,1) gives 1. The operands are widened
// before subtracting, so the differences are not first rounded to double.
long double cross(Point o, Point a, Point b)
{
    return (static_cast<long double>(a.x) - o.x) * (static_cast<long double>(b.y) - o.y) -
           (static_cast<long double>(a.y) - o.y) * (static_cast<long double>(b.x) - o.x);
}

// Reduced to -1, 0 or 1, so that multiplying two signs cannot overflow or underflow as multiplying
// two cross products could.
int signOf(long double value)
{
    return (value > 0) - (value < 0);
}

/// p lies on the segment a-b, ends included; p is known to be on the line through them.
bool withinBox(Point a, Point b, Point p)
{
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

// Touching counts as meeting here, unlike in segmentsCross.
bool segmentsMeet(Point a, Point b, Point c, Point d)
{
    const int d1 = signOf(cross(c, d, a));
    const int d2 = signOf(cross(c, d, b));
    const int d3 = signOf(cross(a, b, c));
    const int d4 = signOf(cross(a, b, d));
    if (d1 * d2 < 0 && d3 * d4 < 0)
        return true;
    // A zero only says that an end lies on the other segment's line; the box decides whether it
    // lies on the segment. (0,0)-(1,0) and (2,0)-(3,0) give four zeros and still do not meet.
    return (d1 == 0 && withinBox(c, d, a)) || (d2 == 0 && withinBox(c, d, b)) ||
           (d3 == 0 && withinBox(a, b, c)) || (d4 == 0 && withinBox(a, b, d));
}

/// The segments cross at a point inside both: touching at an end or running along each other is
/// no crossing.
bool segmentsCross(Point a, Point b, Point c, Point d)
{
    return signOf(cross(c, d, a)) * signOf(cross(c, d, b)) < 0 &&
           signOf(cross(a, b, c)) * signOf(cross(a, b, d)) < 0;
}

/// The ring without repeated neighbours (the last point repeating the first included), which
/// add zero-length edges that would otherwise count as meeting their neighbours.
Ring withoutRepeats(const Ring& ring)
{
    Ring result;
    for (const Point& p : ring)
        if (result.empty() || !(result.back() == p))
            result.push_back(p);
    while (result.size() > 1 && result.back() == result.front())
        result.pop_back();
    return result;
}

} // namespace

// Degrees counter-clockwise from +X, from 0 up to but not including 360: (0, -1) gives -90 and so
// 270.
double headingOf(double dx, double dy)
{
    constexpr long double kDegreesPerRadian = 57.295779513082320876798154814105170L;
    long double degrees =
        std::atan2(static_cast<long double>(dy), static_cast<long double>(dx)) * kDegreesPerRadian;
    if (degrees < 0)
        degrees += 360;
    const auto heading = static_cast<double>(degrees);
    // A tiny negative angle plus 360 can round to exactly 360 as a double, which would leave the
    // range.
    return heading >= 360.0 ? 0.0 : heading;
}

Path::Path(const std::vector<Point>& points, bool closed)
{
    const std::size_t count = points.size();
    // A closed path has one edge per point, an open one has one fewer. The count is unsigned, so
    // no points must be handled apart or the subtraction would wrap.
    const std::size_t edges = closed && count > 1 ? count : (count > 0 ? count - 1 : 0);
    long double at = 0;
    for (std::size_t i = 0; i < edges; ++i) {
        const Point start = points[i];
        const Point end = points[(i + 1) % count];
        const double dx = end.x - start.x;
        const double dy = end.y - start.y;
        const double length = storeDouble(
            std::sqrt(static_cast<long double>(dx) * dx + static_cast<long double>(dy) * dy));
        // A repeated point has no direction, so it adds no segment.
        if (length == 0.0)
            continue;
        m_segments.push_back({start, end, static_cast<double>(at), length, headingOf(dx, dy)});
        at += length;
    }
    m_length = storeDouble(at);
}

Point Path::pointAt(double distance) const
{
    if (m_segments.empty())
        return {};
    // The search starts at the second segment, so there is always one to step back to: a distance
    // below 0 takes the first segment and one past the end takes the last.
    const auto after = std::upper_bound(
        m_segments.begin() + 1, m_segments.end(), distance,
        [](double d, const Segment& segment) { return d < segment.startDistance; });
    return pointOn(*(after - 1), distance);
}

double Path::headingAt(double distance) const
{
    if (m_segments.empty())
        return 0.0;
    // At a corner the heading is that of the segment starting there: with starts 0 and 10,
    // distance 10 takes the second.
    const auto after = std::upper_bound(
        m_segments.begin() + 1, m_segments.end(), distance,
        [](double d, const Segment& segment) { return d < segment.startDistance; });
    return (after - 1)->heading;
}

// Counts edge crossings of a ray from p, where an odd number means inside. Points on an edge are
// reported first, since the count would put them on either side.
RingSide sideOfRing(const Ring& ring, Point p)
{
    bool inside = false;
    const std::size_t n = ring.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const Point a = ring[j];
        const Point b = ring[i];
        if (cross(a, b, p) == 0 && withinBox(a, b, p))
            return RingSide::onEdge;
        // Crossings of a ray toward +X, each edge holding its lower end and not its upper.
        if ((a.y > p.y) != (b.y > p.y)) {
            // The ray meets the edge when p is left of a rising edge or right of a falling one.
            // For p (1,1) and the edge (4,0) to (4,4) the product is 12 and the edge rises, so it
            // counts.
            const long double side = cross(a, b, p);
            if ((side > 0) == (b.y > a.y))
                inside = !inside;
        }
    }
    return inside ? RingSide::inside : RingSide::outside;
}

// The absolute value makes the winding direction irrelevant. Loops wound opposite ways would
// cancel, which is why the area refuses a ring that crosses itself before measuring it.
double ringSize(const Ring& ring)
{
    long double twice = 0;
    const std::size_t n = ring.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++)
        twice += static_cast<long double>(ring[j].x) * ring[i].y -
                 static_cast<long double>(ring[i].x) * ring[j].y;
    return storeDouble(std::fabs(twice) / 2);
}

bool crossesItself(const Ring& ring)
{
    const Ring clean = withoutRepeats(ring);
    const std::size_t n = clean.size();
    if (n < 3)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        const Point a = clean[i];
        const Point b = clean[(i + 1) % n];
        for (std::size_t k = i + 1; k < n; ++k) {
            const Point c = clean[k];
            const Point d = clean[(k + 1) % n];
            const bool next = k == i + 1;
            const bool wraps = i == 0 && k == n - 1;
            if (next || wraps) {
                // Neighbours share one end; they cross only when they fold back over each other.
                const Point shared = next ? b : a;
                const Point far1 = next ? a : b;
                const Point far2 = next ? d : c;
                // With shared (4,0), one far end (0,0) and the other (2,0), the second edge runs
                // back over the first.
                if (cross(shared, far1, far2) == 0 &&
                    (withinBox(shared, far1, far2) || withinBox(shared, far2, far1)))
                    return true;
                continue;
            }
            if (segmentsMeet(a, b, c, d))
                return true;
        }
    }
    return false;
}

bool onOneLine(const Ring& ring)
{
    // Repeats must go first: two equal leading points would make every product 0 and any ring look
    // flat.
    const Ring clean = withoutRepeats(ring);
    for (std::size_t i = 2; i < clean.size(); ++i)
        if (cross(clean[0], clean[1], clean[i]) != 0)
            return false;
    return true;
}

bool holeInside(const Ring& outline, const Ring& hole)
{
    const std::size_t n = hole.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Point a = hole[i];
        const Point b = hole[(i + 1) % n];
        // A point and the middle of each edge: an edge between two points on the outline may
        // still run outside it.
        const Point middle{a.x / 2 + b.x / 2, a.y / 2 + b.y / 2};
        if (sideOfRing(outline, a) == RingSide::outside ||
            sideOfRing(outline, middle) == RingSide::outside)
            return false;
        // Both ends and the middle can be inside while the edge still passes through a notch of
        // the outline. Only true crossings count, so a hole may touch the outline.
        for (std::size_t j = 0, m = outline.size(); j < m; ++j)
            if (segmentsCross(a, b, outline[j], outline[(j + 1) % m]))
                return false;
    }
    return true;
}

// Gives the index of the point at which a step or the length walked so far exceeds the largest
// double, or nothing. For three closed points the last step arrives back at index 0.
std::optional<std::size_t> overflowingStep(const Ring& ring, bool closed)
{
    constexpr long double kLargest = std::numeric_limits<double>::max();
    long double walked = 0;
    // In the order a path walks them: the closing step, from the last point to the first, last.
    for (std::size_t k = 1; k < ring.size() + (closed ? 1 : 0); ++k) {
        const std::size_t i = k % ring.size();
        const Point& from = ring[k - 1];
        const long double dx = static_cast<long double>(ring[i].x) - from.x;
        const long double dy = static_cast<long double>(ring[i].y) - from.y;
        walked += std::sqrt(dx * dx + dy * dy);
        if (std::fabs(dx) > kLargest || std::fabs(dy) > kLargest || walked > kLargest)
            return i;
    }
    return std::nullopt;
}

Area::Area(std::vector<Ring> rings, const HoleName& holeName) : m_rings(std::move(rings))
{
    if (m_rings.empty() || m_rings.front().size() < 3)
        throw ShapeError("An area needs at least 3 points");
    long double size = 0;
    for (std::size_t i = 0; i < m_rings.size(); ++i) {
        const Ring& ring = m_rings[i];
        const std::string which = i == 0     ? std::string("The area's outline")
                                  : holeName ? holeName(i)
                                             : "Hole " + std::to_string(i);
        if (ring.size() < 3)
            throw ShapeError(which + " has fewer than 3 points");
        // Points on one line fold back over themselves, but what is wrong is the size.
        if (i == 0 && onOneLine(ring))
            throw ShapeError("The area has no size");
        if (crossesItself(ring))
            throw ShapeError(which + " crosses itself");
        if (i > 0 && !holeInside(m_rings.front(), ring))
            throw ShapeError(which + " is not inside the area");
        // Holes are taken off the outline: 10 by 10 with a 2 by 2 hole leaves 96.
        size += i == 0 ? ringSize(ring) : -static_cast<long double>(ringSize(ring));
    }
    if (!(size > 0))
        throw ShapeError("The area has a size of 0");
    m_size = storeDouble(size);
    // The outline alone bounds the area, as the holes were found to lie within it.
    const Ring& outline = m_rings.front();
    m_minX = m_maxX = outline.front().x;
    m_minY = m_maxY = outline.front().y;
    for (const Point& p : outline) {
        m_minX = std::min(m_minX, p.x);
        m_maxX = std::max(m_maxX, p.x);
        m_minY = std::min(m_minY, p.y);
        m_maxY = std::max(m_maxY, p.y);
    }
}

// The box rejects distant points before any edge is walked. Points on the outline or on a hole's
// edge belong to the area.
bool Area::contains(Point p) const
{
    if (p.x < m_minX || p.x > m_maxX || p.y < m_minY || p.y > m_maxY)
        return false;
    if (sideOfRing(m_rings.front(), p) == RingSide::outside)
        return false;
    for (std::size_t i = 1; i < m_rings.size(); ++i)
        if (sideOfRing(m_rings[i], p) == RingSide::inside)
            return false;
    return true;
}

} // namespace vondrel
