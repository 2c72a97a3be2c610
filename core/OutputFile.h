#pragma once
// A file written in large blocks while its writer goes on: lines are built directly in one buffer
// while a second thread writes the buffer filled before it, so that making the text and the
// system's work of storing it overlap. Memory stays at two buffers whatever the file's size.
//
// Errors raise InOutError with the message for the system's error (see inOutMessage): opening at
// once, writing at the next hand-over (a write from where the bytes lie: at once) or at close. The
// file is closed on every path; when the object goes away without close (an error on its way), what
// was committed is still written.

#include "core/Errors.h"
#include "core/FileSystem.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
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
        if (m_filling.size() - m_used < n)
            makeRoom(n);
        return m_filling.data() + m_used;
    }
    /// Everything up to end, which lies within the last room given, counts.
    void commit(const char* end) { m_used = static_cast<std::size_t>(end - m_filling.data()); }
    /// Bytes that count after everything committed before. Many at once are written from where
    /// they lie, once the writer has written what came before them, rather than copied into the
    /// buffer: a caller that builds its text in large blocks of its own spares that copy.
    void write(const char* bytes, std::size_t n);

    /// Writes the rest and closes the file; closed also when it raises the first error met.
    void close();
    /// Whether a write has failed: what the file holds then is not what was committed.
    bool failed();
    /// Closes the file without writing what is left and without raising, for a file that is
    /// given up.
    void abandon() noexcept;

private:
    void makeRoom(std::size_t n);
    /// Gives the filled buffer to the writer once it is free, and takes its buffer to fill.
    void handOver();
    /// Waits until the writer is free; its error, if any, is raised.
    void waitForWriter(std::unique_lock<std::mutex>& lock);
    void writeLoop();
    void stopWriter();

    File m_file;
    std::vector<char> m_filling;
    std::size_t m_used = 0;
    std::vector<char> m_writing;
    std::size_t m_toWrite = 0;         ///< bytes of m_writing not yet written: the writer is busy
    std::optional<InOutError> m_error; ///< the first error the writer met
    bool m_stopping = false;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::thread m_writer; ///< none when no thread could be started: hand-overs then write at once
};

} // namespace vondrel
