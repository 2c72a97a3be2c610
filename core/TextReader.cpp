#include "core/TextReader.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace vondrel {

/// Reads one block ahead into a buffer of its own, which is swapped for the reader's.
class TextReader::ReadAhead {
public:
    /// Starts reading the first block at once; a thread that cannot start raises
    /// std::system_error, and the file is left where it was.
    ReadAhead(File& file, std::size_t size) : m_spare(size + kLinePadding)
    {
        m_thread = std::thread(&ReadAhead::readLoop, this);
        m_file = std::move(file);
        {
            const std::lock_guard lock(m_mutex);
            m_wanted = true;
        }
        m_changed.notify_all();
    }
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;
    ~ReadAhead()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    const File& file() const { return m_file; }

    /// Puts the block read in place of buffer, and reads the next into what buffer held. Returns
    /// the block's size: 0 at the end of the file, from then on.
    std::size_t next(std::vector<char>& buffer)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_wanted; });
        if (m_error)
            throw *m_error;
        std::swap(buffer, m_spare);
        if (m_got > 0) {
            m_wanted = true;
            m_changed.notify_all();
        }
        return m_got;
    }

private:
    void readLoop()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return m_wanted || m_stopping; });
            if (m_stopping)
                return;
            lock.unlock();
            std::size_t got = 0;
            std::optional<InOutError> error;
            try {
                got = m_file.read(m_spare.data(), m_spare.size() - kLinePadding);
            } catch (const InOutError& failure) {
                error = failure;
            }
            lock.lock();
            m_got = got;
            m_error = std::move(error);
            m_wanted = false;
            m_changed.notify_all();
        }
    }

    File m_file;
    std::vector<char> m_spare; ///< the block being read, or read and not yet taken
    std::size_t m_got = 0;
    std::optional<InOutError> m_error;
    bool m_wanted = false; ///< a block is to be read, or being read
    bool m_stopping = false;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::thread m_thread;
};

namespace {

bool isBlankOrControl(int c)
{
    return c >= 0 && static_cast<unsigned char>(c) <= ' ';
}

} // namespace

TextReader::TextReader(const std::string& path)
    : m_file(File::openForReading(path)), m_ownFile(true)
{
    m_buffer.resize(kBufferSize + kLinePadding);
    m_next = m_end = m_endOfFile = m_buffer.data();
}

TextReader::TextReader(File file) : m_file(std::move(file))
{
    m_buffer.resize(kBufferSize + kLinePadding);
    m_next = m_end = m_endOfFile = m_buffer.data();
}

TextReader TextReader::fromBytes(std::string_view bytes)
{
    TextReader reader;
    reader.m_buffer.resize(bytes.size() + kLinePadding);
    std::copy(bytes.begin(), bytes.end(), reader.m_buffer.begin());
    reader.m_next = reader.m_buffer.data();
    reader.m_end = reader.m_next + bytes.size();
    reader.findEndOfFile();
    return reader;
}

TextReader::TextReader(TextReader&& other) noexcept
    : m_file(std::move(other.m_file)), m_readAhead(std::move(other.m_readAhead)),
      m_ownFile(other.m_ownFile), m_buffer(std::move(other.m_buffer)),
      m_bufferPosition(other.m_bufferPosition), m_next(other.m_next), m_end(other.m_end),
      m_endOfFile(other.m_endOfFile), m_ended(other.m_ended), m_line(other.m_line),
      m_maxLine(other.m_maxLine), m_fileKind(std::move(other.m_fileKind)),
      m_itemLineLength(other.m_itemLineLength), m_sawCarriageReturn(other.m_sawCarriageReturn),
      m_sawLineFeed(other.m_sawLineFeed), m_lineFeedEnds(other.m_lineFeedEnds)
{
    // The vector's storage moves with it, so the pointers into it hold.
}

TextReader::~TextReader() = default;

bool TextReader::refill()
{
    if (!file().isOpen()) {
        m_ended = true;
        return false;
    }
    m_bufferPosition += static_cast<std::uint64_t>(m_end - m_buffer.data());
    const std::size_t got = m_readAhead
                                ? m_readAhead->next(m_buffer)
                                : m_file.read(m_buffer.data(), m_buffer.size() - kLinePadding);
    m_next = m_buffer.data();
    m_end = m_next + got;
    findEndOfFile();
    if (got == 0)
        m_ended = true;
    return got > 0;
}

void TextReader::findEndOfFile()
{
    // One search a buffer, so that each line needs to look for its line end only.
    const void* found = m_next == m_end ? nullptr
                                        : std::memchr(m_next, kEndOfFileByte,
                                                      static_cast<std::size_t>(m_end - m_next));
    m_endOfFile = found ? static_cast<const char*>(found) : m_end;
}

void TextReader::readAheadInBlocksOf(std::size_t size)
{
    readInBlocksOf(size);
    if (!m_ownFile || m_readAhead)
        return;
    try {
        m_readAhead = std::make_unique<ReadAhead>(m_file, size);
    } catch (const std::system_error&) {
        // No thread to spare: the blocks are read when they are needed.
    }
}

const File& TextReader::file() const
{
    return m_readAhead ? m_readAhead->file() : m_file;
}

const File* TextReader::sourceFile() const
{
    return m_ownFile ? &file() : nullptr;
}

void TextReader::readInBlocksOf(std::size_t size)
{
    if (!file().isOpen())
        return; // bytes in memory are buffered whole already
    const auto kept = static_cast<std::size_t>(m_end - m_next);
    const auto beforeEndOfFile = static_cast<std::size_t>(m_endOfFile - m_next);
    std::vector<char> buffer(std::max(size, kept) + kLinePadding);
    std::copy(m_next, m_end, buffer.begin());
    m_bufferPosition += static_cast<std::uint64_t>(m_next - m_buffer.data());
    m_buffer = std::move(buffer);
    m_next = m_buffer.data();
    m_end = m_next + kept;
    m_endOfFile = m_next + beforeEndOfFile;
}

void TextReader::startAt(std::uint64_t offset, std::size_t linesBefore)
{
    m_file.seek(offset);
    m_bufferPosition = offset;
    m_next = m_end = m_endOfFile = m_buffer.data();
    m_line = 1 + linesBefore;
    m_sawCarriageReturn = linesBefore > 0;
}

void TextReader::limitLines(std::size_t maxLength, std::string fileKind)
{
    m_maxLine = maxLength;
    m_fileKind = std::move(fileKind);
}

void TextReader::raiseLineTooLong() const
{
    throw LineLengthError("Line " + std::to_string(m_line) + " of the " + m_fileKind +
                          " is longer than " + std::to_string(m_maxLine) + " bytes");
}

void TextReader::takeLineEnd()
{
    ++m_next;
    ++m_line;
    m_sawCarriageReturn = true;
    if (peek() == '\n')
        ++m_next;
}

std::string_view TextReader::readLineView(std::string& storage)
{
    storage.clear();
    bool stored = false;
    const auto store = [&](std::string_view piece) {
        checkLength(storage.size() + piece.size());
        // Room for the longest line at once, so that a long line is never copied to grow: the
        // pages not yet written take no memory.
        if (!stored && m_maxLine < storage.max_size() - kLinePadding)
            storage.reserve(m_maxLine + kLinePadding);
        storage.append(piece);
        stored = true;
    };
    const auto fromStorage = [&storage] {
        const std::size_t size = storage.size();
        storage.append(kLinePadding, '\0');
        return std::string_view(storage.data(), size);
    };
    while (fill()) {
        const char* stop = findLineEnd(m_next, m_endOfFile);
        if (stop == m_endOfFile)
            m_ended = stop != m_end; // a byte 26 before the line end ends the file there
        const std::string_view piece(m_next, static_cast<std::size_t>(stop - m_next));
        noteLineFeeds(piece);
        m_next = stop;
        if (stop == m_end && !m_ended) { // the line goes on in the next buffer
            store(piece);
            continue;
        }
        // The line ends here, at its line end or at the end of the file.
        if (stored)
            store(piece);
        else
            checkLength(piece.size());
        if (!m_ended && *m_next == '\n') { // a line feed alone, where it ends lines
            ++m_next;
            ++m_line;
            m_sawLineFeed = true;
        } else if (!m_ended) {
            ++m_next; // the carriage return
            ++m_line;
            m_sawCarriageReturn = true;
            if (m_next == m_end) {
                // Its line feed may be in the next buffer, which overwrites this one.
                if (!stored)
                    store(piece);
                if (peek() == '\n')
                    ++m_next;
            } else if (*m_next == '\n') {
                ++m_next;
            }
        }
        return stored ? fromStorage() : piece;
    }
    return fromStorage();
}

void TextReader::readLine(std::string& line)
{
    std::string storage;
    const std::string_view view = readLineView(storage);
    line.assign(view);
}

std::string TextReader::readLine()
{
    std::string line;
    readLine(line);
    return line;
}

std::string TextReader::readItem(std::size_t maxLength)
{
    // Bytes of the current line so far: blanks and control characters before the item count
    // towards its line's bound like any other.
    std::size_t length = 0;
    for (int c = peek(); isBlankOrControl(c); c = peek()) {
        if (c == '\r') {
            takeLineEnd();
            length = 0;
            continue;
        }
        m_sawLineFeed = m_sawLineFeed || c == '\n';
        checkLength(++length);
        ++m_next;
    }
    std::string item;
    for (int c = peek(); c >= 0 && !isBlankOrControl(c) && item.size() < maxLength; c = peek()) {
        checkLength(++length);
        item += static_cast<char>(c);
        ++m_next;
    }
    m_itemLineLength = length;
    return item;
}

void TextReader::skipLine()
{
    std::size_t length = std::exchange(m_itemLineLength, 0);
    for (int c = peek(); c >= 0; c = peek()) {
        if (c == '\r') {
            takeLineEnd();
            return;
        }
        m_sawLineFeed = m_sawLineFeed || c == '\n';
        checkLength(++length);
        ++m_next;
    }
}

bool TextReader::isSameFile(const std::string& path) const
{
    return file().isOpen() && identityOf(path) == file().identity();
}

} // namespace vondrel
