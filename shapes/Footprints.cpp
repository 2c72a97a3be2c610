/*
 * Looks up a name's optional weight and footprint in a table and draws names at random in
 * proportion to their weights. The constructor turns the weights into running totals, and each
 * draw finds the first total above a random point below the grand total. When no table entry has a
 * weight other than 1, the totals stay empty and the index is drawn uniformly. The object borrows
 * the list's strings, so the list must outlive it and the views it returns.
 */
#include "shapes/Footprints.h"

#include "shapes/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vondrel {
namespace {

const NameTraits* traitsOf(const NameTable& table, std::string_view name)
{
    const auto found = std::find_if(table.begin(), table.end(),
                                    [&](const NameTraits& traits) { return traits.name == name; });
    return found == table.end() ? nullptr : &*found;
}

} // namespace

double weightOf(const NameTable& table, std::string_view name)
{
    const NameTraits* traits = traitsOf(table, name);
    return traits && traits->weight ? *traits->weight : 1.0;
}

double footprintOf(const NameTable& table, std::string_view name, double fallback)
{
    const NameTraits* traits = traitsOf(table, name);
    return traits && traits->footprint ? *traits->footprint : fallback;
}

WeightedNameDraw::WeightedNameDraw(std::span<const std::string> names, const NameTable& table)
    : m_names(names)
{
    // The uniform draw passes the count as 32 bits, so a longer list is cut here rather than
    // letting the count wrap.
    if (names.size() > std::numeric_limits<std::uint32_t>::max())
        m_names = names.first(std::numeric_limits<std::uint32_t>::max());
    const bool weighted = std::any_of(table.begin(), table.end(), [](const NameTraits& traits) {
        return traits.weight && *traits.weight != 1.0;
    });
    if (!weighted || m_names.empty())
        return;
    double total = 0;
    m_cumulative.reserve(m_names.size());
    for (const std::string& name : m_names) {
        const double weight = weightOf(table, name);
        // Written as a negation so that NaN is refused too.
        if (!(weight >= 0) || !std::isfinite(weight))
            throw ShapeError("The weight of '" + name + "' must be a number not below 0");
        total += weight;
        m_cumulative.push_back(total);
    }
    if (!(total > 0) || !std::isfinite(total))
        throw ShapeError("The names' weights add up to " +
                         std::string(total > 0 ? "too much" : "0") + ": no name can be drawn");
}

std::size_t WeightedNameDraw::nextIndex(PlacementRandom& random)
{
    if (m_cumulative.empty())
        return random.nextIndex(static_cast<std::uint32_t>(m_names.size()));
    // Weights 1, 0, 3 give totals 1, 1, 4; a unit draw of 0.25 lands on 1, and the search goes
    // past both equal totals to index 2, so the weightless name is skipped.
    const double at = random.nextUnit() * m_cumulative.back();
    const auto found = std::upper_bound(m_cumulative.begin(), m_cumulative.end(), at);
    // A draw that rounds onto the total takes the last name with a weight.
    const auto index = static_cast<std::size_t>(found - m_cumulative.begin());
    if (index < m_cumulative.size())
        return index;
    std::size_t last = m_cumulative.size() - 1;
    while (last > 0 && m_cumulative[last] == m_cumulative[last - 1])
        --last;
    return last;
}

std::string_view WeightedNameDraw::next(PlacementRandom& random)
{
    if (!m_names.empty())
        m_name = m_names[nextIndex(random)];
    return m_name;
}

} // namespace vondrel
