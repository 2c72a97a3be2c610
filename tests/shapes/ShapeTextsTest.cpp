#include "shapes/ShapeTexts.h"

#include "tests/ErrorAssertions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vondrel {
namespace {

/// Names a field as the window would, by a label of its own, so that a test sees which field.
void labelled(std::string_view key, const std::function<void()>& convert)
{
    try {
        convert();
    } catch (const CommandError& error) {
        throw ConversionError(std::string(key) + ": " + error.what());
    }
}

std::string pathLines(const PathRequest& request, std::span<const std::string> names,
                      std::uint32_t seed)
{
    std::string lines;
    PlacementRandom random = seededRandom(seed);
    placePath(request, names, random, ",", [&](std::string_view line) { lines += line; });
    return lines;
}

std::string scatterLines(const ScatterRequest& request, std::span<const std::string> names,
                         std::uint32_t seed)
{
    std::string lines;
    PlacementRandom random = seededRandom(seed);
    placeScatter(request, names, random, ",", [&](std::string_view line) { lines += line; });
    return lines;
}

ShapeState shapeOf(ShapeKind kind, std::vector<Ring> rings, bool drawing)
{
    return {kind, std::move(rings), drawing, std::nullopt};
}

const std::vector<std::string> kNames = {"pine", "oak"};
const Ring kSquare = {{0, 0}, {40, 0}, {40, 40}, {0, 40}};
const Ring kHole = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};

PathTexts pathTexts()
{
    PathTexts texts;
    texts.interval = "3,5";
    texts.offset = "1";
    texts.alongPath = true;
    texts.look.angle = "15";
    texts.look.angleRandom = "-10:10";
    texts.look.displace = "2";
    return texts;
}

ScatterTexts scatterTexts()
{
    ScatterTexts texts;
    texts.minDistance = "4";
    texts.count = "50";
    texts.look.angleRandom = "0:360";
    return texts;
}

TEST(ShapeTexts, RequestsFromTexts)
{
    const PathTexts texts = pathTexts();
    const PathRequest path = pathRequestOf(texts, {{0, 0}, {1, 2}}, ",", labelled);
    EXPECT_EQ(path.points, (std::vector<Point>{{0, 0}, {1, 2}}));
    EXPECT_EQ(path.spacing, PathSpacing::interval);
    EXPECT_EQ(path.interval, 3.5);
    EXPECT_EQ(path.offset, 1.0);
    EXPECT_TRUE(path.alongPath);
    EXPECT_EQ(path.look.angle, 15.0);
    EXPECT_EQ(path.look.randomAngle, (std::pair<double, double>{-10, 10}));
    EXPECT_EQ(path.look.displaceWidth, 2);

    PathTexts fitted = texts;
    fitted.fit = true;
    EXPECT_EQ(pathRequestOf(fitted, {{0, 0}, {1, 2}}, ",", labelled).spacing, PathSpacing::fit);
    PathTexts counted = texts;
    counted.number = "7";
    const PathRequest number = pathRequestOf(counted, {{0, 0}, {1, 2}}, ",", labelled);
    EXPECT_EQ(number.spacing, PathSpacing::number);
    EXPECT_EQ(number.number, 7);

    const ScatterRequest scatter = scatterRequestOf(scatterTexts(), {kSquare}, ".", labelled);
    EXPECT_EQ(scatter.rings, std::vector<Ring>{kSquare});
    EXPECT_EQ(scatter.minDistance, 4.0);
    EXPECT_EQ(scatter.count, 50);
    EXPECT_EQ(scatter.look.randomAngle, (std::pair<double, double>{0, 360}));

    EXPECT_EQ(ringOfTexts({"1,5:-2", " 3 :4e1"}, ",", labelled), (Ring{{1.5, -2}, {3, 40}}));
}

TEST(ShapeTexts, FieldErrorsAreNamedInOrder)
{
    struct Case {
        const char* what;
        std::function<void()> convert;
        ExpectedError error;
    };
    const auto path = [](auto change) {
        PathTexts texts = pathTexts();
        change(texts);
        return [texts] { pathRequestOf(texts, {{0, 0}, {1, 0}}, ".", labelled); };
    };
    const auto scatter = [](auto change) {
        ScatterTexts texts = scatterTexts();
        change(texts);
        return [texts] { scatterRequestOf(texts, {kSquare}, ".", labelled); };
    };
    // clang-format off
    const Case cases[] = {
        {"interval", path([](PathTexts&) {}), raises<ConversionError>("interval: '3,5' is not a valid floating point value")},
        {"missing interval", path([](PathTexts& t) { t.interval.reset(); t.offset = "x"; }),
         raises<ConversionError>("interval: '' is not a valid floating point value")},
        {"number before offset", path([](PathTexts& t) { t.number = "1.5"; t.offset = "x"; }),
         raises<ConversionError>("number: '1.5' is not a valid integer value")},
        {"offset", path([](PathTexts& t) { t.interval = "1"; t.offset = "x"; }),
         raises<ConversionError>("offset: 'x' is not a valid floating point value")},
        {"displace before angle", path([](PathTexts& t) { t.interval = "1"; t.look.displace = "2.5"; t.look.angle = "x"; }),
         raises<ConversionError>("displace: '2.5' is not a valid integer value")},
        {"angle", path([](PathTexts& t) { t.interval = "1"; t.look.angle = "x"; }),
         raises<ConversionError>("angle: 'x' is not a valid floating point value")},
        {"random angle without colon", path([](PathTexts& t) { t.interval = "1"; t.look.angleRandom = "5"; }),
         raises<ConversionError>("angle-random: '5' is not a random angle MIN:MAX")},
        {"random angle MAX", path([](PathTexts& t) { t.interval = "1"; t.look.angleRandom = "5:y"; }),
         raises<ConversionError>("angle-random: 'y' is not a valid floating point value")},
        {"minimum distance", scatter([](ScatterTexts& t) { t.minDistance = ""; t.count = "x"; }),
         raises<ConversionError>("min-distance: '' is not a valid floating point value")},
        {"count", scatter([](ScatterTexts& t) { t.count = "x"; }),
         raises<ConversionError>("count: 'x' is not a valid integer value")},
        {"a point", [] { ringOfTexts({"0:0", "1:0", "2;0"}, ".", labelled); },
         raises<ConversionError>("point: '2;0' is not a point X:Y")},
        {"a point's Y", [] { ringOfTexts({"0:0", "1:1e999"}, ".", labelled); },
         raises<ConversionError>("point: Floating point overflow")},
        // The shape's own error comes after every field's, and unnamed.
        {"too few points", [] { pathRequestOf(pathTexts(), {{0, 0}}, ",", labelled); },
         raises<ShapeError>("A path needs at least 2 points")},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectRaises(c.convert, c.error);
    }
}

TEST(ShapeTexts, LinesOfShapeAreThoseOfThePlacements)
{
    const PathTexts path = pathTexts();
    const ScatterTexts scatter = scatterTexts();
    const Ring line = {{0, 0}, {20, 0}, {20, 15}};
    const auto pathWith = [&](const Ring& points) {
        return pathRequestOf(path, points, ",", labelled);
    };
    const auto scatterOver = [&](std::vector<Ring> rings) {
        return scatterRequestOf(scatter, std::move(rings), ",", labelled);
    };
    struct Case {
        const char* what;
        ShapeState shape;
        std::string expected;
    };
    PathTexts closed = path;
    closed.closed = true;
    // clang-format off
    const Case cases[] = {
        {"a finished path", shapeOf(ShapeKind::path, {line}, false), pathLines(pathWith(line), kNames, 77)},
        {"a path being drawn", shapeOf(ShapeKind::path, {line}, true), pathLines(pathWith(line), kNames, 77)},
        {"a path of one point being drawn", shapeOf(ShapeKind::path, {{{1, 1}}}, true), ""},
        {"an area with a hole", shapeOf(ShapeKind::area, {kSquare, kHole}, false),
         scatterLines(scatterOver({kSquare, kHole}), kNames, 77)},
        {"an outline being drawn, closed", shapeOf(ShapeKind::area, {{{0, 0}, {40, 0}, {40, 40}}}, true),
         scatterLines(scatterOver({{{0, 0}, {40, 0}, {40, 40}}}), kNames, 77)},
        {"an outline of 2 points being drawn", shapeOf(ShapeKind::area, {{{0, 0}, {40, 0}}}, true), ""},
        {"a hole of 2 points being drawn is left out",
         shapeOf(ShapeKind::area, {kSquare, {{10, 10}, {30, 10}}}, true),
         scatterLines(scatterOver({kSquare}), kNames, 77)},
        {"a hole of 3 being drawn counts",
         shapeOf(ShapeKind::area, {kSquare, {{10, 10}, {30, 10}, {30, 30}}}, true),
         scatterLines(scatterOver({kSquare, {{10, 10}, {30, 10}, {30, 30}}}), kNames, 77)},
        {"no shape", ShapeState{}, ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(linesOfShape(c.shape, path, scatter, kNames, 77, ",", labelled).lines,
                  c.expected);
    }
    // The lines differ with the seed, the path's own settings and the shape's points, so the
    // table above compares something that each of them shows in.
    const ShapeState area = shapeOf(ShapeKind::area, {kSquare, kHole}, false);
    EXPECT_NE(linesOfShape(area, path, scatter, kNames, 77, ",", labelled).lines,
              linesOfShape(area, path, scatter, kNames, 78, ",", labelled).lines);
    const ShapeState drawnPath = shapeOf(ShapeKind::path, {line}, false);
    EXPECT_EQ(linesOfShape(drawnPath, closed, scatter, kNames, 77, ",", labelled).lines,
              pathLines(pathRequestOf(closed, line, ",", labelled), kNames, 77));
    EXPECT_NE(linesOfShape(drawnPath, closed, scatter, kNames, 77, ",", labelled).lines,
              linesOfShape(drawnPath, path, scatter, kNames, 77, ",", labelled).lines);
    const std::string lines =
        linesOfShape(drawnPath, path, scatter, kNames, 77, ",", labelled).lines;
    EXPECT_EQ(lines.substr(0, 6), "obj 3 ");
    EXPECT_EQ(lines.substr(lines.size() - 2), "\r\n");
}

TEST(ShapeTexts, LinesOfShapeErrors)
{
    PathTexts path = pathTexts();
    path.offset = "far";
    ScatterTexts scatter = scatterTexts();
    const ShapeState line = shapeOf(ShapeKind::path, {{{0, 0}, {5, 0}}}, false);
    EXPECT_THROW_MSG(linesOfShape(line, path, scatter, kNames, 1, ",", labelled).lines,
                     ConversionError, "offset: 'far' is not a valid floating point value");
    path.offset = "6";
    EXPECT_THROW_MSG(linesOfShape(line, path, scatter, kNames, 1, ",", labelled).lines, ShapeError,
                     "Offset is past the path's end");
    // The path's settings do not matter to an area, nor the area's to a path.
    EXPECT_NO_THROW(linesOfShape(shapeOf(ShapeKind::area, {kSquare}, false), path, scatter, kNames,
                                 1, ",", labelled));
    scatter.minDistance = "0";
    EXPECT_THROW_MSG(linesOfShape(shapeOf(ShapeKind::area, {kSquare}, false), path, scatter, kNames,
                                  1, ",", labelled),
                     ShapeError, "Minimum distance must be above 0");
    // A finished path that lost its points is refused, not silently empty.
    EXPECT_THROW_MSG(linesOfShape(shapeOf(ShapeKind::path, {{{0, 0}}}, false), pathTexts(), scatter,
                                  kNames, 1, ",", labelled)
                         .lines,
                     ShapeError, "A path needs at least 2 points");
}

} // namespace
} // namespace vondrel
