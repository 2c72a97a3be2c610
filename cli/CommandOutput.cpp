/*
 * Turns a request for placement lines into written output. writeLines and writeLineBlocks work in
 * one order: the names are resolved, the generator is started, and only then are lines made and
 * passed to a LineOutput. A list that cannot be read therefore ends the command before an output
 * file is created, since LineOutput opens its file on first use. Reading the list and writing the
 * output run inside cli::about, which is given the name their errors concern.
 */
#include "cli/CommandOutput.h"

#include "cli/Subject.h"
#include "core/TextReader.h"
#include "objects/ObjectsListCommands.h"

#include <cstring>
#include <utility>

namespace vondrel {

namespace {

void warnOfLineEnds(const NamesSource& source, const TextReader& file, const Warn& warn)
{
    if (warn && file.lineFeedsWithoutCarriageReturn())
        warn(source.listName, cli::lineEndWarning("an objects list file"));
}

void readListFile(const NamesSource& source, ObjectsList& list, const Warn& warn)
{
    TextReader file =
        source.listPath == "-" ? TextReader(File::standardInput()) : TextReader(source.listPath);
    // The warning follows the reading on both paths; without the catch, a list that fails part way
    // would end with its error alone.
    try {
        readObjectsList(file, list);
    } catch (...) {
        warnOfLineEnds(source, file, warn);
        throw;
    }
    warnOfLineEnds(source, file, warn);
}

} // namespace

std::vector<std::string> namesFor(const NamesSource& source, const Warn& warn)
{
    ObjectsList list;
    if (!source.listPath.empty()) {
        cli::about(source.listName, [&] { readListFile(source, list, warn); });
    } else {
        // The list's own count takes the low 8 bits, which would make 256 names none at all.
        if (source.names.size() > ObjectsList::kSlots)
            throw cli::SubjectError(
                "--name",
                ListError(std::to_string(source.names.size()) + " names are more than the " +
                          std::to_string(ObjectsList::kSlots) + " the objects list holds"));
        list.setCount(static_cast<std::int64_t>(source.names.size()));
        for (std::size_t i = 0; i < source.names.size(); ++i)
            list.setSlot(i, source.names[i]);
    }
    return namesForLines(list);
}

PlacementRandom randomFor(std::optional<std::uint32_t> seed)
{
    if (seed)
        return seededRandom(*seed);
    PlacementRandom random;
    random.reseed();
    return random;
}

std::vector<std::string> writeLines(const LinesRequest& request, const PlaceLines& place)
{
    std::vector<std::string> names =
        namesFor({request.names, request.listPath, request.listName}, request.warn);
    PlacementRandom random = randomFor(request.seed);
    LineOutput output(request.outputPath, request.outputName, request.lineFeedOnly);
    place(names, random, [&output](std::string_view line) { output.add(line); });
    output.close();
    return names;
}

std::vector<std::string> writeLineBlocks(const LinesRequest& request, const PlaceLineBlocks& place)
{
    std::vector<std::string> names =
        namesFor({request.names, request.listPath, request.listName}, request.warn);
    PlacementRandom random = randomFor(request.seed);
    LineOutput output(request.outputPath, request.outputName, request.lineFeedOnly);
    place(names, random, output.lineEnd(),
          [&output](std::string_view lines) { output.addBlock(lines); });
    output.close();
    return names;
}

LineOutput::LineOutput(std::string path, std::string name, bool lineFeedOnly)
    : m_path(std::move(path)), m_name(std::move(name)), m_lineFeedOnly(lineFeedOnly)
{
}

// The line must end in CR LF. With line feeds only, "ab\r\n" (4 bytes) is cut to "ab\r" (3),
// copied, and the byte at index 2 is overwritten, which gives "ab\n".
void LineOutput::add(std::string_view line)
{
    if (m_lineFeedOnly)
        line.remove_suffix(1);
    cli::about(outputName(), [&] {
        char* room = file().room(line.size());
        std::memcpy(room, line.data(), line.size());
        if (m_lineFeedOnly)
            room[line.size() - 1] = '\n';
        // The call to file() above has filled m_file, so it can be used directly here.
        m_file->commit(room + line.size());
    });
}

void LineOutput::addBlock(std::string_view lines)
{
    cli::about(outputName(), [&] { file().write(lines.data(), lines.size()); });
}

// Goes through file(), so a run that made no lines still creates its output file.
void LineOutput::close()
{
    cli::about(outputName(), [&] { file().close(); });
}

std::string LineOutput::outputName() const
{
    if (m_path.empty())
        return cli::kStandardOutput;
    return m_name.empty() ? m_path : m_name;
}

// Opening happens here rather than in the constructor, so a failure to create the file arises
// inside the cli::about of the calling method.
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
