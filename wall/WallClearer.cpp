#include "wall/WallClearer.h"

#include "core/ByteMask.h"
#include "core/Conversions.h"
#include "core/FileSystem.h"
#include "core/OutputFile.h"
#include "core/TextReader.h"

#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace vondrel {
namespace {

constexpr std::size_t kCommas = 10;
/// "-2147483648"
constexpr std::size_t kMaxLastLength = 11;

/// Lines are scanned a block at a time, up to a block past their end: TextReader's padding.
constexpr std::size_t kBlock = kMaskBlock;
static_assert(TextReader::kLinePadding >= kBlock);
// An output line takes at most its input line, 11 bytes of Last and CR LF: a block more is room.
static_assert(kBlock >= kMaxLastLength + 2);

/// The byte masks of the common records' scan, 16 bytes a compare.
struct NarrowMasks {
    [[gnu::always_inline]] static std::uint64_t equal(const char* block, char byte)
    {
        return equalMask(block, byte);
    }
    [[gnu::always_inline]] static std::uint64_t digits(const char* block)
    {
        return digitMask(block);
    }
};

#if defined(VONDREL_WIDE_MASKS)
/// The same 32 bytes a compare, for the scan built for AVX2.
struct WideMasks {
    [[gnu::target("avx2")]] static std::uint64_t equal(const char* block, char byte)
    {
        return wide::equalMask(block, byte);
    }
    [[gnu::target("avx2")]] static std::uint64_t digits(const char* block)
    {
        return wide::digitMask(block);
    }
};
#endif

/// The commas and the digits among the 64 bytes from block on, as bits, the first byte lowest.
struct BlockBits {
    std::uint64_t commas = 0;
    std::uint64_t digits = 0;
};

template <typename Masks = NarrowMasks>
[[gnu::always_inline]] inline BlockBits blockBits(const char* block)
{
    return {Masks::equal(block, ','), Masks::digits(block)};
}

/// A line's commas and digits over one block or two; past the line's end no comma counts, and a
/// second block not read has none.
struct LineBits {
    BlockBits first;
    BlockBits second;
};

std::uint64_t withoutLowest(std::uint64_t bits)
{
    return bits & (bits - 1);
}

/// The place of the lowest bit; 64 for none.
std::size_t lowest(std::uint64_t bits)
{
    return static_cast<std::size_t>(std::countr_zero(bits));
}

/// The place of the highest bit; bits is never 0.
std::size_t highest(std::uint64_t bits)
{
    return kBlock - 1 - static_cast<std::size_t>(std::countl_zero(bits));
}

/// The lowest bits, up to but not including the bit at end, which is below 64.
std::uint64_t bitsBelow(std::size_t end)
{
    return (std::uint64_t{1} << end) - 1;
}

/// The set bits of both, counted without the instruction that baseline x86-64 lacks.
unsigned countBits(std::uint64_t first, std::uint64_t second)
{
    const auto perByte = [](std::uint64_t bits) {
        bits -= bits >> 1 & 0x5555555555555555;
        bits = (bits & 0x3333333333333333) + (bits >> 2 & 0x3333333333333333);
        return (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0F;
    };
    // At most 16 a byte and 128 in all: the top byte of the product holds the sum.
    return static_cast<unsigned>((perByte(first) + perByte(second)) * 0x0101010101010101 >> 56);
}

template <std::size_t kBlocks, typename Masks = NarrowMasks>
[[gnu::always_inline]] inline LineBits lineBits(std::string_view line)
{
    static_assert(kBlocks == 1 || kBlocks == 2);
    LineBits bits{blockBits<Masks>(line.data()), {}};
    BlockBits* last = &bits.first;
    if constexpr (kBlocks == 2) {
        bits.second = blockBits<Masks>(line.data() + kBlock);
        last = &bits.second;
    }
    last->commas &= bitsBelow(line.size() - (kBlocks - 1) * kBlock);
    return bits;
}

/// The 64 bits of a line's mask from the place first on, which lies within the line.
template <std::size_t kBlocks>
std::uint64_t bitsFrom(std::uint64_t firstBlock, std::uint64_t secondBlock, std::size_t first)
{
    if constexpr (kBlocks == 1)
        return firstBlock >> first;
    else
        return static_cast<std::uint64_t>(
            (static_cast<unsigned __int128>(secondBlock) << kBlock | firstBlock) >> first);
}

/// The two record kinds whose Last the rule may set.
constexpr std::int32_t kFirstClearedKind = 2049;
constexpr std::int32_t kSecondClearedKind = 2056;
constexpr std::int32_t kClearedLast = 131072;

/// A cleared kind's digits, the most significant first.
constexpr std::array<char, 4> kindDigits(std::int32_t kind)
{
    return {static_cast<char>('0' + kind / 1000), static_cast<char>('0' + kind / 100 % 10),
            static_cast<char>('0' + kind / 10 % 10), static_cast<char>('0' + kind % 10)};
}

/// A number of four digits as its text in memory, to compare four bytes at once.
constexpr std::uint32_t fourDigits(std::int32_t number)
{
    return std::bit_cast<std::uint32_t>(kindDigits(number));
}

/// The rule: a wall of these kinds with a size, whose Last is 0, gets kClearedLast.
bool clears(std::int32_t kind, std::int32_t size, std::int32_t last)
{
    return (kind == kFirstClearedKind || kind == kSecondClearedKind) && size > 0 && last == 0;
}

/// Writes Last in plain decimal after the text up to and including the tenth comma, which stands
/// at out already.
char* writeLast(char* out, std::size_t tenth, std::int32_t last)
{
    return std::to_chars(out + tenth + 1, out + tenth + 1 + kMaxLastLength, last).ptr;
}

/// What the rule makes of a common record.
enum class Record {
    other,   ///< no common record: the full way decides
    same,    ///< goes out as it came in
    cleared, ///< Last becomes kClearedLast
};

/// The common record, with ten commas, the first five of them in its first block, and Kind, Size
/// and Last in plain digits (a "-" at most, then 1 to 9 digits, which the conversion cannot
/// refuse), in one pass over its bits; Kind and Size are read only when Last is 0. The line is
/// shorter than kBlocks blocks by less than one, and followed by its padding. tenth is set to the
/// place of the tenth comma for a record that is not other.
template <std::size_t kBlocks, typename Masks = NarrowMasks>
[[gnu::always_inline]] inline Record readCommonRecord(std::string_view line, std::size_t& tenth)
{
    const LineBits bits = lineBits<kBlocks, Masks>(line);
    // Commas are dropped from the lowest on; each time, the lowest left is the next one.
    std::uint64_t rest = withoutLowest(withoutLowest(bits.first.commas));
    const std::size_t third = lowest(rest);
    rest = withoutLowest(rest);
    const std::size_t fourth = lowest(rest);
    rest = withoutLowest(rest);
    const std::size_t fifth = lowest(rest);
    if constexpr (kBlocks == 1) {
        rest = withoutLowest(withoutLowest(withoutLowest(withoutLowest(withoutLowest(rest)))));
        if (rest == 0 || withoutLowest(rest) != 0)
            return Record::other; // not ten commas
        tenth = lowest(rest);
    } else {
        // Across two blocks counting is cheaper than dropping; the tenth comma is the last.
        if (rest == 0 || countBits(bits.first.commas, bits.second.commas) != kCommas)
            return Record::other; // the fifth comma lies further on, or not ten commas
        tenth = bits.second.commas != 0 ? kBlock + highest(bits.second.commas)
                                        : highest(bits.first.commas);
    }

    const char* text = line.data();
    const auto plainDigits = [&](std::size_t after, std::size_t before) {
        const std::size_t first = after + 1 + (text[after + 1] == '-'); // may read the padding
        const std::size_t length = before - first;
        return length - 1 < 9 && (~bitsFrom<kBlocks>(bits.first.digits, bits.second.digits, first) &
                                  bitsBelow(length)) == 0;
    };
    if (!plainDigits(third, fourth) || !plainDigits(fourth, fifth) ||
        !plainDigits(tenth, line.size()))
        return Record::other;

    const char* last = text + tenth + 1;
    if (last[*last == '-'] != '0')
        return Record::same; // Last is not 0, and reads in plain decimal already
    if (last + 1 != text + line.size())
        return Record::other; // leading zeros, or "-0": Last is written anew on the full way
    // Last is 0: only a Kind of 2049 or 2056 lets the rule look further, in four digits unless
    // it has leading zeros.
    constexpr std::uint32_t kFirstKindDigits = fourDigits(kFirstClearedKind);
    constexpr std::uint32_t kSecondKindDigits = fourDigits(kSecondClearedKind);
    std::uint32_t kindDigits = 0;
    std::memcpy(&kindDigits, text + third + 1, sizeof kindDigits);
    const bool fourDigitKind = fourth - third == 5;
    if (!(fourDigitKind && (kindDigits == kFirstKindDigits || kindDigits == kSecondKindDigits)) &&
        !(text[third + 1] == '0' && !fourDigitKind))
        return Record::same;
    const auto field = [text](std::size_t after, std::size_t before) {
        return std::string_view(text + after + 1, before - after - 1);
    };
    const std::int32_t kind = *parsePlainDecimal(field(third, fourth));
    const std::int32_t size = *parsePlainDecimal(field(fourth, fifth));
    return clears(kind, size, 0) ? Record::cleared : Record::same;
}

/// The output line of a common record (see readCommonRecord), without its line end, at out, which
/// has room for kBlocks blocks. Returns its end, or nullptr for any other line.
template <std::size_t kBlocks>
[[gnu::always_inline]] inline char* writeCommonRecord(std::string_view line, char* out)
{
    std::size_t tenth = 0;
    const Record record = readCommonRecord<kBlocks>(line, tenth);
    if (record == Record::other)
        return nullptr;
    // Whole blocks go out, a fixed-size copy; what follows the line is written over or left out
    // of the file.
    std::memcpy(out, line.data(), kBlocks * kBlock);
    return record == Record::cleared ? writeLast(out, tenth, kClearedLast) : out + line.size();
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
            bits &= bitsBelow(line.size() - offset);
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
        if (char* end = writeCommonRecord<1>(line, out))
            return end;
    } else if (line.size() < 2 * kBlock) {
        if (char* end = writeCommonRecord<2>(line, out))
            return end;
    }
    return writeAnyLine(line, lineNumber, out);
}

/// The output line for any line of the wall file, with its line end, committed to output only
/// when the line converts.
template <typename Output>
void writeWallLineTo(Output& output, std::string_view line, std::size_t lineNumber)
{
    char* end = writeWallLine(line, lineNumber, output.room(line.size() + kBlock));
    *end++ = '\r';
    *end++ = '\n';
    output.commit(end);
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

namespace {

// Paths are UTF-8 in the core; through char8_t they stay UTF-8 where the narrow encoding is
// another.
std::filesystem::path fromUtf8(const std::string& path)
{
    return std::u8string(path.begin(), path.end());
}

std::string toUtf8(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

/// Where the output really goes. It is put in place by renaming, which would replace a link
/// rather than the file it names, and a device or a pipe rather than write into it: a link is
/// followed to its file, and an output that is a device, a pipe or a socket is refused as access
/// denied. A folder is left to the rename, which refuses it.
std::string outputTarget(const std::string& path)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(fromUtf8(path), error);
    if (!std::filesystem::exists(status))
        return path;
    if (!std::filesystem::is_regular_file(status) && !std::filesystem::is_directory(status))
        throw InOutError(inOutMessage(EACCES, false));
    const std::filesystem::path real = std::filesystem::canonical(fromUtf8(path), error);
    return error ? path : toUtf8(real);
}

/// What goes out for the lines taken straight from the reader's buffer: the bytes that go out as
/// they came in, as runs of one piece, which the output may copy from source, where the buffer
/// lies from position on; and in place of a cleared record's Last, kClearedLast. Output is an
/// OutputFile, or a PieceOutput.
template <typename Output> class RunWriter {
public:
    RunWriter(const char* start, const File* source, std::uint64_t position, Output& output)
        : m_start(start), m_run(start), m_source(source), m_position(position), m_output(output)
    {
    }
    /// The bytes before end go out as they came in.
    void keepUpTo(const char* end)
    {
        if (end != m_run)
            m_output.append({m_run, static_cast<std::size_t>(end - m_run)}, m_source,
                            m_position + static_cast<std::size_t>(m_run - m_start));
        m_run = end;
    }
    /// A record whose Last is the "0" at zero, and which the rule clears.
    void clearLast(const char* zero)
    {
        keepUpTo(zero);
        char* out = m_output.room(kMaxLastLength);
        m_output.commit(std::to_chars(out, out + kMaxLastLength, kClearedLast).ptr);
        m_run = zero + 1;
    }

private:
    const char* m_start;
    const char* m_run; ///< the first byte not yet gone out
    const File* m_source;
    std::uint64_t m_position;
    Output& m_output;
};

/// Takes the common records from next on, each ended by CR LF before end, and stops before any
/// other line, or at the first line that starts at or after limit. Returns where it stopped;
/// lines counts the lines taken.
template <typename Masks, typename Output>
[[gnu::always_inline]] inline const char*
takeCommonRecords(const char* next, const char* end, const char* limit, RunWriter<Output>& writer,
                  std::size_t& lines)
{
    // The reader is told of the lines taken without their length being checked.
    static_assert(kWallLineLimit >= 2 * kBlock);
    while (next < limit) {
        // A common record ends within two blocks, which are read only where the padding allows.
        std::uint64_t returns = Masks::equal(next, '\r');
        std::size_t length = lowest(returns);
        if (returns == 0) {
            if (end - next <= static_cast<std::ptrdiff_t>(kBlock))
                break;
            returns = Masks::equal(next + kBlock, '\r');
            if (returns == 0)
                break;
            length = kBlock + lowest(returns);
        }
        if (static_cast<std::ptrdiff_t>(length) + 1 >= end - next || next[length + 1] != '\n')
            break; // a line end of its own kind, or one that text does not show whole
        const std::string_view line(next, length);
        std::size_t tenth = 0;
        const Record record = length < kBlock ? readCommonRecord<1, Masks>(line, tenth)
                                              : readCommonRecord<2, Masks>(line, tenth);
        if (record == Record::other)
            break;
        if (record == Record::cleared)
            writer.clearLast(next + tenth + 1); // Last is "0"
        next += length + 2;
        ++lines;
    }
    return next;
}

/// Takes the lines at the start of text that are common records, each ended by CR LF within
/// text, into the output, and stops before any other line. Returns the bytes taken; lines counts
/// the lines.
template <typename Output>
std::size_t clearCommonLines(std::string_view text, const File* source, std::uint64_t position,
                             Output& output, std::size_t& lines)
{
    RunWriter writer(text.data(), source, position, output);
    const char* end = text.data() + text.size();
    const char* next = takeCommonRecords<NarrowMasks>(text.data(), end, end, writer, lines);
    writer.keepUpTo(next);
    return static_cast<std::size_t>(next - text.data());
}

#if defined(VONDREL_WIDE_MASKS)
// The scan of whole chunks. One line at a time, each line costs a search for its end, its own
// masks and branches on what it holds; here the masks of 64 bytes are made once, and the records
// in them checked together, without a branch on a record's values:
// - Commas and carriage returns are the delimiters. In records of ten commas each, the 11th, 22nd,
//   ... delimiter from a line's start is a carriage return and no other is, and the k-th comma of
//   each record is the delimiter whose number is k modulo 11, which a deposit of every eleventh
//   bit picks out of the delimiters' mask.
// - Kind, Size and Last lie between the third and the fifth comma and between the tenth and the
//   line end: the ends less the starts make a mask of their bytes, which must be digits, a "-"
//   first, with no leading zeros and few enough digits that the conversion surely takes them.
// - A record is cleared where its Last is "0", seen at its line end, and a Kind of 2049 or 2056
//   with a Size above 0 was seen since the line end before, which an addition carries forward.
// Anything else, and a line end other than CR LF, stops the scan before the chunk where it lies;
// the lines there take the way of one line at a time.

/// The places of a 64-bit mask that are k modulo 11, for k up to 21, so that the delimiters of
/// any number modulo 11 are picked without a modulo.
constexpr std::array<std::uint64_t, 2 * (kCommas + 1)> kEveryEleventh = [] {
    std::array<std::uint64_t, 2 * (kCommas + 1)> bits{};
    for (std::size_t k = 0; k < bits.size(); ++k)
        for (std::size_t place = k % (kCommas + 1); place < kBlock; place += kCommas + 1)
            bits[k] |= std::uint64_t{1} << place;
    return bits;
}();

[[gnu::target("avx2")]] inline __m256i equalBytes(const char* at, char byte)
{
    return _mm256_cmpeq_epi8(wide::load(at), _mm256_set1_epi8(byte));
}

/// Where digits start among the 32 bytes from at on, as bytes of all ones.
[[gnu::target("avx2")]] inline __m256i digitsStart(const char* at, std::array<char, 4> digits)
{
    return _mm256_and_si256(
        _mm256_and_si256(equalBytes(at, digits[0]), equalBytes(at + 1, digits[1])),
        _mm256_and_si256(equalBytes(at + 2, digits[2]), equalBytes(at + 3, digits[3])));
}

/// Where the digits of a cleared kind start among the 32 bytes from at on, followed by a comma and
/// a digit 1 to 9.
[[gnu::target("avx2")]] inline std::uint32_t clearedKindsHalf(const char* at)
{
    const __m256i sizeDigit = _mm256_sub_epi8(wide::load(at + 5), _mm256_set1_epi8('1'));
    const __m256i sizeAbove0 =
        _mm256_cmpeq_epi8(_mm256_min_epu8(sizeDigit, _mm256_set1_epi8(8)), sizeDigit);
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(
        _mm256_and_si256(_mm256_and_si256(equalBytes(at + 4, ','), sizeAbove0),
                         _mm256_or_si256(digitsStart(at, kindDigits(kFirstClearedKind)),
                                         digitsStart(at, kindDigits(kSecondClearedKind))))));
}

/// The bytes of a chunk that its scan looks at, as masks, the first byte lowest.
struct ChunkBytes {
    std::uint64_t returns;
    std::uint64_t commas;
    std::uint64_t lineFeeds;
    std::uint64_t minuses;
    std::uint64_t digits;
    std::uint64_t zeros;
    /// where the digits of a cleared kind start, followed by a comma and a digit 1 to 9
    std::uint64_t clearedKinds;
};

/// A chunk's masks from 32-byte compares. Reads five bytes past the chunk.
struct WideChunks {
    [[gnu::target("avx2")]] static ChunkBytes of(const char* chunk)
    {
        return {wide::equalMask(chunk, '\r'),
                wide::equalMask(chunk, ','),
                wide::equalMask(chunk, '\n'),
                wide::equalMask(chunk, '-'),
                wide::digitMask(chunk),
                wide::equalMask(chunk, '0'),
                clearedKindsHalf(chunk) | std::uint64_t{clearedKindsHalf(chunk + 32)} << 32};
    }
};

/// The delimiters whose number is k modulo 11, where shift places the chunk's first.
[[gnu::target("bmi2")]] inline std::uint64_t numbered(std::uint64_t delimiters, std::size_t k,
                                                      std::size_t shift)
{
    return _pdep_u64(kEveryEleventh[k + shift], delimiters);
}

/// A chunk's mask moved up by k places, its lowest k places taken from the top of the last
/// chunk's: what lay k bytes before each byte.
template <unsigned k> std::uint64_t shifted(std::uint64_t bits, std::uint64_t before)
{
    return bits << k | before >> (kBlock - k);
}

/// The masks of the chunk before that a chunk's scan looks back on.
struct ChunkEdge {
    std::uint64_t returns = 0;
    std::uint64_t fieldStarts = 0; ///< the commas before Kind, Size and Last
    std::uint64_t minusFirst = 0;
    std::uint64_t zeroFirst = 0;
    std::uint64_t third = 0;       ///< the third commas
    std::uint64_t clearedEnds = 0; ///< the carriage return of a cleared record
};

/// The chunks from next on, up to the last that ends before end, whose records are all common
/// (see readCommonRecord): their output goes to writer and their lines are counted. next starts a
/// line. Returns the end of the last line vouched for; stop is set to the chunk that stopped the
/// scan, or to null when it ran out of whole chunks.
template <typename Chunks, typename Output>
[[gnu::always_inline]] inline const char* scanChunks(const char* next, const char* end,
                                                     RunWriter<Output>& writer, std::size_t& lines,
                                                     const char*& stop)
{
    const char* taken = next;
    // Picks the delimiters whose number is k modulo 11: kEveryEleventh[k + shift].
    std::size_t shift = 0;
    std::uint64_t inNumber = 0; // 1 while Last, or Kind to Size, goes on over the edge
    unsigned char kindSeen = 0; // a cleared kind's Size was seen after the last line end
    ChunkEdge before;
    stop = nullptr;
    for (const char* chunk = next; end - chunk >= static_cast<std::ptrdiff_t>(kBlock);
         chunk += kBlock) {
        const ChunkBytes bytes = Chunks::of(chunk);
        const std::uint64_t returns = bytes.returns;
        const std::uint64_t delimiters = bytes.commas | returns;
        const std::uint64_t digits = bytes.digits;
        const std::uint64_t zeros = bytes.zeros;
        const std::uint64_t third = numbered(delimiters, 2, shift);
        const std::uint64_t fourth = numbered(delimiters, 3, shift);
        const std::uint64_t fifth = numbered(delimiters, 4, shift);
        const std::uint64_t tenth = numbered(delimiters, 9, shift);
        const std::uint64_t lineEnds = numbered(delimiters, kCommas, shift);

        // Records of ten commas, each ended by CR LF.
        std::uint64_t wrong = lineEnds ^ returns;
        const std::uint64_t lineFeeds = shifted<1>(returns, before.returns);
        wrong |= lineFeeds & ~bytes.lineFeeds;

        // Kind, Size and Last in plain digits: a "-" only first, then digits, no leading zero.
        // Their bytes are the ends less the starts: a span still open at the last chunk's end
        // starts at this one's first byte, one open at this chunk's end wraps round to its top.
        const std::uint64_t numbers = (fifth | lineEnds) - (third | tenth | inNumber);
        const std::uint64_t numberBytes = numbers & ~(third | tenth); // the comma between included
        const std::uint64_t fieldStarts = third | fourth | tenth;
        const std::uint64_t firsts = shifted<1>(fieldStarts, before.fieldStarts);
        const std::uint64_t minusFirst = firsts & bytes.minuses;
        const std::uint64_t numberDigits = numberBytes & digits;
        wrong |= numberBytes & ~(numberDigits | fourth | minusFirst);
        wrong |= firsts & (fourth | fifth | lineEnds); // an empty field
        wrong |= shifted<1>(minusFirst, before.minusFirst) & ~(digits & ~zeros);
        const std::uint64_t zeroFirst = firsts & zeros;
        const std::uint64_t afterZeroFirst = shifted<1>(zeroFirst, before.zeroFirst);
        wrong |= afterZeroFirst & ~(fourth | fifth | lineEnds);
        // More digits than the conversion surely takes: one ten places into a field. After a
        // short Kind that may be a digit of Size, which only sends the line the longer way.
        wrong |= numberDigits & shifted<10>(fieldStarts, before.fieldStarts);

        // A cleared record: Kind is the four digits of a cleared kind and Size starts with 1 to 9,
        // both seen where Kind starts, and Last is "0": a field's leading zero before the line
        // end.
        const std::uint64_t sizeSeen = shifted<1>(third, before.third) & bytes.clearedKinds;
        unsigned long long carried = 0; // reaches each line end after a Size seen
        kindSeen = _addcarry_u64(kindSeen, ~returns, sizeSeen, &carried);
        const std::uint64_t clearedEnds = carried & returns & afterZeroFirst;

        if (wrong != 0) {
            stop = chunk;
            break;
        }
        // A line is vouched for with its line feed, which may lie in the next chunk.
        for (std::uint64_t cleared = shifted<1>(clearedEnds, before.clearedEnds); cleared != 0;
             cleared = withoutLowest(cleared))
            writer.clearLast(chunk + lowest(cleared) - 2); // the "0" before CR LF
        if (lineFeeds != 0) {
            lines += static_cast<std::size_t>(std::popcount(lineFeeds));
            taken = chunk + highest(lineFeeds) + 1;
        }
        // Less the chunk's delimiters, of which there are at most 64, modulo 11.
        shift = (shift + 6 * (kCommas + 1) - static_cast<std::size_t>(std::popcount(delimiters))) %
                (kCommas + 1);
        inNumber = numbers >> 63;
        before = {returns, fieldStarts, minusFirst, zeroFirst, third, clearedEnds};
    }
    return taken;
}

/// How far past a chunk that stopped the scan the lines are taken one at a time before the chunks
/// are tried again: far enough that a file of such lines is not scanned twice over.
constexpr std::ptrdiff_t kLineByLineStretch = 16 * kBlock;

/// The common records at the start of text, a chunk at a time where they allow it.
template <typename Chunks, typename Output>
[[gnu::always_inline]] inline std::size_t
clearCommonLinesInChunks(std::string_view text, const File* source, std::uint64_t position,
                         Output& output, std::size_t& lines)
{
    RunWriter writer(text.data(), source, position, output);
    const char* next = text.data();
    const char* const end = next + text.size();
    for (;;) {
        const char* stop = nullptr;
        next = scanChunks<Chunks>(next, end, writer, lines, stop);
        const char* limit =
            stop && end - stop > kLineByLineStretch ? stop + kLineByLineStretch : end;
        next = takeCommonRecords<WideMasks>(next, end, limit, writer, lines);
        // Stopped before the limit by a line that is no common record, or at the end.
        if (next < limit || limit == end)
            break;
    }
    writer.keepUpTo(next);
    return static_cast<std::size_t>(next - text.data());
}

// Flattened, so that the wide masks are inlined where they are built for.
template <typename Output>
[[gnu::target("avx2,bmi,bmi2,popcnt"), gnu::flatten]] std::size_t
clearCommonLinesWide(std::string_view text, const File* source, std::uint64_t position,
                     Output& output, std::size_t& lines)
{
    return clearCommonLinesInChunks<WideChunks>(text, source, position, output, lines);
}

// The same from 64-byte compares, where the processor has AVX-512BW: a mask from one compare.
[[gnu::target("avx512bw")]] inline std::uint64_t equalBytesMask(const char* at, char byte)
{
    return _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(at), _mm512_set1_epi8(byte));
}

/// Where digits start among the 64 bytes from at on.
[[gnu::target("avx512bw")]] inline std::uint64_t digitsStartMask(const char* at,
                                                                 std::array<char, 4> digits)
{
    return equalBytesMask(at, digits[0]) & equalBytesMask(at + 1, digits[1]) &
           equalBytesMask(at + 2, digits[2]) & equalBytesMask(at + 3, digits[3]);
}

/// A chunk's masks from 64-byte compares. Reads five bytes past the chunk.
struct WidestChunks {
    [[gnu::target("avx512bw")]] static ChunkBytes of(const char* chunk)
    {
        const __m512i digits = _mm512_sub_epi8(_mm512_loadu_si512(chunk), _mm512_set1_epi8('0'));
        const __m512i sizeDigits =
            _mm512_sub_epi8(_mm512_loadu_si512(chunk + 5), _mm512_set1_epi8('1'));
        const std::uint64_t kinds = digitsStartMask(chunk, kindDigits(kFirstClearedKind)) |
                                    digitsStartMask(chunk, kindDigits(kSecondClearedKind));
        return {equalBytesMask(chunk, '\r'),
                equalBytesMask(chunk, ','),
                equalBytesMask(chunk, '\n'),
                equalBytesMask(chunk, '-'),
                _mm512_cmple_epu8_mask(digits, _mm512_set1_epi8(9)),
                equalBytesMask(chunk, '0'),
                kinds & equalBytesMask(chunk + 4, ',') &
                    _mm512_cmple_epu8_mask(sizeDigits, _mm512_set1_epi8(8))};
    }
};

template <typename Output>
[[gnu::target("avx512bw,avx2,bmi,bmi2,popcnt"), gnu::flatten]] std::size_t
clearCommonLinesWidest(std::string_view text, const File* source, std::uint64_t position,
                       Output& output, std::size_t& lines)
{
    return clearCommonLinesInChunks<WidestChunks>(text, source, position, output, lines);
}
#endif

/// Takes the common records at the start of text into output (see clearCommonLines).
template <typename Output>
using CommonLinesClearer = std::size_t (*)(std::string_view text, const File* source,
                                           std::uint64_t position, Output& output,
                                           std::size_t& lines);

/// The widest scan that the tests allow.
std::atomic<WallScanWidth> s_scanLimit{WallScanWidth::widest};

/// The way to take common records that this processor runs fastest.
template <typename Output> CommonLinesClearer<Output> commonLinesClearer()
{
#if defined(VONDREL_WIDE_MASKS)
    const WallScanWidth limit = s_scanLimit;
    if (limit >= WallScanWidth::widest && wideMasksSupported() &&
        __builtin_cpu_supports("avx512bw"))
        return &clearCommonLinesWidest<Output>;
    if (limit >= WallScanWidth::wide && wideMasksSupported())
        return &clearCommonLinesWide<Output>;
#endif
    return &clearCommonLines<Output>;
}

/// Converts every line of the input into the output, up to the first line that fails.
void clearLines(TextReader& input, OutputFile& output)
{
    const File* source = input.sourceFile();
    const CommonLinesClearer<OutputFile> clearCommon = commonLinesClearer<OutputFile>();
    std::string storage;
    std::string_view line;
    for (;;) {
        // The common records that the buffer holds whole, straight from it; the line that stops
        // them takes the full way.
        std::size_t lines = 0;
        const std::size_t taken =
            clearCommon(input.buffered(), source, input.position(), output, lines);
        input.skipLines(taken, lines);
        const std::size_t number = input.lineNumber();
        if (!input.nextLine(line, storage))
            return;
        writeWallLineTo(output, line, number);
    }
}

/// A piece's output, made in memory and then written at its place.
class PieceOutput {
public:
    char* room(std::size_t n)
    {
        if (m_bytes.size() - m_used < n)
            m_bytes.resize(std::max(m_used + n, 2 * m_bytes.size()));
        return m_bytes.data() + m_used;
    }
    void commit(const char* end) { m_used = static_cast<std::size_t>(end - m_bytes.data()); }
    void append(std::string_view bytes, const File*, std::uint64_t)
    {
        char* out = room(bytes.size());
        std::memcpy(out, bytes.data(), bytes.size());
        commit(out + bytes.size());
    }
    std::string_view bytes() const { return {m_bytes.data(), m_used}; }
    void clear() { m_used = 0; }

private:
    std::vector<char> m_bytes;
    std::size_t m_used = 0;
};

/// Where the pieces stopped: the input from which the file is cleared line by line, the output
/// written before it and the lines it held; whole when they took the file to its end.
struct PiecesEnd {
    bool whole = false;
    std::uint64_t input = 0;
    std::uint64_t output = 0;
    std::size_t lines = 0;
};

/// A wall file cleared in pieces by two threads at once. Each thread reads a piece of the file,
/// clears its lines into memory (those after the first line end in it, up to the first line end in
/// the piece after it), and writes them at their place in the output once the pieces before it
/// have told how long they came out. Each piece is read, scanned and
/// written on one thread, so that its bytes stay in that core's cache: handed from a reading
/// thread to a scanning one and on to a writing one, they cost more in moving between cores than
/// in scanning. A piece whose lines need the reader's care (a line that fails, a byte 26, a line
/// that runs further past the piece than is read with it) stops the pieces at its first line;
/// the caller clears the file from there on line by line, which meets each of them as it always
/// has.
class WallPieces {
public:
    /// Bytes read past a piece to find where its last line ends, at first.
    static constexpr std::size_t kBeyond = 4 * 1024;
    /// How far past a piece its last line may end; a longer line is left to the reader.
    static constexpr std::size_t kFarthest = kWallBlock;

    WallPieces(const File& input, File& output, std::size_t pieceSize, bool writingOutEarly)
        : m_input(input), m_output(output), m_pieceSize(pieceSize),
          m_writingOutEarly(writingOutEarly)
    {
    }

    /// Clears pieces until the end of the file or the first piece that needs the reader's care.
    /// A failed write raises its error; what was written before is then no whole output.
    PiecesEnd run()
    {
        std::thread helper;
        try {
            helper = std::thread(&WallPieces::work, this, 1);
        } catch (const std::system_error&) {
            return {}; // no thread to spare: the file is cleared line by line from its start
        }
        work(0);
        helper.join();
        if (m_writeError)
            throw *m_writeError;
        return m_end;
    }

private:
    /// One piece cleared: the lines from start to end in the file.
    struct Piece {
        bool cleared = false; ///< false where the reader's care is needed
        bool last = false;    ///< it ends at the end of the file
        std::uint64_t start = 0;
        std::uint64_t end = 0;
        std::size_t lines = 0;
    };

    /// The pieces first, first + 2, first + 4, ... in turn with the other thread.
    void work(std::size_t first) noexcept
    {
        std::vector<char> bytes;
        PieceOutput output;
        for (std::size_t index = first;; index += 2) {
            Piece piece;
            try {
                piece = clearPiece(index, bytes, output);
            } catch (...) {
                // A failing line, and a read that fails, are met again line by line, in order.
                piece.cleared = false;
            }
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return m_next == index || m_stopped; });
            if (m_stopped)
                return;
            if (!piece.cleared || piece.start != m_end.input) {
                // From here on line by line; a piece that starts elsewhere than the one before
                // ended read a file that changed meanwhile.
                stop();
                return;
            }
            const std::uint64_t at = m_end.output;
            m_end.output += output.bytes().size();
            m_end.input = piece.end;
            m_end.lines += piece.lines;
            ++m_next;
            if (piece.last) {
                m_end.whole = true;
                stop();
            }
            m_changed.notify_all();
            lock.unlock();
            try {
                m_output.writeAt(at, output.bytes().data(), output.bytes().size());
                if (m_writingOutEarly)
                    m_output.startWritingOut();
            } catch (const InOutError& error) {
                lock.lock();
                if (!m_writeError)
                    m_writeError = error;
                stop();
                return;
            }
            if (piece.last)
                return;
        }
    }

    /// Ends the pieces; called with the lock held.
    void stop()
    {
        m_stopped = true;
        m_changed.notify_all();
    }

    /// The bytes of a piece and after it, as far as read.
    class PieceBytes {
    public:
        PieceBytes(const File& file, std::vector<char>& bytes, std::uint64_t offset)
            : m_file(file), m_bytes(bytes), m_offset(offset)
        {
        }
        /// Reads until n bytes are read or the file ends.
        void readTo(std::size_t n)
        {
            // The scans read whole blocks past the end of a line.
            m_bytes.resize(std::max(m_bytes.size(), n + TextReader::kLinePadding + kBlock));
            for (std::size_t more = 1; m_got < n && more > 0; m_got += more)
                more = m_file.readAt(m_offset + m_got, m_bytes.data() + m_got, n - m_got);
            m_atEnd = m_got < n;
        }
        /// Where a line starts after the first line end at or after place, reading further
        /// where the bytes read do not show it yet: the end of the file after a last line without
        /// a line end; none for a line that ends further than the pieces read.
        std::optional<std::size_t> lineStartFrom(std::size_t place)
        {
            for (;;) {
                if (const std::optional<std::size_t> start = lineStartAmongRead(place))
                    return start;
                if (m_atEnd)
                    return m_got;
                if (m_got - place > kFarthest)
                    return std::nullopt;
                readTo(std::min(2 * m_got, place + kFarthest + 1));
            }
        }
        const char* data() const { return m_bytes.data(); }
        std::size_t size() const { return m_got; }
        bool atEnd() const { return m_atEnd; }

    private:
        std::optional<std::size_t> lineStartAmongRead(std::size_t place) const
        {
            // Any line end will do, as long as the piece after computes the same from the same
            // bytes.
            const void* found = std::memchr(m_bytes.data() + place, '\r', m_got - place);
            if (!found)
                return std::nullopt;
            const auto lineEnd =
                static_cast<std::size_t>(static_cast<const char*>(found) - m_bytes.data());
            if (lineEnd + 1 < m_got)
                return lineEnd + 1 + (m_bytes[lineEnd + 1] == '\n');
            if (m_atEnd)
                return m_got;
            return std::nullopt; // a line feed may follow
        }

        const File& m_file;
        std::vector<char>& m_bytes;
        const std::uint64_t m_offset;
        std::size_t m_got = 0;
        bool m_atEnd = false;
    };

    /// Reads piece index into bytes and clears its lines into output.
    Piece clearPiece(std::size_t index, std::vector<char>& bytes, PieceOutput& output)
    {
        const std::uint64_t offset = static_cast<std::uint64_t>(index) * m_pieceSize;
        PieceBytes read(m_input, bytes, offset);
        read.readTo(m_pieceSize + kBeyond);
        Piece piece;
        if (read.size() == 0)
            return piece; // past the end of the file, after a piece that was the last
        // A piece's lines start after the first line end in it, and end with the first in the
        // piece after it.
        const std::optional<std::size_t> start = index == 0 ? 0 : read.lineStartFrom(0);
        const std::optional<std::size_t> end =
            read.lineStartFrom(std::min(m_pieceSize, read.size()));
        if (!start || !end)
            return piece; // a line runs further than the pieces read
        piece.last = read.atEnd() && *end == read.size();
        piece.start = offset + *start;
        piece.end = offset + *end;
        const std::string_view lines(read.data() + *start, *end - *start);
        if (std::memchr(lines.data(), TextReader::kEndOfFileByte, lines.size()))
            return piece;
        output.clear();
        piece.cleared = clearLinesOf(lines, output, piece.lines);
        return piece;
    }

    /// Clears whole lines into output, as the reader would give them; false at a line that fails,
    /// or a last line without a line end, which the reader's way is left to meet.
    bool clearLinesOf(std::string_view lines, PieceOutput& output, std::size_t& count)
    {
        const char* next = lines.data();
        const char* const end = next + lines.size();
        for (;;) {
            next += m_clearCommon({next, static_cast<std::size_t>(end - next)}, nullptr, 0, output,
                                  count);
            if (next == end)
                return true;
            const void* found = std::memchr(next, '\r', static_cast<std::size_t>(end - next));
            if (!found)
                return false;
            const auto* lineEnd = static_cast<const char*>(found);
            const std::string_view line(next, static_cast<std::size_t>(lineEnd - next));
            // The line number is only for an error's message, and an error gives the line up to
            // the reader.
            writeWallLineTo(output, line, 0);
            ++count;
            next = lineEnd + 1;
            if (next < end && *next == '\n')
                ++next;
        }
    }

    const File& m_input;
    File& m_output;
    const std::size_t m_pieceSize;
    const bool m_writingOutEarly;
    const CommonLinesClearer<PieceOutput> m_clearCommon = commonLinesClearer<PieceOutput>();
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::size_t m_next = 0; ///< the piece whose place comes next
    bool m_stopped = false;
    PiecesEnd m_end;
    std::optional<InOutError> m_writeError;
};

void removeQuietly(const std::string& path) noexcept
{
    try {
        removeFile(path);
    } catch (const InOutError&) {
        // Nothing more can be done for a temporary file that will not go; the error that led here
        // is the one to report.
    }
}

} // namespace

void limitWallScan(WallScanWidth width)
{
    s_scanLimit = width;
}

void clearWalls(const std::string& inputPath, const std::string& outputPath)
{
    TextReader input(inputPath);
    clearWalls(input, outputPath);
}

void clearWalls(TextReader& input, OutputFile& output)
{
    input.limitLines(kWallLineLimit, "wall file");
    input.readAheadInBlocksOf(kWallBlock);
    try {
        clearLines(input, output);
    } catch (...) {
        if (!output.failed())
            output.close();
        throw;
    }
    output.close();
}

std::uint64_t clearWalls(TextReader& input, const std::string& outputPath, std::size_t pieceSize)
{
    input.limitLines(kWallLineLimit, "wall file");
    // Putting the output in place would replace the very file being read.
    if (input.isSameFile(outputPath))
        throw InOutError(inOutMessage(EACCES, false));

    // The output is written under a new name beside its place and put there in one step at the
    // end, so that until then the old file stays whole, and a crash, a full disk or a failed write
    // never leaves a torn one.
    const std::string target = outputTarget(outputPath);
    std::string temporary;
    File file = File::createUnique(toUtf8(fromUtf8(target).parent_path()), ".wall2-", temporary);
    // Renamed over an old output, the new one is written out at the rename unless it is on its
    // way already; a new name waits for nothing.
    std::error_code noOldOutput;
    const bool replacing = std::filesystem::exists(fromUtf8(target), noOldOutput);

    // A file this reader opened, of which nothing is read yet, is cleared in pieces as far as
    // they go.
    const File* source = input.sourceFile();
    std::uint64_t inPieces = 0;
    if (source && input.position() == 0 && input.buffered().empty()) {
        try {
            const PiecesEnd end = WallPieces(*source, file, pieceSize, replacing).run();
            inPieces = end.input;
            if (end.whole) {
                file.close();
                replaceFile(temporary, target);
                return inPieces;
            }
            input.startAt(end.input, end.lines);
            file.seek(end.output);
        } catch (...) {
            file = File();
            removeQuietly(temporary);
            throw;
        }
    }

    input.readAheadInBlocksOf(kWallBlock);
    OutputFile output(std::move(file));
    if (replacing)
        output.startWritingOutEarly();
    const auto putInPlace = [&] {
        try {
            output.close();
            replaceFile(temporary, target);
        } catch (...) {
            output.abandon();
            removeQuietly(temporary);
            throw;
        }
    };
    try {
        clearLines(input, output);
    } catch (...) {
        // A line that fails ends the command with the lines before it kept, as it always has; a
        // failed write keeps nothing, and the old output stays.
        if (output.failed()) {
            output.abandon();
            removeQuietly(temporary);
        } else {
            putInPlace();
        }
        throw;
    }
    putInPlace();
    return inPieces;
}

std::string wallOutputPath(const std::string& inputPath)
{
    // The name is replaced in place, so that the folder keeps the separators it was given on
    // every system.
    std::filesystem::path output = fromUtf8(inputPath);
    return toUtf8(output.replace_filename(u8"wall2.txt"));
}

} // namespace vondrel
