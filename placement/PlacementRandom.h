#pragma once
// The pseudo-random source of "Make": a linear congruential generator on one 32-bit seed.
// Each draw first moves the seed to seed * 134775813 + 1 (modulo 2^32); an index below count is
// then the high 32 bits of seed * count, a fraction in [0, 1) is seed / 2^32.
// The clock is injected so that tests can fix the seed that each "Make" starts from.

#include <cstdint>
#include <functional>

namespace vondrel {

/// Milliseconds since midnight UTC: what each "Make" seeds the generator with.
std::uint32_t millisecondsSinceMidnightUtc();

class PlacementRandom {
public:
    using Clock = std::function<std::uint32_t()>;

    explicit PlacementRandom(Clock clock = millisecondsSinceMidnightUtc);

    /// Seeds the generator from the clock.
    void reseed() { m_seed = m_clock(); }

    std::uint32_t seed() const { return m_seed; }
    void setSeed(std::uint32_t seed) { m_seed = seed; }

    /// Uniform over 0 ... count - 1; count must be above 0.
    std::uint32_t nextIndex(std::uint32_t count)
    {
        advance();
        return static_cast<std::uint32_t>((std::uint64_t{m_seed} * count) >> 32);
    }

    /// Uniform in [0, 1), exact in a long double.
    long double nextFraction()
    {
        advance();
        return static_cast<long double>(m_seed) / 4294967296.0L;
    }

    /// The same fraction as a double, which holds it exactly, spared the long double arithmetic.
    double nextUnit()
    {
        advance();
        return static_cast<double>(m_seed) * 0x1p-32;
    }

private:
    void advance() { m_seed = m_seed * 134775813u + 1u; }

    Clock m_clock;
    std::uint32_t m_seed = 0;
};

/// A generator that starts from `seed`, as --seed and the preview's Seed start it: its clock
/// gives the seed, so that a reseed (as each row makes) starts it there again.
inline PlacementRandom seededRandom(std::uint32_t seed)
{
    PlacementRandom random([seed] { return seed; });
    random.reseed();
    return random;
}

} // namespace vondrel
