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

/// Lines are scanned a block at a time, up to a block past their end: TextReader's padding.
constexpr std::size_t kBlock = 64;
static_assert(TextReader::kLinePadding >= kBlock);

/// The commas among the 64 bytes from block on as bits, the first byte lowest.
[[gnu::always_inline]] inline std::uint64_t commaBits(const char* block)
{
#if defined(__SSE2__)
    const __m128i commas = _mm_set1_epi8(',');
    const auto sixteen = [&](unsigned offset) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + offset));
        return std::uint64_t{
            static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, commas)))};
    };
    return sixteen(0) | sixteen(16) << 16 | sixteen(32) << 32 | sixteen(48) << 48;
#else
    std::uint64_t bits = 0;
    for (unsigned i = 0; i < kBlock; ++i)
        bits |= std::uint64_t{block[i] == ','} << i;
    return bits;
#endif
}

std::uint64_t withoutLowest(std::uint64_t bits)
{
    return bits & (bits - 1);
}

/// The place of the lowest bit; bits is never 0.
std::size_t lowest(std::uint64_t bits)
{
    return static_cast<std::size_t>(__builtin_ctzll(bits));
}

/// Bits first to last, exclusive; last is below 64.
std::uint64_t bitsBetween(std::size_t first, std::size_t last)
{
    return (std::uint64_t{1} << last) - (std::uint64_t{1} << first);
}

/// The output line for a record whose fields have been converted: the input up to and including
/// its tenth comma, then Last in plain decimal. lastIsPlain: Last's text already reads so.
[[gnu::always_inline]] inline char* writeRecord(std::string_view line, std::size_t tenth,
                                                std::int32_t kind, std::int32_t size,
                                                std::int32_t last, bool lastIsPlain, char* out)
{
    if ((kind == 2049 || kind == 2056) && size > 0 && last == 0) {
        last = 131072;
    } else if (lastIsPlain) {
        // The line goes out as it came in.
        std::memcpy(out, line.data(), line.size());
        return out + line.size();
    }
    const std::size_t kept = tenth + 1;
    std::memcpy(out, line.data(), kept);
    return std::to_chars(out + kept, out + kept + kMaxLastLength, last).ptr;
}

/// The common record, shorter than a block, with ten commas, and Kind, Size and Last in plain
/// digits (a "-" at most, then 1 to 9 digits), read in one go. Returns the end of the output line,
/// or nullptr for any other line.
[[gnu::always_inline]] inline char* writeCommonRecord(std::string_view line, char* out)
{
    if (line.size() >= kBlock)
        return nullptr;
    const std::uint64_t commas = commaBits(line.data()) & bitsBetween(0, line.size());
    const std::uint64_t fromThird = withoutLowest(withoutLowest(commas));
    const std::uint64_t fromFourth = withoutLowest(fromThird);
    const std::uint64_t fromFifth = withoutLowest(fromFourth);
    const std::uint64_t fromTenth =
        withoutLowest(withoutLowest(withoutLowest(withoutLowest(withoutLowest(fromFifth)))));
    if (fromTenth == 0 || withoutLowest(fromTenth) != 0)
        return nullptr; // not ten commas
    const std::size_t tenth = lowest(fromTenth);
    const auto field = [&line](std::size_t after, std::size_t before) {
        return std::string_view(line.data() + after + 1, before - after - 1);
    };
    const std::string_view lastText = field(tenth, line.size());
    const auto kind = parsePlainDecimal(field(lowest(fromThird), lowest(fromFourth)));
    const auto size = parsePlainDecimal(field(lowest(fromFourth), lowest(fromFifth)));
    const auto last = parsePlainDecimal(lastText);
    if (!kind || !size || !last)
        return nullptr;
    // Digits with no leading zero already read in plain decimal.
    const bool lastIsPlain = lastText[lastText[0] == '-'] != '0' || lastText.size() == 1;
    return writeRecord(line, tenth, *kind, *size, *last, lastIsPlain, out);
}

/// Any line: the commas found, each field converted in order, and the errors.
[[gnu::noinline]] char* writeAnyLine(std::string_view line, std::size_t lineNumber, char* out)
{
    std::size_t count = 0;                        // stops past the tenth
    std::array<std::size_t, kCommas + 1> comma{}; // comma[k]: the k-th, counted from 1
    for (std::size_t offset = 0; offset < line.size() && count <= kCommas; offset += kBlock) {
        std::uint64_t bits = commaBits(line.data() + offset);
        if (line.size() - offset < kBlock)
            bits &= bitsBetween(0, line.size() - offset);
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
    return writeRecord(line, comma[kCommas], kind, size, last, isPlainDecimal(lastText), out);
}

/// Writes the output line for one line of the wall file at out, which has room for the line and
/// 11 more bytes. The line must be followed by a block of readable bytes.
char* writeWallLine(std::string_view line, std::size_t lineNumber, char* out)
{
    if (char* end = writeCommonRecord(line, out))
        return end;
    return writeAnyLine(line, lineNumber, out);
}

} // namespace

void clearWallLine(std::string_view line, std::size_t lineNumber, std::string& out)
{
    // Commas after the line: the worst that a scan past its end could meet in the reader's buffer.
    std::string padded(line.size() + kBlock, ',');
    line.copy(padded.data(), line.size());
    const std::size_t before = out.size();
    out.resize(before + line.size() + kMaxLastLength);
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
        char* end = writeWallLine(line, number, output.room(line.size() + kMaxLastLength + 2));
        *end++ = '\r';
        *end++ = '\n';
        output.commit(end);
    }
    output.close();
}

} // namespace vondrel
