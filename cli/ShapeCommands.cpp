/*
 * Places one path or one scatter from option texts. Points and settings are converted and the
 * shape is checked first, so that a bad value fails before names are read or the output is opened.
 * A shape with nothing to keep clear of goes straight to its placement function; otherwise it
 * becomes the last shape of a small plan, behind its scene files and keep-out shapes. Both ways
 * write through writeShapeLines, and warnings about missing objects follow the lines.
 */
#include "cli/ShapeCommands.h"

#include "cli/CommandOutput.h"
#include "cli/Subject.h"
#include "core/Conversions.h"
#include "plan/PlanRun.h"
#include "shapes/Placements.h"
#include "shapes/PointsFile.h"

#include "core/TextReader.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace vondrel {
namespace {

using cli::about;

/// The command line names a field by its option.
void asOption(std::string_view key, const std::function<void()>& convert)
{
    // The settings' table knows "interval"; an error in its text is told as about "--interval".
    about("--" + std::string(key), convert);
}

std::string pointsName(const std::string& pointsPath)
{
    // The path "-" stands for the standard input, and messages say so instead of showing a dash.
    return pointsPath == "-" ? cli::kStandardInput : pointsPath;
}

PointsShape ringsOf(const std::vector<std::string>& points, const std::string& pointsPath,
                    std::string_view separator)
{
    // A points path takes precedence over the point texts. Each source is read under its own name,
    // so a malformed file is reported by path, and a bad --point by its option.
    if (pointsPath == "-")
        return about(cli::kStandardInput, [&] {
            TextReader file(File::standardInput());
            return readPointsShape(file);
        });
    if (!pointsPath.empty())
        return about(pointsPath, [&] { return readPointsShape(pointsPath); });
    // Points from the command line form a single ring and have no line numbers, which
    // overflowAtItsLine relies on to tell them from a file's.
    return {{ringOfTexts(points, separator, asOption)}, {}, {}};
}

/// Makes the shape; an overflow on the way is laid at the line of the points file where a step
/// or the length so far left the double range, where there is one.
template <typename Make> auto overflowAtItsLine(const PointsShape& file, bool closed, Make make)
{
    // The shape is simply made, and the search for the line is paid for only after an overflow.
    // The rings are then walked in file order, and the first one with an overflowing step decides
    // the line reported.
    try {
        return make();
    } catch (const FloatingPointError&) {
        // The loop runs over lines, not rings: for --point texts lines is empty, so the original
        // error leaves unchanged. For a file, lines[ring] must match rings[ring] point for point,
        // because the step's index is used in both.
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
    // Without a points file there is no name to add, and the error leaves as it is.
    if (pointsPath.empty())
        return action();
    return about(pointsName(pointsPath), std::forward<Action>(action));
}

/// The names' footprints (--footprint) and weights (--weight), "NAME=VALUE" each.
NameTable nameTableOf(const KeepClearOptions& options, std::string_view separator)
{
    NameTable table;
    // The member pointer lets one loop fill either field. Both options share one record per name,
    // so --footprint oak=2 with --weight oak=3 gives a single entry holding both.
    const auto read = [&](const std::vector<std::string>& values, const std::string& option,
                          std::optional<double> NameTraits::*field, const char* what) {
        for (const std::string& value : values) {
            about(option, [&] {
                // The last equals sign separates, so a name may contain one: "a=b=2.5" sets 2.5
                // for "a=b".
                const std::size_t equals = value.rfind('=');
                if (equals == std::string::npos)
                    throw ShapeError("'" + value + "' is not NAME=VALUE");
                const std::string name = value.substr(0, equals);
                const double number = convertReal(value.substr(equals + 1), separator);
                // Written as a negation so that a NaN, which fails every comparison, is refused as
                // well. Zero passes.
                if (!(number >= 0))
                    throw ShapeError("The " + std::string(what) + " of '" + name +
                                     "' must not be below 0");
                auto traits = std::find_if(table.begin(), table.end(),
                                           [&](const NameTraits& t) { return t.name == name; });
                if (traits == table.end())
                    traits = table.insert(table.end(), NameTraits{name, {}, {}});
                // Only the field being read is tested: a name may have one footprint and one
                // weight, but not two of either.
                if ((*traits).*field)
                    throw ShapeError("'" + name + "' is given twice");
                (*traits).*field = number;
            });
        }
    };
    read(options.footprints, "--footprint", &NameTraits::footprint, "footprint");
    read(options.weights, "--weight", &NameTraits::weight, "weight");
    return table;
}

/// The plan of one shape that keeps clear: the scene files, the keep-out shapes, then it. Each
/// file is read, and each keep-out shape checked, before the output is opened.
Plan planOf(PlanShape shape, const KeepClearOptions& options, std::string_view separator)
{
    Plan plan;
    plan.names = nameTableOf(options, separator);
    plan.scenes = options.avoid;
    std::optional<double> width;
    // The width is converted once, ahead of the keep-out files, so its error comes before theirs.
    // Left unset, it reaches keepOutOf as an empty optional.
    if (options.keepOutWidth)
        width = about("--keep-out-width",
                      [&] { return convertReal(*options.keepOutWidth, separator); });
    for (const std::string& path : options.keepOut) {
        about(pointsName(path), [&] {
            PointsShape file;
            if (path == "-") {
                TextReader input(File::standardInput());
                file = readPointsShape(input);
            } else {
                file = readPointsShape(path);
            }
            PlanShape keepOut = keepOutOf(std::move(file.rings), file.kind, width);
            // The Area is made only for the checks of its constructor and dropped at once. Doing
            // it inside about puts the file's name on an error.
            if (keepOut.kind == PlanShapeKind::keepOutArea)
                Area{keepOut.rings};
            plan.shapes.push_back(std::move(keepOut));
        });
    }
    // The shape must stay last: placeKeepingClear takes the last outcome as the shape's own, and
    // objects keep clear of what was placed before them.
    plan.shapes.push_back(std::move(shape));
    return plan;
}

/// Places the shape as a plan of its own into the lines' output; returns what it placed.
ShapeOutcome placeKeepingClear(PlanShape shape, const KeepClearOptions& options,
                               std::span<const std::string> names, PlacementRandom& random,
                               std::string_view separator, const LineSink& sink)
{
    shape.names.names.assign(names.begin(), names.end());
    // The plan gets the seed, not the generator: random is not drawn from here.
    shape.seed = random.seed();
    const Plan plan = planOf(std::move(shape), options, separator);
    PlanContext context;
    context.decimalSeparator = separator;
    context.nameShapes = false;
    return runPlan(plan, context, sink).back();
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
    // Run ahead of writeShapeLines so that a spacing error comes before any output. It stands
    // outside aboutShape, so its errors are not laid to the points file.
    planPath(line, path);
    if (!shape.keepClear.any()) {
        writeShapeLines(request, [&](std::span<const std::string> names, PlacementRandom& random,
                                     const LineSink& sink) {
            placePath(path, names, random, separator, sink);
        });
        return;
    }
    // The keep-clear case describes the same path again as a plan's shape: the points converted
    // above, and the settings converted anew from the same texts.
    PlanShape planned;
    planned.kind = path.closed ? PlanShapeKind::closedPath : PlanShapeKind::path;
    planned.rings = {path.points};
    planned.settings = valuesOfTexts(shape.settings, separator, asOption);
    ShapeOutcome outcome;
    writeShapeLines(request, [&](std::span<const std::string> names, PlacementRandom& random,
                                 const LineSink& sink) {
        outcome = placeKeepingClear(planned, shape.keepClear, names, random, separator, sink);
    });
    // The total is placed plus left out: 4 left out and 96 placed are told as 4 of 100.
    if (outcome.leftOut > 0 && request.warn)
        request.warn("warning", leftOutMessage(outcome.leftOut, outcome.placed + outcome.leftOut));
}

void writeScatter(const ShapeOptions& shape, const LinesRequest& request)
{
    const std::string_view separator = request.decimalSeparator;
    const PointsShape file = ringsOf(shape.points, shape.pointsPath, separator);
    ScatterRequest scatter =
        scatterRequestOf(valuesOfTexts(shape.settings, separator, asOption), file.rings);
    // Ring indexes start at 0 and messages count from 1, so index 1, the first hole, is "ring 2".
    if (!shape.pointsPath.empty())
        scatter.holeName = [](std::size_t ring) {
            return "The points file's ring " + std::to_string(ring + 1) + " (a hole)";
        };
    // The shape is checked before the names are read or the output opened.
    aboutShape(shape.pointsPath, [&] {
        // An area's outline is closed, hence true: the step from the last point back to the first
        // counts in the search for an overflow.
        overflowAtItsLine(file, true, [&] { Area{scatter.rings, scatter.holeName}; });
    });
    // Set by whichever callback runs below, then compared with --count once the lines are written.
    std::uint64_t placed = 0;
    if (shape.keepClear.any()) {
        PlanShape planned;
        planned.kind = PlanShapeKind::area;
        planned.rings = scatter.rings;
        planned.settings = valuesOfTexts(shape.settings, separator, asOption);
        writeShapeLines(request, [&](std::span<const std::string> names, PlacementRandom& random,
                                     const LineSink& sink) {
            placed =
                placeKeepingClear(planned, shape.keepClear, names, random, separator, sink).placed;
        });
    } else {
        writeShapeLines(request, [&](std::span<const std::string> names, PlacementRandom& random,
                                     const LineSink& sink) {
            placed = placeScatter(scatter, names, random, separator, sink);
        });
    }
    // Without --count no number was promised, so there is no shortfall to tell. With --count 100
    // and 73 placed, the warning gets 73 and 100.
    if (scatter.count && placed < static_cast<std::uint64_t>(*scatter.count) && request.warn)
        request.warn("--count",
                     shortfallMessage(placed, static_cast<std::uint64_t>(*scatter.count)));
}

} // namespace vondrel
