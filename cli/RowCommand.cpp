#include "cli/RowCommand.h"

#include "cli/CommandOutput.h"

namespace vondrel {

void writeRow(const RowRequest& request)
{
    const std::vector<std::string> names = namesFor(request.names, request.listPath);
    PlacementRandom random;
    if (request.seed)
        random = PlacementRandom([seed = *request.seed] { return seed; });

    LineOutput output(request.outputPath, request.lineFeedOnly);
    generateRow(request.fields, names, random, request.decimalSeparator,
                [&output](std::string_view line) { output.add(line); });
    output.close();
}

} // namespace vondrel
