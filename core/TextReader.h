#pragma once
// Reads a text file of 8-bit characters the way the tool's files are written: a line ends at a
// carriage return, which may be followed by one line feed (both belong to the line end); a line
// feed alone is an ordinary character; a byte 26 ends the file wherever it stands; a last line
// without a line end is read in full. Lines may be of any length unless limitLines sets a bound;
// lines are counted from 1 as their line ends are read. Reading goes through a buffer.
//
// Opening and reading raise InOutError with the message for the system's error (see
// inOutMessage). The file is closed when the reader goes away, on every path.

#include "core/ByteMask.h"
#include "core/Errors.h"
#include "core/FileSystem.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vondrel {

class TextReader {
public:
    /// Every line view is followed by at least this many readable bytes of no set value, so that a
    /// scanner may read whole blocks of this size past the end of a line.
    static constexpr std::size_t kLinePadding = kMaskBlock;
    /// The byte that ends the text wherever it stands.
    static constexpr char kEndOfFileByte = 26;
    /// How many bytes of a file are read at a time, unless readInBlocksOf says otherwise.
    static constexpr std::size_t kBufferSize = 1 << 16;

    /// Opens the file for reading; anything but a regular file (a folder, a pipe, a device) is
    /// refused as access denied before a byte is read.
    explicit TextReader(const std::string& path);
    /// Reads from a file already open, such as File::standardInput(): whatever it is, a pipe
    /// included.
    explicit TextReader(File file);
    /// Reads from a copy of bytes in memory.
    static TextReader fromBytes(std::string_view bytes);

    TextReader(TextReader&& other) noexcept;
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;
    TextReader& operator=(TextReader&&) = delete;
    ~TextReader();

    /// From now on reads up to size bytes at a time; what is buffered and not yet read stays, and
    /// line views given before end.
    void readInBlocksOf(std::size_t size);
    /// The same, and a thread of the reader's own reads the next block while this one is read
    /// from the buffer: for a file this reader opened (see sourceFile). A read's error comes out
    /// where its block would have been read.
    void readAheadInBlocksOf(std::size_t size);
    /// Goes on from offset in the file this reader opened, as though the lines before it, each
    /// ended by a carriage return, had been read: for a reader that has read nothing yet and reads
    /// no blocks ahead.
    void startAt(std::uint64_t offset, std::size_t linesBefore);
    /// From now on a line longer than maxLength bytes, without its line end, raises
    /// LineLengthError "Line <n> of the <fileKind> is longer than <maxLength> bytes" as soon as
    /// the reader meets its excess; nothing of that line is returned.
    void limitLines(std::size_t maxLength, std::string fileKind);
    /// From now on a line feed alone ends a line too, for files whose lines may end in CR, CR LF
    /// or LF; the bound of limitLines then holds for each such line.
    void endLinesAtLineFeeds() { m_lineFeedEnds = true; }
    /// True when what was read so far holds a line feed and not one carriage return: a file
    /// written with line feeds alone, whose lines this reader takes as one.
    bool lineFeedsWithoutCarriageReturn() const { return m_sawLineFeed && !m_sawCarriageReturn; }
    /// The number of the line the next byte belongs to, from 1.
    std::size_t lineNumber() const { return m_line; }

    /// True when no character is left (at the end of the bytes or at a byte 26).
    bool atEnd() { return peek() < 0; }
    /// The next line without its line end; at the end, an empty line.
    std::string readLine();
    void readLine(std::string& line);
    /// The same without a copy where the line lies whole in the buffer: the view stays valid
    /// until the next read; storage holds lines that cross the buffer's edge.
    std::string_view readLineView(std::string& storage);
    /// For streaming: false at the end, else the next line as readLineView gives it.
    bool nextLine(std::string_view& line, std::string& storage)
    {
        // Inline, the common case: the line and the byte after its carriage return lie in the
        // buffer, before any byte 26.
        if (!m_ended && m_next < m_endOfFile) {
            const char* stop = findLineEnd(m_next, m_endOfFile);
            const auto length = static_cast<std::size_t>(stop - m_next);
            if (stop != m_endOfFile && stop + 1 < m_end && length <= m_maxLine) {
                line = std::string_view(m_next, length);
                if (*stop == '\n') {
                    m_next = stop + 1;
                    m_sawLineFeed = true;
                } else {
                    m_next = stop + (stop[1] == '\n' ? 2 : 1);
                    m_sawCarriageReturn = true;
                }
                ++m_line;
                return true;
            }
        }
        if (atEnd())
            return false;
        line = readLineView(storage);
        return true;
    }
    /// The bytes buffered and not yet read, up to a byte 26 among them, with kLinePadding readable
    /// bytes after them: for a scanner that takes whole lines straight from the buffer (see
    /// skipLines). Empty once the buffer is used up, until the next line read refills it.
    std::string_view buffered() const
    {
        if (m_ended)
            return {};
        return {m_next, static_cast<std::size_t>(m_endOfFile - m_next)};
    }
    /// Takes the first n bytes of buffered(), which must be whole lines, count of them, each with
    /// a carriage return in its line end and no longer than the bound of limitLines.
    void skipLines(std::size_t n, std::size_t count)
    {
        m_next += n;
        m_line += count;
        m_sawCarriageReturn = m_sawCarriageReturn || count > 0;
    }
    /// Where the next byte lies in the file, counted from the start of the reading.
    std::uint64_t position() const
    {
        return m_bufferPosition + static_cast<std::uint64_t>(m_next - m_buffer.data());
    }
    /// The file read, for copying bytes that position() placed: only a file that this reader
    /// opened, and so reads from its start; none for a file opened elsewhere, such as the
    /// standard input, or bytes in memory.
    const File* sourceFile() const;
    /// Skips blanks and control characters, then takes the run of at most maxLength characters
    /// up to the next blank or control character.
    std::string readItem(std::size_t maxLength);
    /// Skips the rest of the current line, its line end included.
    void skipLine();
    /// Whether path names this very file (by its identity: links count too).
    bool isSameFile(const std::string& path) const;

private:
    TextReader() = default;
    /// The first line end from next on (a carriage return, or with m_lineFeedEnds a line feed
    /// too), or limit when there is none before it; reads up to 63 bytes past limit, which the
    /// padding allows.
    const char* findLineEnd(const char* next, const char* limit) const
    {
        // 64 bytes a step: most lines end within the first.
        for (; next < limit; next += kMaskBlock) {
            std::uint64_t found = equalMask(next, '\r');
            if (m_lineFeedEnds)
                found |= equalMask(next, '\n');
            if (found) {
                next += __builtin_ctzll(found);
                return next < limit ? next : limit;
            }
        }
        return limit;
    }
    /// True when a character is buffered; refills the buffer when it is used up.
    bool fill() { return !m_ended && (m_next < m_end || refill()); }
    bool refill();
    void findEndOfFile();
    /// The next character, or -1 at the end.
    int peek()
    {
        if (!fill())
            return -1;
        if (*m_next == kEndOfFileByte) {
            m_ended = true;
            return -1;
        }
        return static_cast<unsigned char>(*m_next);
    }
    void raise(int error) const;
    /// Raises LineLengthError when a line of this many bytes is over the bound.
    void checkLength(std::size_t length) const
    {
        if (length > m_maxLine)
            raiseLineTooLong();
    }
    [[noreturn]] void raiseLineTooLong() const;
    /// Takes the carriage return at m_next and the line feed after it, if any.
    void takeLineEnd();
    /// Notes a line feed in a piece of a line while no carriage return has been met.
    void noteLineFeeds(std::string_view piece)
    {
        if (!m_sawCarriageReturn && !m_sawLineFeed)
            m_sawLineFeed = std::memchr(piece.data(), '\n', piece.size()) != nullptr;
    }

    class ReadAhead;
    /// The file read, wherever it is kept.
    const File& file() const;

    File m_file; ///< none when reading bytes in memory, or when m_readAhead holds it
    std::unique_ptr<ReadAhead> m_readAhead; ///< the thread that reads ahead, and its file
    bool m_ownFile = false;                 ///< m_file was opened here, and read from its start
    std::vector<char> m_buffer;             ///< the bytes read, then kLinePadding more
    std::uint64_t m_bufferPosition = 0;     ///< where the buffer's first byte lies in the file
    const char* m_next = nullptr;
    const char* m_end = nullptr;
    const char* m_endOfFile = nullptr; ///< the first byte 26 in the buffer, or m_end
    bool m_ended = false;              ///< a byte 26 or the end of the file has been met
    std::size_t m_line = 1;
    std::size_t m_maxLine = static_cast<std::size_t>(-1);
    std::string m_fileKind;
    std::size_t m_itemLineLength = 0; ///< bytes of its line up to the end of the last item read
    bool m_sawCarriageReturn = false;
    bool m_sawLineFeed = false;
    bool m_lineFeedEnds = false;
};

} // namespace vondrel
