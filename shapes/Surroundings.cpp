#include "shapes/Surroundings.h"

#include "placement/PlacementLine.h"
#include "shapes/Headings.h"
#include "shapes/LookDraw.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vondrel {

void Surroundings::addSceneObject(Point at, std::optional<double> footprint)
{
    if (footprint) {
        m_sized.addObject(at, *footprint);
    } else {
        m_unsized.addObject(at, 0.0);
        ++m_unsizedCount;
    }
}

namespace {

/// The most objects a scatter with a count may make before it chooses among them.
constexpr std::uint64_t kMostBeforeChoosing = 4 * kMaxShapeObjects;
/// Tries to find a first object at random before the area is searched spot by spot.
constexpr int kFirstObjectTries = 1000;
/// Draws of a displacement before the object keeps its place.
constexpr int kDisplaceTries = 8;
/// A count is chosen from a set of about this many times as many objects, where the area holds
/// more: enough that the chosen ones spread as the whole set does, few enough to be quick.
constexpr long double kPoolPerObject = 2;
/// Objects per footprint's diameter squared that a set of the smallest footprint holds, to size
/// a count's set; a wrong guess costs time, never objects.
constexpr long double kObjectsPerSquare = 0.59L;
/// The most spots tried across an area for parts its growth did not reach.
constexpr long double kMostSpots = 16'000'000;
/// Visits between two questions whether to stop.
constexpr std::uint32_t kVisitsBetweenStopChecks = 4096;

/// The footprint of each name of the list, by its index; ShapeError for one below 0 or not finite.
std::vector<double> footprintsOf(std::span<const std::string> names, const NameTable& table,
                                 double fallback)
{
    std::vector<double> footprints;
    footprints.reserve(names.size());
    for (const std::string& name : names) {
        const double footprint = footprintOf(table, name, fallback);
        if (!(footprint >= 0) || !std::isfinite(footprint))
            throw ShapeError("The footprint of '" + name + "' must be a number not below 0");
        footprints.push_back(footprint);
    }
    return footprints;
}

struct Grown {
    Point at;
    std::uint32_t name;
};

/// Names drawn by weight among a part of the list, as indices into the whole list.
class PartDraw {
public:
    PartDraw(std::span<const std::string> names, const NameTable& table,
             std::vector<std::uint32_t> part)
        : m_part(std::move(part))
    {
        for (const std::uint32_t index : m_part)
            m_names.push_back(names[index]);
        m_draw.emplace(m_names, table);
    }
    std::uint32_t next(PlacementRandom& random) { return m_part[m_draw->nextIndex(random)]; }
    /// One of the part, all of which have the same footprint.
    std::uint32_t first() const { return m_part.front(); }

private:
    std::vector<std::uint32_t> m_part;
    std::vector<std::string> m_names;
    std::optional<WeightedNameDraw> m_draw;
};

/// A Poisson-disc set of varying radii over the area, grown by Bridson's method from an active
/// object drawn at random, each candidate with a name drawn first and a place tried for its
/// footprint.
class VaryingGrowth {
public:
    /// scale: how much further apart than their footprints the objects of the set keep from
    /// each other, for a count far below what the area holds.
    VaryingGrowth(const Area& area, const Surroundings& surroundings,
                  const std::vector<double>& footprints, double unsized, double minStep,
                  double scale, std::uint64_t most, const StopCheck& stop)
        : m_area(area), m_surroundings(surroundings), m_footprints(footprints), m_unsized(unsized),
          m_minStep(minStep * scale), m_most(most), m_stop(stop)
    {
        for (const double footprint : footprints)
            m_spaced.push_back(footprint * scale);
        m_own.expect({area.minX(), area.minY(), area.maxX(), area.maxY()});
    }

    std::vector<Grown>& objects() { return m_objects; }

    bool fits(Point p, std::uint32_t name) const
    {
        return p.x >= m_area.minX() && p.x <= m_area.maxX() && p.y >= m_area.minY() &&
               p.y <= m_area.maxY() && m_own.clearOfObjects(p, m_spaced[name]) &&
               m_surroundings.clear(p, m_footprints[name], m_unsized) && m_area.contains(p);
    }

    bool tryAt(Point p, std::uint32_t name)
    {
        if (!fits(p, name))
            return false;
        if (m_objects.size() == m_most)
            throw ShapeError(tooManyObjectsMessage("area", kMaxShapeObjects + 1));
        m_active.push_back(static_cast<std::uint32_t>(m_objects.size()));
        m_objects.push_back({p, name});
        m_own.addObject(p, m_spaced[name]);
        return true;
    }

    void activateAll()
    {
        m_active.resize(m_objects.size());
        for (std::size_t k = 0; k < m_objects.size(); ++k)
            m_active[k] = static_cast<std::uint32_t>(k);
    }

    /// Grows from the active objects until none is left.
    template <typename Draw> void grow(Draw& draw, PlacementRandom& random)
    {
        std::uint32_t visits = 0;
        while (!m_active.empty()) {
            if (m_stop && ++visits % kVisitsBetweenStopChecks == 0 && m_stop())
                throw WorkStopped{};
            const Grown from = m_objects[takeAtRandom(m_active, random)];
            const std::uint32_t heading = random.nextIndex(kHeadings);
            for (std::uint32_t tries = 0; tries < kHeadingTries; ++tries) {
                const std::uint32_t name = draw.next(random);
                // Just outside the sum: a candidate's distance must not round below it.
                const double reach =
                    std::max(m_spaced[from.name] + m_spaced[name], m_minStep) * (1 + 0x1p-20);
                const Point unit =
                    kHeadingTable.unit[(heading + tries * kHeadingsPerTry) % kHeadings];
                const double distance = reach * (1 + random.nextUnit());
                tryAt({from.at.x + unit.x * distance, from.at.y + unit.y * distance}, name);
            }
        }
    }

private:
    const Area& m_area;
    const Surroundings& m_surroundings;
    const std::vector<double>& m_footprints;
    std::vector<double> m_spaced; ///< the footprints times the scale
    double m_unsized;
    double m_minStep;
    std::uint64_t m_most;
    const StopCheck& m_stop;
    KeepClear m_own;
    std::vector<Grown> m_objects;
    std::vector<std::uint32_t> m_active;
};

/// The whole list's draw, by weight.
class WholeDraw {
public:
    WholeDraw(std::span<const std::string> names, const NameTable& table) : m_draw(names, table) {}
    std::uint32_t next(PlacementRandom& random)
    {
        return static_cast<std::uint32_t>(m_draw.nextIndex(random));
    }

private:
    WeightedNameDraw m_draw;
};

/// A set over the whole area: grown from a first object found at random, then from any spot
/// where the smallest footprint fits (parts the growth could not reach past the surroundings),
/// then once more from every object with the names of the smallest footprint, into the gaps.
std::vector<Grown> grownSet(const Area& area, const Surroundings& surroundings,
                            const std::vector<double>& footprints, double unsized, double smallest,
                            double largest, double scale, std::span<const std::string> names,
                            const NameTable& table, PartDraw& small, PlacementRandom& random,
                            bool choosing, const StopCheck& stop)
{
    WholeDraw whole(names, table);
    // Two objects of footprint 0 could stand on one spot without end: a step of at least half
    // the minimum distance keeps them apart.
    VaryingGrowth growth(area, surroundings, footprints, unsized, std::max(smallest * 2, unsized),
                         scale, choosing ? kMostBeforeChoosing : kMaxShapeObjects, stop);
    const long double width = static_cast<long double>(area.maxX()) - area.minX();
    const long double height = static_cast<long double>(area.maxY()) - area.minY();
    for (int tries = 0; tries < kFirstObjectTries && growth.objects().empty(); ++tries) {
        const Point p{static_cast<double>(area.minX() + random.nextFraction() * width),
                      static_cast<double>(area.minY() + random.nextFraction() * height)};
        growth.tryAt(p, whole.next(random));
    }
    growth.grow(whole, random);
    // The spots are as far apart as the smallest and the largest footprint reach together, but
    // no more of them than kMostSpots: a thin strip across a wide box is searched more coarsely.
    const double spacing =
        std::max(static_cast<double>(std::max(smallest + largest, unsized) * scale),
                 static_cast<double>(std::sqrt(width * height / kMostSpots)));
    const auto columns = static_cast<std::uint64_t>(width / spacing) + 1;
    const auto rows = static_cast<std::uint64_t>(height / spacing) + 1;
    const std::uint32_t smallest0 = small.first();
    for (std::uint64_t j = 0; j < rows; ++j) {
        if (stop && stop())
            throw WorkStopped{};
        for (std::uint64_t i = 0; i < columns; ++i) {
            const Point p{static_cast<double>(area.minX() + static_cast<long double>(i) * spacing),
                          static_cast<double>(area.minY() + static_cast<long double>(j) * spacing)};
            if (growth.fits(p, smallest0) && growth.tryAt(p, small.next(random)))
                growth.grow(whole, random);
        }
    }
    growth.activateAll();
    growth.grow(small, random);
    return std::move(growth.objects());
}

} // namespace

PlacedCount placeScatterClear(const ScatterRequest& request, std::span<const std::string> names,
                              const NameTable& table, Surroundings& surroundings,
                              PlacementRandom& random, std::string_view decimalSeparator,
                              const LineSink& sink, const StopCheck& stop)
{
    const Area area = checkedArea(request);
    const LookDraw look(request.look);
    const double ownFootprint = request.minDistance / 2;

    // Without names every object is of one kind, with the shape's own footprint.
    static const std::string kNoName;
    const std::span<const std::string> drawn =
        names.empty() ? std::span<const std::string>(&kNoName, 1)
                      : names.first(std::min<std::size_t>(
                            names.size(), std::numeric_limits<std::uint32_t>::max()));
    const std::vector<double> footprints = footprintsOf(drawn, table, ownFootprint);
    const double smallest = *std::min_element(footprints.begin(), footprints.end());
    const double largest = *std::max_element(footprints.begin(), footprints.end());
    std::vector<std::uint32_t> smallOnes;
    for (std::uint32_t k = 0; k < footprints.size(); ++k)
        if (footprints[k] == smallest && (weightOf(table, drawn[k]) > 0 || names.empty()))
            smallOnes.push_back(k);
    if (smallOnes.empty()) // the smallest have no weight: the gaps take the list's own draw
        for (std::uint32_t k = 0; k < footprints.size(); ++k)
            smallOnes.push_back(k);
    PartDraw small(drawn, table, smallOnes);

    // A count is a random choice from a set over the whole area, so that it spreads over all of
    // it as the whole set does. Where the area holds far more, the set keeps its objects further
    // apart than their footprints, by one scale for all.
    double scale = 1;
    if (request.count) {
        const long double pool = std::min(kPoolPerObject * *request.count,
                                          static_cast<long double>(kMostBeforeChoosing) / 2);
        const long double holds = kObjectsPerSquare * area.size() / (4.0L * smallest * smallest);
        if (holds > pool && smallest > 0)
            scale = static_cast<double>(std::sqrt(holds / pool));
    }
    std::vector<Grown> objects;
    for (;;) {
        objects = grownSet(area, surroundings, footprints, ownFootprint, smallest, largest, scale,
                           drawn, table, small, random, request.count.has_value(), stop);
        if (!request.count || objects.size() >= static_cast<std::uint64_t>(*request.count) ||
            scale == 1)
            break;
        // The set held fewer than the count: closer, until it does or the footprints are met.
        scale = std::max(1.0, scale *
                                  std::sqrt(static_cast<double>(objects.size()) /
                                            static_cast<double>(*request.count)) /
                                  1.1);
    }
    if (request.count && objects.size() > static_cast<std::uint64_t>(*request.count)) {
        const auto wanted = static_cast<std::size_t>(*request.count);
        for (std::size_t k = 0; k < wanted; ++k) {
            const std::size_t rest = objects.size() - k;
            std::swap(objects[k], objects[k + random.nextIndex(static_cast<std::uint32_t>(rest))]);
        }
        objects.resize(wanted);
    }
    if (objects.size() > kMaxShapeObjects)
        throw ShapeError(tooManyObjectsMessage("area", objects.size()));

    PlacementLineWriter writer(request.look.angle, decimalSeparator);
    PlacedCount count;
    const bool displacing = request.look.displaceWidth.has_value();
    for (const Grown& object : objects) {
        const double footprint = footprints[object.name];
        Point at = object.at;
        bool admitted = true;
        if (displacing) {
            // Displaced, an object stays inside the area and clear of all before it, with the
            // objects of this scatter placed so far; otherwise it keeps its place, and if one of
            // those stands too close to that, it is left out.
            bool moved = false;
            for (int tries = 0; tries < kDisplaceTries && !moved; ++tries) {
                const Point to = look.displace(object.at, random);
                if (area.contains(to) && surroundings.clear(to, footprint, ownFootprint)) {
                    at = to;
                    moved = true;
                }
            }
            admitted = moved || surroundings.clear(at, footprint, ownFootprint);
        }
        const double angle = look.angle(std::nullopt, random);
        if (!admitted) {
            ++count.leftOut;
            continue;
        }
        sink(writer.line(at.x, at.y, angle,
                         names.empty() ? std::string_view() : names[object.name]));
        if (displacing || surroundings.recording())
            surroundings.addPlaced(at, footprint);
        ++count.placed;
    }
    return count;
}

PlacedCount placePathClear(const PathRequest& request, std::span<const std::string> names,
                           const NameTable& table, Surroundings& surroundings,
                           PlacementRandom& random, std::string_view decimalSeparator,
                           const LineSink& sink)
{
    const std::vector<double> footprints = footprintsOf(names, table, 0.0);
    // Objects without a footprint keep no room from each other: kept only where a later shape,
    // or an object of this path with a footprint, keeps clear of them.
    const bool keep = surroundings.recording() || std::any_of(footprints.begin(), footprints.end(),
                                                              [](double f) { return f > 0; });
    PlacedCount count;
    Admission admission;
    admission.table = &table;
    // Objects without a footprint never stand too close to each other: one that stands within
    // the room of the last one tested is clear too, untested.
    const bool unsized = std::all_of(footprints.begin(), footprints.end(),
                                     [](double footprint) { return footprint == 0; });
    Point tested{};
    double room = 0;
    admission.admit = [&](Point at, std::size_t name) {
        const double footprint = footprints.empty() ? 0.0 : footprints[name];
        if (unsized) {
            const double dx = at.x - tested.x, dy = at.y - tested.y;
            if (!(dx * dx + dy * dy < room * room)) {
                if (!surroundings.clear(at, 0.0, 0.0)) {
                    room = 0;
                    return false;
                }
                tested = at;
                // Only a room well above what rounding could take from it is trusted, and only
                // to a little short of it.
                room = surroundings.room(at, 0.0, 0.0);
                room = room > 0x1p-20 * (1 + std::abs(at.x) + std::abs(at.y)) ? room * (1 - 0x1p-20)
                                                                              : 0;
            }
        } else if (!surroundings.clear(at, footprint, 0.0)) {
            return false;
        }
        if (keep)
            surroundings.addPlaced(at, footprint);
        ++count.placed;
        return true;
    };
    count.leftOut = placePath(request, names, random, decimalSeparator, sink, admission);
    return count;
}

} // namespace vondrel
