#include "wall/WallClearer.h"

#include "core/ByteMask.h"
#include "core/Conversions.h"
#include "core/FileSystem.h"
#include "core/OutputFile.h"
#include "core/TextReader.h"

#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>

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

/// A number of four digits as its text in memory, to compare four bytes at once.
constexpr std::uint32_t fourDigits(std::int32_t number)
{
    std::uint32_t bytes = 0;
    for (int i = 0; i < 4; ++i, number /= 10)
        bytes = bytes << 8 | static_cast<std::uint32_t>('0' + number % 10);
    return std::endian::native == std::endian::little
               ? bytes
               : (bytes >> 24 | (bytes >> 8 & 0xFF00) | (bytes << 8 & 0xFF0000) | bytes << 24);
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

/// Takes the lines at the start of text that are common records, each ended by CR LF within
/// text, into the output, and stops before any other line. Runs of lines that go out as they came
/// in go as one piece, which the output may copy from source, where text lies from position on;
/// a record the rule clears is written anew. Returns the bytes taken; lines counts the lines.
template <typename Masks>
[[gnu::always_inline]] inline std::size_t
clearCommonLinesWith(std::string_view text, const File* source, std::uint64_t position,
                     OutputFile& output, std::size_t& lines)
{
    // The reader is told of the lines taken without their length being checked.
    static_assert(kWallLineLimit >= 2 * kBlock);
    const char* const start = text.data();
    const char* const end = start + text.size();
    const char* run = start; // the first line of the run that goes out unchanged
    const char* next = start;
    const auto endRun = [&] {
        if (next != run)
            output.append({run, static_cast<std::size_t>(next - run)}, source,
                          position + static_cast<std::size_t>(run - start));
    };
    while (next < end) {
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
        if (record == Record::cleared) {
            endRun();
            char* out = output.room(tenth + 1 + kMaxLastLength + 2);
            std::memcpy(out, next, tenth + 1);
            char* lineEnd = writeLast(out, tenth, kClearedLast);
            *lineEnd++ = '\r';
            *lineEnd++ = '\n';
            output.commit(lineEnd);
        }
        next += length + 2;
        ++lines;
        if (record == Record::cleared)
            run = next;
    }
    endRun();
    return static_cast<std::size_t>(next - start);
}

std::size_t clearCommonLines(std::string_view text, const File* source, std::uint64_t position,
                             OutputFile& output, std::size_t& lines)
{
    return clearCommonLinesWith<NarrowMasks>(text, source, position, output, lines);
}

#if defined(VONDREL_WIDE_MASKS)
// Flattened, so that the wide masks are inlined where they are built for.
[[gnu::target("avx2,bmi,bmi2,popcnt"), gnu::flatten]] std::size_t
clearCommonLinesWide(std::string_view text, const File* source, std::uint64_t position,
                     OutputFile& output, std::size_t& lines)
{
    return clearCommonLinesWith<WideMasks>(text, source, position, output, lines);
}
#endif

/// Converts every line of the input into the output, up to the first line that fails.
void clearLines(TextReader& input, OutputFile& output)
{
    const File* source = input.sourceFile();
    auto* clearCommon = &clearCommonLines;
#if defined(VONDREL_WIDE_MASKS)
    if (wideMasksSupported())
        clearCommon = &clearCommonLinesWide;
#endif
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
        // Nothing of a failing line is committed.
        char* end = writeWallLine(line, number, output.room(line.size() + kBlock));
        *end++ = '\r';
        *end++ = '\n';
        output.commit(end);
    }
}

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

void clearWalls(TextReader& input, const std::string& outputPath)
{
    input.limitLines(kWallLineLimit, "wall file");
    input.readAheadInBlocksOf(kWallBlock);
    // Putting the output in place would replace the very file being read.
    if (input.isSameFile(outputPath))
        throw InOutError(inOutMessage(EACCES, false));

    // The output is written under a new name beside its place and put there in one step at the
    // end, so that until then the old file stays whole, and a crash, a full disk or a failed write
    // never leaves a torn one.
    const std::string target = outputTarget(outputPath);
    std::string temporary;
    OutputFile output(
        File::createUnique(toUtf8(fromUtf8(target).parent_path()), ".wall2-", temporary));
    // Renamed over an old output, the new one is written out at the rename unless it is on its
    // way already; a new name waits for nothing.
    std::error_code noOldOutput;
    if (std::filesystem::exists(fromUtf8(target), noOldOutput))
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
}

std::string wallOutputPath(const std::string& inputPath)
{
    // The name is replaced in place, so that the folder keeps the separators it was given on
    // every system.
    std::filesystem::path output = fromUtf8(inputPath);
    return toUtf8(output.replace_filename(u8"wall2.txt"));
}

} // namespace vondrel
