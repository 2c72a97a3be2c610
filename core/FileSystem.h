#pragma once
// The file operations that differ between POSIX and Windows, behind one interface; each system's
// side lives in its own source file, chosen by the build. Paths are UTF-8 everywhere: the Windows
// side converts them to UTF-16 at its calls, so names in any script work.
//
// Every failure raises InOutError with the message the user sees for the system's error (see
// inOutMessage): a Windows error code that means the same as a POSIX one (file not found, path not
// found, access denied, too many open files, disk full) gives the same text; any other code is
// shown as "I/O error <code>" with the system's own number.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vondrel {

/// What tells two names of one file apart from two files: device and inode on POSIX, the volume's
/// serial number and the file index on Windows. Hard and symbolic links share their file's.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

/// An open file, closed when it goes away.
class File {
public:
    /// Opens a regular file to read; others may read it meanwhile. Anything else (a folder, a pipe,
    /// a device, a socket) is refused as access denied before a byte is read, and the open never
    /// waits for a pipe's writer.
    static File openForReading(const std::string& path);
    /// Creates the file to write, or empties an existing one.
    static File createForWriting(const std::string& path);
    /// A handle of its own to the standard input, which stays open when this one closes.
    static File standardInput();
    /// A handle of its own to the standard output, which stays open when this one closes.
    static File standardOutput();
    /// Creates a new file to write in folder ("" for the working directory) under a name that no
    /// file there has, made of prefix and a few more characters; its path is stored in path.
    static File createUnique(const std::string& folder, std::string_view prefix, std::string& path);

    File() = default;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    bool isOpen() const { return m_handle != kNoHandle; }
    /// Up to n bytes into bytes; 0 only at the end of the file.
    std::size_t read(char* bytes, std::size_t n);
    /// All n bytes, or an error.
    void write(const char* bytes, std::size_t n);
    /// Up to n bytes from offset on into bytes; 0 only at the end of the file. Threads may read
    /// at once; the position that read and write use is left alone on POSIX, and is undefined
    /// afterwards on Windows (see seek).
    std::size_t readAt(std::uint64_t offset, char* bytes, std::size_t n) const;
    /// All n bytes at offset, or an error; threads may write at once, the position as for readAt.
    void writeAt(std::uint64_t offset, const char* bytes, std::size_t n);
    /// Moves the position that read and write use to offset.
    void seek(std::uint64_t offset);
    FileIdentity identity() const;
    /// Starts the system writing what this file holds to the disk, without waiting for it; nothing
    /// where it cannot.
    void startWritingOut();
    /// Closes the file now, so that a failure to close is reported.
    void close();

    /// Whether copyFrom hands bytes of source to the system to copy file to file, without their
    /// passing through this process: on Linux, from a regular file into a regular file that is not
    /// written at its end on every write. Elsewhere, and into a pipe or a terminal, it does not.
    bool copiesWithinSystem(const File& source) const;
    /// Writes the n bytes of source from offset on at this file's position, and tells whether the
    /// system copied them itself. Where it refuses for these two files (they lie on two file
    /// systems, the kernel lacks the call), they are read and written instead; a source that ends
    /// before them is an error. Source's own position stays where it was, so that another thread
    /// may go on reading it.
    bool copyFrom(const File& source, std::uint64_t offset, std::size_t n);

    /// For tests, as Windows has no full device to write to: while on, every write fails as on a
    /// full disk, through the same error path as a real one.
    static void simulateFullDisk(bool on) { s_fullDiskSimulated = on; }
    /// For tests, as the file systems at hand may copy between any two files: while on, the system
    /// refuses every copy as between two file systems, and copyFrom takes the same way round as
    /// for a real refusal.
    static void simulateCopyRefused(bool on) { s_copyRefusalSimulated = on; }

private:
    static constexpr std::intptr_t kNoHandle = -1; ///< what both systems use for no handle
    static inline std::atomic<bool> s_fullDiskSimulated{false};
    static inline std::atomic<bool> s_copyRefusalSimulated{false};

    explicit File(std::intptr_t handle) : m_handle(handle) {}
    /// Creates path to write; none when a file of that name exists.
    static std::optional<File> createNew(const std::string& path);

    std::intptr_t m_handle = kNoHandle; ///< a descriptor on POSIX, a HANDLE on Windows
};

/// The identity of the file that path names, following links; none when there is no such file.
std::optional<FileIdentity> identityOf(const std::string& path);

/// Renames from to to in one step: a file already named to is replaced, and whoever opens to sees
/// either the old file or the new one whole.
void replaceFile(const std::string& from, const std::string& to);

/// Deletes the file.
void removeFile(const std::string& path);

/// Whether the path names a file wherever it is read from ("/a" on POSIX; "C:\a", "C:/a" or
/// "\\server\a" on Windows), rather than relative to a folder.
bool isAbsolutePath(const std::string& path);

/// The path's folder with its last separator ("plans/" of "plans/village.json"; on Windows a
/// backslash separates too); empty for a file named without one.
std::string folderOfPath(const std::string& path);

/// The system's own words for an error code of this system, as its error texts give them.
std::string systemErrorText(std::uint32_t code);

/// The message for an error code of this system (errno on POSIX, GetLastError on Windows) met on
/// path, which tells a missing folder from a missing file where the code alone does not.
std::string fileErrorMessage(std::uint32_t code, const std::string& path);

} // namespace vondrel
