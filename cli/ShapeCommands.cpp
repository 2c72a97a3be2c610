#include "cli/ShapeCommands.h"

#include "cli/CommandOutput.h"
#include "cli/Subject.h"
#include "shapes/Placements.h"
#include "shapes/PointsFile.h"

#include "core/TextReader.h"

#include <functional>
#include <utility>

namespace vondrel {
namespace {

using cli::about;

/// The command line names a field by its option.
void asOption(std::string_view key, const std::function<void()>& convert)
{
    about("--" + std::string(key), convert);
}

std::string pointsName(const std::string& pointsPath)
{
    return pointsPath == "-" ? cli::kStandardInput : pointsPath;
}

std::vector<Ring> ringsOf(const std::vector<std::string>& points, const std::string& pointsPath,
                          std::string_view separator)
{
    if (pointsPath == "-")
        return about(cli::kStandardInput, [&] {
            TextReader file(File::standardInput());
            return readPointsFile(file);
        });
    if (!pointsPath.empty())
        return about(pointsPath, [&] { return readPointsFile(pointsPath); });
    return {ringOfTexts(points, separator, asOption)};
}

/// Errors of the shape itself name the points file the shape came from, if any.
template <typename Action> decltype(auto) aboutShape(const std::string& pointsPath, Action&& action)
{
    if (pointsPath.empty())
        return action();
    return about(pointsName(pointsPath), std::forward<Action>(action));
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
    const std::vector<std::string> names =
        namesFor({request.names, request.listPath, request.listName}, request.warn);
    PlacementRandom random = randomFor(request);
    LineOutput output(request.outputPath, request.outputName, request.lineFeedOnly);
    place(names, random, [&output](std::string_view line) { output.add(line); });
    output.close();
    // Told once the lines are there, so that an error is not preceded by it.
    if (names.empty() && request.warn)
        request.warn("warning", emptyNamesMessage());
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
    const Path shape =
        aboutShape(texts.pointsPath, [&] { return Path(path.points, path.closed); });
    planPath(shape, path);
    writeLines(request,
               [&](const std::vector<std::string>& names, PlacementRandom& random,
                   const ShapeLineSink& sink) { placePath(path, names, random, separator, sink); });
}

void writeScatter(const ScatterTexts& texts, const LinesRequest& request)
{
    const std::string_view separator = request.decimalSeparator;
    ScatterRequest scatter = scatterRequestOf(
        texts, ringsOf(texts.points, texts.pointsPath, separator), separator, asOption);
    if (!texts.pointsPath.empty())
        scatter.holeName = [](std::size_t ring) {
            return "The points file's ring " + std::to_string(ring + 1) + " (a hole)";
        };
    // The shape is checked before the names are read or the output opened.
    aboutShape(texts.pointsPath, [&] { Area{scatter.rings, scatter.holeName}; });
    std::uint64_t placed = 0;
    writeLines(request, [&](const std::vector<std::string>& names, PlacementRandom& random,
                            const ShapeLineSink& sink) {
        placed = placeScatter(scatter, names, random, separator, sink);
    });
    if (scatter.count && placed < static_cast<std::uint64_t>(*scatter.count) && request.warn)
        request.warn("--count", shortfallMessage(placed, static_cast<std::uint64_t>(*scatter.count)));
}

} // namespace vondrel
