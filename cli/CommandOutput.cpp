#include "cli/CommandOutput.h"

#include "cli/Subject.h"
#include "core/TextReader.h"
#include "objects/ObjectsListCommands.h"

#include <cstring>
#include <utility>

namespace vondrel {

std::vector<std::string> namesFor(const std::vector<std::string>& names,
                                  const std::string& listPath)
{
    ObjectsList list;
    if (!listPath.empty()) {
        TextReader file =
            listPath == "-" ? TextReader(File::standardInput()) : TextReader(listPath);
        readObjectsList(file, list);
    } else {
        // The list's own count takes the low 8 bits, which would make 256 names none at all.
        if (names.size() > ObjectsList::kSlots)
            throw ListError(std::to_string(names.size()) + " names are more than the " +
                            std::to_string(ObjectsList::kSlots) + " the objects list holds");
        list.setCount(static_cast<std::int64_t>(names.size()));
        for (std::size_t i = 0; i < names.size(); ++i)
            list.setSlot(i, names[i]);
    }
    return namesForLines(list);
}

LineOutput::LineOutput(std::string path, bool lineFeedOnly)
    : m_path(std::move(path)), m_lineFeedOnly(lineFeedOnly)
{
}

void LineOutput::add(std::string_view line)
{
    if (m_lineFeedOnly)
        line.remove_suffix(1);
    cli::about(outputName(), [&] {
        char* room = file().room(line.size());
        std::memcpy(room, line.data(), line.size());
        if (m_lineFeedOnly)
            room[line.size() - 1] = '\n';
        m_file->commit(room + line.size());
    });
}

void LineOutput::close()
{
    cli::about(outputName(), [&] { file().close(); });
}

std::string LineOutput::outputName() const
{
    return m_path.empty() ? cli::kStandardOutput : m_path;
}

OutputFile& LineOutput::file()
{
    if (!m_file) {
        if (m_path.empty())
            m_file.emplace(File::standardOutput());
        else
            m_file.emplace(m_path);
    }
    return *m_file;
}

} // namespace vondrel
