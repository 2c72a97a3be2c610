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

/// Writes all n bytes; the error met, if any, to be raised on the thread that gave the bytes.
std::optional<InOutError> writeAll(File& file, const char* bytes, std::size_t n)
{
    try {
        file.write(bytes, n);
    } catch (const InOutError& error) {
        return error;
    }
    return std::nullopt;
}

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
    if (m_filling.size() < n)
        m_filling.resize(std::max(n, kBufferSize));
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
    std::optional<InOutError> error = writeAll(m_file, bytes, n);
    if (error) {
        lock.lock();
        m_error = error;
        throw *error;
    }
}

void OutputFile::handOver()
{
    std::unique_lock lock(m_mutex);
    waitForWriter(lock);
    std::swap(m_filling, m_writing);
    m_toWrite = std::exchange(m_used, 0);
    if (m_toWrite == 0)
        return;
    if (!m_writer.joinable()) {
        m_error = writeAll(m_file, m_writing.data(), std::exchange(m_toWrite, 0));
        return;
    }
    m_changed.notify_all();
}

void OutputFile::waitForWriter(std::unique_lock<std::mutex>& lock)
{
    m_changed.wait(lock, [this] { return m_toWrite == 0; });
    if (m_error)
        throw *m_error;
}

void OutputFile::writeLoop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_toWrite > 0 || m_stopping; });
        if (m_toWrite == 0)
            return;
        const char* bytes = m_writing.data();
        const std::size_t n = m_toWrite;
        lock.unlock();
        std::optional<InOutError> error = writeAll(m_file, bytes, n);
        lock.lock();
        if (!m_error)
            m_error = std::move(error);
        m_toWrite = 0;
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
