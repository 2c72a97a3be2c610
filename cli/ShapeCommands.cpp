#include "cli/ShapeCommands.h"

#include "cli/CommandOutput.h"
#include "cli/Subject.h"
#include "shapes/Placements.h"
#include "shapes/PointsFile.h"

#include <functional>

namespace vondrel {
namespace {

using cli::about;

/// The command line names a field by its option.
void asOption(std::string_view key, const std::function<void()>& convert)
{
    about("--" + std::string(key), convert);
}

std::vector<Ring> ringsOf(const std::vector<std::string>& points, const std::string& pointsPath,
                          std::string_view separator)
{
    if (!pointsPath.empty())
        return about(pointsPath, [&] { return readPointsFile(pointsPath); });
    return {ringOfTexts(points, separator, asOption)};
}

PlacementRandom randomFor(const LinesRequest& request)
{
    PlacementRandom random;
    if (request.seed)
        random = PlacementRandom([seed = *request.seed] { return seed; });
    random.reseed();
    return random;
}

template <typename Place> void writeLines(const LinesRequest& request, Place place)
{
    const std::string listName = request.listPath == "-" ? cli::kStandardInput : request.listPath;
    const std::vector<std::string> names =
        about(request.listPath.empty() ? "--name" : listName,
              [&] { return namesFor(request.names, request.listPath); });
    PlacementRandom random = randomFor(request);
    LineOutput output(request.outputPath, request.lineFeedOnly);
    place(names, random, [&output](std::string_view line) { output.add(line); });
    output.close();
}

} // namespace

void writePath(const PathTexts& texts, const LinesRequest& request)
{
    const std::string_view separator = request.decimalSeparator;
    std::vector<Ring> rings = ringsOf(texts.points, texts.pointsPath, separator);
    if (rings.size() > 1)
        throw ShapeError("A path is one ring of points; the points file holds " +
                         std::to_string(rings.size()));
    const PathRequest path =
        pathRequestOf(texts, rings.empty() ? std::vector<Point>{} : std::move(rings.front()),
                      separator, asOption);
    // Checked before the names are read or the output opened.
    planPath(Path(path.points, path.closed), path);
    writeLines(request,
               [&](const std::vector<std::string>& names, PlacementRandom& random,
                   const ShapeLineSink& sink) { placePath(path, names, random, separator, sink); });
}

void writeScatter(const ScatterTexts& texts, const LinesRequest& request)
{
    const std::string_view separator = request.decimalSeparator;
    const ScatterRequest scatter = scatterRequestOf(
        texts, ringsOf(texts.points, texts.pointsPath, separator), separator, asOption);
    std::uint64_t placed = 0;
    writeLines(request, [&](const std::vector<std::string>& names, PlacementRandom& random,
                            const ShapeLineSink& sink) {
        placed = placeScatter(scatter, names, random, separator, sink);
    });
    if (scatter.count && placed < static_cast<std::uint64_t>(*scatter.count) && request.warn)
        request.warn("--count", shortfallMessage(placed, static_cast<std::uint64_t>(*scatter.count)));
}

} // namespace vondrel
