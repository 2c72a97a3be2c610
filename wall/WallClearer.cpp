#include "WallClearer.h"

#include "Conversions.h"
#include "TextReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <utility>
#include <vector>

namespace vondrel {
namespace {

constexpr std::size_t kCommas = 10;
/// "-2147483648"
constexpr std::size_t kMaxLastLength = 11;

/// The output file, written through a buffer that lines are built in directly; closed on every
/// path.
class OutputFile {
public:
    explicit OutputFile(const std::string& path) : m_buffer(kBufferSize)
    {
        m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (m_fd < 0)
            throw InOutError(inOutMessage(errno, false));
    }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile()
    {
        if (m_fd < 0)
            return;
        // On an error's way out the lines converted so far are still written; a failure here
        // cannot be reported over the error already on its way.
        try {
            flush();
        } catch (const InOutError&) {
        }
        ::close(m_fd);
    }

    /// Room for n more bytes; what is written there counts once commit is called.
    char* room(std::size_t n)
    {
        if (m_buffer.size() - m_used < n) {
            flush();
            if (m_buffer.size() < n)
                m_buffer.resize(n);
        }
        return m_buffer.data() + m_used;
    }

    void commit(const char* end) { m_used = static_cast<std::size_t>(end - m_buffer.data()); }

    void close()
    {
        flush();
        const int fd = std::exchange(m_fd, -1);
        if (::close(fd) != 0)
            throw InOutError(inOutMessage(errno, false));
    }

private:
    static constexpr std::size_t kBufferSize = 1 << 20;

    void flush()
    {
        const char* next = m_buffer.data();
        std::size_t left = m_used;
        m_used = 0;
        while (left > 0) {
            const ssize_t written = ::write(m_fd, next, left);
            if (written < 0 && errno == EINTR)
                continue;
            if (written < 0)
                throw InOutError(inOutMessage(errno, false));
            next += written;
            left -= static_cast<std::size_t>(written);
        }
    }

    int m_fd = -1;
    std::vector<char> m_buffer;
    std::size_t m_used = 0;
};

/// The integer conversion, its common case read inline.
[[gnu::always_inline]] inline std::int32_t wallInteger(std::string_view text)
{
    if (const auto plain = parsePlainDecimal(text))
        return *plain;
    return convertInteger(text);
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

/// Writes the output line for one record at out, which has room for the line and 11 more bytes.
char* writeWallLine(std::string_view line, std::size_t lineNumber, char* out)
{
    // Positions of the commas, counted from 1; a comma that is not there stands at 0.
    std::array<std::size_t, kCommas + 1> comma{};
    std::size_t commas = 0;
    const auto note = [&](std::size_t position) {
        if (++commas <= kCommas)
            comma[commas] = position;
    };
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time, the last few copied into a padded block: each bit of the mask
    // marks a comma.
    const __m128i commaBytes = _mm_set1_epi8(',');
    const auto scan = [&](const char* bytes, std::size_t offset) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
        auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, commaBytes)));
        for (; found != 0 && commas < kCommas; found &= found - 1)
            note(offset + static_cast<std::size_t>(std::countr_zero(found)));
        commas += static_cast<std::size_t>(std::popcount(found)); // past the tenth: only counted
    };
    for (; i + 16 <= line.size(); i += 16)
        scan(line.data() + i, i);
    if (i < line.size()) {
        char tail[16] = {};
        std::memcpy(tail, line.data() + i, line.size() - i);
        scan(tail, i);
    }
#else
    for (; i < line.size(); ++i)
        if (line[i] == ',')
            note(i);
#endif
    if (!line.empty() && (commas <= 1 || (commas >= 4 && commas <= 8)))
        throw WallError("Line " + std::to_string(lineNumber) +
                        ": a wall record needs 10 commas, this one has " + std::to_string(commas));

    // An empty line, or two or three commas, leave Kind empty; nine commas leave Last empty.
    const auto between = [&](std::size_t first) {
        return commas > first ? line.substr(comma[first] + 1, comma[first + 1] - comma[first] - 1)
                              : std::string_view();
    };
    const std::int32_t kind = wallInteger(between(3));
    const std::int32_t size = wallInteger(between(4));
    std::int32_t last =
        wallInteger(commas >= kCommas ? line.substr(comma[kCommas] + 1) : std::string_view());

    if ((kind == 2049 || kind == 2056) && size > 0 && last == 0) {
        last = 131072;
    } else if (isPlainDecimal(line.substr(comma[kCommas] + 1))) {
        // Last already stands in plain decimal: the line goes out as it came in.
        std::memcpy(out, line.data(), line.size());
        return out + line.size();
    }
    const std::size_t kept = comma[kCommas] + 1;
    std::memcpy(out, line.data(), kept);
    return std::to_chars(out + kept, out + kept + kMaxLastLength, last).ptr;
}

} // namespace

void clearWallLine(std::string_view line, std::size_t lineNumber, std::string& out)
{
    const std::size_t before = out.size();
    out.resize(before + line.size() + kMaxLastLength);
    out.resize(static_cast<std::size_t>(writeWallLine(line, lineNumber, out.data() + before) -
                                        out.data()));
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
