#include "placement/PlacementRandom.h"

#include <chrono>
#include <utility>

namespace vondrel {

std::uint32_t millisecondsSinceMidnightUtc()
{
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<milliseconds>(system_clock::now().time_since_epoch());
    // The epoch is a midnight UTC and system_clock leaves out leap seconds, so days are exact.
    return static_cast<std::uint32_t>(sinceEpoch.count() % 86'400'000);
}

PlacementRandom::PlacementRandom(Clock clock) : m_clock(std::move(clock)) {}

} // namespace vondrel
