#include "cli/RowCommand.h"

#include "core/TextReader.h"
#include "objects/ObjectsListCommands.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <utility>

namespace vondrel {
namespace {

/// Collects lines and writes them in large blocks, opening its file on the first write.
class LineOutput {
public:
    LineOutput(std::string path, int standardOutput, bool lineFeedOnly)
        : m_path(std::move(path)), m_fd(m_path.empty() ? standardOutput : -1),
          m_lineFeedOnly(lineFeedOnly)
    {
        m_buffer.reserve(kFlushAt + 4096);
    }
    LineOutput(const LineOutput&) = delete;
    LineOutput& operator=(const LineOutput&) = delete;
    ~LineOutput()
    {
        if (!m_path.empty() && m_fd >= 0)
            ::close(m_fd);
    }

    /// A line followed by CR LF, as the generator hands it over.
    void add(std::string_view line)
    {
        if (m_lineFeedOnly) {
            m_buffer.append(line.substr(0, line.size() - 2));
            m_buffer += '\n';
        } else {
            m_buffer.append(line);
        }
        if (m_buffer.size() >= kFlushAt)
            flush();
    }

    /// Writes what is collected; with nothing collected it leaves the file unopened.
    void flush()
    {
        if (m_buffer.empty())
            return;
        open();
        std::string_view rest = m_buffer;
        while (!rest.empty()) {
            const ssize_t written = ::write(m_fd, rest.data(), rest.size());
            if (written < 0 && errno == EINTR)
                continue;
            if (written < 0)
                throw InOutError(inOutMessage(errno, false));
            rest.remove_prefix(static_cast<std::size_t>(written));
        }
        m_buffer.clear();
    }

    void close()
    {
        flush();
        open();
        if (m_path.empty())
            return;
        if (::close(std::exchange(m_fd, -1)) != 0)
            throw InOutError(inOutMessage(errno, false));
    }

private:
    static constexpr std::size_t kFlushAt = 1 << 20;

    void open()
    {
        if (m_fd >= 0)
            return;
        m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (m_fd < 0)
            throw InOutError(inOutMessage(errno, false));
    }

    std::string m_path;
    int m_fd;
    bool m_lineFeedOnly;
    std::string m_buffer;
};

std::vector<std::string> listNames(const RowRequest& request)
{
    ObjectsList list;
    if (!request.listPath.empty()) {
        TextReader file(request.listPath);
        readObjectsList(file, list);
    } else {
        // The list's own count takes the low 8 bits, which would make 256 names none at all.
        if (request.names.size() > ObjectsList::kSlots)
            throw ListError(std::to_string(request.names.size()) + " names are more than the " +
                            std::to_string(ObjectsList::kSlots) + " the objects list holds");
        list.setCount(static_cast<std::int64_t>(request.names.size()));
        for (std::size_t i = 0; i < request.names.size(); ++i)
            list.setSlot(i, request.names[i]);
    }
    return namesForLines(list);
}

} // namespace

void writeRow(const RowRequest& request, int standardOutput)
{
    const std::vector<std::string> names = listNames(request);
    PlacementRandom random;
    if (request.seed)
        random = PlacementRandom([seed = *request.seed] { return seed; });

    LineOutput output(request.outputPath, standardOutput, request.lineFeedOnly);
    try {
        generateRow(request.fields, names, random, request.decimalSeparator,
                    [&output](std::string_view line) { output.add(line); });
    } catch (...) {
        output.flush();
        throw;
    }
    output.close();
}

} // namespace vondrel
