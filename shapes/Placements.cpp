/*
 * Turns a path or a scatter request into placement lines, handed one by one to a sink. For a path,
 * planPath checks the request and settles offset, spacing and count; placePath then asks that plan
 * for each object's distance, finds the segment there and draws name, displacement and angle. For
 * a scatter, the points are all made first and then walked in a similar way. The draws share the
 * one random source passed in, so changing their order changes the objects that follow.
 */
#include "shapes/Placements.h"

#include "core/Conversions.h"
#include "placement/CoordinateFormat.h"
#include "placement/ObjectDraws.h"
#include "placement/PlacementLine.h"
#include "shapes/Footprints.h"
#include "shapes/LookDraw.h"

#include <cmath>

namespace vondrel {
namespace {

// The same expression as PathPositions::at uses, so that counting and placing round alike and the
// last object counted does not land past the limit.
double distanceOf(double offset, std::uint64_t k, double spacing)
{
    return offset + static_cast<double>(k) * spacing;
}

/// Draws of a scattered object's displacement before it keeps its place.
constexpr int kDisplaceTries = 8;

void checkCount(std::uint64_t count, std::string_view what)
{
    // Exactly kMaxShapeObjects still passes; one more is refused.
    if (count > kMaxShapeObjects)
        throw ShapeError(tooManyObjectsMessage(what, count));
}

/// Objects at offset + k * spacing up to the limit: the last k whose distance is at most it (or
/// below it, when the limit itself is left out), plus one.
std::uint64_t countUpTo(double offset, double spacing, double limit, bool limitIncluded)
{
    const auto fits = [&](std::uint64_t k) {
        const double at = distanceOf(offset, k, spacing);
        return limitIncluded ? at <= limit : at < limit;
    };
    // The division may round to the wrong side of a whole number, so this is only a first guess,
    // which the loops below correct with the exact test.
    const long double estimate =
        std::floor((static_cast<long double>(limit) - offset) / spacing) + 1;
    // Far past the bound the exact figure no longer matters, as planPath refuses the count anyway.
    // The cap at 1e18 keeps the cast within 64 bits and makes the message leave out the figure.
    if (estimate > static_cast<long double>(kMaxShapeObjects) + 2)
        return static_cast<std::uint64_t>(std::min(estimate, 1e18L));
    auto count = static_cast<std::uint64_t>(std::max(estimate, 0.0L));
    // Offset 0, spacing 10 and limit 100 give an estimate of 11. With the limit included, object
    // 10 at 100 fits and 11 stays; with it left out, 100 < 100 fails and the count drops to 10.
    while (count > 0 && !fits(count - 1))
        --count;
    while (fits(count))
        ++count;
    return count;
}

} // namespace

namespace {

/// 1234567 as "1,234,567", as a figure this large is easier read.
std::string grouped(std::uint64_t number)
{
    const std::string digits = std::to_string(number);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits still to come are a multiple of three: for 1234567
        // before index 1 (six left) and index 4 (three left). The test on i keeps 123456 from
        // starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += ',';
        text += digits[i];
    }
    return text;
}

/// Estimates from here on are no longer whole numbers one could trust to the last digit.
constexpr std::uint64_t kNoFigure = 1'000'000'000'000'000'000;

} // namespace

std::string tooManyObjectsMessage(std::string_view what, std::uint64_t count)
{
    const std::string most = grouped(kMaxShapeObjects);
    // One past the limit, or an estimate capped at 1e18, gets the wording without a figure.
    if (count > kMaxShapeObjects + 1 && count < kNoFigure)
        return "This " + std::string(what) + " would place about " + grouped(count) +
               " objects, more than the " + most + " one command may place";
    return "This " + std::string(what) + " would place more than " + most +
           " objects, the most one command may place";
}

PathPositions planPath(const Path& path, const PathRequest& request)
{
    PathPositions plan;
    plan.length = path.length();
    plan.closed = request.closed;
    plan.offset = request.offset;
    const long double length = plan.length;
    // Written as a negated comparison, here and in the checks below, so that a NaN is refused too:
    // it fails every comparison.
    if (!(plan.length > 0))
        throw ShapeError("The path has a length of 0");
    if (request.spacing == PathSpacing::number) {
        if (request.number < 1)
            throw ShapeError("Number of objects must be above 0");
    } else if (!(request.interval > 0)) {
        throw ShapeError("Interval must be above 0");
    }
    if (!(request.offset >= 0))
        throw ShapeError("Offset must not be below 0");
    // On a closed path the end is the start again, so an offset equal to the length is refused
    // there; on an open one it is allowed and leaves room for one object on the end.
    if (request.closed ? !(request.offset < plan.length) : !(request.offset <= plan.length))
        throw ShapeError("Offset is past the path's end");
    const long double rest = length - request.offset;

    switch (request.spacing) {
    case PathSpacing::interval:
        plan.spacing = request.interval;
        // A closed path is counted from 0, not from the offset, as the offset only shifts the
        // objects round the loop. Length 100, interval 30 and offset 50 give 4 objects, at 50, 80,
        // 10 and 40. Both offset and k * spacing stay below the length, so at() need subtract the
        // length only once.
        plan.count = request.closed ? countUpTo(0.0, plan.spacing, plan.length, false)
                                    : countUpTo(plan.offset, plan.spacing, plan.length, true);
        break;
    case PathSpacing::fit: {
        // At least one gap, since an interval more than twice the stretch would round to 0 and be
        // divided by below. A length of 100 with interval 30 gives 3 gaps of 33.33: 4 objects on
        // an open path, 3 on a closed one, where the last gap leads back to the first object.
        const long double gaps =
            std::max(1.0L, std::round((request.closed ? length : rest) / request.interval));
        // Checked before the cast below, as a tiny interval can give more gaps than 64 bits hold.
        if (gaps > static_cast<long double>(kMaxShapeObjects))
            throw ShapeError(
                tooManyObjectsMessage("path", static_cast<std::uint64_t>(std::min(gaps, 1e18L))));
        plan.spacing = storeDouble((request.closed ? length : rest) / gaps);
        plan.count = static_cast<std::uint64_t>(gaps) + (request.closed ? 0 : 1);
        // A single gap over no length leaves one object, on the end.
        if (!request.closed && rest == 0)
            plan.count = 1;
        plan.lastOnEnd = !request.closed;
        break;
    }
    case PathSpacing::number:
        plan.count = static_cast<std::uint64_t>(request.number);
        checkCount(plan.count, "path");
        // Five objects over a length of 100 stand 20 apart when closed, but 25 apart when open,
        // where they have only four gaps. A single object on an open path keeps spacing 0 and
        // stands at the offset, so lastOnEnd must stay false.
        if (request.closed) {
            plan.spacing = storeDouble(length / request.number);
        } else if (request.number > 1) {
            plan.spacing = storeDouble(rest / (request.number - 1));
            plan.lastOnEnd = true;
        }
        break;
    }
    checkCount(plan.count, "path");
    return plan;
}

std::uint64_t placePath(const PathRequest& request, std::span<const std::string> names,
                        PlacementRandom& random, std::string_view decimalSeparator,
                        const LineSink& sink, const Admission& admission)
{
    if (request.points.size() < 2)
        throw ShapeError("A path needs at least 2 points");
    const Path path(request.points, request.closed);
    const LookDraw look(request.look);
    // The plan is made before the loop, so a request it refuses has sent nothing to the sink.
    const PathPositions plan = planPath(path, request);

    PlacementLineWriter writer(request.look.angle, decimalSeparator);
    WeightedNameDraw nameDraw(names, admission.table ? *admission.table : NameTable{});
    const auto& segments = path.segments();
    std::size_t segment = 0;
    // Without a random turn the angle changes only from one segment to the next: the writer
    // keeps it, written once, as the row's does.
    const bool anglePerSegment = request.alongPath && !request.look.randomAngle;
    const bool anglePerObject = request.alongPath && request.look.randomAngle;
    // One past the last index matches no segment, so the first object is sure to set the angle.
    std::size_t angleSegment = segments.size();
    std::uint64_t leftOut = 0;
    for (std::uint64_t k = 0; k < plan.count; ++k) {
        const double distance = plan.at(k);
        if (distance < segments[segment].startDistance)
            segment = 0; // a closed path came round to its start
        // The search goes on from the segment of the object before instead of from the first one,
        // which is why the step back above has to reset it.
        segment = path.segmentFrom(segment, distance);
        const Path::Segment& on = segments[segment];
        const std::size_t nameIndex = names.empty() ? 0 : nameDraw.nextIndex(random);
        const std::string_view name = names.empty() ? std::string_view() : names[nameIndex];
        // The end exactly, which start + 1 × (end − start) need not give.
        const Point onPath = plan.lastOnEnd && k + 1 == plan.count ? segments.back().end
                                                                   : Path::pointOn(on, distance);
        const Point at = look.displace(onPath, random);
        // An object left out still takes its draws, so that the others keep their places, names
        // and angles.
        const bool admitted = !admission.admit || admission.admit(at, nameIndex);
        leftOut += admitted ? 0 : 1;
        if (anglePerSegment) {
            // Done for an object left out as well, so that a later one admitted on the same
            // segment finds the writer's angle already set.
            if (segment != angleSegment) {
                writer.setAngle(look.angle(on.heading, random));
                angleSegment = segment;
            }
            if (admitted)
                sink(writer.line(at.x, at.y, name));
        } else if (anglePerObject || request.look.randomAngle) {
            // With a random angle but no turning along the path, the heading is left out and the
            // angle is still drawn for each object.
            const std::optional<double> heading =
                anglePerObject ? std::optional<double>(on.heading) : std::nullopt;
            const double angle = look.angle(heading, random);
            if (admitted)
                sink(writer.line(at.x, at.y, angle, name));
        } else if (admitted) {
            sink(writer.line(at.x, at.y, name));
        }
    }
    return leftOut;
}

std::string shortfallMessage(std::uint64_t placed, std::uint64_t asked)
{
    return "Only " + std::to_string(placed) + " of " + std::to_string(asked) + " objects fit.";
}

std::string leftOutMessage(std::uint64_t leftOut, std::uint64_t of)
{
    return std::to_string(leftOut) + " of " + std::to_string(of) +
           " objects were left out: they would stand too close to what is there.";
}

std::string emptyNamesMessage()
{
    return "The objects list is empty: every line ends in an empty name.";
}

Area checkedArea(const ScatterRequest& request)
{
    Area area(request.rings, request.holeName);
    if (!(request.minDistance > 0))
        throw ShapeError("Minimum distance must be above 0");
    // A count that is not given passes; placeScatter then asks for as many points as the area
    // takes.
    if (request.count && *request.count < 1)
        throw ShapeError("Number of objects must be above 0");
    return area;
}

std::uint64_t placeScatter(const ScatterRequest& request, std::span<const std::string> names,
                           PlacementRandom& random, std::string_view decimalSeparator,
                           const LineSink& sink, const StopCheck& stop)
{
    const Area area = checkedArea(request);
    const LookDraw look(request.look);
    const std::vector<Point> points =
        scatterPoints(area, request.minDistance, request.count, random, stop);

    PlacementLineWriter writer(request.look.angle, decimalSeparator);
    NameDraw nameDraw(names);
    for (const Point& point : points) {
        const std::string_view name = nameDraw.next(random);
        // Displaced, an object stays inside the area and outside its holes: the displacement is
        // drawn again a few times, then the object keeps its place.
        Point at = point;
        // Each try starts from the original point, not from the last one refused, so the
        // displacements never add up. Without a displacement width the loop does not run and draws
        // nothing. After eight misses the point stays as it was.
        for (int tries = 0; request.look.displaceWidth && tries < kDisplaceTries; ++tries) {
            const Point moved = look.displace(point, random);
            if (area.contains(moved)) {
                at = moved;
                break;
            }
        }
        sink(writer.line(at.x, at.y, look.angle(std::nullopt, random), name));
    }
    // May be below the count asked for; the caller compares the two to tell of a shortfall.
    return points.size();
}

} // namespace vondrel
