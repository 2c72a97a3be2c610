#pragma once
// A file written in large blocks while its writer goes on: lines are built directly in one buffer
// while a second thread writes the buffer filled before it, so that making the text and the
// system's work of storing it overlap. Memory stays at two buffers whatever the file's size.
// Long runs of bytes that another file holds already are copied file to file where the system
// can (see File::copyFrom), in their place among the bytes written.
//
// Errors raise InOutError with the message for the system's error (see inOutMessage): opening at
// once, writing at the next hand-over (a write from where the bytes lie: at once) or at close. The
// file is closed on every path; when the object goes away without close (an error on its way),
// what was committed is still written.

#include "core/Errors.h"
#include "core/FileSystem.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vondrel {

class OutputFile {
public:
    /// Creates the file, or empties an existing one.
    explicit OutputFile(const std::string& path);
    /// Writes to a file already open for writing, such as one made by File::createUnique.
    explicit OutputFile(File file);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    /// Room for n more bytes; what is written there counts once commit is called.
    char* room(std::size_t n)
    {
        if (m_filling.bytes.size() - m_filling.used < n)
            makeRoom(n);
        return m_filling.bytes.data() + m_filling.used;
    }
    /// Everything up to end, which lies within the last room given, counts.
    void commit(const char* end)
    {
        m_filling.used = static_cast<std::size_t>(end - m_filling.bytes.data());
    }
    /// Bytes that count after everything committed before. Many at once are written from where
    /// they lie, once the writer has written what came before them, rather than copied into the
    /// buffer: a caller that builds its text in large blocks of its own spares that copy.
    void write(const char* bytes, std::size_t n);
    /// Appends bytes that source holds from offset on (source may be null). A long run from a file
    /// that the system can copy from is copied from the file by the writer, and bytes need stay
    /// valid only for this call; source must stay open until the file is closed.
    void append(std::string_view bytes, const File* source, std::uint64_t offset);
    /// From now on each buffer written goes on to the disk at once (see File::startWritingOut),
    /// for a file that is to be renamed over another: ext4 writes such a file out whole at the
    /// rename, while the caller waits, unless that work is done on the way.
    void startWritingOutEarly() { m_writingOutEarly = true; }
    /// How many bytes the system copied file to file, without their passing through this process.
    std::uint64_t copiedWithinSystem() const;

    /// Writes the rest and closes the file; closed also when it raises the first error met.
    void close();
    /// Whether a write has failed: what the file holds then is not what was committed.
    bool failed();
    /// Closes the file without writing what is left and without raising, for a file that is
    /// given up.
    void abandon() noexcept;

    /// Runs shorter than this are copied into the buffer. On a local file system the system's
    /// copy moves the same pages as a write from the buffer, and each call, and each page of a
    /// run that starts away from its place in the output, costs it more: on ext4, runs of 16 KiB
    /// took a tenth more time than through the buffer, runs of a megabyte about the same.
    static constexpr std::size_t kShortestCopy = 256 * 1024;

private:
    /// A run of another file's bytes, copied after the first bufferEnd bytes of the buffer.
    struct Copy {
        std::size_t bufferEnd;
        const File* source;
        std::uint64_t offset;
        std::size_t length;
    };
    /// What is given to the writer at a time: the bytes, and the runs copied among them.
    struct Batch {
        std::vector<char> bytes;
        std::size_t used = 0;
        std::vector<Copy> copies;
        std::size_t copiedBytes = 0; ///< the length of the copies together
    };

    void makeRoom(std::size_t n);
    /// Gives the filled batch to the writer once it is free, and takes its batch to fill.
    void handOver();
    /// Waits until the writer is free; its error, if any, is raised.
    void waitForWriter(std::unique_lock<std::mutex>& lock);
    void writeLoop();
    void stopWriter();
    /// Writes a batch out; the error met, if any, to be raised on the thread that gave the batch.
    std::optional<InOutError> writeOut(Batch& batch);
    /// Whether source's long runs are copied by the system.
    bool copiesFrom(const File& source);

    File m_file;
    Batch m_filling;
    Batch m_writing;
    bool m_busy = false; ///< the writer has a batch to write
    bool m_writingOutEarly = false;
    std::optional<InOutError> m_error; ///< the first error the writer met
    const File* m_copySource = nullptr;
    bool m_copiesFromSource = false;        ///< whether the system copies from m_copySource
    std::atomic<bool> m_copyRefused{false}; ///< the system refused a copy: none more
    std::atomic<std::uint64_t> m_copiedWithinSystem{0};
    bool m_stopping = false;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::thread m_writer; ///< none when no thread could be started: hand-overs then write at once
};

} // namespace vondrel
