/*
 * Serves text by line, by item or by byte, from an open file or from bytes in memory. Unread bytes
 * lie between m_next and m_end; fill reads more from the file when they run out, and peek looks at
 * the next byte without consuming it. Once m_ended is set, by the end of the input or by a byte
 * 26, nothing further is delivered. System errors leave as InOutError through raise.
 */
#include "TextReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace vondrel {
namespace {

constexpr char kEndOfFile = 26;
constexpr std::size_t kBufferSize = 1 << 16;

bool folderOfPathMissing(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    // A bare name has no folder part to test, and a slash at index 0 means the root folder, so
    // neither counts as missing.
    if (slash == std::string::npos || slash == 0)
        return false;
    struct stat status {};
    return stat(path.substr(0, slash).c_str(), &status) != 0 || !S_ISDIR(status.st_mode);
}

bool isBlankOrControl(int c)
{
    return c >= 0 && static_cast<unsigned char>(c) <= ' ';
}

} // namespace

std::string inOutMessage(int error, bool folderMissing)
{
    switch (error) {
    case ENOENT:
        return folderMissing ? "Invalid filename" : "File not found";
    case ENOTDIR:
        return "Invalid filename";
    case EMFILE:
    case ENFILE:
        return "Too many open files";
    case EACCES:
    case EPERM:
    case EISDIR:
        return "File access denied";
    default:
        return "I/O error " + std::to_string(error);
    }
}

TextReader::TextReader(const std::string& path) : m_path(path)
{
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        raise(errno);
    struct stat status {};
    if (fstat(m_fd, &status) != 0)
        raise(errno);
    if (S_ISDIR(status.st_mode))
        raise(EISDIR);
    m_buffer.resize(kBufferSize);
    m_next = m_end = m_buffer.data();
}

TextReader TextReader::fromBytes(std::string_view bytes)
{
    // The bytes are not copied, so they must outlive the reader.
    TextReader reader;
    reader.m_next = bytes.data();
    reader.m_end = bytes.data() + bytes.size();
    return reader;
}

TextReader::TextReader(TextReader&& other) noexcept
    : m_path(std::move(other.m_path)), m_fd(std::exchange(other.m_fd, -1)),
      m_buffer(std::move(other.m_buffer)), m_next(other.m_next), m_end(other.m_end),
      m_ended(other.m_ended)
{
    // A 64 KiB buffer lives on the heap, so its storage moves with it and the pointers hold.
}

TextReader::~TextReader()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void TextReader::raise(int error) const
{
    // The error comes in by value, so the stat call made here cannot change the code being
    // reported.
    const bool folderMissing = error == ENOENT && folderOfPathMissing(m_path);
    throw InOutError(inOutMessage(error, folderMissing));
}

bool TextReader::fill()
{
    // This test comes first so that bytes left in the buffer after a byte 26 stay unread.
    if (m_ended)
        return false;
    if (m_next < m_end)
        return true;
    if (m_fd < 0) {
        m_ended = true;
        return false;
    }
    ssize_t got = 0;
    do {
        got = ::read(m_fd, m_buffer.data(), m_buffer.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        raise(errno);
    m_next = m_buffer.data();
    m_end = m_next + got;
    if (got == 0)
        m_ended = true;
    return got > 0;
}

int TextReader::peek()
{
    if (!fill())
        return -1;
    if (*m_next == kEndOfFile) {
        m_ended = true;
        return -1;
    }
    return static_cast<unsigned char>(*m_next);
}

bool TextReader::atEnd()
{
    return peek() < 0;
}

void TextReader::readLine(std::string& line)
{
    line.clear();
    while (fill()) {
        // Copy the run up to the next carriage return or end-of-file byte in one go.
        const char* stop = m_next;
        while (stop < m_end && *stop != '\r' && *stop != kEndOfFile)
            ++stop;
        line.append(m_next, stop);
        m_next = stop;
        // The line runs on past the buffered bytes, so the loop refills and appends the rest; at
        // the end of input, what was gathered is the line.
        if (stop == m_end)
            continue;
        if (*stop == kEndOfFile) {
            m_ended = true;
            return;
        }
        ++m_next; // the carriage return
        // peek may refill here, so a pair split between two buffers still counts as one line end.
        // A line feed without a carriage return before it stays in the line.
        if (peek() == '\n')
            ++m_next;
        return;
    }
}

std::string TextReader::readLine()
{
    std::string line;
    readLine(line);
    return line;
}

std::string TextReader::readItem(std::size_t maxLength)
{
    // At the end peek gives -1, which is not a blank, so the loop stops.
    while (isBlankOrControl(peek()))
        ++m_next;
    std::string item;
    // The byte that ends the item stays unread. From "12 ab\r\nX", readItem(32) returns "12",
    // skipLine then drops " ab" and the line end, and readLine gives "X".
    for (int c = peek(); c >= 0 && !isBlankOrControl(c) && item.size() < maxLength; c = peek()) {
        item += static_cast<char>(c);
        ++m_next;
    }
    return item;
}

void TextReader::skipLine()
{
    for (int c = peek(); c >= 0; c = peek()) {
        ++m_next;
        if (c == '\r') {
            if (peek() == '\n')
                ++m_next;
            return;
        }
    }
}

} // namespace vondrel
