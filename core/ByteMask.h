#pragma once
// Bytes of a 64-byte block as one 64-bit mask, the first byte lowest: how the scanners find line
// ends, commas and digits a block at a time. The block must be readable in full, which the text
// reader's padding after every line allows.

#include <cstddef>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

namespace vondrel {

inline constexpr std::size_t kMaskBlock = 64;

namespace detail {
/// The portable way, for targets without SSE2; kept apart so that tests check it everywhere.
inline std::uint64_t portableEqualMask(const char* block, char byte)
{
    std::uint64_t mask = 0;
    for (unsigned i = 0; i < kMaskBlock; ++i)
        mask |= std::uint64_t{block[i] == byte} << i;
    return mask;
}

inline std::uint64_t portableDigitMask(const char* block)
{
    std::uint64_t mask = 0;
    for (unsigned i = 0; i < kMaskBlock; ++i)
        mask |= std::uint64_t{block[i] >= '0' && block[i] <= '9'} << i;
    return mask;
}
} // namespace detail

#if defined(__SSE2__)
namespace detail {
/// Four 16-byte compares make one mask; compare maps a chunk to its matching bytes.
template <typename Compare>
[[gnu::always_inline]] inline std::uint64_t blockMask(const char* block, Compare compare)
{
    std::uint64_t mask = 0;
    // Unrolled, the four parts of the mask are made side by side rather than one after another.
#pragma GCC unroll 4
    for (unsigned offset = 0; offset < kMaskBlock; offset += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + offset));
        mask |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(compare(chunk)))}
                << offset;
    }
    return mask;
}
} // namespace detail
#endif

/// The bytes equal to byte.
[[gnu::always_inline]] inline std::uint64_t equalMask(const char* block, char byte)
{
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(byte);
    return detail::blockMask(block,
                             [wanted](__m128i chunk) { return _mm_cmpeq_epi8(chunk, wanted); });
#else
    return detail::portableEqualMask(block, byte);
#endif
}

/// The bytes '0' to '9'.
[[gnu::always_inline]] inline std::uint64_t digitMask(const char* block)
{
#if defined(__SSE2__)
    const __m128i zero = _mm_set1_epi8('0');
    const __m128i nine = _mm_set1_epi8(9);
    return detail::blockMask(block, [zero, nine](__m128i chunk) {
        // Less '0', a digit is at most 9 as an unsigned byte.
        const __m128i value = _mm_sub_epi8(chunk, zero);
        return _mm_cmpeq_epi8(_mm_min_epu8(value, nine), value);
    });
#else
    return detail::portableDigitMask(block);
#endif
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VONDREL_WIDE_MASKS 1
/// The same masks from two 32-byte compares, for code built for AVX2 (marked
/// [[gnu::target("avx2")]]) on a processor that has it, which wideMasksSupported tells.
namespace wide {
[[gnu::target("avx2")]] inline std::uint64_t halves(__m256i low, __m256i high)
{
    return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(low))} |
           std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high))} << 32;
}

[[gnu::target("avx2")]] inline __m256i load(const char* bytes)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
}

[[gnu::target("avx2")]] inline std::uint64_t equalMask(const char* block, char byte)
{
    const __m256i wanted = _mm256_set1_epi8(byte);
    return halves(_mm256_cmpeq_epi8(load(block), wanted),
                  _mm256_cmpeq_epi8(load(block + 32), wanted));
}

/// The 32 bytes from at on that are '0' to '9', as bytes of all ones.
[[gnu::target("avx2")]] inline __m256i digitBytes(const char* at)
{
    // Less '0', a digit is at most 9 as an unsigned byte.
    const __m256i value = _mm256_sub_epi8(load(at), _mm256_set1_epi8('0'));
    return _mm256_cmpeq_epi8(_mm256_min_epu8(value, _mm256_set1_epi8(9)), value);
}

[[gnu::target("avx2")]] inline std::uint64_t digitMask(const char* block)
{
    return halves(digitBytes(block), digitBytes(block + 32));
}
} // namespace wide

/// Whether this processor has what code built for the wide masks uses: AVX2, and the bit
/// instructions that come with it.
inline bool wideMasksSupported()
{
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
           __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
}
#endif

} // namespace vondrel
