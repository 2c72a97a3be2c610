#include "core/OutputFile.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <utility>

namespace vondrel {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;
/// From this many bytes on, a write goes to the file at once: a copy would cost more than the
/// system's call, which it would not spare.
constexpr std::size_t kDirectWrite = 64 * 1024;
/// Copies waiting for the writer are handed over once they add up to this, so that the system's
/// copying goes on beside the scanning rather than after it.
constexpr std::size_t kCopiesPerBatch = 4 * kBufferSize;

} // namespace

OutputFile::OutputFile(const std::string& path) : OutputFile(File::createForWriting(path)) {}

OutputFile::OutputFile(File file) : m_file(std::move(file))
{
    try {
        m_writer = std::thread(&OutputFile::writeLoop, this);
    } catch (const std::system_error&) {
        // No thread to spare: the hand-overs write at once.
    }
}

OutputFile::~OutputFile()
{
    if (!m_file.isOpen())
        return;
    // On an error's way out the lines committed so far are still written; a failure here cannot
    // be reported over the error already on its way.
    try {
        handOver();
        std::unique_lock lock(m_mutex);
        waitForWriter(lock);
    } catch (const InOutError&) {
    }
    stopWriter();
    // The file closes as it goes, a failure unreported for the same reason.
}

void OutputFile::makeRoom(std::size_t n)
{
    handOver();
    // Each buffer is made on its first use: a file written only from the callers' own blocks
    // needs none.
    if (m_filling.bytes.size() < n)
        m_filling.bytes.resize(std::max(n, kBufferSize));
}

void OutputFile::write(const char* bytes, std::size_t n)
{
    if (n < kDirectWrite) {
        char* at = room(n);
        std::memcpy(at, bytes, n);
        commit(at + n);
        return;
    }
    handOver();
    std::unique_lock lock(m_mutex);
    waitForWriter(lock);
    // The writer waits for the next hand-over and leaves the file alone until then.
    lock.unlock();
    try {
        m_file.write(bytes, n);
        if (m_writingOutEarly)
            m_file.startWritingOut();
    } catch (const InOutError& error) {
        lock.lock();
        m_error = error;
        throw;
    }
}

void OutputFile::append(std::string_view bytes, const File* source, std::uint64_t offset)
{
    if (source && bytes.size() >= kShortestCopy && copiesFrom(*source)) {
        m_filling.copies.push_back({m_filling.used, source, offset, bytes.size()});
        m_filling.copiedBytes += bytes.size();
        if (m_filling.copiedBytes >= kCopiesPerBatch)
            handOver();
        return;
    }
    char* out = room(bytes.size());
    std::memcpy(out, bytes.data(), bytes.size());
    commit(out + bytes.size());
}

bool OutputFile::copiesFrom(const File& source)
{
    if (&source != m_copySource) {
        m_copySource = &source;
        m_copiesFromSource = m_file.copiesWithinSystem(source);
    }
    return m_copiesFromSource && !m_copyRefused.load(std::memory_order_relaxed);
}

std::uint64_t OutputFile::copiedWithinSystem() const
{
    return m_copiedWithinSystem;
}

void OutputFile::handOver()
{
    std::unique_lock lock(m_mutex);
    waitForWriter(lock);
    std::swap(m_filling, m_writing);
    m_filling.used = 0;
    m_filling.copies.clear();
    m_filling.copiedBytes = 0;
    if (m_writing.used == 0 && m_writing.copies.empty())
        return;
    if (!m_writer.joinable()) {
        m_error = writeOut(m_writing);
        return;
    }
    m_busy = true;
    m_changed.notify_all();
}

std::optional<InOutError> OutputFile::writeOut(Batch& batch)
{
    const auto writeUpTo = [&](std::size_t& written, std::size_t end) {
        if (end > written)
            m_file.write(batch.bytes.data() + written, end - written);
        written = end;
    };
    try {
        std::size_t written = 0;
        for (const Copy& copy : batch.copies) {
            writeUpTo(written, copy.bufferEnd);
            if (m_file.copyFrom(*copy.source, copy.offset, copy.length))
                m_copiedWithinSystem += copy.length;
            else
                m_copyRefused = true; // later runs come from the buffer, not read again
        }
        writeUpTo(written, batch.used);
        if (m_writingOutEarly)
            m_file.startWritingOut();
    } catch (const InOutError& error) {
        return error;
    }
    return std::nullopt;
}

void OutputFile::waitForWriter(std::unique_lock<std::mutex>& lock)
{
    m_changed.wait(lock, [this] { return !m_busy; });
    if (m_error)
        throw *m_error;
}

void OutputFile::writeLoop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_busy || m_stopping; });
        if (!m_busy)
            return;
        lock.unlock();
        std::optional<InOutError> error = writeOut(m_writing);
        lock.lock();
        if (!m_error)
            m_error = std::move(error);
        m_busy = false;
        m_changed.notify_all();
    }
}

void OutputFile::stopWriter()
{
    if (!m_writer.joinable())
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_writer.join();
}

void OutputFile::close()
{
    // The file is closed even when a write failed, so that it can be removed at once: Windows
    // removes no file that is still open.
    std::optional<InOutError> failure;
    try {
        handOver();
        std::unique_lock lock(m_mutex);
        waitForWriter(lock);
    } catch (const InOutError& error) {
        failure = error;
    }
    stopWriter();
    try {
        m_file.close();
    } catch (const InOutError& error) {
        if (!failure)
            failure = error;
    }
    if (failure)
        throw *failure;
}

bool OutputFile::failed()
{
    const std::lock_guard lock(m_mutex);
    return m_error.has_value();
}

void OutputFile::abandon() noexcept
{
    stopWriter();
    m_file = File();
}

} // namespace vondrel
