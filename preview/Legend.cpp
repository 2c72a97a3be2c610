#include "preview/Legend.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vondrel {

std::uint32_t nameHash(std::string_view name)
{
    std::uint32_t hash = 2166136261u;
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

Rgb nameColour(std::string_view name)
{
    if (name.empty())
        return {110, 110, 110};
    // FNV-1a alone changes little between names that differ in their last character only
    // ("pine0", "pine2"); a final mix (MurmurHash3's) spreads that change over every bit.
    std::uint32_t hash = nameHash(name);
    hash ^= hash >> 16;
    hash *= 0x85ebca6bu;
    hash ^= hash >> 13;
    hash *= 0xc2b2ae35u;
    hash ^= hash >> 16;
    // Hue from the low bits; a little spread of value and saturation from higher ones, so that
    // names of near hues still differ.
    const double hue = (hash % 360u) / 60.0;
    const double saturation = 0.65 + 0.3 * ((hash >> 9) % 8u) / 7.0;
    const double value = 0.55 + 0.3 * ((hash >> 12) % 8u) / 7.0;
    const double chroma = value * saturation;
    const double x = chroma * (1 - std::abs(std::fmod(hue, 2.0) - 1));
    const double m = value - chroma;
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(hue)) {
    case 0:
        r = chroma, g = x;
        break;
    case 1:
        r = x, g = chroma;
        break;
    case 2:
        g = chroma, b = x;
        break;
    case 3:
        g = x, b = chroma;
        break;
    case 4:
        r = x, b = chroma;
        break;
    default:
        r = chroma, b = x;
        break;
    }
    const auto channel = [m](double c) {
        return static_cast<std::uint8_t>(std::lround((c + m) * 255));
    };
    return {channel(r), channel(g), channel(b)};
}

std::vector<LegendEntry> makeLegend(const std::vector<std::string>& names,
                                    const std::vector<std::size_t>& counts, std::size_t maxEntries)
{
    maxEntries = std::max<std::size_t>(1, maxEntries);
    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return counts[a] != counts[b] ? counts[a] > counts[b] : names[a] < names[b];
    });
    const std::size_t own = order.size() <= maxEntries ? order.size() : maxEntries - 1;
    std::vector<LegendEntry> legend;
    for (std::size_t i = 0; i < own; ++i)
        legend.push_back({names[order[i]], counts[order[i]], false});
    if (own < order.size()) {
        std::size_t rest = 0;
        for (std::size_t i = own; i < order.size(); ++i)
            rest += counts[order[i]];
        legend.push_back({"others", rest, true});
    }
    return legend;
}

} // namespace vondrel
