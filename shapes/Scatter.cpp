#include "shapes/Placements.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace vondrel {
namespace {

/// Bridson's tries per active point before it is retired.
constexpr int kTries = 30;
/// Tries to find the first point in the area's bounding box.
constexpr int kFirstPointTries = 1'000'000;
/// The grid's cells, 16 bytes each: as many as an area within the objects' bound needs.
constexpr long double kMaxGridCells = 8 << 20;

/// A cell's side is minDistance / sqrt(2), so that a cell holds at most one point and a point's
/// neighbours closer than minDistance lie within two cells of its own. Cells hold the points
/// themselves, an empty one NaN, which no distance test passes: the test needs no branch and no
/// second memory access.
class Grid {
public:
    Grid(const Area& area, double minDistance)
        : m_minX(area.minX()), m_minY(area.minY()),
          m_cell(static_cast<double>(minDistance / std::sqrt(2.0L))),
          m_limit(minDistance * minDistance)
    {
        const long double columns = std::floor((area.maxX() - m_minX) / m_cell) + 1;
        const long double rows = std::floor((area.maxY() - m_minY) / m_cell) + 1;
        if (!(columns * rows <= kMaxGridCells))
            throw ShapeError("The area's outline is too large for its minimum distance");
        // Two cells of margin on every side spare the neighbour search its edge tests.
        m_columns = static_cast<std::int64_t>(columns) + 4;
        m_rows = static_cast<std::int64_t>(rows) + 4;
        const double nan = std::numeric_limits<double>::quiet_NaN();
        m_cells.assign(static_cast<std::size_t>(m_columns * m_rows), Point{nan, nan});
    }

    void put(Point p) { m_cells[cellOf(p)] = p; }

    /// True when no point lies closer than minDistance to p.
    bool roomFor(Point p) const
    {
        const Point* row = m_cells.data() + cellOf(p) - 2 * m_columns - 2;
        for (int y = 0; y < 5; ++y, row += m_columns) {
            for (int x = 0; x < 5; ++x) {
                const double dx = row[x].x - p.x;
                const double dy = row[x].y - p.y;
                if (dx * dx + dy * dy < m_limit)
                    return false;
            }
        }
        return true;
    }

private:
    std::size_t cellOf(Point p) const
    {
        const auto column =
            std::min(static_cast<std::int64_t>((p.x - m_minX) / m_cell), m_columns - 5);
        const auto row = std::min(static_cast<std::int64_t>((p.y - m_minY) / m_cell), m_rows - 5);
        return static_cast<std::size_t>((row + 2) * m_columns + column + 2);
    }

    double m_minX;
    double m_minY;
    double m_cell;
    double m_limit;
    std::int64_t m_columns = 0;
    std::int64_t m_rows = 0;
    std::vector<Point> m_cells;
};

} // namespace

std::vector<Point> scatterPoints(const Area& area, double minDistance,
                                 std::optional<std::int64_t> count, PlacementRandom& random)
{
    // A set with no room left for one more covers the area with discs of radius minDistance
    // around its points, so it holds at least this many.
    constexpr long double kPi = 3.141592653589793238462643383279502884L;
    const long double fewest =
        area.size() / (kPi * static_cast<long double>(minDistance) * minDistance);
    if (!count && fewest > static_cast<long double>(kMaxShapeObjects))
        throw ShapeError(tooManyObjectsMessage("area", kMaxShapeObjects + 1));
    Grid grid(area, minDistance);
    const std::uint64_t wanted =
        count ? static_cast<std::uint64_t>(*count) : std::numeric_limits<std::uint64_t>::max();
    std::vector<Point> points;
    std::vector<std::uint32_t> active;
    if (wanted == 0)
        return points;
    const auto add = [&](Point p) {
        if (points.size() == kMaxShapeObjects)
            throw ShapeError(tooManyObjectsMessage("area", kMaxShapeObjects + 1));
        const auto index = static_cast<std::uint32_t>(points.size());
        points.push_back(p);
        active.push_back(index);
        grid.put(p);
    };

    const long double width = static_cast<long double>(area.maxX()) - area.minX();
    const long double height = static_cast<long double>(area.maxY()) - area.minY();
    for (int tries = 0; tries < kFirstPointTries; ++tries) {
        const Point p{static_cast<double>(area.minX() + random.nextFraction() * width),
                      static_cast<double>(area.minY() + random.nextFraction() * height)};
        if (area.contains(p)) {
            add(p);
            break;
        }
    }

    // A candidate is drawn in the square around the active point and kept when it lies between
    // minDistance and twice that: uniform over the ring without a sine or cosine, whose last bit
    // may differ from one system's library to another's.
    const long double reach = 2.0L * minDistance;
    const long double inner = static_cast<long double>(minDistance) * minDistance;
    const long double outer = reach * reach;
    while (!active.empty() && points.size() < wanted) {
        // The newest active point, not a random one: the search stays among cells still in the
        // cache, and the set is the same in kind.
        const Point from = points[active.back()];
        bool placed = false;
        for (int tries = 0; tries < kTries && !placed;) {
            const long double dx = (2 * random.nextFraction() - 1) * reach;
            const long double dy = (2 * random.nextFraction() - 1) * reach;
            const long double squared = dx * dx + dy * dy;
            if (squared < inner || squared > outer)
                continue;
            ++tries;
            const Point candidate{static_cast<double>(from.x + dx),
                                  static_cast<double>(from.y + dy)};
            // The box first: the grid has no cells beyond it.
            if (candidate.x >= area.minX() && candidate.x <= area.maxX() &&
                candidate.y >= area.minY() && candidate.y <= area.maxY() &&
                grid.roomFor(candidate) && area.contains(candidate)) {
                add(candidate);
                placed = true;
            }
        }
        if (!placed)
            active.pop_back();
    }
    return points;
}

} // namespace vondrel
