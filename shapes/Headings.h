#pragma once
// Unit steps in evenly spread headings, for the candidates Bridson's method tries around a point,
// and the draw of the point to grow from.
// They are worked out by the compiler from series rather than by the system's sine and cosine,
// whose last bit may differ from one library to another, so that a scatter gives the same bytes
// on every system.

#include "placement/PlacementRandom.h"
#include "shapes/Geometry.h"

#include <cstdint>
#include <vector>

namespace vondrel {

/// Candidates tried around a point on one visit, evenly spread over the turn.
inline constexpr int kHeadingTries = 12;
/// Starting headings between two neighbouring tries: every heading of the table is as likely to
/// start a visit as any other.
inline constexpr int kHeadingsPerTry = 320;
inline constexpr int kHeadings = kHeadingTries * kHeadingsPerTry;

namespace headings {

inline constexpr double kTwoPi = 6.283185307179586476925286766559;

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

} // namespace headings

struct HeadingTable {
    Point unit[kHeadings];
};

constexpr HeadingTable makeHeadingTable()
{
    HeadingTable table{};
    constexpr int quarter = kHeadings / 4;
    static_assert(kHeadings % 4 == 0);
    for (int i = 0; i < quarter; ++i) {
        const Point p = headings::sineCosine(headings::kTwoPi * i / kHeadings);
        table.unit[i] = p;
        table.unit[i + quarter] = {-p.y, p.x};
        table.unit[i + 2 * quarter] = {-p.x, -p.y};
        table.unit[i + 3 * quarter] = {p.y, -p.x};
    }
    return table;
}

inline constexpr HeadingTable kHeadingTable = makeHeadingTable();

/// Takes an active point drawn at random out of the list: the last takes its place. Growing from
/// the newest instead lays a set out in rows.
template <typename T> T takeAtRandom(std::vector<T>& active, PlacementRandom& random)
{
    const std::uint32_t pick = random.nextIndex(static_cast<std::uint32_t>(active.size()));
    const T taken = active[pick];
    active[pick] = active.back();
    active.pop_back();
    return taken;
}

} // namespace vondrel
