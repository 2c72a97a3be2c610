#pragma once
// The random draws every placement makes per object, in this order: the name's index (when
// there are names), then X's and Y's displacement (when displacing). A placement that adds draws
// of its own makes them after these.

#include "core/Conversions.h"
#include "placement/PlacementRandom.h"

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>

namespace vondrel {

/// Draws each object's name from a list; with no names nothing is drawn and the name is empty.
class NameDraw {
public:
    explicit NameDraw(std::span<const std::string> names)
        : m_names(names), m_count(static_cast<std::uint32_t>(std::min<std::size_t>(
                              names.size(), std::numeric_limits<std::uint32_t>::max())))
    {
    }

    std::string_view next(PlacementRandom& random)
    {
        if (m_count > 0)
            m_name = m_names[random.nextIndex(m_count)];
        return m_name;
    }

private:
    std::span<const std::string> m_names;
    std::uint32_t m_count;
    std::string_view m_name;
};

/// Moves a coordinate by a random amount in (-width / 2, width / 2], worked at extended precision.
/// Raises "Floating point overflow" where the result leaves the double range.
inline double displaced(double at, long double width, PlacementRandom& random)
{
    return storeDouble(at + (width / 2 - random.nextFraction() * width));
}

} // namespace vondrel
