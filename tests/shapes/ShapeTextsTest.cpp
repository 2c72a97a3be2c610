/*
 * Checks the way from setting texts to object lines. valuesOfTexts turns texts into typed values,
 * pathRequestOf and scatterRequestOf build requests from those, and linesOfShape runs the whole
 * chain for a shape; textsOfValues goes the other way. Small helpers repeat the chain by hand and
 * call placePath or placeScatter directly, which gives the expected lines. Since the placements
 * draw on a seeded generator, both sides of a comparison need the same seed, names and separator.
 * Conversion errors pass through labelled and so carry the setting's key, while errors about the
 * shape as a whole do not.
 */
#include "shapes/ShapeTexts.h"

#include "core/Conversions.h"
#include "tests/ErrorAssertions.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace vondrel {
namespace {

/// Names a setting as the window would, by a label of its own, so that a test sees which one.
void labelled(std::string_view key, const std::function<void()>& convert)
{
    try {
        // Errors raised inside the callback get the key in front and become a ConversionError,
        // whichever CommandError they were. An error raised outside it, such as a path without any
        // spacing, keeps its own type and text, and the error tests rely on that difference.
        convert();
    } catch (const CommandError& error) {
        throw ConversionError(std::string(key) + ": " + error.what());
    }
}

std::string pathLines(const PathRequest& request, std::span<const std::string> names,
                      std::uint32_t seed)
{
    std::string lines;
    // Each call starts a new generator from the seed, so equal arguments give equal lines however
    // many placements ran before. Sharing one generator between calls would make the expected text
    // depend on the order of the cases.
    PlacementRandom random = seededRandom(seed);
    // The lines are joined with nothing between them, so the result holds the line ends just as
    // the placement passes them on.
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
// kHole lies 10 inside kSquare on each side, so the two rings together make a valid area with a
// hole.
const Ring kSquare = {{0, 0}, {40, 0}, {40, 40}, {0, 40}};
const Ring kHole = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};

// The interval is written with a comma, so these texts convert with the separator "," and fail at
// the interval with ".". The error tests use that failure as their first case, and their other
// cases replace or erase the interval before they look at a later setting.
ShapeTexts pathTexts()
{
    return {
        {"interval", "3,5"}, {"offset", "1"},   {"angle-along", ""},
        {"angle", "15"},     {"displace", "2"}, {"angle-random", RangeTexts{"-10", "10"}},
    };
}

// These numbers have no decimals, so they convert with either separator.
ShapeTexts scatterTexts()
{
    return {{"min-distance", "4"}, {"count", "50"}, {"angle-random", RangeTexts{"0", "360"}}};
}

PathRequest pathOf(const ShapeTexts& texts, std::vector<Point> points, std::string_view separator)
{
    // The texts are converted before the request is built, so a bad text is reported ahead of a
    // missing spacing or too few points.
    return pathRequestOf(valuesOfTexts(texts, separator, labelled), std::move(points));
}

ScatterRequest scatterOf(const ShapeTexts& texts, std::vector<Ring> rings,
                         std::string_view separator)
{
    return scatterRequestOf(valuesOfTexts(texts, separator, labelled), std::move(rings));
}

TEST(ShapeTexts, ValuesAreTypedByTheTable)
{
    // The type comes from the key and not from the look of the text: "1" becomes a real for
    // offset, while "2" becomes a whole number for displace. The empty text of angle-along becomes
    // true.
    ShapeValues expected;
    expected.set("interval", 3.5);
    expected.set("offset", 1.0);
    expected.set("displace", std::int64_t{2});
    expected.set("angle", 15.0);
    expected.set("angle-along", true);
    expected.set("angle-random", AngleRange{-10, 10});
    EXPECT_EQ(valuesOfTexts(pathTexts(), ",", labelled), expected);
    // A flag is on by being there, whatever its text.
    EXPECT_TRUE(valuesOfTexts({{"closed", "no"}}, ".", labelled).flag("closed"));
    // An unknown key raises std::invalid_argument and not the ConversionError that a bad text
    // gives.
    EXPECT_THROW(valuesOfTexts({{"spacing", "1"}}, ".", labelled), std::invalid_argument);
}

// Later colons stay in the second text, where its conversion can refuse them. No colon at all
// leaves the second text unset, which is not the same as the empty one that ":" gives: the unset
// one lets the conversion say that "5" is not a random angle MIN:MAX.
TEST(ShapeTexts, RangeOfTextSplitsAtTheFirstColon)
{
    EXPECT_EQ(rangeOfText("-10:10"), (RangeTexts{"-10", "10"}));
    EXPECT_EQ(rangeOfText("1:2:3"), (RangeTexts{"1", "2:3"}));
    EXPECT_EQ(rangeOfText(":"), (RangeTexts{"", ""}));
    EXPECT_EQ(rangeOfText("5"), (RangeTexts{"5", std::nullopt}));
}

// The window shows a plan file's values as texts that the settings read back unchanged, in the
// shortest form where the conversion allows it.
TEST(ShapeTexts, TextsOfValuesReadBackTheSameValues)
{
    struct Case {
        const char* what;
        std::string key;
        ParameterValue value;
        std::string separator;
        SettingText text;
    };
    // Most of the cases pin the exact text as well as the value, since a text could read back
    // correctly and still be longer than needed. The separator applies to both ends of a range:
    // -22.5 with "," becomes "-22,5".
    const std::vector<Case> cases = {
        {"a real in its shortest text", "interval", 0.1, ".", "0.1"},
        {"the separator given", "interval", 2.5, ",", "2,5"},
        {"a large real with its exponent", "offset", 1e20, ".", "1e+20"},
        {"a small negative real", "angle", -0.000125, ",", "-0,000125"},
        // The shortest text, -1.706777165336792e-07, reads back one step away.
        {"a real the shortest text misses", "angle", -1.7067771653367919e-07, ".",
         "-1.7067771653367919e-07"},
        {"a whole number", "count", std::int64_t{250}, ".", "250"},
        {"a negative whole number", "displace", std::int64_t{-3}, ".", "-3"},
        {"a flag that is on", "closed", true, ".", ""},
        {"a range as two texts", "angle-random", AngleRange{-22.5, 360}, ",",
         RangeTexts{"-22,5", "360"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        ShapeValues values;
        values.set(test.key, test.value);
        const ShapeTexts texts = textsOfValues(values, test.separator);
        // The first check fixes the text that is shown, the second that it converts back to the
        // value it came from. Both use the separator of the case, as a text written with "," would
        // not read back with ".".
        EXPECT_EQ(texts, (ShapeTexts{{test.key, test.text}}));
        EXPECT_EQ(valuesOfTexts(texts, test.separator, labelled), values);
    }

    // A flag that is off is left out, as a flag not given is off; a whole number given to a real
    // comes back as that real; all of a shape's values at once.
    ShapeValues values;
    values.set("interval", std::int64_t{4});
    values.set("fit", false);
    values.set("closed", true);
    values.set("number", std::int64_t{7});
    values.set("angle-random", AngleRange{0.1, 0.7});
    const ShapeTexts texts = textsOfValues(values, ".");
    EXPECT_EQ(texts, (ShapeTexts{{"interval", "4"},
                                 {"closed", ""},
                                 {"number", "7"},
                                 {"angle-random", RangeTexts{"0.1", "0.7"}}}));
    // Only two entries differ after the round trip: the whole number 4 comes back as the real 4.0,
    // and fit, which was off, is gone.
    ShapeValues expected = values;
    expected.set("interval", 4.0);
    expected.erase("fit");
    EXPECT_EQ(valuesOfTexts(texts, ".", labelled), expected);

    // An unknown key is refused in this direction too, with the same std::invalid_argument as when
    // texts are converted.
    EXPECT_THROW(textsOfValues(
                     [] {
                         ShapeValues unknown;
                         unknown.set("spacing", 1.0);
                         return unknown;
                     }(),
                     "."),
                 std::invalid_argument);
}

// Every double reads back, not only the cases above: a sweep of bit patterns, the extremes
// and subnormals included.
TEST(ShapeTexts, RealTextReadsBackEveryDouble)
{
    // The start must not be 0, because the shifts and exclusive ors below would then give 0 for
    // ever. A fixed start makes each run test the same values, so a miss can be repeated.
    std::uint64_t bits = 0x9E3779B97F4A7C15u;
    // The sweep is unlikely to hit the limits of the type, so they are listed by hand.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  std::numeric_limits<double>::max(),
                                  -std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::denorm_min(),
                                  -479844.09846342943};
    for (int i = 0; i < 100000; ++i) {
        bits ^= bits << 13;
        bits ^= bits >> 7;
        bits ^= bits << 17;
        // Taking the bits as they are spreads the values over the whole range of exponents, tiny
        // and huge alike, which a sweep of evenly spaced numbers would not do.
        const double value = std::bit_cast<double>(bits);
        // Infinities and NaNs are left out: the promise is about finite values, and a NaN would
        // count as a miss even if it came back, as it equals nothing.
        if (std::isfinite(value))
            values.push_back(value);
    }
    std::size_t misses = 0;
    for (const double value : values) {
        for (const std::string_view separator : {".", ","}) {
            const std::string text = realText(value, separator);
            // The count rises only on a mismatch, since && stops before it otherwise. The first 5
            // misses are printed and later ones just counted, which keeps a broken conversion from
            // flooding the log. A value that fails with both separators counts twice.
            if (convertReal(text, separator) != value && ++misses <= 5)
                ADD_FAILURE() << text << " does not read back " << value;
        }
    }
    EXPECT_EQ(misses, 0u);
}

TEST(ShapeTexts, RequestsFromTexts)
{
    const PathRequest path = pathOf(pathTexts(), {{0, 0}, {1, 2}}, ",");
    EXPECT_EQ(path.points, (std::vector<Point>{{0, 0}, {1, 2}}));
    EXPECT_EQ(path.spacing, PathSpacing::interval);
    EXPECT_EQ(path.interval, 3.5);
    EXPECT_EQ(path.offset, 1.0);
    EXPECT_FALSE(path.closed);
    EXPECT_TRUE(path.alongPath);
    EXPECT_EQ(path.look.angle, 15.0);
    EXPECT_EQ(path.look.randomAngle, (std::pair<double, double>{-10, 10}));
    EXPECT_EQ(path.look.displaceWidth, 2);

    // The interval of 3,5 is still among the texts, so this shows that fit takes precedence over
    // it. The same holds below for number, which wins although an interval is given.
    ShapeTexts fitted = pathTexts();
    fitted["fit"] = "";
    fitted["closed"] = "";
    EXPECT_EQ(pathOf(fitted, {{0, 0}, {1, 2}}, ",").spacing, PathSpacing::fit);
    EXPECT_TRUE(pathOf(fitted, {{0, 0}, {1, 2}}, ",").closed);
    ShapeTexts counted = pathTexts();
    counted["number"] = "7";
    const PathRequest number = pathOf(counted, {{0, 0}, {1, 2}}, ",");
    EXPECT_EQ(number.spacing, PathSpacing::number);
    EXPECT_EQ(number.number, 7);

    const ScatterRequest scatter = scatterOf(scatterTexts(), {kSquare}, ".");
    EXPECT_EQ(scatter.rings, std::vector<Ring>{kSquare});
    EXPECT_EQ(scatter.minDistance, 4.0);
    EXPECT_EQ(scatter.count, 50);
    EXPECT_EQ(scatter.look.randomAngle, (std::pair<double, double>{0, 360}));
    // A displacement that is not given stays unset in the request and does not become 0.
    EXPECT_EQ(scatter.look.displaceWidth, std::nullopt);

    // Each text splits into X and Y at the colon, and the separator applies to both halves. Blanks
    // around a number are accepted and so is an exponent: " 3 :4e1" gives (3, 40).
    EXPECT_EQ(ringOfTexts({"1,5:-2", " 3 :4e1"}, ",", labelled), (Ring{{1.5, -2}, {3, 40}}));
}

// As a plan file hands them over: typed values, without a text to convert.
TEST(ShapeTexts, RequestsFromValuesTakeTheTablesDefaults)
{
    ShapeValues values;
    values.set("interval", std::int64_t{4}); // a whole number where a real is taken
    const PathRequest path = pathRequestOf(values, {{0, 0}, {9, 0}});
    EXPECT_EQ(path.interval, 4.0);
    EXPECT_EQ(path.offset, 0.0);
    EXPECT_EQ(path.look.angle, 0.0);
    // Angle and offset fall back to 0, but the random angle and the displacement stay unset, so a
    // request can tell "not given" from a range or width of 0.
    EXPECT_FALSE(path.look.randomAngle);
    EXPECT_FALSE(path.look.displaceWidth);

    values.set("offset", 2.5);
    values.set("angle-random", AngleRange{5, 6});
    values.set("displace", std::int64_t{3});
    EXPECT_EQ(pathRequestOf(values, {{0, 0}, {9, 0}}).offset, 2.5);
    EXPECT_EQ(pathRequestOf(values, {{0, 0}, {9, 0}}).look.randomAngle,
              (std::pair<double, double>{5, 6}));
    // 2 to the power of 40 is 1099511627776, which the 64-bit value holds but the request does not
    // take. set() accepts it, and the range is checked when the request is built.
    values.set("displace", std::int64_t{1} << 40);
    EXPECT_THROW_MSG(pathRequestOf(values, {{0, 0}, {9, 0}}), ShapeError,
                     "Displacement is out of range");

    ShapeValues scatter;
    scatter.set("min-distance", 2.0);
    // Without texts there is no labelled step, so the error is a plain ShapeError. The same count
    // given as the text "0" is reported under its key in the error table further down.
    scatter.set("count", std::int64_t{0});
    EXPECT_THROW_MSG(scatterRequestOf(scatter, {kSquare}), ShapeError,
                     "Number of objects must be above 0");
}

// Several cases hold two bad texts at once, and the one named in the error shows which is
// converted first. With number "1.5" and offset "x" the error is about number, so number comes
// before offset; in the same way displace comes before angle, and min-distance before count.
TEST(ShapeTexts, ErrorsAreNamedInTheTablesOrder)
{
    struct Case {
        const char* what;
        std::function<void()> convert;
        ExpectedError error;
    };
    using Change = std::function<void(ShapeTexts&)>;
    // Each case changes its own copy of the texts, so no change reaches another case. The
    // separator is ".", which makes the untouched interval "3,5" an error: a case about a later
    // setting has to set interval to "1" or erase it.
    const auto path = [](Change change) {
        ShapeTexts texts = pathTexts();
        change(texts);
        // The texts are captured by value because the closure runs in the loop below, long after
        // this local is gone.
        return [texts] { pathOf(texts, {{0, 0}, {1, 0}}, "."); };
    };
    const auto scatter = [](Change change) {
        ShapeTexts texts = scatterTexts();
        change(texts);
        return [texts] { scatterOf(texts, {kSquare}, "."); };
    };
    // clang-format off
    const Case cases[] = {
        {"interval", path([](ShapeTexts&) {}), raises<ConversionError>("interval: '3,5' is not a valid floating point value")},
        {"number before offset", path([](ShapeTexts& t) { t.erase("interval"); t["number"] = "1.5"; t["offset"] = "x"; }),
         raises<ConversionError>("number: '1.5' is not a valid integer value")},
        {"offset", path([](ShapeTexts& t) { t["interval"] = "1"; t["offset"] = "x"; }),
         raises<ConversionError>("offset: 'x' is not a valid floating point value")},
        {"displace before angle", path([](ShapeTexts& t) { t["interval"] = "1"; t["displace"] = "2.5"; t["angle"] = "x"; }),
         raises<ConversionError>("displace: '2.5' is not a valid integer value")},
        {"angle", path([](ShapeTexts& t) { t["interval"] = "1"; t["angle"] = "x"; }),
         raises<ConversionError>("angle: 'x' is not a valid floating point value")},
        {"random angle without colon", path([](ShapeTexts& t) { t["interval"] = "1"; t["angle-random"] = rangeOfText("5"); }),
         raises<ConversionError>("angle-random: '5' is not a random angle MIN:MAX")},
        {"random angle MAX", path([](ShapeTexts& t) { t["interval"] = "1"; t["angle-random"] = RangeTexts{"5", "y"}; }),
         raises<ConversionError>("angle-random: 'y' is not a valid floating point value")},
        // The two fields of the window, "from 0:5 to 360": the From field's text, as typed.
        {"random angle MIN quoted as typed", path([](ShapeTexts& t) { t["interval"] = "1"; t["angle-random"] = RangeTexts{"0:5", "360"}; }),
         raises<ConversionError>("angle-random: '0:5' is not a valid floating point value")},
        {"minimum distance", scatter([](ShapeTexts& t) { t["min-distance"] = ""; t["count"] = "x"; }),
         raises<ConversionError>("min-distance: '' is not a valid floating point value")},
        {"count", scatter([](ShapeTexts& t) { t["count"] = "x"; }),
         raises<ConversionError>("count: 'x' is not a valid integer value")},
        {"count below 1 before the displacement", scatter([](ShapeTexts& t) { t["count"] = "0"; t["displace"] = "x"; }),
         raises<ConversionError>("count: Number of objects must be above 0")},
        {"a point", [] { ringOfTexts({"0:0", "1:0", "2;0"}, ".", labelled); },
         raises<ConversionError>("point: '2;0' is not a point X:Y")},
        {"a point's Y", [] { ringOfTexts({"0:0", "1:1e999"}, ".", labelled); },
         raises<ConversionError>("point: Floating point overflow")},
        // The shape's own errors come after every setting's, and unnamed.
        {"no spacing after the offset", path([](ShapeTexts& t) { t.erase("interval"); t["offset"] = "x"; }),
         raises<ConversionError>("offset: 'x' is not a valid floating point value")},
        {"no spacing", path([](ShapeTexts& t) { t.erase("interval"); }),
         raises<ShapeError>("A path needs an interval or a number")},
        {"no minimum distance", scatter([](ShapeTexts& t) { t.erase("min-distance"); }),
         raises<ShapeError>("A scatter needs a minimum distance")},
        {"too few points", [] { pathOf(pathTexts(), {{0, 0}}, ","); },
         raises<ShapeError>("A path needs at least 2 points")},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectRaises(c.convert, c.error);
    }
}

/// The window's texts: a path's and an area's settings side by side.
ShapeTexts panelTexts()
{
    ShapeTexts texts = pathTexts();
    // merge adds only keys that are not there yet. Both sets hold angle-random, so the path's
    // range of -10 to 10 stays and the area's 0 to 360 is dropped.
    texts.merge(scatterTexts());
    return texts;
}

// linesOfShape gets the settings of both kinds at once and has to pick those of the shape's kind.
// The expected text comes from a request built from that kind's settings alone and placed with the
// same seed, so a setting that leaks across or gets lost changes the lines.
TEST(ShapeTexts, LinesOfShapeAreThoseOfThePlacements)
{
    const ShapeTexts texts = panelTexts();
    const Ring line = {{0, 0}, {20, 0}, {20, 15}};
    const auto pathWith = [&](const Ring& points) { return pathOf(pathTexts(), points, ","); };
    const auto scatterOver = [&](std::vector<Ring> rings) {
        // An area takes the objects' settings, but for turning along a path.
        ShapeTexts area = scatterTexts();
        // These three repeat what panelTexts() holds for an area, including the range that won in
        // the merge. If pathTexts() changes one of them, it has to change here too, or the area
        // cases fail.
        area["displace"] = "2";
        area["angle"] = "15";
        area["angle-random"] = RangeTexts{"-10", "10"};
        return scatterOf(area, std::move(rings), ",");
    };
    struct Case {
        const char* what;
        ShapeState shape;
        std::string expected;
    };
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
        // While a shape is being drawn, too few points give empty text and no error: one point of
        // a path, or two of an outline. A hole of two points is dropped and the outline around it
        // still gets its objects.
        EXPECT_EQ(linesOfShape(c.shape, texts, kNames, 77, ",", labelled).lines, c.expected);
    }
    // The lines differ with the seed, the path's own settings and the shape's points, so the
    // table above compares something that each of them shows in.
    const ShapeState area = shapeOf(ShapeKind::area, {kSquare, kHole}, false);
    EXPECT_NE(linesOfShape(area, texts, kNames, 77, ",", labelled).lines,
              linesOfShape(area, texts, kNames, 78, ",", labelled).lines);
    const ShapeState drawnPath = shapeOf(ShapeKind::path, {line}, false);
    ShapeTexts closed = texts;
    closed["closed"] = "";
    ShapeTexts closedPath = pathTexts();
    closedPath["closed"] = "";
    // The flag is added to the panel's texts on one side and to the path's own on the other, so
    // equal lines show that it reaches the placement. The next check shows that it changes the
    // lines at all.
    EXPECT_EQ(linesOfShape(drawnPath, closed, kNames, 77, ",", labelled).lines,
              pathLines(pathOf(closedPath, line, ","), kNames, 77));
    EXPECT_NE(linesOfShape(drawnPath, closed, kNames, 77, ",", labelled).lines,
              linesOfShape(drawnPath, texts, kNames, 77, ",", labelled).lines);
    const std::string lines = linesOfShape(drawnPath, texts, kNames, 77, ",", labelled).lines;
    EXPECT_EQ(lines.substr(0, 6), "obj 3 ");
    // The last line ends in a carriage return and a line feed as well, so the text can be appended
    // to without adding a break.
    EXPECT_EQ(lines.substr(lines.size() - 2), "\r\n");
}

TEST(ShapeTexts, LinesOfShapeErrors)
{
    ShapeTexts texts = panelTexts();
    const auto place = [&](const ShapeState& shape, const ShapeTexts& given) {
        static_cast<void>(linesOfShape(shape, given, kNames, 1, ",", labelled));
    };
    // The path is 5 long. An offset of 6 converts without trouble and is refused only by the
    // placement, while the 1 used further down fits.
    const ShapeState line = shapeOf(ShapeKind::path, {{{0, 0}, {5, 0}}}, false);
    const ShapeState area = shapeOf(ShapeKind::area, {kSquare}, false);
    texts["offset"] = "far";
    EXPECT_THROW_MSG(place(line, texts), ConversionError,
                     "offset: 'far' is not a valid floating point value");
    texts["offset"] = "6";
    EXPECT_THROW_MSG(place(line, texts), ShapeError, "Offset is past the path's end");
    // The path's settings do not matter to an area, nor the area's to a path.
    texts["offset"] = "far";
    EXPECT_NO_THROW(place(area, texts));
    texts["offset"] = "1";
    texts["min-distance"] = "none";
    EXPECT_NO_THROW(place(line, texts));
    // "0" is a valid number, so the conversion lets it through, and the error comes without a key.
    // The "none" above would have failed at the conversion, had the shape been an area.
    texts["min-distance"] = "0";
    EXPECT_THROW_MSG(place(area, texts), ShapeError, "Minimum distance must be above 0");
    // A finished path that lost its points is refused, not silently empty.
    EXPECT_THROW_MSG(place(shapeOf(ShapeKind::path, {{{0, 0}}}, false), pathTexts()), ShapeError,
                     "A path needs at least 2 points");
}

} // namespace
} // namespace vondrel
