#include "shapes/KeepClear.h"

#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point.hpp>
#include <boost/geometry/geometries/segment.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>

namespace vondrel {
namespace {

/// The narrowest cell: about a millionth, finer than any footprint that keeps room in a scene.
constexpr double kNarrowestCell = 0x1p-20;
/// Cells per side of a block.
constexpr int kBlockSide = 16;
/// The most blocks a level finds by a table: 4 MiB of it.
constexpr long double kMostTableBlocks = 1 << 20;
/// Past this a cell's number is held at it: the cells there are wider than any footprint's
/// neighbourhood, so the objects in them are merely tested more than they need be.
constexpr double kFarthestCell = 0x1p60;

std::int64_t cellOf(double at, double side)
{
    const double cell = std::floor(at / side);
    if (!(cell > -kFarthestCell))
        return static_cast<std::int64_t>(-kFarthestCell);
    if (!(cell < kFarthestCell))
        return static_cast<std::int64_t>(kFarthestCell);
    return static_cast<std::int64_t>(cell);
}

/// Objects whose footprints lie within a factor of two of each other, in cells as wide as the
/// largest of them: a cell holds about one object that keeps its room.
class Level {
public:
    /// Footprints up to `largest`, in cells twice as wide: a cell holds one or two objects that
    /// keep their room, and a footprint as large as theirs needs only the cells next to its own.
    /// Cells are never narrower than kNarrowestCell, so that footprints too small to matter do
    /// not push the cells' numbers past what they can hold.
    explicit Level(double largest)
        : m_side(std::max(2 * largest, kNarrowestCell)), m_largest(largest)
    {
    }

    void add(Point at, double footprint)
    {
        const std::int64_t i = cellOf(at.x, m_side), j = cellOf(at.y, m_side);
        std::int32_t& head = cell(i, j);
        m_next.push_back(head);
        head = static_cast<std::int32_t>(m_objects.size());
        m_objects.push_back({at, footprint});
    }

    /// Whether no object of this level stands closer to the point than the sum of footprints.
    bool clear(Point at, double footprint) const
    {
        if (m_objects.empty())
            return true;
        const double reach = footprint + m_largest;
        const std::int64_t i = cellOf(at.x, m_side), j = cellOf(at.y, m_side);
        // The cell's own and its neighbours first: most objects too close stand there.
        if (!clearOfCells(i - 1, i + 1, j - 1, j + 1, at, footprint, reach))
            return false;
        if (reach <= m_side)
            return true;
        const std::int64_t left = cellOf(at.x - reach, m_side),
                           right = cellOf(at.x + reach, m_side);
        const std::int64_t bottom = cellOf(at.y - reach, m_side),
                           top = cellOf(at.y + reach, m_side);
        // A footprint far wider than the cells: fewer objects than cells to look at.
        const long double cells = (static_cast<long double>(right) - left + 1) *
                                  (static_cast<long double>(top) - bottom + 1);
        if (cells > static_cast<long double>(m_objects.size()))
            return clearOfAll(at, footprint);
        return clearOfCells(left, right, bottom, top, at, footprint, reach);
    }

    std::size_t size() const { return m_objects.size(); }

    /// How far the point may move and stay clear of this level's objects, at least: the least of
    /// its distances to the objects of its cell and the cells next to it, less the footprints, and
    /// of how far those cells reach beyond the footprints. 0 or less where that is not known.
    double room(Point at, double footprint) const
    {
        if (m_objects.empty())
            return std::numeric_limits<double>::infinity();
        const std::int64_t i = cellOf(at.x, m_side), j = cellOf(at.y, m_side);
        constexpr auto farthest = static_cast<std::int64_t>(kFarthestCell);
        if (std::abs(i) >= farthest || std::abs(j) >= farthest)
            return 0;
        const double left = static_cast<double>(i - 1) * m_side;
        const double bottom = static_cast<double>(j - 1) * m_side;
        double room = std::min({at.x - left, left + 3 * m_side - at.x, at.y - bottom,
                                bottom + 3 * m_side - at.y}) -
                      footprint - m_largest;
        for (std::int64_t y = j - 1; y <= j + 1; ++y) {
            for (std::int64_t x = i - 1; x <= i + 1; ++x) {
                const Place place{blockOf(x), blockOf(y)};
                const Block* block = blockIfAny(place);
                if (!block)
                    continue;
                for (std::int32_t k = block->head[indexIn(x, y, place)]; k >= 0;
                     k = m_next[static_cast<std::size_t>(k)]) {
                    const Footprinted& other = m_objects[static_cast<std::size_t>(k)];
                    const double dx = other.at.x - at.x, dy = other.at.y - at.y;
                    room =
                        std::min(room, std::sqrt(dx * dx + dy * dy) - footprint - other.footprint);
                }
            }
        }
        return room;
    }

    /// Where most objects will stand: their blocks are found in a table, if it is not too large.
    void expect(const Region& region)
    {
        const std::int64_t left = blockOf(cellOf(region.left, m_side));
        const std::int64_t bottom = blockOf(cellOf(region.bottom, m_side));
        const std::int64_t right = blockOf(cellOf(region.right, m_side));
        const std::int64_t top = blockOf(cellOf(region.top, m_side));
        const long double blocks = (static_cast<long double>(right) - left + 1) *
                                   (static_cast<long double>(top) - bottom + 1);
        if (!m_objects.empty() || blocks > kMostTableBlocks)
            return;
        m_tableOrigin = {left, bottom};
        m_tableWidth = right - left + 1;
        m_tableHeight = top - bottom + 1;
        m_table.assign(static_cast<std::size_t>(m_tableWidth * m_tableHeight), -1);
    }

private:
    bool clearOfAll(Point at, double footprint) const
    {
        return std::none_of(m_objects.begin(), m_objects.end(), [&](const Footprinted& other) {
            return tooClose(other, at, footprint);
        });
    }

    static bool tooClose(const Footprinted& other, Point at, double footprint)
    {
        const double dx = other.at.x - at.x, dy = other.at.y - at.y;
        const double room = other.footprint + footprint;
        return dx * dx + dy * dy < room * room;
    }

    struct Block {
        std::int32_t head[kBlockSide * kBlockSide];
    };
    struct Place {
        std::int64_t x;
        std::int64_t y;
        friend bool operator==(const Place&, const Place&) = default;
    };
    struct PlaceHash {
        std::size_t operator()(const Place& place) const
        {
            const auto x = static_cast<std::uint64_t>(place.x);
            const auto y = static_cast<std::uint64_t>(place.y);
            return static_cast<std::size_t>((x * 0x9e3779b97f4a7c15ull) ^ (y + (x >> 29)));
        }
    };

    static std::int64_t blockOf(std::int64_t cell)
    {
        return cell >= 0 ? cell / kBlockSide : -((-cell + kBlockSide - 1) / kBlockSide);
    }
    static std::size_t indexIn(std::int64_t i, std::int64_t j, Place block)
    {
        return static_cast<std::size_t>((j - block.y * kBlockSide) * kBlockSide +
                                        (i - block.x * kBlockSide));
    }

    /// Whether any point of the cell lies within reach of the point.
    bool withinReach(std::int64_t i, std::int64_t j, Point at, double reach) const
    {
        // The outermost cells hold everything beyond them.
        constexpr auto farthest = static_cast<std::int64_t>(kFarthestCell);
        if (std::abs(i) >= farthest || std::abs(j) >= farthest)
            return true;
        const double x0 = static_cast<double>(i) * m_side, y0 = static_cast<double>(j) * m_side;
        const double dx = std::max({x0 - at.x, at.x - (x0 + m_side), 0.0});
        const double dy = std::max({y0 - at.y, at.y - (y0 + m_side), 0.0});
        return dx * dx + dy * dy < reach * reach;
    }

    /// The cells from left to right and bottom to top, block by block: one look-up a block.
    bool clearOfCells(std::int64_t left, std::int64_t right, std::int64_t bottom, std::int64_t top,
                      Point at, double footprint, double reach) const
    {
        for (std::int64_t by = blockOf(bottom); by <= blockOf(top); ++by) {
            for (std::int64_t bx = blockOf(left); bx <= blockOf(right); ++bx) {
                const Block* block = blockIfAny({bx, by});
                if (!block)
                    continue;
                const std::int64_t x0 = std::max(left, bx * kBlockSide) - bx * kBlockSide;
                const std::int64_t x1 =
                    std::min(right, bx * kBlockSide + kBlockSide - 1) - bx * kBlockSide;
                const std::int64_t y0 = std::max(bottom, by * kBlockSide) - by * kBlockSide;
                const std::int64_t y1 =
                    std::min(top, by * kBlockSide + kBlockSide - 1) - by * kBlockSide;
                for (std::int64_t y = y0; y <= y1; ++y) {
                    for (std::int64_t x = x0; x <= x1; ++x) {
                        const std::int32_t head = block->head[y * kBlockSide + x];
                        if (head < 0 ||
                            !withinReach(bx * kBlockSide + x, by * kBlockSide + y, at, reach))
                            continue;
                        for (std::int32_t k = head; k >= 0; k = m_next[static_cast<std::size_t>(k)])
                            if (tooClose(m_objects[static_cast<std::size_t>(k)], at, footprint))
                                return false;
                    }
                }
            }
        }
        return true;
    }

    /// Neighbouring cells mostly share a block: the last one found is asked first.
    const Block* blockIfAny(Place place) const
    {
        if (const std::int32_t* slot = tableSlot(place))
            return *slot >= 0 ? &m_store[static_cast<std::size_t>(*slot)] : nullptr;
        if (m_lastIndex >= 0 && place == m_last)
            return &m_store[static_cast<std::size_t>(m_lastIndex)];
        const auto found = m_blocks.find(place);
        if (found == m_blocks.end())
            return nullptr;
        m_last = place;
        m_lastIndex = static_cast<std::int64_t>(found->second);
        return &m_store[found->second];
    }

    /// The table's slot for a block within the region; nullptr for one outside.
    const std::int32_t* tableSlot(Place place) const
    {
        const std::int64_t x = place.x - m_tableOrigin.x, y = place.y - m_tableOrigin.y;
        if (x < 0 || y < 0 || x >= m_tableWidth || y >= m_tableHeight)
            return nullptr;
        return &m_table[static_cast<std::size_t>(y * m_tableWidth + x)];
    }

    std::int32_t& cell(std::int64_t i, std::int64_t j)
    {
        const Place place{blockOf(i), blockOf(j)};
        if (const std::int32_t* slot = tableSlot(place)) {
            auto& index = const_cast<std::int32_t&>(*slot);
            if (index < 0) {
                index = static_cast<std::int32_t>(m_store.size());
                m_store.emplace_back();
                std::fill(std::begin(m_store.back().head), std::end(m_store.back().head), -1);
            }
            return m_store[static_cast<std::size_t>(index)].head[indexIn(i, j, place)];
        }
        const auto [found, made] = m_blocks.try_emplace(place, m_store.size());
        if (made) {
            m_store.emplace_back();
            std::fill(std::begin(m_store.back().head), std::end(m_store.back().head), -1);
        }
        return m_store[found->second].head[indexIn(i, j, place)];
    }

    double m_side;
    double m_largest;
    /// Blocks of the region where most objects are expected, found by their place in a table;
    /// others by a hash of it.
    Place m_tableOrigin{0, 0};
    std::int64_t m_tableWidth = 0, m_tableHeight = 0;
    std::vector<std::int32_t> m_table;
    std::vector<Footprinted> m_objects;
    std::vector<std::int32_t> m_next;
    std::vector<Block> m_store;
    std::unordered_map<Place, std::size_t, PlaceHash> m_blocks;
    mutable Place m_last{0, 0};
    mutable std::int64_t m_lastIndex = -1;
};

} // namespace

struct KeepClear::Objects {
    /// By the level's exponent: footprints in (2^(e-1), 2^e].
    std::vector<std::pair<int, Level>> levels;
    /// Objects of footprint 0 keep room only from those with one: they wait for the first
    /// footprint asked about, which sizes their cells.
    mutable std::vector<Point> withoutFootprint;
    mutable std::optional<Level> pointLevel;
    std::optional<Region> region;

    Level& levelFor(double footprint)
    {
        int exponent = 0;
        const double fraction = std::frexp(footprint, &exponent);
        if (fraction == 0.5)
            --exponent; // exactly a power of two belongs to the level it tops
        for (auto& [e, level] : levels)
            if (e == exponent)
                return level;
        Level& level = levels.emplace_back(exponent, Level(std::ldexp(1.0, exponent))).second;
        if (region)
            level.expect(*region);
        return level;
    }

    bool clearOfPoints(Point at, double footprint) const
    {
        if (!(footprint > 0))
            return true;
        if (!withoutFootprint.empty()) {
            if (!pointLevel)
                pointLevel.emplace(footprint);
            for (const Point p : withoutFootprint)
                pointLevel->add(p, 0.0);
            withoutFootprint.clear();
        }
        return !pointLevel || pointLevel->clear(at, footprint);
    }

    double roomOfPoints(Point at, double footprint) const
    {
        if (!(footprint > 0))
            return std::numeric_limits<double>::infinity();
        clearOfPoints(at, footprint); // sizes the points' cells
        return pointLevel ? pointLevel->room(at, footprint)
                          : std::numeric_limits<double>::infinity();
    }
};

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

struct KeepClear::KeepOuts {
    using BoostPoint = bg::model::point<double, 2, bg::cs::cartesian>;
    using Box = bg::model::box<BoostPoint>;
    struct Edge {
        Point from;
        Point to;
        double halfWidth;
    };
    using Entry = std::pair<Box, std::uint32_t>;

    std::vector<Area> areas;
    std::vector<Edge> edges;
    bgi::rtree<Entry, bgi::quadratic<16>> tree;
    double widestHalf = 0.0;

    static double distanceSquared(Point p, const Edge& edge)
    {
        const double ex = edge.to.x - edge.from.x, ey = edge.to.y - edge.from.y;
        const double px = p.x - edge.from.x, py = p.y - edge.from.y;
        const double length = ex * ex + ey * ey;
        double t = length > 0 ? (px * ex + py * ey) / length : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        const double dx = px - t * ex, dy = py - t * ey;
        return dx * dx + dy * dy;
    }

    bool clear(Point at, double footprint) const
    {
        for (const Area& area : areas) {
            if (at.x >= area.minX() && at.x <= area.maxX() && at.y >= area.minY() &&
                at.y <= area.maxY() && area.contains(at))
                return false;
        }
        if (edges.empty())
            return true;
        const double reach = widestHalf + std::max(footprint, 0.0);
        const Box around(BoostPoint(at.x - reach, at.y - reach),
                         BoostPoint(at.x + reach, at.y + reach));
        for (auto it = tree.qbegin(bgi::intersects(around)); it != tree.qend(); ++it) {
            const Edge& edge = edges[it->second];
            const double room = edge.halfWidth + std::max(footprint, 0.0);
            if (distanceSquared(at, edge) < room * room)
                return false;
        }
        return true;
    }
};

KeepClear::KeepClear()
    : m_objects(std::make_unique<Objects>()), m_keepOuts(std::make_unique<KeepOuts>())
{
}
KeepClear::~KeepClear() = default;
KeepClear::KeepClear(KeepClear&&) noexcept = default;
KeepClear& KeepClear::operator=(KeepClear&&) noexcept = default;

void KeepClear::addObject(Point at, double footprint)
{
    if (footprint > 0) {
        Level& level = m_objects->levelFor(footprint);
        level.add(at, footprint);
        // The fullest first: an object too close most often stands there.
        auto& levels = m_objects->levels;
        for (std::size_t k = 1; k < levels.size(); ++k)
            if (levels[k].second.size() > levels[k - 1].second.size() + 64)
                std::swap(levels[k], levels[k - 1]);
    } else {
        m_objects->withoutFootprint.push_back(at);
    }
}

void KeepClear::expect(const Region& region)
{
    m_objects->region = region;
}

void KeepClear::addKeepOutArea(const Area& area)
{
    m_keepOuts->areas.push_back(area);
}

void KeepClear::addKeepOutPath(const std::vector<Point>& points, bool closed, double width)
{
    const double half = width / 2;
    m_keepOuts->widestHalf = std::max(m_keepOuts->widestHalf, half);
    const std::size_t n = points.size();
    const std::size_t steps = closed && n > 2 ? n : n - 1;
    for (std::size_t k = 0; n > 1 && k < steps; ++k) {
        const Point a = points[k], b = points[(k + 1) % n];
        const auto index = static_cast<std::uint32_t>(m_keepOuts->edges.size());
        m_keepOuts->edges.push_back({a, b, half});
        m_keepOuts->tree.insert(
            {KeepOuts::Box(KeepOuts::BoostPoint(std::min(a.x, b.x), std::min(a.y, b.y)),
                           KeepOuts::BoostPoint(std::max(a.x, b.x), std::max(a.y, b.y))),
             index});
    }
}

bool KeepClear::clearOfObjects(Point at, double footprint) const
{
    footprint = std::max(footprint, 0.0);
    for (const auto& [exponent, level] : m_objects->levels)
        if (!level.clear(at, footprint))
            return false;
    return m_objects->clearOfPoints(at, footprint);
}

double KeepClear::room(Point at, double footprint) const
{
    if (hasKeepOuts())
        return 0;
    footprint = std::max(footprint, 0.0);
    double room = m_objects->roomOfPoints(at, footprint);
    for (const auto& [exponent, level] : m_objects->levels)
        room = std::min(room, level.room(at, footprint));
    return room;
}

bool KeepClear::clearOfKeepOuts(Point at, double footprint) const
{
    return m_keepOuts->clear(at, footprint);
}

bool KeepClear::clear(Point at, double footprint) const
{
    return (!hasKeepOuts() || clearOfKeepOuts(at, footprint)) && clearOfObjects(at, footprint);
}

bool KeepClear::hasKeepOuts() const
{
    return !m_keepOuts->areas.empty() || !m_keepOuts->edges.empty();
}

} // namespace vondrel
