#include "cli/ShapeCommands.h"

#include "cli/CommandOutput.h"
#include "cli/Subject.h"
#include "core/Conversions.h"
#include "shapes/Placements.h"
#include "shapes/PointsFile.h"

namespace vondrel {
namespace {

using cli::about;

/// "A:B" split at its first colon; a text without one is refused as A would be, whole.
std::pair<std::string, std::string> pairOf(const std::string& text, const char* what)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos)
        throw ShapeError("'" + text + "' is not " + what);
    return {text.substr(0, colon), text.substr(colon + 1)};
}

std::vector<Ring> ringsOf(const std::vector<std::string>& points, const std::string& pointsPath,
                          std::string_view separator)
{
    if (!pointsPath.empty())
        return about(pointsPath, [&] { return readPointsFile(pointsPath); });
    Ring ring;
    for (const std::string& point : points) {
        about("--point", [&] {
            const auto [x, y] = pairOf(point, "a point X:Y");
            const double px = convertReal(x, separator);
            ring.push_back({px, convertReal(y, separator)});
        });
    }
    return {ring};
}

ObjectLook lookOf(const LookTexts& texts, std::string_view separator)
{
    ObjectLook look;
    if (texts.displace)
        look.displaceWidth = about("--displace", [&] { return convertInteger(*texts.displace); });
    look.angle = about("--angle", [&] { return convertReal(texts.angle, separator); });
    if (texts.angleRandom) {
        about("--angle-random", [&] {
            const auto [low, high] = pairOf(*texts.angleRandom, "a random angle MIN:MAX");
            const double min = convertReal(low, separator);
            look.randomAngle = {{min, convertReal(high, separator)}};
        });
    }
    return look;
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
    PathRequest path;
    std::vector<Ring> rings = ringsOf(texts.points, texts.pointsPath, separator);
    if (rings.size() > 1)
        throw ShapeError("A path is one ring of points; the points file holds " +
                         std::to_string(rings.size()));
    if (!rings.empty())
        path.points = std::move(rings.front());
    path.closed = texts.closed;
    if (texts.number) {
        path.spacing = PathSpacing::number;
        path.number = about("--number", [&] { return convertInteger(*texts.number); });
    } else {
        path.spacing = texts.fit ? PathSpacing::fit : PathSpacing::interval;
        path.interval = about("--interval",
                              [&] { return convertReal(texts.interval.value_or(""), separator); });
    }
    path.offset = about("--offset", [&] { return convertReal(texts.offset, separator); });
    path.alongPath = texts.alongPath;
    path.look = lookOf(texts.look, separator);
    if (path.points.size() < 2)
        throw ShapeError("A path needs at least 2 points");
    // Checked before the names are read or the output opened.
    planPath(Path(path.points, path.closed), path);
    writeLines(request,
               [&](const std::vector<std::string>& names, PlacementRandom& random,
                   const ShapeLineSink& sink) { placePath(path, names, random, separator, sink); });
}

void writeScatter(const ScatterTexts& texts, const LinesRequest& request)
{
    const std::string_view separator = request.decimalSeparator;
    ScatterRequest scatter;
    scatter.rings = ringsOf(texts.points, texts.pointsPath, separator);
    scatter.minDistance =
        about("--min-distance", [&] { return convertReal(texts.minDistance, separator); });
    if (texts.count)
        scatter.count = about("--count", [&] { return convertInteger(*texts.count); });
    scatter.look = lookOf(texts.look, separator);
    writeLines(request, [&](const std::vector<std::string>& names, PlacementRandom& random,
                            const ShapeLineSink& sink) {
        placeScatter(scatter, names, random, separator, sink);
    });
}

} // namespace vondrel
