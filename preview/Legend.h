#pragma once
// The preview's colours and legend.
//
// Each name has its own colour, worked out from the name's bytes alone, so that a name keeps its
// colour from run to run and from one list to the next. Colours are fairly dark and saturated,
// to stand out on a white background; an empty name is a neutral grey.
//
// The legend lists the names by their counts, the most frequent first (equal counts by name, in
// byte order); when there are more names than entries, the last entry is "others" with the sum
// of the rest.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vondrel {

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

/// FNV-1a of the name's bytes: the same on every run and every platform.
std::uint32_t nameHash(std::string_view name);
Rgb nameColour(std::string_view name);

struct LegendEntry {
    std::string name;
    std::size_t count = 0;
    bool others = false; ///< the sum of the names that did not get an entry of their own
};

/// names and counts are parallel; at most maxEntries entries (at least 1).
std::vector<LegendEntry> makeLegend(const std::vector<std::string>& names,
                                    const std::vector<std::size_t>& counts, std::size_t maxEntries);

} // namespace vondrel
