#pragma once
// Names with a weight (how often each is drawn) and a footprint (the room it keeps: two objects
// are too close when their distance is below the sum of their footprints).

#include "placement/PlacementRandom.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vondrel {

struct NameTraits {
    std::string name;
    std::optional<double> weight;    ///< default 1
    std::optional<double> footprint; ///< default: the shape's own (half its minimum distance)
    friend bool operator==(const NameTraits&, const NameTraits&) = default;
};

/// The names table: the traits of the names that have any; a name may appear once.
using NameTable = std::vector<NameTraits>;

/// The weight and footprint a name has under a table, with the defaults where it says nothing.
double weightOf(const NameTable& table, std::string_view name);
double footprintOf(const NameTable& table, std::string_view name, double fallback);

/// Draws names from a list as NameDraw does, but each entry as often as its name's weight says:
/// a name listed twice is drawn twice as often. With every weight 1 the draws are NameDraw's, so
/// that a shape without weights gives the same objects as before. Raises ShapeError for a weight
/// below 0 or not finite, and for a list whose weights add up to 0.
class WeightedNameDraw {
public:
    WeightedNameDraw(std::span<const std::string> names, const NameTable& table);

    /// The index into the list; the list must not be empty.
    std::size_t nextIndex(PlacementRandom& random);
    std::string_view next(PlacementRandom& random);

private:
    std::span<const std::string> m_names;
    std::vector<double> m_cumulative; ///< empty when every weight is 1
    std::string_view m_name;
};

} // namespace vondrel
