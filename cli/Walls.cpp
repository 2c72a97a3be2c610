// vondrel walls: the wall clearer on a file named on the command line.
#include "cli/Commands.h"
#include "cli/Subject.h"
#include "core/OutputFile.h"
#include "core/TextReader.h"
#include "wall/WallClearer.h"

namespace vondrel::cli {
namespace {

void runWalls(const OptionReader& options)
{
    const std::vector<std::string> files = options.positionalArguments();
    if (files.size() != 1)
        options.refuse(files.empty() ? "Missing the wall FILE."
                                     : "Unexpected argument '" + files[1] + "'.");
    // Messages name the file as text; the system gets its bytes.
    const std::string inputName = files.front();
    const std::string input = options.positionalBytes().front();
    TextReader reader = about(inputName, [&input] { return TextReader(input); });
    const auto warnOfLineEnds = [&] {
        if (reader.lineFeedsWithoutCarriageReturn())
            warn(inputName, lineEndWarning("a wall file"));
    };
    const bool toFile = !options.isSet("output") || !options.outputPath().empty();
    const std::string outputName =
        options.isSet("output") ? options.outputName() : wallOutputPath(inputName);
    try {
        if (toFile) {
            clearWalls(reader,
                       options.isSet("output") ? options.outputPath() : wallOutputPath(input));
        } else {
            OutputFile output(about(outputName, [] { return File::standardOutput(); }));
            clearWalls(reader, output);
        }
    } catch (const SubjectError&) {
        throw;
    } catch (const InOutError& error) {
        // The wall file was opened before: a file error now is the output's, but for a rare
        // failure to read.
        warnOfLineEnds();
        throw SubjectError(outputName, error);
    } catch (const CommandError& error) {
        warnOfLineEnds();
        throw SubjectError(inputName, error);
    }
    warnOfLineEnds();
}

} // namespace

const Command& wallsCommand()
{
    static const Command command{
        "walls",
        "vondrel walls FILE [--output OUT]",
        "clear a wall file into wall2.txt beside it (or OUT)",
        "Copies the wall file FILE into wall2.txt beside it, setting the last field of some "
        "records to 131072.",
        {
            {{"output"}, "OUT", "write to OUT, - for standard output, not wall2.txt beside FILE"},
            kHelp,
            kVersion,
        },
        runWalls,
    };
    return command;
}

} // namespace vondrel::cli
