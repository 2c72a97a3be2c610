#include "shapes/Headings.h"
#include "shapes/Placements.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <system_error>
#include <thread>

namespace vondrel {
namespace {

/// Candidates tried around an active point before it is retired. Spread evenly over the turn,
/// 12 leave about 0.3 % of the area further than the minimum distance from every object; 16
/// leave 0.15 % and take a quarter longer.
constexpr int kTries = 12;
/// Tries to find the first point in the area's bounding box.
constexpr int kFirstPointTries = 1'000'000;
/// The most points a count's pool may hold: the pool is thinned to the count, so it may exceed
/// what one command writes, but not without end.
constexpr std::uint64_t kMaxPoolPoints = 4 * kMaxShapeObjects;
/// A count is chosen from a pool of this many times as many objects, where the area holds more:
/// enough that the chosen ones fall as if at random, few enough that a small count over a large
/// area is quick.
constexpr long double kPoolPerObject = 16;
/// The most objects a pool is made for, when the count is large: twice the most one command
/// places, so that the pool still holds any count.
constexpr long double kMaxPoolTarget = 2.0L * kMaxShapeObjects;
/// Objects per minimum distance squared that a set over a wide area holds (0.59 to 0.60 as
/// measured), to size a pool; a wrong guess costs time, never objects.
constexpr long double kObjectsPerSquare = 0.59L;

constexpr long double kPi = 3.141592653589793238462643383279502884L;

/// Points kept in cells a hair narrower than minDistance / sqrt(2), so that a cell holds at most
/// one point and a point's neighbours closer than minDistance lie within two cells of its own.
/// Cells come in square blocks made when a point first lands in or next to them, found in a
/// table of the bounding box's blocks where it has few, and by a hash of their place where it has
/// many: the memory follows the points, not the box, so a long thin strip drawn across the map
/// costs what its size does. Each block also keeps a copy of the two cells all round it, so that
/// a cell's neighbours are always in its own block, at fixed steps. An empty cell holds NaN,
/// which no distance test passes, so the test needs no branch.
class SparseGrid {
public:
    static constexpr int kShift = 4;
    static constexpr std::int64_t kSide = std::int64_t{1} << kShift;
    static constexpr std::int64_t kMask = kSide - 1;
    static constexpr std::int64_t kApron = 2;
    static constexpr std::int64_t kStride = kSide + 2 * kApron;
    static constexpr std::int64_t kBlockCells = kStride * kStride;
    /// Cells between the bounding box and index 0, so that no neighbour's index is negative.
    static constexpr std::int64_t kMargin = 8;
    /// The most blocks a table of the bounding box may have: 8 MiB of it.
    static constexpr long double kMostTableBlocks = 1 << 20;

    struct Block {
        Point cells[kBlockCells];
        std::int64_t x = 0; ///< its place among the blocks
        std::int64_t y = 0;
        /// Its own cells lie wholly inside the area, clear of the edges: a point there needs
        /// no test against the area's rings.
        bool inside = false;
    };

    SparseGrid(const Area& area, double minDistance)
        : m_area(area), m_minX(area.minX()), m_minY(area.minY()),
          m_perCell(static_cast<double>(std::sqrt(2.0L) / minDistance * (1 + 0x1p-30L))),
          m_limit(minDistance * minDistance)
    {
        std::fill_n(m_empty.cells, kBlockCells, nanPoint());
        // Where the bounding box's blocks are few, as in any area that is not a long thin strip
        // across the map, they are found in a table of them all rather than by hash. The table
        // reaches one block beyond the neighbourhoods of the box's cells on every side.
        const long double columns =
            (kMargin + (static_cast<long double>(area.maxX()) - m_minX) * m_perCell) / kSide + 3;
        const long double rows =
            (kMargin + (static_cast<long double>(area.maxY()) - m_minY) * m_perCell) / kSide + 3;
        if (columns * rows <= kMostTableBlocks) {
            m_tableColumns = static_cast<std::int64_t>(columns);
            m_table.assign(
                static_cast<std::size_t>(m_tableColumns * static_cast<std::int64_t>(rows)),
                nullptr);
        } else {
            m_slots.assign(1024, Slot{kNoKey, nullptr});
        }
    }

    /// The cell of a point of the bounding box.
    std::int64_t column(Point p) const
    {
        return static_cast<std::int64_t>((p.x - m_minX) * m_perCell) + kMargin;
    }
    std::int64_t row(Point p) const
    {
        return static_cast<std::int64_t>((p.y - m_minY) * m_perCell) + kMargin;
    }

    /// Into the cell's own block, and into the aprons of the neighbouring blocks it lies in.
    /// Returns whether that made a block.
    bool put(Point p)
    {
        const std::size_t blocks = m_blocks.size();
        const std::int64_t i = column(p), j = row(p);
        for (std::int64_t by = -1; by <= 1; ++by) {
            for (std::int64_t bx = -1; bx <= 1; ++bx) {
                const std::int64_t x = (i & kMask) - bx * kSide + kApron;
                const std::int64_t y = (j & kMask) - by * kSide + kApron;
                if (x < 0 || x >= kStride || y < 0 || y >= kStride)
                    continue;
                blockAt((i >> kShift) + bx, (j >> kShift) + by, true)->cells[y * kStride + x] = p;
            }
        }
        return m_blocks.size() != blocks;
    }

    /// The blocks around one cell, looked up once for all candidates tried from a point there: a
    /// candidate lies within three cells of it, which 2 x 2 blocks always cover.
    class Neighbourhood {
    public:
        Neighbourhood(SparseGrid& grid, std::int64_t i, std::int64_t j)
            : m_column((i - 3) >> kShift), m_row((j - 3) >> kShift), m_limit(grid.m_limit)
        {
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                    m_blocks[dy][dx] = grid.blockAt(m_column + dx, m_row + dy, false);
        }

        /// Whether the cell (i, j) lies wholly inside the area.
        bool inside(std::int64_t i, std::int64_t j) const
        {
            return m_blocks[(j >> kShift) - m_row][(i >> kShift) - m_column]->inside;
        }

        /// True when no point lies closer than minDistance to p, whose cell is (i, j). The
        /// nearest cells come first, where a point that is too close is most often found; the
        /// corners of the 5 x 5 block last, which only a point a hair closer than minDistance
        /// can be in, the cells being a hair narrower than minDistance / sqrt(2).
        bool roomFor(Point p, std::int64_t i, std::int64_t j) const
        {
            static constexpr std::int64_t kOffsets[][2] = {
                {0, 0},  {-1, 0}, {1, 0},  {0, -1},  {0, 1},   {-1, -1}, {1, -1}, {-1, 1}, {1, 1},
                {-2, 0}, {2, 0},  {0, -2}, {0, 2},   {-2, -1}, {2, -1},  {-2, 1}, {2, 1},  {-1, -2},
                {1, -2}, {-1, 2}, {1, 2},  {-2, -2}, {2, -2},  {-2, 2},  {2, 2}};
            static constexpr auto kSteps = [] {
                std::array<std::int64_t, std::size(kOffsets)> steps{};
                for (std::size_t k = 0; k < steps.size(); ++k)
                    steps[k] = kOffsets[k][1] * kStride + kOffsets[k][0];
                return steps;
            }();
            const Block* block = m_blocks[(j >> kShift) - m_row][(i >> kShift) - m_column];
            const Point* centre =
                block->cells + ((j & kMask) + kApron) * kStride + (i & kMask) + kApron;
            for (const std::int64_t step : kSteps) {
                const Point& q = centre[step];
                const double dx = q.x - p.x;
                const double dy = q.y - p.y;
                if (dx * dx + dy * dy < m_limit)
                    return false;
            }
            return true;
        }

    private:
        std::int64_t m_column;
        std::int64_t m_row;
        double m_limit;
        const Block* m_blocks[2][2];
    };

private:
    static constexpr std::uint64_t kNoKey = ~std::uint64_t{0};
    struct Slot {
        std::uint64_t key;
        Block* block;
    };

    static Point nanPoint()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return {nan, nan};
    }

    static std::uint64_t hash(std::uint64_t key)
    {
        key ^= key >> 31;
        key *= 0x9e3779b97f4a7c15u;
        return key ^ (key >> 29);
    }

    /// The block at block coordinates (x, y); one not made yet is the shared empty one, or is
    /// made when `make` is set.
    Block* blockAt(std::int64_t x, std::int64_t y, bool make)
    {
        Block** block = m_table.empty()
                            ? slotOf(x, y, make)
                            : &m_table[static_cast<std::size_t>(y * m_tableColumns + x)];
        if (!block)
            return &m_empty;
        if (!*block) {
            if (!make)
                return &m_empty;
            // Each block on its own, so that none moves when another is made.
            m_blocks.push_back(std::make_unique_for_overwrite<Block>());
            std::fill_n(m_blocks.back()->cells, kBlockCells, nanPoint());
            m_blocks.back()->x = x;
            m_blocks.back()->y = y;
            m_blocks.back()->inside = wholeInside(x, y);
            *block = m_blocks.back().get();
        }
        return *block;
    }

public:
    /// Takes in the points of another grid over the same area: its blocks where this one has
    /// none, and their points where it has.
    void absorb(SparseGrid&& other)
    {
        for (std::unique_ptr<Block>& block : other.m_blocks) {
            Block** place =
                m_table.empty()
                    ? slotOf(block->x, block->y, true)
                    : &m_table[static_cast<std::size_t>(block->y * m_tableColumns + block->x)];
            if (!*place) {
                *place = block.get();
                m_blocks.push_back(std::move(block));
                continue;
            }
            for (std::int64_t k = 0; k < kBlockCells; ++k)
                if (!std::isnan(block->cells[k].x))
                    (*place)->cells[k] = block->cells[k];
        }
        other.m_blocks.clear();
    }

private:
    /// Whether the cells of the block at (x, y) lie wholly inside the area: its corners are,
    /// and none of the rings' edges comes within a quarter of a cell of it.
    bool wholeInside(std::int64_t x, std::int64_t y) const
    {
        const double cell = 1 / m_perCell;
        const double margin = cell / 4;
        const double left = m_minX + static_cast<double>(x * kSide - kMargin) * cell - margin;
        const double bottom = m_minY + static_cast<double>(y * kSide - kMargin) * cell - margin;
        const double right = left + static_cast<double>(kSide) * cell + 2 * margin;
        const double top = bottom + static_cast<double>(kSide) * cell + 2 * margin;
        for (const Point corner :
             {Point{left, bottom}, Point{right, bottom}, Point{left, top}, Point{right, top}})
            if (!m_area.contains(corner))
                return false;
        for (const Ring& ring : m_area.rings())
            for (std::size_t k = 0; k < ring.size(); ++k)
                if (touchesBox(ring[k], ring[(k + 1) % ring.size()], left, bottom, right, top))
                    return false;
        return true;
    }

    /// Whether the segment from a to b meets the box (Liang and Barsky's clipping); a segment
    /// too long for the double range is taken to.
    static bool touchesBox(Point a, Point b, double left, double bottom, double right, double top)
    {
        const double dx = b.x - a.x, dy = b.y - a.y;
        if (!std::isfinite(dx) || !std::isfinite(dy))
            return true;
        const double steps[] = {-dx, dx, -dy, dy};
        const double room[] = {a.x - left, right - a.x, a.y - bottom, top - a.y};
        double enter = 0, leave = 1;
        for (int k = 0; k < 4; ++k) {
            if (steps[k] == 0) {
                if (room[k] < 0)
                    return false;
                continue;
            }
            const double t = room[k] / steps[k];
            if (steps[k] < 0)
                enter = std::max(enter, t);
            else
                leave = std::min(leave, t);
            if (enter > leave)
                return false;
        }
        return true;
    }

    /// The hash's slot for the block at (x, y), made when `make` is set; none when the block
    /// has none and is not to be made.
    Block** slotOf(std::int64_t x, std::int64_t y, bool make)
    {
        const std::uint64_t key =
            (static_cast<std::uint64_t>(x) << 32) | static_cast<std::uint64_t>(y);
        const std::size_t mask = m_slots.size() - 1;
        std::size_t at = hash(key) & mask;
        while (m_slots[at].key != key) {
            if (m_slots[at].key == kNoKey) {
                if (!make)
                    return nullptr;
                if (2 * (m_blocks.size() + 1) > m_slots.size()) {
                    grow();
                    return slotOf(x, y, make);
                }
                m_slots[at] = {key, nullptr};
                break;
            }
            at = (at + 1) & mask;
        }
        return &m_slots[at].block;
    }

    void grow()
    {
        std::vector<Slot> old(m_slots.size() * 2, Slot{kNoKey, nullptr});
        old.swap(m_slots);
        const std::size_t mask = m_slots.size() - 1;
        for (const Slot& slot : old) {
            if (slot.key == kNoKey)
                continue;
            std::size_t at = hash(slot.key) & mask;
            while (m_slots[at].key != kNoKey)
                at = (at + 1) & mask;
            m_slots[at] = slot;
        }
    }

    const Area& m_area;
    double m_minX;
    double m_minY;
    /// Cells per unit: a cell a hair narrower than minDistance / sqrt(2), so that rounding can
    /// never put two points in one.
    double m_perCell;
    double m_limit;
    Block m_empty;
    std::vector<Block*> m_table; ///< by block row and column, where the box allows
    std::int64_t m_tableColumns = 0;
    std::vector<Slot> m_slots; ///< by hash, where it does not
    std::vector<std::unique_ptr<Block>> m_blocks;
};

/// Candidates of one active point stand at a distance drawn in [minDistance, 2 minDistance), as
/// in Bridson's method, in kTries headings evenly spread from one drawn at random over the whole
/// turn. Candidates all just outside minDistance (Roberts' variant) pack denser but give every
/// object a neighbour at exactly that distance, which the eye reads as a lattice.
constexpr int kTurns = kHeadingsPerTry;
constexpr int kDirections = kHeadings;
static_assert(kTries * kTurns == kDirections);
constexpr const HeadingTable& kDirectionTable = kHeadingTable;

/// A set over the whole area with no two points closer than minDistance and no room left for
/// one more, stopped past `most` points.
/// Expected objects above which a set is made as two halves side by side, each on a thread of
/// its own, and then the seam between them: a million objects in half the time on two cores. The
/// objects do not depend on how many cores there are.
constexpr long double kSplitAbove = 50'000;
/// Visits of active points between two questions whether to stop: some thousandths of a second.
constexpr std::uint32_t kVisitsBetweenStopChecks = 4096;

/// A 32-bit value stirred (Murmur3's finaliser), so that generators seeded with the stirred
/// draws of one generator run far apart on its one cycle rather than a step behind each other.
std::uint32_t stirred(std::uint32_t value)
{
    value ^= value >> 16;
    value *= 0x85ebca6bu;
    value ^= value >> 13;
    value *= 0xc2b2ae35u;
    return value ^ (value >> 16);
}

/// One set grown by Bridson's method over its own grid.
class Growth {
public:
    Growth(const Area& area, double minDistance, std::uint64_t most, const StopCheck& stop)
        : m_area(area), m_grid(area, minDistance), m_minDistance(minDistance), m_most(most),
          m_stop(stop)
    {
    }

    std::vector<Point>& points() { return m_points; }

    void reserve(long double expected)
    {
        m_points.reserve(
            static_cast<std::size_t>(std::min(expected * 1.1L, static_cast<long double>(m_most))));
    }

    /// Returns whether the grid made a block for the point.
    bool add(Point p)
    {
        if (m_points.size() == m_most)
            throw ShapeError(tooManyObjectsMessage("area", kMaxShapeObjects + 1));
        m_active.push_back(p);
        m_points.push_back(p);
        return m_grid.put(p);
    }

    void activate(Point p) { m_active.push_back(p); }

    /// Takes in another growth's points over the same area, after its own, none of them active.
    void absorb(Growth&& other)
    {
        if (m_points.size() + other.m_points.size() > m_most)
            throw ShapeError(tooManyObjectsMessage("area", kMaxShapeObjects + 1));
        m_points.insert(m_points.end(), other.m_points.begin(), other.m_points.end());
        m_grid.absorb(std::move(other.m_grid));
    }

    /// A first point drawn in the part of the bounding box from `left` to `right`.
    void seed(double left, double right, PlacementRandom& random)
    {
        const long double width = static_cast<long double>(right) - left;
        const long double height = static_cast<long double>(m_area.maxY()) - m_area.minY();
        for (int tries = 0; tries < kFirstPointTries; ++tries) {
            const Point p{static_cast<double>(left + random.nextFraction() * width),
                          static_cast<double>(m_area.minY() + random.nextFraction() * height)};
            if (p.x >= left && p.x <= right && m_area.contains(p)) {
                add(p);
                return;
            }
        }
    }

    /// Grows from the active points until none is left, keeping to x in [left, right].
    ///
    /// The active point is drawn at random rather than the newest: growing from the newest lays
    /// the set out in rows. Every candidate around it with room is kept, and then it is done
    /// with: one visit a point rather than one for each neighbour it gains and one more to find
    /// it has no room left.
    void grow(double left, double right, PlacementRandom& random)
    {
        left = std::max(left, m_area.minX());
        right = std::min(right, m_area.maxX());
        // Just outside: a candidate's distance must not round below minDistance.
        const double nearest = m_minDistance * (1 + 0x1p-20);
        std::uint32_t visits = 0;
        while (!m_active.empty()) {
            if (m_stop && ++visits % kVisitsBetweenStopChecks == 0 && m_stop())
                throw WorkStopped{};
            const Point from = takeAtRandom(m_active, random);
            const std::uint32_t heading = random.nextIndex(kDirections);
            SparseGrid::Neighbourhood near(m_grid, m_grid.column(from), m_grid.row(from));
            for (std::uint32_t tries = 0; tries < kTries; ++tries) {
                const Point unit = kDirectionTable.unit[(heading + tries * kTurns) % kDirections];
                const double radius = nearest * (1 + random.nextUnit());
                const Point candidate{from.x + unit.x * radius, from.y + unit.y * radius};
                // The box first: the grid's cells are numbered from its corner.
                if (!(candidate.x >= left && candidate.x <= right && candidate.y >= m_area.minY() &&
                      candidate.y <= m_area.maxY()))
                    continue;
                const std::int64_t i = m_grid.column(candidate), j = m_grid.row(candidate);
                if (near.roomFor(candidate, i, j) &&
                    (near.inside(i, j) || m_area.contains(candidate))) {
                    // A block made for it may stand where the neighbourhood has the empty one.
                    if (add(candidate))
                        near = SparseGrid::Neighbourhood(m_grid, m_grid.column(from),
                                                         m_grid.row(from));
                }
            }
        }
    }

private:
    const Area& m_area;
    SparseGrid m_grid;
    double m_minDistance;
    std::uint64_t m_most;
    const StopCheck& m_stop;
    std::vector<Point> m_points;
    std::vector<Point> m_active;
};

/// A set over the whole area with no two points closer than minDistance and little room left for
/// one more, refused past `most` points.
std::vector<Point> fill(const Area& area, double minDistance, std::uint64_t most,
                        PlacementRandom& random, const StopCheck& stop)
{
    // Any set with no room left spans the area: its discs of radius minDistance cover the area,
    // and their shadows the width and the height. Too many for the bound is refused here, before
    // a point is made or a cell kept.
    const long double span = std::max(static_cast<long double>(area.maxX()) - area.minX(),
                                      static_cast<long double>(area.maxY()) - area.minY());
    const long double fewest =
        std::max(area.size() / (kPi * static_cast<long double>(minDistance) * minDistance),
                 span / (2.0L * minDistance));
    if (fewest > static_cast<long double>(most))
        throw ShapeError(tooManyObjectsMessage("area", kMaxShapeObjects + 1));
    // What a wide area holds, or a thin strip along its length.
    const long double expected =
        kObjectsPerSquare * area.size() / (static_cast<long double>(minDistance) * minDistance) +
        2 * span / minDistance;
    const double infinity = std::numeric_limits<double>::infinity();

    Growth whole(area, minDistance, most, stop);
    whole.reserve(expected);
    const double middle = area.minX() + (area.maxX() - area.minX()) / 2;
    if (expected > kSplitAbove && area.maxX() - area.minX() > 8 * minDistance) {
        // The two halves keep a minimum distance clear of the middle on either side, so that
        // none of their points comes too close to the other's. Each grows from a point of its
        // own with a generator of its own; the right one on a thread of its own.
        const double gap = minDistance * (1 + 0x1p-20);
        PlacementRandom leftRandom = random, rightRandom = random;
        leftRandom.setSeed(stirred(random.nextIndex(0xffffffffu)));
        rightRandom.setSeed(stirred(random.nextIndex(0xffffffffu)));
        Growth right(area, minDistance, most, stop);
        right.reserve(expected / 2);
        const auto growRight = [&] {
            right.seed(middle + gap, area.maxX(), rightRandom);
            right.grow(middle + gap, infinity, rightRandom);
        };
        std::exception_ptr rightFailed;
        std::thread thread;
        try {
            thread = std::thread([&] {
                try {
                    growRight();
                } catch (...) {
                    rightFailed = std::current_exception();
                }
            });
        } catch (const std::system_error&) {
            growRight(); // no thread to be had: the same points, one half after the other
        }
        try {
            whole.seed(area.minX(), middle - gap, leftRandom);
            whole.grow(-infinity, middle - gap, leftRandom);
        } catch (...) {
            if (thread.joinable())
                thread.join();
            throw;
        }
        if (thread.joinable())
            thread.join();
        if (rightFailed)
            std::rethrow_exception(rightFailed);
        // Then the seam, grown from every point near it and free to go wherever it finds room:
        // a part of the area that one half could reach only through the other is filled here.
        whole.absorb(std::move(right));
        const double near = 3 * minDistance;
        for (const Point& p : whole.points())
            if (p.x >= middle - near && p.x <= middle + near)
                whole.activate(p);
    } else {
        whole.seed(area.minX(), area.maxX(), random);
    }
    // An area too thin for the draws to hit still has its outline's corners.
    if (whole.points().empty())
        whole.add(area.rings().front().front());
    whole.grow(-infinity, infinity, random);
    return std::move(whole.points());
}

} // namespace

std::vector<Point> scatterPoints(const Area& area, double minDistance,
                                 std::optional<std::int64_t> count, PlacementRandom& random,
                                 const StopCheck& stop)
{
    if (!count)
        return fill(area, minDistance, kMaxShapeObjects, random, stop);
    const auto wanted = static_cast<std::uint64_t>(std::max<std::int64_t>(*count, 0));
    if (wanted == 0)
        return {};
    // The count is a random choice from a set over the whole area, so that it spreads over all
    // of it as the whole set does. Where the area holds far more, the set is made at a larger
    // distance: its points are still far enough apart, and a few over a wide field cost little.
    // A thin strip holds about its length over the distance, whatever its size.
    const long double pool = std::min(kPoolPerObject * wanted, kMaxPoolTarget);
    const long double span = std::max(static_cast<long double>(area.maxX()) - area.minX(),
                                      static_cast<long double>(area.maxY()) - area.minY());
    const long double perSquare = kObjectsPerSquare * area.size() / pool;
    double distance = minDistance;
    if (perSquare > static_cast<long double>(minDistance) * minDistance)
        distance = static_cast<double>(std::sqrt(perSquare));
    distance = std::max(distance, static_cast<double>(span / pool));
    std::vector<Point> points;
    for (;;) {
        points = fill(area, distance, kMaxPoolPoints, random, stop);
        if (points.size() >= wanted || distance == minDistance)
            break;
        // Rare: a set at the larger distance held fewer than the count, which the area may
        // still hold at the minimum distance. Closer, until it does or the minimum is reached.
        const long double scale = std::sqrt(static_cast<long double>(points.size()) / wanted);
        distance = std::max(minDistance, static_cast<double>(distance * scale / 1.1L));
    }
    if (std::min<std::uint64_t>(points.size(), wanted) > kMaxShapeObjects)
        throw ShapeError(tooManyObjectsMessage("area", kMaxShapeObjects + 1));
    if (points.size() <= wanted)
        return points;
    for (std::uint64_t k = 0; k < wanted; ++k) {
        const std::uint64_t left = points.size() - k;
        const std::uint64_t chosen = k + random.nextIndex(static_cast<std::uint32_t>(left));
        std::swap(points[k], points[chosen]);
    }
    points.resize(wanted);
    return points;
}

} // namespace vondrel
