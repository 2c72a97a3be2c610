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

    /// True when no point lies closer than minDistance to p. The nearest cells come first, where
    /// a point that is too close is most often found; the corners of the 5 x 5 block are too far.
    bool roomFor(Point p) const
    {
        static constexpr int kOffsets[][2] = {{0, 0},  {-1, 0},  {1, 0},  {0, -1}, {0, 1}, {-1, -1},
                                              {1, -1}, {-1, 1},  {1, 1},  {-2, 0}, {2, 0}, {0, -2},
                                              {0, 2},  {-2, -1}, {2, -1}, {-2, 1}, {2, 1}, {-1, -2},
                                              {1, -2}, {-1, 2},  {1, 2}};
        const Point* center = m_cells.data() + cellOf(p);
        for (const auto& offset : kOffsets) {
            const Point& q = center[offset[1] * m_columns + offset[0]];
            const double dx = q.x - p.x;
            const double dy = q.y - p.y;
            if (dx * dx + dy * dy < m_limit)
                return false;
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

/// Candidates of one active point stand on a circle just outside minDistance, kTries of them
/// evenly spread, the first at one of kTurns random turns (Roberts' variant of Bridson's method:
/// the set is the same in kind, denser, and one draw serves all tries). The directions are worked
/// out by the compiler from series, not by the system's sine and cosine, whose last bit may
/// differ from one library to another.
constexpr int kTurns = 128;
constexpr int kDirections = kTries * kTurns;

constexpr double kTwoPi = 6.283185307179586476925286766559;

/// sin and cos of x in [0, pi / 2] from their series, to double precision.
constexpr Point sineCosine(double x)
{
    double sine = 0, cosine = 0, term = x, cosTerm = 1;
    for (int n = 1; n < 40; n += 2) {
        sine += term;
        cosine += cosTerm;
        term = -term * x * x / ((n + 1) * (n + 2));
        cosTerm = -cosTerm * x * x / (n * (n + 1));
    }
    return {cosine, sine};
}

struct Directions {
    Point unit[kDirections];
};

constexpr Directions makeDirections()
{
    Directions table{};
    constexpr int quarter = kDirections / 4;
    static_assert(kDirections % 4 == 0);
    for (int i = 0; i < quarter; ++i) {
        const Point p = sineCosine(kTwoPi * i / kDirections);
        table.unit[i] = p;
        table.unit[i + quarter] = {-p.y, p.x};
        table.unit[i + 2 * quarter] = {-p.x, -p.y};
        table.unit[i + 3 * quarter] = {p.y, -p.x};
    }
    return table;
}

constexpr Directions kDirectionTable = makeDirections();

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

    // Just outside: a candidate's distance must not round below minDistance.
    const double radius = minDistance * (1 + 0x1p-20);
    while (!active.empty() && points.size() < wanted) {
        const Point from = points[active.back()];
        const std::uint32_t turn = random.nextIndex(kTurns);
        bool placed = false;
        for (int tries = 0; tries < kTries && !placed; ++tries) {
            const Point unit =
                kDirectionTable.unit[turn + static_cast<std::uint32_t>(tries) * kTurns];
            const Point candidate{from.x + unit.x * radius, from.y + unit.y * radius};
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
