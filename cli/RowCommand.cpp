#include "cli/RowCommand.h"

#include "cli/Subject.h"
#include "core/Conversions.h"
#include "core/OutputFile.h"
#include "core/TextReader.h"
#include "objects/ObjectsListCommands.h"

#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

namespace vondrel {
namespace {

using cli::about;
using cli::lineEndWarning;
using cli::SubjectError;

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

void warnOfLineEnds(const RowRequest& request, const TextReader& file)
{
    if (request.warn && file.lineFeedsWithoutCarriageReturn())
        request.warn(request.listName, lineEndWarning("an objects list file"));
}

void readListFile(const RowRequest& request, ObjectsList& list)
{
    TextReader file =
        request.listPath == "-" ? TextReader(File::standardInput()) : TextReader(request.listPath);
    try {
        readObjectsList(file, list);
    } catch (...) {
        warnOfLineEnds(request, file);
        throw;
    }
    warnOfLineEnds(request, file);
}

std::vector<std::string> listNames(const RowRequest& request)
{
    ObjectsList list;
    if (!request.listPath.empty()) {
        about(request.listName, [&] { readListFile(request, list); });
    } else {
        // The list's own count takes the low 8 bits, which would make 256 names none at all.
        if (request.names.size() > ObjectsList::kSlots)
            throw SubjectError(
                "--name",
                ListError(std::to_string(request.names.size()) + " names are more than the " +
                          std::to_string(ObjectsList::kSlots) + " the objects list holds"));
        list.setCount(static_cast<std::int64_t>(request.names.size()));
        for (std::size_t i = 0; i < request.names.size(); ++i)
            list.setSlot(i, request.names[i]);
    }
    return namesForLines(list);
}

/// The option of the field whose text raised this conversion error: the first, in the order the
/// fields are converted, whose text gives the same message.
std::string optionOf(const RowRequest& request, const ConversionError& error)
{
    const RowFields& fields = request.fields;
    const struct {
        const char* option;
        const std::string& text;
        bool integer;
    } candidates[] = {
        {"--from", fields.distFrom, false},      {"--to", fields.distTo, false},
        {"--interval", fields.interval, false},  {"--number", fields.number, true},
        {"--side-from", fields.sideFrom, false}, {"--side-to", fields.sideTo, false},
        {"--angle", fields.angle, false},        {"--displace", fields.width, true},
    };
    for (const auto& candidate : candidates) {
        try {
            if (candidate.integer)
                convertInteger(candidate.text);
            else
                convertReal(candidate.text, request.decimalSeparator);
        } catch (const ConversionError& own) {
            if (std::strcmp(own.what(), error.what()) == 0)
                return candidate.option;
        } catch (const CommandError&) {
            // An overflow is another field's matter.
        }
    }
    return {};
}

} // namespace

void writeRow(const RowRequest& request)
{
    const std::vector<std::string> names = listNames(request);
    PlacementRandom random;
    if (request.seed)
        random = PlacementRandom([seed = *request.seed] { return seed; });

    LineOutput output(request.outputPath, request.lineFeedOnly);
    try {
        generateRow(request.fields, names, random, request.decimalSeparator,
                    [&output](std::string_view line) { output.add(line); });
        output.close();
    } catch (const ConversionError& error) {
        const std::string option = optionOf(request, error);
        if (option.empty())
            throw;
        throw SubjectError(option, error);
    } catch (const InOutError& error) {
        // The list was read before: a file error now is the output's.
        throw SubjectError(request.outputName, error);
    }
}

} // namespace vondrel
