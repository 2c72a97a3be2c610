#include "core/TextReader.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vondrel {
namespace {

constexpr std::size_t kBufferSize = 1 << 16;

bool isBlankOrControl(int c)
{
    return c >= 0 && static_cast<unsigned char>(c) <= ' ';
}

} // namespace

TextReader::TextReader(const std::string& path) : m_file(File::openForReading(path))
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
    : m_file(std::move(other.m_file)), m_buffer(std::move(other.m_buffer)), m_next(other.m_next),
      m_end(other.m_end), m_endOfFile(other.m_endOfFile), m_ended(other.m_ended)
{
    // The vector's storage moves with it, so the pointers into it hold.
}

TextReader::~TextReader() = default;

bool TextReader::refill()
{
    if (!m_file.isOpen()) {
        m_ended = true;
        return false;
    }
    const std::size_t got = m_file.read(m_buffer.data(), m_buffer.size() - kLinePadding);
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

std::string_view TextReader::readLineView(std::string& storage)
{
    storage.clear();
    bool stored = false;
    const auto fromStorage = [&storage] {
        const std::size_t size = storage.size();
        storage.append(kLinePadding, '\0');
        return std::string_view(storage.data(), size);
    };
    while (fill()) {
        const char* stop = findCarriageReturn(m_next, m_endOfFile);
        if (stop == m_endOfFile)
            m_ended = stop != m_end; // a byte 26 before the line end ends the file there
        std::string_view piece(m_next, static_cast<std::size_t>(stop - m_next));
        m_next = stop;
        if (stop == m_end && !m_ended) { // the line goes on in the next buffer
            storage.append(piece);
            stored = true;
            continue;
        }
        if (!m_ended) {
            ++m_next; // the carriage return
            if (m_next == m_end) {
                // Its line feed may be in the next buffer, which overwrites this one.
                storage.append(piece);
                stored = true;
                piece = {};
                if (peek() == '\n')
                    ++m_next;
            } else if (*m_next == '\n') {
                ++m_next;
            }
        }
        if (!stored)
            return piece;
        storage.append(piece);
        return fromStorage();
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
    while (isBlankOrControl(peek()))
        ++m_next;
    std::string item;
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

bool TextReader::isSameFile(const std::string& path) const
{
    return m_file.isOpen() && identityOf(path) == m_file.identity();
}

} // namespace vondrel
