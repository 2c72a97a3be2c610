#include "cli/ShapeCommands.h"

#include "cli/CommandOutput.h"
#include "cli/Subject.h"
#include "shapes/Placements.h"
#include "shapes/PointsFile.h"

#include "core/TextReader.h"

#include <functional>
#include <optional>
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

PointsShape ringsOf(const std::vector<std::string>& points, const std::string& pointsPath,
                    std::string_view separator)
{
    if (pointsPath == "-")
        return about(cli::kStandardInput, [&] {
            TextReader file(File::standardInput());
            return readPointsShape(file);
        });
    if (!pointsPath.empty())
        return about(pointsPath, [&] { return readPointsShape(pointsPath); });
    return {{ringOfTexts(points, separator, asOption)}, {}, {}};
}

/// Makes the shape; an overflow on the way is laid at the line of the points file where a step
/// or the length so far left the double range, where there is one.
template <typename Make> auto overflowAtItsLine(const PointsShape& file, bool closed, Make make)
{
    try {
        return make();
    } catch (const FloatingPointError&) {
        for (std::size_t ring = 0; ring < file.lines.size(); ++ring)
            if (const std::optional<std::size_t> at = overflowingStep(file.rings[ring], closed))
                throw FloatingPointError("Line " + std::to_string(file.lines[ring][*at]) +
                                         " of the points file: " + messages::kOverflow);
        throw;
    }
}

/// Errors of the shape itself name the points file the shape came from, if any.
template <typename Action> decltype(auto) aboutShape(const std::string& pointsPath, Action&& action)
{
    if (pointsPath.empty())
        return action();
    return about(pointsName(pointsPath), std::forward<Action>(action));
}

/// The lines of a shape, and the warning for names that are none at all.
void writeShapeLines(const LinesRequest& request, const PlaceLines& place)
{
    const std::vector<std::string> names = writeLines(request, place);
    // Told once the lines are there, so that an error is not preceded by it.
    if (names.empty() && request.warn)
        request.warn("warning", emptyNamesMessage());
}

} // namespace

void writePath(const ShapeOptions& shape, const LinesRequest& request)
{
    const std::string_view separator = request.decimalSeparator;
    const PointsShape file = ringsOf(shape.points, shape.pointsPath, separator);
    if (file.rings.size() > 1)
        throw ShapeError("A path is one ring of points; the points file holds " +
                         std::to_string(file.rings.size()));
    const PathRequest path =
        pathRequestOf(valuesOfTexts(shape.settings, separator, asOption),
                      file.rings.empty() ? std::vector<Point>{} : file.rings.front());
    // Checked before the names are read or the output opened.
    const Path line = aboutShape(shape.pointsPath, [&] {
        return overflowAtItsLine(file, path.closed, [&] { return Path(path.points, path.closed); });
    });
    planPath(line, path);
    writeShapeLines(request,
                    [&](std::span<const std::string> names, PlacementRandom& random,
                        const LineSink& sink) { placePath(path, names, random, separator, sink); });
}

void writeScatter(const ShapeOptions& shape, const LinesRequest& request)
{
    const std::string_view separator = request.decimalSeparator;
    const PointsShape file = ringsOf(shape.points, shape.pointsPath, separator);
    ScatterRequest scatter =
        scatterRequestOf(valuesOfTexts(shape.settings, separator, asOption), file.rings);
    if (!shape.pointsPath.empty())
        scatter.holeName = [](std::size_t ring) {
            return "The points file's ring " + std::to_string(ring + 1) + " (a hole)";
        };
    // The shape is checked before the names are read or the output opened.
    aboutShape(shape.pointsPath, [&] {
        overflowAtItsLine(file, true, [&] { Area{scatter.rings, scatter.holeName}; });
    });
    std::uint64_t placed = 0;
    writeShapeLines(request, [&](std::span<const std::string> names, PlacementRandom& random,
                                 const LineSink& sink) {
        placed = placeScatter(scatter, names, random, separator, sink);
    });
    if (scatter.count && placed < static_cast<std::uint64_t>(*scatter.count) && request.warn)
        request.warn("--count",
                     shortfallMessage(placed, static_cast<std::uint64_t>(*scatter.count)));
}

} // namespace vondrel
