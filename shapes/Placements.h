#pragma once
// Objects along a path and scattered over an area, each line as the row writes it.
//
// Along a path, positions are offset + k * spacing in double precision (multiplied, never summed,
// so that a long path does not drift):
// - interval D: k = 0, 1, ... while the position is at most the length L; on a closed path while
//   k * D stays below L, so that the start is not taken twice;
// - fit D: the spacing is (L - offset) / n, n = round((L - offset) / D) but at least 1, and the
//   last object stands exactly on the end; on a closed path L / round(L / D), with no object on
//   the end;
// - number N: N objects, the first at the offset and the last exactly on the end (N = 1: one at
//   the offset); on a closed path spacing L / N.
// On a closed path a position past the end goes on from the start.
//
// Angles: the base, plus the path's heading where the object stands when alongPath, plus a
// random amount in [randomMin, randomMax) when randomAngle; with either of those the written
// angle is brought into [0, 360). Per object, in this order: the name's index (when there are
// names), X's and Y's displacement (when displacing), the random angle. A scattered object's
// displacement is drawn again, up to 8 times in all, until it lands inside the area and outside
// its holes, and otherwise the object keeps its place; the minimum distance holds before the
// displacement.
//
// Errors, all before the first line: ShapeError for a path of zero length, an offset below 0 or
// past the end, an interval that is not above 0, a number below 1, a random angle whose MIN is
// above MAX, or more than kMaxShapeObjects objects; FloatingPointError "Floating point overflow"
// where a value leaves the double range on the way (the lines before it are delivered).

#include "placement/Lines.h"
#include "placement/PlacementRandom.h"
#include "shapes/Footprints.h"
#include "shapes/Geometry.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vondrel {

/// Asked now and then while a scatter is made, from any of its threads: true gives the work up
/// by throwing WorkStopped, as when a newer request has made it worthless.
using StopCheck = std::function<bool()>;
/// Thrown when a StopCheck says stop: no error, nothing to show.
struct WorkStopped {};

struct ObjectLook {
    double angle = 0.0;
    std::optional<std::pair<double, double>> randomAngle; ///< [MIN, MAX)
    std::optional<std::int32_t> displaceWidth;
};

enum class PathSpacing { interval, fit, number };

struct PathRequest {
    std::vector<Point> points;
    bool closed = false;
    PathSpacing spacing = PathSpacing::interval;
    double interval = 0.0;   ///< for interval and fit
    std::int64_t number = 0; ///< for number
    double offset = 0.0;
    bool alongPath = false;
    ObjectLook look;
};

/// The distances along the path where the objects stand, and how many there are: what the
/// request's spacing gives, checked before any line.
struct PathPositions {
    double offset = 0.0;
    double spacing = 0.0;
    std::uint64_t count = 0;
    double length = 0.0;
    bool closed = false;
    bool lastOnEnd = false; ///< the last object stands exactly on the end
    /// The distance of object k, within [0, length].
    double at(std::uint64_t k) const
    {
        if (lastOnEnd && k + 1 == count)
            return length;
        const double distance = offset + static_cast<double>(k) * spacing;
        return closed && distance >= length ? distance - length : distance;
    }
};

PathPositions planPath(const Path& path, const PathRequest& request);

/// For a shape that keeps clear of others: the names' weights, and a test of each object's place
/// (after its displacement) and its name's index in the list, false leaving the object out.
struct Admission {
    const NameTable* table = nullptr;
    std::function<bool(Point at, std::size_t name)> admit;
};

/// Returns how many objects the admission left out. An object left out still takes its draws,
/// so that the others keep their places, names and angles.
std::uint64_t placePath(const PathRequest& request, std::span<const std::string> names,
                        PlacementRandom& random, std::string_view decimalSeparator,
                        const LineSink& sink, const Admission& admission = {});

struct ScatterRequest {
    std::vector<Ring> rings; ///< the outline, then the holes
    double minDistance = 0.0;
    std::optional<std::int64_t> count; ///< this many, spread over the whole area
    ObjectLook look;
    HoleName holeName; ///< how messages name a hole; "Hole 1" and on when empty
};

/// Poisson-disc points over the area, no two closer than minDistance and little room left for
/// one more (Bridson's method, from an active point drawn at random), in the order made. With a
/// count, that many chosen at random from such a set over the whole area, or the whole set where
/// it holds fewer. Memory and time follow the area's size and the number of points, not its
/// bounding box. Raises ShapeError past kMaxShapeObjects.
std::vector<Point> scatterPoints(const Area& area, double minDistance,
                                 std::optional<std::int64_t> count, PlacementRandom& random,
                                 const StopCheck& stop = {});

/// The request's area, its minimum distance and count checked: ShapeError for an area that is
/// none, a minimum distance not above 0 or a count below 1.
Area checkedArea(const ScatterRequest& request);

/// Checks everything, makes every point and only then hands over the lines, so that an area
/// that stops at the bound writes nothing. Returns how many objects it placed: fewer than the
/// count asked for where the area holds no more.
std::uint64_t placeScatter(const ScatterRequest& request, std::span<const std::string> names,
                           PlacementRandom& random, std::string_view decimalSeparator,
                           const LineSink& sink, const StopCheck& stop = {});

/// "Only 6 of 100 objects fit.": what a scatter says when it holds fewer than asked for.
std::string shortfallMessage(std::uint64_t placed, std::uint64_t asked);

/// "12 of 100 objects were left out: they would stand too close to what is there.": what a shape
/// that keeps clear says of the objects it left out.
std::string leftOutMessage(std::uint64_t leftOut, std::uint64_t of);

/// The warning for lines made without any name: each ends in an empty name.
std::string emptyNamesMessage();

/// The message for a command that would make more objects than it may.
std::string tooManyObjectsMessage(std::string_view what, std::uint64_t count);

} // namespace vondrel
