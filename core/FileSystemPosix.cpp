#include "core/FileSystem.h"

#include "core/Errors.h"

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace vondrel {
namespace {

bool folderOfPathMissing(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
        return false;
    struct stat status {};
    return stat(path.substr(0, slash).c_str(), &status) != 0 || !S_ISDIR(status.st_mode);
}

[[noreturn]] void raise(int error, const std::string& path = {})
{
    throw InOutError(fileErrorMessage(static_cast<std::uint32_t>(error), path));
}

int descriptorOf(std::intptr_t handle)
{
    return static_cast<int>(handle);
}

FileIdentity identityFrom(const struct stat& status)
{
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

/// The most that a copy the system refuses reads at a time.
constexpr std::size_t kCopyBuffer = 1 << 20;

} // namespace

std::string fileErrorMessage(std::uint32_t code, const std::string& path)
{
    const int error = static_cast<int>(code);
    return inOutMessage(error, error == ENOENT && folderOfPathMissing(path));
}

File File::openForReading(const std::string& path)
{
    // Without O_NONBLOCK the open of a pipe would wait for a writer; the check below refuses
    // anything that is not a regular file before a byte is read from it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    struct stat status {};
    if (fd < 0) {
        // A socket or a device without its driver cannot even be opened: refused as the rest.
        const int error = errno;
        raise(stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) ? EACCES : error, path);
    }
    File file(fd);
    if (fstat(fd, &status) != 0)
        raise(errno, path);
    if (!S_ISREG(status.st_mode))
        raise(EACCES, path);
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        raise(errno, path);
    return file;
}

File File::createForWriting(const std::string& path)
{
    // Without O_NONBLOCK the open of a pipe would wait for a reader; only a regular file is
    // written, as only one is read.
    const int fd = ::open(path.c_str(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
    struct stat status {};
    const auto refuseOther = [&path] {
        throw InOutError(fileErrorMessage(EACCES, path), "not a regular file");
    };
    if (fd < 0) {
        const int error = errno;
        if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) &&
            !S_ISDIR(status.st_mode))
            refuseOther();
        if (error == ENOENT && folderOfPathMissing(path))
            throw InOutError(fileErrorMessage(static_cast<std::uint32_t>(error), path),
                             systemErrorText(static_cast<std::uint32_t>(error)));
        raise(error, path);
    }
    File file(fd);
    if (fstat(fd, &status) != 0)
        raise(errno, path);
    if (!S_ISREG(status.st_mode))
        refuseOther();
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        raise(errno, path);
    return file;
}

File File::standardInput()
{
    const int fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        raise(errno);
    return File(fd);
}

File File::standardOutput()
{
    const int fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        raise(errno);
    return File(fd);
}

std::optional<File> File::createNew(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST)
        return std::nullopt;
    if (fd < 0)
        raise(errno, path);
    return File(fd);
}

File::File(File&& other) noexcept : m_handle(std::exchange(other.m_handle, kNoHandle)) {}

File& File::operator=(File&& other) noexcept
{
    if (this != &other) {
        if (isOpen())
            ::close(descriptorOf(m_handle));
        m_handle = std::exchange(other.m_handle, kNoHandle);
    }
    return *this;
}

File::~File()
{
    if (isOpen())
        ::close(descriptorOf(m_handle));
}

std::size_t File::read(char* bytes, std::size_t n)
{
    for (;;) {
        const ssize_t got = ::read(descriptorOf(m_handle), bytes, n);
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR)
            raise(errno);
    }
}

void File::write(const char* bytes, std::size_t n)
{
    if (s_fullDiskSimulated)
        raise(ENOSPC);
    while (n > 0) {
        const ssize_t written = ::write(descriptorOf(m_handle), bytes, n);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            raise(errno);
        bytes += written;
        n -= static_cast<std::size_t>(written);
    }
}

std::size_t File::readAt(std::uint64_t offset, char* bytes, std::size_t n) const
{
    for (;;) {
        const ssize_t got = ::pread(descriptorOf(m_handle), bytes, n, static_cast<off_t>(offset));
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR)
            raise(errno);
    }
}

void File::writeAt(std::uint64_t offset, const char* bytes, std::size_t n)
{
    if (s_fullDiskSimulated)
        raise(ENOSPC);
    while (n > 0) {
        const ssize_t written =
            ::pwrite(descriptorOf(m_handle), bytes, n, static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            raise(errno);
        bytes += written;
        offset += static_cast<std::uint64_t>(written);
        n -= static_cast<std::size_t>(written);
    }
}

void File::seek(std::uint64_t offset)
{
    if (::lseek(descriptorOf(m_handle), static_cast<off_t>(offset), SEEK_SET) < 0)
        raise(errno);
}

bool File::copiesWithinSystem(const File& source) const
{
#if defined(__linux__)
    struct stat input {};
    struct stat output {};
    if (fstat(descriptorOf(source.m_handle), &input) != 0 ||
        fstat(descriptorOf(m_handle), &output) != 0)
        return false;
    // copy_file_range refuses an output opened to append, such as a standard output redirected
    // with >>, and anything but regular files.
    const int flags = fcntl(descriptorOf(m_handle), F_GETFL);
    return S_ISREG(input.st_mode) && S_ISREG(output.st_mode) && flags >= 0 &&
           (flags & O_APPEND) == 0;
#else
    static_cast<void>(source);
    return false;
#endif
}

bool File::copyFrom(const File& source, std::uint64_t offset, std::size_t n)
{
    if (s_fullDiskSimulated)
        raise(ENOSPC);
    const int input = descriptorOf(source.m_handle);
    auto from = static_cast<off_t>(offset);
#if defined(__linux__)
    while (n > 0 && !s_copyRefusalSimulated) {
        const ssize_t copied =
            ::copy_file_range(input, &from, descriptorOf(m_handle), nullptr, n, 0);
        if (copied > 0) {
            n -= static_cast<std::size_t>(copied);
            continue;
        }
        // Nothing copied: the source ends early, which the way round reports, or the system
        // cannot copy between these two files.
        if (copied == 0 || errno == EXDEV || errno == ENOSYS || errno == EINVAL ||
            errno == EOPNOTSUPP)
            break;
        if (errno != EINTR)
            raise(errno);
    }
    if (n == 0)
        return true;
#endif
    // pread leaves the source's position to the thread reading it.
    std::vector<char> buffer(std::min(n, kCopyBuffer));
    while (n > 0) {
        const ssize_t got = ::pread(input, buffer.data(), std::min(n, buffer.size()), from);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            raise(errno);
        if (got == 0)
            raise(EIO); // shorter than when these bytes were read
        write(buffer.data(), static_cast<std::size_t>(got));
        from += got;
        n -= static_cast<std::size_t>(got);
    }
    return false;
}

void File::startWritingOut()
{
#if defined(__linux__)
    // Only pages not yet on their way are sent; a pipe or a terminal refuses, which is no error.
    ::sync_file_range(descriptorOf(m_handle), 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

FileIdentity File::identity() const
{
    struct stat status {};
    if (fstat(descriptorOf(m_handle), &status) != 0)
        raise(errno);
    return identityFrom(status);
}

void File::close()
{
    if (!isOpen())
        return;
    if (::close(descriptorOf(std::exchange(m_handle, kNoHandle))) != 0)
        raise(errno);
}

std::optional<FileIdentity> identityOf(const std::string& path)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return identityFrom(status);
}

void replaceFile(const std::string& from, const std::string& to)
{
    if (std::rename(from.c_str(), to.c_str()) != 0)
        raise(errno, to);
}

void removeFile(const std::string& path)
{
    if (::unlink(path.c_str()) != 0)
        raise(errno, path);
}

std::string systemErrorText(std::uint32_t code)
{
    // In the user's language, as the window's toolkit sets the C library's locale. The command
    // line leaves that global locale alone, since reading it costs more than a short command
    // takes, so the language is read here, where an error is being told anyway.
    const locale_t user = newlocale(LC_MESSAGES_MASK | LC_CTYPE_MASK, "", locale_t{});
    if (user == locale_t{})
        return std::strerror(static_cast<int>(code));
    std::string text = strerror_l(static_cast<int>(code), user);
    freelocale(user);
    return text;
}

bool isAbsolutePath(const std::string& path)
{
    return !path.empty() && path[0] == '/';
}

std::string folderOfPath(const std::string& path)
{
    const std::size_t separator = path.find_last_of("/");
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

} // namespace vondrel
