// vondrel walls: the wall clearer on a file named on the command line.
#include "cli/Commands.h"
#include "wall/WallClearer.h"

namespace vondrel::cli {
namespace {

void runWalls(const OptionReader& options)
{
    const QStringList files = options.positionalArguments();
    if (files.size() != 1)
        options.refuse(files.isEmpty() ? "Missing the wall FILE."
                                       : "Unexpected argument '" + files[1] + "'.");
    const std::string input = OptionReader::pathOf(files.first());
    clearWalls(input, options.isSet("output") ? options.outputPath() : wallOutputPath(input));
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
            {{"output"}, "OUT", "write to OUT instead of wall2.txt beside FILE"},
            kHelp,
            kVersion,
        },
        runWalls,
    };
    return command;
}

} // namespace vondrel::cli
