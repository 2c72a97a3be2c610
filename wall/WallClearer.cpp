#include "WallClearer.h"

#include "Conversions.h"
#include "OutputFile.h"
#include "TextReader.h"

#include <array>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace vondrel {
namespace {

constexpr std::size_t kCommas = 10;
/// "-2147483648"
constexpr std::size_t kMaxLastLength = 11;

/// Lines are scanned a block at a time, up to a block past their end: TextReader's padding.
constexpr std::size_t kBlock = 64;
static_assert(TextReader::kLinePadding >= kBlock);
// An output line takes at most its input line, 11 bytes of Last and CR LF: a block more is room.
static_assert(kBlock >= kMaxLastLength + 2);

/// The commas and the digits among the 64 bytes from block on, as bits, the first byte lowest.
struct BlockBits {
    std::uint64_t commas = 0;
    std::uint64_t digits = 0;
};

[[gnu::always_inline]] inline BlockBits blockBits(const char* block)
{
#if defined(__SSE2__)
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i zero = _mm_set1_epi8('0');
    const __m128i nine = _mm_set1_epi8(9);
    const auto bitsOf = [](__m128i matches, unsigned offset) {
        return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(matches))} << offset;
    };
    const auto sixteen = [&](unsigned offset) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + offset));
        // Less '0', a digit is at most 9 as an unsigned byte.
        const __m128i value = _mm_sub_epi8(chunk, zero);
        return BlockBits{bitsOf(_mm_cmpeq_epi8(chunk, comma), offset),
                         bitsOf(_mm_cmpeq_epi8(_mm_min_epu8(value, nine), value), offset)};
    };
    const BlockBits first = sixteen(0), second = sixteen(16), third = sixteen(32),
                    fourth = sixteen(48);
    return {first.commas | second.commas | third.commas | fourth.commas,
            first.digits | second.digits | third.digits | fourth.digits};
#else
    BlockBits bits;
    for (unsigned i = 0; i < kBlock; ++i) {
        bits.commas |= std::uint64_t{block[i] == ','} << i;
        bits.digits |= std::uint64_t{block[i] >= '0' && block[i] <= '9'} << i;
    }
    return bits;
#endif
}

/// A line's bits over two blocks.
using TwoBlocks = unsigned __int128;

/// The commas and the digits of a line shorter than Bits has bits, which are 64 or 128.
template <typename Bits> struct LineBits {
    Bits commas = 0;
    Bits digits = 0;
};

template <typename Bits> [[gnu::always_inline]] inline LineBits<Bits> lineBits(const char* text)
{
    const BlockBits first = blockBits(text);
    if constexpr (sizeof(Bits) == sizeof(std::uint64_t)) {
        return {first.commas, first.digits};
    } else {
        const BlockBits second = blockBits(text + kBlock);
        return {Bits{second.commas} << kBlock | first.commas,
                Bits{second.digits} << kBlock | first.digits};
    }
}

template <typename Bits> Bits withoutLowest(Bits bits)
{
    return bits & (bits - 1);
}

/// The place of the lowest bit; the width for none.
std::size_t lowest(std::uint64_t bits)
{
    return static_cast<std::size_t>(std::countr_zero(bits));
}

std::size_t lowest(TwoBlocks bits)
{
    const auto low = static_cast<std::uint64_t>(bits);
    return low != 0 ? lowest(low) : kBlock + lowest(static_cast<std::uint64_t>(bits >> kBlock));
}

/// The lowest bits, up to but not including the bit at end, which lies within Bits.
template <typename Bits> Bits bitsBelow(std::size_t end)
{
    return (Bits{1} << end) - 1;
}

/// The rule: a wall of these kinds with a size, whose Last is 0, gets this Last.
bool clears(std::int32_t kind, std::int32_t size, std::int32_t last)
{
    return (kind == 2049 || kind == 2056) && size > 0 && last == 0;
}
constexpr std::int32_t kClearedLast = 131072;

/// Writes Last in plain decimal after the text up to and including the tenth comma, which stands
/// at out already.
char* writeLast(char* out, std::size_t tenth, std::int32_t last)
{
    return std::to_chars(out + tenth + 1, out + tenth + 1 + kMaxLastLength, last).ptr;
}

/// The common record, with ten commas, and Kind, Size and Last in plain digits (a "-" at most,
/// then 1 to 9 digits, which the conversion cannot refuse), in one pass over its bits; Kind and
/// Size are read only when Last is 0. Bits has a bit for each byte of the line, and at most a
/// block more, so that the padding after the line and the room in out cover a copy of as many
/// bytes. Returns the end of the output line, or nullptr for any other line.
template <typename Bits>
[[gnu::always_inline]] inline char* writeCommonRecord(std::string_view line, char* out)
{
    constexpr std::size_t kBits = 8 * sizeof(Bits);
    const LineBits<Bits> bits = lineBits<Bits>(line.data());
    // Commas are dropped from the lowest on; each time, the lowest left is the next one.
    Bits rest = withoutLowest(withoutLowest(bits.commas & bitsBelow<Bits>(line.size())));
    const std::size_t third = lowest(rest);
    rest = withoutLowest(rest);
    const std::size_t fourth = lowest(rest);
    rest = withoutLowest(rest);
    const std::size_t fifth = lowest(rest);
    rest = withoutLowest(withoutLowest(withoutLowest(withoutLowest(withoutLowest(rest)))));
    if (rest == 0 || withoutLowest(rest) != 0)
        return nullptr; // not ten commas
    const std::size_t tenth = lowest(rest);

    const char* text = line.data();
    const auto plainDigits = [&](std::size_t after, std::size_t before) {
        const std::size_t first = after + 1 + (text[after + 1] == '-'); // may read the padding
        const std::size_t length = before - first;
        return length - 1 < 9 && (~static_cast<std::uint64_t>(bits.digits >> first) &
                                  bitsBelow<std::uint64_t>(length)) == 0;
    };
    if (!plainDigits(third, fourth) || !plainDigits(fourth, fifth) ||
        !plainDigits(tenth, line.size()))
        return nullptr;

    // Whole blocks go out, a fixed-size copy; what follows the line is written over or left out
    // of the file.
    std::memcpy(out, text, kBits);
    const char* last = text + tenth + 1;
    if (last[*last == '-'] != '0')
        return out + line.size(); // Last is not 0, and reads in plain decimal already
    if (last + 1 != text + line.size())
        return nullptr; // leading zeros, or "-0": Last is written anew on the full way
    const auto field = [text](std::size_t after, std::size_t before) {
        return std::string_view(text + after + 1, before - after - 1);
    };
    // Last is 0: the rule looks at Kind and Size.
    const std::int32_t kind = *parsePlainDecimal(field(third, fourth));
    const std::int32_t size = *parsePlainDecimal(field(fourth, fifth));
    return clears(kind, size, 0) ? writeLast(out, tenth, kClearedLast) : out + line.size();
}

/// Whether the text is a number as plain decimal writes it: no sign but "-", no leading zeros.
bool isPlainDecimal(std::string_view text)
{
    std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    if (i >= text.size())
        return false;
    if (text[i] == '0')
        return text.size() == 1;
    for (; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

/// Any line: the commas found, each field converted in order, and the errors.
[[gnu::noinline]] char* writeAnyLine(std::string_view line, std::size_t lineNumber, char* out)
{
    std::size_t count = 0;                        // stops past the tenth
    std::array<std::size_t, kCommas + 1> comma{}; // comma[k]: the k-th, counted from 1
    for (std::size_t offset = 0; offset < line.size() && count <= kCommas; offset += kBlock) {
        std::uint64_t bits = blockBits(line.data() + offset).commas;
        if (line.size() - offset < kBlock)
            bits &= bitsBelow<std::uint64_t>(line.size() - offset);
        for (; bits != 0 && count <= kCommas; bits = withoutLowest(bits))
            if (++count <= kCommas)
                comma[count] = offset + lowest(bits);
    }
    if (!line.empty() && (count <= 1 || (count >= 4 && count <= 8)))
        throw WallError("Line " + std::to_string(lineNumber) +
                        ": a wall record needs 10 commas, this one has " + std::to_string(count));

    // An empty line, or two or three commas, leave Kind empty; nine commas leave Last empty.
    const auto between = [&](std::size_t first) {
        return count > 3 ? line.substr(comma[first] + 1, comma[first + 1] - comma[first] - 1)
                         : std::string_view();
    };
    const std::int32_t kind = convertInteger(between(3));
    const std::int32_t size = convertInteger(between(4));
    const std::string_view lastText =
        count >= kCommas ? line.substr(comma[kCommas] + 1) : std::string_view();
    const std::int32_t last = convertInteger(lastText);
    const std::size_t tenth = comma[kCommas];
    const bool cleared = clears(kind, size, last);
    if (!cleared && isPlainDecimal(lastText)) {
        // The line goes out as it came in.
        std::memcpy(out, line.data(), line.size());
        return out + line.size();
    }
    std::memcpy(out, line.data(), tenth + 1);
    return writeLast(out, tenth, cleared ? kClearedLast : last);
}

/// Writes the output line for one line of the wall file at out, which has room for the line and a
/// block more. The line must be followed by a block of readable bytes.
[[gnu::always_inline]] inline char* writeWallLine(std::string_view line, std::size_t lineNumber,
                                                  char* out)
{
    if (line.size() < kBlock) {
        if (char* end = writeCommonRecord<std::uint64_t>(line, out))
            return end;
    } else if (line.size() < 2 * kBlock) {
        if (char* end = writeCommonRecord<TwoBlocks>(line, out))
            return end;
    }
    return writeAnyLine(line, lineNumber, out);
}

} // namespace

void clearWallLine(std::string_view line, std::size_t lineNumber, std::string& out)
{
    // Commas after the line: the worst that a scan past its end could meet in the reader's buffer.
    std::string padded(line);
    padded.append(kBlock, ',');
    const std::size_t before = out.size();
    out.resize(before + line.size() + kBlock);
    char* end = writeWallLine(std::string_view(padded.data(), line.size()), lineNumber,
                              out.data() + before);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

void clearWalls(const std::string& inputPath, const std::string& outputPath)
{
    TextReader input(inputPath);
    // Opening the output would empty the very file being read.
    if (input.isSameFile(outputPath))
        throw InOutError(inOutMessage(EACCES, false));
    OutputFile output(outputPath);
    std::string storage;
    std::string_view line;
    for (std::size_t number = 1; input.nextLine(line, storage); ++number) {
        // Nothing of a failing line is committed.
        char* end = writeWallLine(line, number, output.room(line.size() + kBlock));
        *end++ = '\r';
        *end++ = '\n';
        output.commit(end);
    }
    output.close();
}

} // namespace vondrel
