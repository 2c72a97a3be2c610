#include "shapes/ShapeTexts.h"

#include "core/Conversions.h"

#include <utility>

namespace vondrel {
namespace {

/// "A:B" split at its first colon; a text without one is refused as A would be, whole.
std::pair<std::string, std::string> pairOf(const std::string& text, const char* what)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos)
        throw ShapeError("'" + text + "' is not " + what);
    return {text.substr(0, colon), text.substr(colon + 1)};
}

/// The value convert gives, any error it raises named after key.
template <typename Convert> auto named(const Naming& naming, std::string_view key, Convert convert)
{
    decltype(convert()) value{};
    naming(key, [&] { value = convert(); });
    return value;
}

ObjectLook lookOf(const LookTexts& texts, std::string_view separator, const Naming& naming)
{
    ObjectLook look;
    if (texts.displace)
        look.displaceWidth =
            named(naming, "displace", [&] { return convertInteger(*texts.displace); });
    look.angle = named(naming, "angle", [&] { return convertReal(texts.angle, separator); });
    if (texts.angleRandom) {
        naming("angle-random", [&] {
            const auto [low, high] = pairOf(*texts.angleRandom, "a random angle MIN:MAX");
            const double min = convertReal(low, separator);
            look.randomAngle = {{min, convertReal(high, separator)}};
        });
    }
    return look;
}

/// The rings the preview places over: a hole still being drawn counts once it could close.
std::vector<Ring> ringsToPlace(const ShapeState& shape)
{
    std::vector<Ring> rings;
    for (std::size_t i = 0; i < shape.rings.size(); ++i) {
        const bool beingDrawn = shape.drawing && i + 1 == shape.rings.size();
        if (beingDrawn && i > 0 && shape.rings[i].size() < 3)
            continue;
        rings.push_back(shape.rings[i]);
    }
    return rings;
}

} // namespace

Ring ringOfTexts(const std::vector<std::string>& points, std::string_view separator,
                 const Naming& naming)
{
    Ring ring;
    for (const std::string& point : points) {
        naming("point", [&] {
            const auto [x, y] = pairOf(point, "a point X:Y");
            const double px = convertReal(x, separator);
            ring.push_back({px, convertReal(y, separator)});
        });
    }
    return ring;
}

PathRequest pathRequestOf(const PathTexts& texts, std::vector<Point> points,
                          std::string_view separator, const Naming& naming)
{
    PathRequest path;
    path.points = std::move(points);
    path.closed = texts.closed;
    if (texts.number) {
        path.spacing = PathSpacing::number;
        path.number = named(naming, "number", [&] { return convertInteger(*texts.number); });
    } else {
        path.spacing = texts.fit ? PathSpacing::fit : PathSpacing::interval;
        path.interval = named(naming, "interval",
                              [&] { return convertReal(texts.interval.value_or(""), separator); });
    }
    path.offset = named(naming, "offset", [&] { return convertReal(texts.offset, separator); });
    path.alongPath = texts.alongPath;
    path.look = lookOf(texts.look, separator, naming);
    // After the fields, so that a field's error shows before the shape's, as it always has.
    if (path.points.size() < 2)
        throw ShapeError("A path needs at least 2 points");
    return path;
}

ScatterRequest scatterRequestOf(const ScatterTexts& texts, std::vector<Ring> rings,
                                std::string_view separator, const Naming& naming)
{
    ScatterRequest scatter;
    scatter.rings = std::move(rings);
    scatter.minDistance =
        named(naming, "min-distance", [&] { return convertReal(texts.minDistance, separator); });
    if (texts.count)
        scatter.count = named(naming, "count", [&] {
            const std::int64_t count = convertInteger(*texts.count);
            if (count < 1)
                throw ShapeError("Number of objects must be above 0");
            return count;
        });
    scatter.look = lookOf(texts.look, separator, naming);
    return scatter;
}

ShapeLines linesOfShape(const ShapeState& shape, const PathTexts& path, const ScatterTexts& scatter,
                        std::span<const std::string> names, std::uint32_t seed,
                        std::string_view separator, const Naming& naming,
                        const StopCheck& stop)
{
    ShapeLines result;
    const LineSink sink = [&result](std::string_view line) { result.lines += line; };
    if (shape.kind == ShapeKind::path && !shape.rings.empty()) {
        if (shape.drawing && shape.rings[0].size() < 2)
            return result;
        const PathRequest request = pathRequestOf(path, shape.rings[0], separator, naming);
        PlacementRandom random = seededRandom(seed);
        placePath(request, names, random, separator, sink);
    } else if (shape.kind == ShapeKind::area && !shape.rings.empty()) {
        if (shape.drawing && shape.rings.size() == 1 && shape.rings[0].size() < 3)
            return result;
        const ScatterRequest request =
            scatterRequestOf(scatter, ringsToPlace(shape), separator, naming);
        PlacementRandom random = seededRandom(seed);
        const std::uint64_t placed = placeScatter(request, names, random, separator, sink, stop);
        if (request.count && placed < static_cast<std::uint64_t>(*request.count))
            result.note = shortfallMessage(placed, static_cast<std::uint64_t>(*request.count));
    }
    return result;
}

} // namespace vondrel
