#pragma once
// Plain geometry for the placements along a path and over an area. X is the distance axis and Y
// the side axis; headings are in degrees, counter-clockwise from the distance axis toward the
// side axis, in [0, 360).
//
// Lengths are worked at extended precision and stored as doubles; a heading comes from the x87
// arctangent that the long double library uses on every platform the core builds for, so that the
// same points give the same bytes everywhere.

#include "core/Errors.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vondrel {

/// Points, rings or settings that no shape can be made of.
class ShapeError : public CommandError {
public:
    using CommandError::CommandError;
};

struct Point {
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const Point&, const Point&) = default;
};

using Ring = std::vector<Point>;

/// A path through points in order, optionally back to the first. Zero-length segments are left
/// out; a path without any other has a length of 0.
class Path {
public:
    Path(const std::vector<Point>& points, bool closed);

    double length() const { return m_length; }
    /// The point at a distance from the start, on the segment that distance falls on: a corner
    /// belongs to the segment that starts there. Distances outside [0, length] take the first or
    /// last segment.
    Point pointAt(double distance) const;
    /// The heading of the segment pointAt uses.
    double headingAt(double distance) const;

    struct Segment {
        Point start;
        Point end;
        double startDistance;
        double length;
        double heading;
    };
    const std::vector<Segment>& segments() const { return m_segments; }
    /// The segment for a distance, found from a segment at or before it: walking forward costs
    /// nothing for distances that grow.
    std::size_t segmentFrom(std::size_t hint, double distance) const
    {
        while (hint + 1 < m_segments.size() && m_segments[hint + 1].startDistance <= distance)
            ++hint;
        return hint;
    }
    static Point pointOn(const Segment& segment, double distance)
    {
        const double t = (distance - segment.startDistance) / segment.length;
        return {segment.start.x + t * (segment.end.x - segment.start.x),
                segment.start.y + t * (segment.end.y - segment.start.y)};
    }

private:
    std::vector<Segment> m_segments;
    double m_length = 0.0;
};

/// The heading of a step, in [0, 360).
double headingOf(double dx, double dy);

/// How messages name the hole at an index of an area's rings.
using HoleName = std::function<std::string(std::size_t ring)>;

/// An area: the first ring is the outline, every further ring a hole in it.
class Area {
public:
    /// Raises ShapeError when a ring has fewer than 3 points, crosses itself, or the area's size
    /// is 0 ("The area has no size" for an outline whose points lie on one line), or a hole is not
    /// inside the outline. holeName names the hole of a ring's index in messages ("Hole 1" for
    /// index 1 when empty), as the rings' source counts them.
    explicit Area(std::vector<Ring> rings, const HoleName& holeName = {});

    /// Inside or on the outline, and not strictly inside a hole (a hole's edge belongs to the
    /// area).
    bool contains(Point p) const;
    /// The outline's size less the holes'.
    double size() const { return m_size; }
    const std::vector<Ring>& rings() const { return m_rings; }
    double minX() const { return m_minX; }
    double minY() const { return m_minY; }
    double maxX() const { return m_maxX; }
    double maxY() const { return m_maxY; }

private:
    std::vector<Ring> m_rings;
    double m_size = 0.0;
    double m_minX = 0.0, m_minY = 0.0, m_maxX = 0.0, m_maxY = 0.0;
};

/// Where a point lies against a ring.
enum class RingSide { outside, onEdge, inside };
RingSide sideOfRing(const Ring& ring, Point p);

/// The size of the ring's enclosed area, whatever its direction.
double ringSize(const Ring& ring);

/// The first point whose step from the one before it (from the last, for the first of a closed
/// ring) leaves the double range, or at which the length walked so far does: where a path's
/// length or a ring's edges overflow.
std::optional<std::size_t> overflowingStep(const Ring& ring, bool closed);

/// True when two edges of the ring that are not neighbours meet, or neighbours overlap.
bool crossesItself(const Ring& ring);

/// True when every point of the ring lies on one line.
bool onOneLine(const Ring& ring);

/// True when the hole lies within the outline: no point of it outside, no edge of it crossing
/// the outline's (its edges may touch the outline).
bool holeInside(const Ring& outline, const Ring& hole);

} // namespace vondrel
