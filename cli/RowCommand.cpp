#include "cli/RowCommand.h"

#include "core/OutputFile.h"
#include "core/TextReader.h"
#include "objects/ObjectsListCommands.h"

#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

namespace vondrel {
namespace {

/// Hands the lines to an output file, which writes them while the next are made; a file is
/// created on the first line or at the end, whichever comes first.
class LineOutput {
public:
    LineOutput(std::string path, bool lineFeedOnly)
        : m_path(std::move(path)), m_lineFeedOnly(lineFeedOnly)
    {
    }

    /// A line followed by CR LF, as the generator hands it over.
    void add(std::string_view line)
    {
        if (m_lineFeedOnly)
            line.remove_suffix(1);
        char* room = file().room(line.size());
        std::memcpy(room, line.data(), line.size());
        if (m_lineFeedOnly)
            room[line.size() - 1] = '\n';
        m_file->commit(room + line.size());
    }

    void close() { file().close(); }

private:
    OutputFile& file()
    {
        if (!m_file) {
            if (m_path.empty())
                m_file.emplace(File::standardOutput());
            else
                m_file.emplace(m_path);
        }
        return *m_file;
    }

    std::string m_path;
    bool m_lineFeedOnly;
    /// Going away without close, as on an error's way out, it still writes the lines it holds.
    std::optional<OutputFile> m_file;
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

void writeRow(const RowRequest& request)
{
    const std::vector<std::string> names = listNames(request);
    PlacementRandom random;
    if (request.seed)
        random = PlacementRandom([seed = *request.seed] { return seed; });

    LineOutput output(request.outputPath, request.lineFeedOnly);
    generateRow(request.fields, names, random, request.decimalSeparator,
                [&output](std::string_view line) { output.add(line); });
    output.close();
}

} // namespace vondrel
