#include "core/FileSystem.h"

#include "core/Errors.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <cctype>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>
#include <vector>

namespace vondrel {
namespace {

[[noreturn]] void raise(DWORD error, const std::string& path = {})
{
    throw InOutError(fileErrorMessage(error, path));
}

[[noreturn]] void raiseLastError(const std::string& path = {})
{
    raise(GetLastError(), path);
}

/// The path in UTF-16, as the wide calls take it; a name that is no valid UTF-8 cannot name a
/// file there.
std::wstring widen(const std::string& path)
{
    if (path.empty())
        return {};
    const int size = static_cast<int>(path.size());
    const int length =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, nullptr, 0);
    if (length <= 0)
        raise(ERROR_INVALID_NAME, path);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, wide.data(), length);
    return wide;
}

HANDLE handleOf(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

std::intptr_t valueOf(HANDLE handle)
{
    return reinterpret_cast<std::intptr_t>(handle);
}

FileIdentity identityFrom(const BY_HANDLE_FILE_INFORMATION& information)
{
    return {information.dwVolumeSerialNumber,
            std::uint64_t{information.nFileIndexHigh} << 32 | information.nFileIndexLow};
}

HANDLE create(const std::string& path, DWORD access, DWORD share, DWORD disposition,
              DWORD flags = FILE_ATTRIBUTE_NORMAL)
{
    return CreateFileW(widen(path).c_str(), access, share, nullptr, disposition, flags, nullptr);
}

/// Where a read or a write at an offset goes.
OVERLAPPED placeAt(std::uint64_t offset)
{
    OVERLAPPED place{};
    place.Offset = static_cast<DWORD>(offset);
    place.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return place;
}

} // namespace

std::string fileErrorMessage(std::uint32_t code, const std::string&)
{
    // The codes that mean what a POSIX error means give that error's text; the others their own
    // number, as "I/O error 32" for a file that another program holds open.
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
        return inOutMessage(ENOENT, false);
    case ERROR_PATH_NOT_FOUND:
        return inOutMessage(ENOENT, true);
    case ERROR_TOO_MANY_OPEN_FILES:
        return inOutMessage(EMFILE, false);
    case ERROR_ACCESS_DENIED:
        return inOutMessage(EACCES, false);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return inOutMessage(ENOSPC, false);
    default:
        return otherInOutMessage(code);
    }
}

std::string systemErrorText(std::uint32_t code)
{
    // A full disk is reported under its POSIX number, as the other systems' messages give it.
    const DWORD windowsCode = code == ENOSPC ? ERROR_DISK_FULL : code;
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, windowsCode, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring words(text ? text : L"", length);
    LocalFree(text);
    // The system's texts end with a full stop and a line end.
    while (!words.empty() &&
           (words.back() == L'\n' || words.back() == L'\r' || words.back() == L'.'))
        words.pop_back();
    const int size = WideCharToMultiByte(CP_UTF8, 0, words.data(), static_cast<int>(words.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, words.data(), static_cast<int>(words.size()), bytes.data(),
                        size, nullptr, nullptr);
    return bytes;
}

File File::openForReading(const std::string& path)
{
    // Others may read the file meanwhile, but not write it. A folder cannot be opened this way.
    const HANDLE handle = create(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    if (handle == INVALID_HANDLE_VALUE)
        raiseLastError(path);
    File file(valueOf(handle));
    // A device or a pipe could wait or never end: only a file on a disk is read.
    if (GetFileType(handle) != FILE_TYPE_DISK)
        raise(ERROR_ACCESS_DENIED, path);
    return file;
}

File File::createForWriting(const std::string& path)
{
    const HANDLE handle = create(path, GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS);
    if (handle == INVALID_HANDLE_VALUE)
        raiseLastError(path);
    return File(valueOf(handle));
}

File File::standardInput()
{
    HANDLE duplicate = INVALID_HANDLE_VALUE;
    if (!DuplicateHandle(GetCurrentProcess(), GetStdHandle(STD_INPUT_HANDLE), GetCurrentProcess(),
                         &duplicate, 0, FALSE, DUPLICATE_SAME_ACCESS))
        raiseLastError();
    return File(valueOf(duplicate));
}

File File::standardOutput()
{
    HANDLE duplicate = INVALID_HANDLE_VALUE;
    if (!DuplicateHandle(GetCurrentProcess(), GetStdHandle(STD_OUTPUT_HANDLE), GetCurrentProcess(),
                         &duplicate, 0, FALSE, DUPLICATE_SAME_ACCESS))
        raiseLastError();
    return File(valueOf(duplicate));
}

std::optional<File> File::createNew(const std::string& path)
{
    const HANDLE handle = create(path, GENERIC_WRITE, FILE_SHARE_READ, CREATE_NEW);
    if (handle != INVALID_HANDLE_VALUE)
        return File(valueOf(handle));
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
        return std::nullopt;
    raise(error, path);
}

File::File(File&& other) noexcept : m_handle(std::exchange(other.m_handle, kNoHandle)) {}

File& File::operator=(File&& other) noexcept
{
    if (this != &other) {
        if (isOpen())
            CloseHandle(handleOf(m_handle));
        m_handle = std::exchange(other.m_handle, kNoHandle);
    }
    return *this;
}

File::~File()
{
    if (isOpen())
        CloseHandle(handleOf(m_handle));
}

std::size_t File::read(char* bytes, std::size_t n)
{
    DWORD got = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30));
    if (!ReadFile(handleOf(m_handle), bytes, wanted, &got, nullptr))
        raiseLastError();
    return got;
}

void File::write(const char* bytes, std::size_t n)
{
    if (s_fullDiskSimulated)
        raise(ERROR_DISK_FULL);
    while (n > 0) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30));
        if (!WriteFile(handleOf(m_handle), bytes, chunk, &written, nullptr))
            raiseLastError();
        bytes += written;
        n -= written;
    }
}

std::size_t File::readAt(std::uint64_t offset, char* bytes, std::size_t n) const
{
    OVERLAPPED place = placeAt(offset);
    DWORD got = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30));
    // Past the end a read at an offset fails with ERROR_HANDLE_EOF rather than reading nothing.
    if (!ReadFile(handleOf(m_handle), bytes, wanted, &got, &place) &&
        GetLastError() != ERROR_HANDLE_EOF)
        raiseLastError();
    return got;
}

void File::writeAt(std::uint64_t offset, const char* bytes, std::size_t n)
{
    if (s_fullDiskSimulated)
        raise(ERROR_DISK_FULL);
    while (n > 0) {
        OVERLAPPED place = placeAt(offset);
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30));
        if (!WriteFile(handleOf(m_handle), bytes, chunk, &written, &place))
            raiseLastError();
        bytes += written;
        offset += written;
        n -= written;
    }
}

void File::seek(std::uint64_t offset)
{
    LARGE_INTEGER place{};
    place.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(handleOf(m_handle), place, nullptr, FILE_BEGIN))
        raiseLastError();
}

bool File::copiesWithinSystem(const File&) const
{
    // Windows copies whole files, not a range into a file being written: the bytes go through
    // this process.
    return false;
}

bool File::copyFrom(const File& source, std::uint64_t offset, std::size_t n)
{
    if (s_fullDiskSimulated)
        raise(ERROR_DISK_FULL);
    // A handle of its own, as a read at an offset moves the handle's position, which another
    // thread may be reading from.
    const HANDLE input = ReOpenFile(handleOf(source.m_handle), GENERIC_READ, FILE_SHARE_READ, 0);
    if (input == INVALID_HANDLE_VALUE)
        raiseLastError();
    const File reading(valueOf(input));
    std::vector<char> buffer(std::min<std::size_t>(n, 1u << 20));
    while (n > 0) {
        OVERLAPPED at = placeAt(offset);
        DWORD got = 0;
        const DWORD wanted = static_cast<DWORD>(std::min(n, buffer.size()));
        if (!ReadFile(input, buffer.data(), wanted, &got, &at) &&
            GetLastError() != ERROR_HANDLE_EOF)
            raiseLastError();
        if (got == 0)
            raise(ERROR_HANDLE_EOF); // shorter than when these bytes were read
        write(buffer.data(), got);
        offset += got;
        n -= got;
    }
    return false;
}

void File::startWritingOut()
{
    // Windows has no call that starts writing without waiting for it.
}

FileIdentity File::identity() const
{
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handleOf(m_handle), &information))
        raiseLastError();
    return identityFrom(information);
}

void File::close()
{
    if (!isOpen())
        return;
    if (!CloseHandle(handleOf(std::exchange(m_handle, kNoHandle))))
        raiseLastError();
}

std::optional<FileIdentity> identityOf(const std::string& path)
{
    // No access asked: the file may be open for writing elsewhere. The backup flag lets a
    // folder be asked too.
    HANDLE handle = INVALID_HANDLE_VALUE;
    try {
        handle = create(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    } catch (const InOutError&) {
        return std::nullopt; // no valid UTF-8: no file has that name
    }
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = GetFileInformationByHandle(handle, &information);
    CloseHandle(handle);
    if (!known)
        return std::nullopt;
    return identityFrom(information);
}

void replaceFile(const std::string& from, const std::string& to)
{
    if (!MoveFileExW(widen(from).c_str(), widen(to).c_str(), MOVEFILE_REPLACE_EXISTING))
        raiseLastError(to);
}

void removeFile(const std::string& path)
{
    if (!DeleteFileW(widen(path).c_str()))
        raiseLastError(path);
}

bool isAbsolutePath(const std::string& path)
{
    const auto separator = [](char c) { return c == '\\' || c == '/'; };
    if (path.size() >= 2 && separator(path[0]) && separator(path[1]))
        return true;
    return path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) &&
           path[1] == ':' && separator(path[2]);
}

std::string folderOfPath(const std::string& path)
{
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

} // namespace vondrel
