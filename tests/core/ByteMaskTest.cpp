/*
 * Tests the functions that turn a block of bytes into a 64-bit mask, where bit i is set when byte
 * i is a digit or equals a given byte. One set of blocks goes through the default and the portable
 * functions, and both are compared with a mask built byte by byte. Where wide masks are built and
 * the processor has AVX2, those are then compared with the portable ones.
 */
#include "core/ByteMask.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>

namespace vondrel {
namespace {

using Block = std::array<char, kMaskBlock>;

// Byte 0 is the lowest bit, so a block whose matches are bytes 0 and 3 gives 9. The cast matters
// where char is signed: 0xB0 would otherwise reach the predicate as a negative number.
std::uint64_t expectedMask(const Block& block, bool (*matches)(unsigned char))
{
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < block.size(); ++i) {
        if (matches(static_cast<unsigned char>(block[i])))
            mask |= std::uint64_t{1} << i;
    }
    return mask;
}

/// Blocks of bytes around the digits and the searched bytes, high bytes included, which the SSE2
/// way compares as unsigned and a plain char may hold as negative.
std::vector<Block> testBlocks()
{
    // '/' and ':' are the neighbours of '0' and '9', which catches a range off by one; 0xB0 and
    // 0xB9 are those digits with the top bit set.
    static constexpr unsigned char kNear[] = {0,   '\r', '\n', ',',  '/',  '0',  '5',
                                              '9', ':',  0x7F, 0x80, 0xB0, 0xB9, 0xFF};
    std::vector<Block> blocks;
    std::mt19937 random(14);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kNear) - 1);
    std::uniform_int_distribution<int> any(0, 255);
    for (int n = 0; n < 2000; ++n) {
        Block block;
        for (char& byte : block)
            byte = static_cast<char>(n % 2 == 0 ? kNear[pick(random)] : any(random));
        blocks.push_back(block);
    }
    // Blocks of one repeated byte demand the same answer at each position.
    for (const unsigned char byte : kNear) {
        Block same;
        same.fill(static_cast<char>(byte));
        blocks.push_back(same);
    }
    return blocks;
}

TEST(ByteMask, BothWaysFindTheSameBytes)
{
    for (const Block& block : testBlocks()) {
        SCOPED_TRACE(testing::PrintToString(std::string(block.data(), block.size())));
        const auto isDigit = [](unsigned char c) { return c >= '0' && c <= '9'; };
        EXPECT_EQ(digitMask(block.data()), expectedMask(block, isDigit));
        EXPECT_EQ(detail::portableDigitMask(block.data()), expectedMask(block, isDigit));
        for (const char wanted : {'\r', ',', '\x1a', '\xB0'}) {
            std::uint64_t expected = 0;
            for (std::size_t i = 0; i < block.size(); ++i)
                expected |= std::uint64_t{block[i] == wanted} << i;
            EXPECT_EQ(equalMask(block.data(), wanted), expected) << static_cast<int>(wanted);
            EXPECT_EQ(detail::portableEqualMask(block.data(), wanted), expected)
                << static_cast<int>(wanted);
        }
    }
}

#if defined(VONDREL_WIDE_MASKS)
/// The wide masks, which only code built for AVX2 may call.
[[gnu::target("avx2")]] std::uint64_t wideDigitMask(const char* block)
{
    return wide::digitMask(block);
}

[[gnu::target("avx2")]] std::uint64_t wideEqualMask(const char* block, char byte)
{
    return wide::equalMask(block, byte);
}

TEST(ByteMask, TheWideWayFindsTheSameBytes)
{
    // Must come before the wide calls, since an AVX2 instruction faults on a processor without it.
    if (!wideMasksSupported())
        GTEST_SKIP() << "this processor has no AVX2";
    for (const Block& block : testBlocks()) {
        SCOPED_TRACE(testing::PrintToString(std::string(block.data(), block.size())));
        EXPECT_EQ(wideDigitMask(block.data()), detail::portableDigitMask(block.data()));
        for (const char wanted : {'\r', ',', '\x1a', '\xB0'}) {
            EXPECT_EQ(wideEqualMask(block.data(), wanted),
                      detail::portableEqualMask(block.data(), wanted))
                << static_cast<int>(wanted);
        }
    }
}
#endif

} // namespace
} // namespace vondrel
