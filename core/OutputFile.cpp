#include "core/OutputFile.h"

#include "core/TextReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace vondrel {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;

/// Writes all n bytes; the system's error number, or 0.
int writeAll(int fd, const char* bytes, std::size_t n)
{
    while (n > 0) {
        const ssize_t written = ::write(fd, bytes, n);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        bytes += written;
        n -= static_cast<std::size_t>(written);
    }
    return 0;
}

} // namespace

OutputFile::OutputFile(const std::string& path) : m_filling(kBufferSize), m_writing(kBufferSize)
{
    m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (m_fd < 0)
        throw InOutError(inOutMessage(errno, false));
    startWriter();
}

OutputFile::OutputFile(int descriptor)
    : m_fd(descriptor), m_ownsDescriptor(false), m_filling(kBufferSize), m_writing(kBufferSize)
{
    startWriter();
}

void OutputFile::startWriter()
{
    try {
        m_writer = std::thread(&OutputFile::writeLoop, this);
    } catch (const std::system_error&) {
        // No thread to spare: the hand-overs write at once.
    }
}

OutputFile::~OutputFile()
{
    if (m_fd < 0)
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
    if (m_ownsDescriptor)
        ::close(m_fd);
}

void OutputFile::makeRoom(std::size_t n)
{
    handOver();
    if (m_filling.size() < n)
        m_filling.resize(n);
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
        m_error = writeAll(m_fd, m_writing.data(), std::exchange(m_toWrite, 0));
        return;
    }
    m_changed.notify_all();
}

void OutputFile::waitForWriter(std::unique_lock<std::mutex>& lock)
{
    m_changed.wait(lock, [this] { return m_toWrite == 0; });
    if (m_error != 0)
        throw InOutError(inOutMessage(m_error, false));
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
        const int error = writeAll(m_fd, bytes, n);
        lock.lock();
        if (m_error == 0)
            m_error = error;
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
    handOver();
    {
        std::unique_lock lock(m_mutex);
        waitForWriter(lock);
    }
    stopWriter();
    const int fd = std::exchange(m_fd, -1);
    if (m_ownsDescriptor && ::close(fd) != 0)
        throw InOutError(inOutMessage(errno, false));
}

} // namespace vondrel
