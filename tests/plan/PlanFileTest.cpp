/*
 * Checks that a plan survives being written and read back, that its text has one fixed form, and
 * that unreadable or oversized input is refused with a precise message. A single plan covering the
 * shape kinds and settings feeds both the round trip in memory and the one through a file.
 * Refusals are compared by exception type and by text, and that text leads from the given file
 * name down to the shape, the key and the entry at fault. The tests on disk add what is refused
 * before any parsing starts.
 */
#include "plan/PlanFile.h"

#include "shapes/Placements.h"
#include "tests/ErrorAssertions.h"
#include "tests/TempFolder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace vondrel {
namespace {

/// A shape of a kind through rings, with a label.
PlanShape shapeOf(PlanShapeKind kind, std::vector<Ring> rings, std::string label = {})
{
    // Width, settings, names and seed stay at PlanShape's defaults, so a caller sets just what its
    // kind needs and the comparisons see defaults for the rest.
    PlanShape shape;
    shape.label = std::move(label);
    shape.kind = kind;
    shape.rings = std::move(rings);
    return shape;
}

/// A plan with every kind of shape and a setting of every kind in the table, its numbers such as
/// a short decimal text does not hold exactly.
Plan everyKind()
{
    Plan plan;
    plan.scenes = {"houses.txt", "sub folder/trees.txt"};
    // Weight and footprint are optional one by one. An absent weight (birch) and a weight of 0
    // (bush) are different values and have to stay different after reading back.
    plan.names = {{"oak", 2.5, 5.0}, {"birch", std::nullopt, 0.1}, {"bush", 0.0, std::nullopt}};

    // The points go to the edges of a double: a negative zero, the smallest value above zero with
    // its sign turned, and the largest finite one. A writer that rounds or switches to a narrower
    // type would change at least one of them.
    PlanShape road = shapeOf(
        PlanShapeKind::keepOutPath,
        {{{0.1, -0.0}, {123456789.123456789, 1e-300}, {-5e-324, 1.7976931348623157e308}}}, "road");
    // This is the next double above 8. Written with 15 significant digits it would come back as 8,
    // so the equality check catches lost precision.
    road.width = 8.000000000000002;
    // The first ring is the outline and the second a hole. Their lengths differ, 3 points and 4,
    // so swapped or merged rings would not compare equal.
    PlanShape pond =
        shapeOf(PlanShapeKind::keepOutArea,
                {{{0, 0}, {10, 0}, {10, 10}}, {{2, 2}, {3, 2}, {3, 3}, {2, 3}}}, "pond");

    PlanShape row = shapeOf(PlanShapeKind::row,
                            {{{1.0 / 3.0, 2.0 / 3.0}, {100, 0.30000000000000004}}}, "fence");
    // The value is an explicit std::int64_t because "number" is a whole-number setting, and a
    // double would be a different type. The row has no interval, since a row with both spacings is
    // refused on reading.
    row.settings.set("number", std::int64_t{7});
    row.settings.set("angle", 0.1);
    row.settings.set("displace", std::int64_t{3});
    row.names.names = {"post"};
    // The largest seed a plan can hold. One more, 4294967296, is among the refused cases below.
    row.seed = 4294967295u;

    PlanShape path = shapeOf(PlanShapeKind::path, {{{0, 10}, {500, 10}, {500, 20.5}}});
    // "oak" stands twice on purpose: a shape's list keeps its order and its repeats, unlike the
    // plan's names table, where a second "oak" is refused. The accented name checks text beyond
    // ASCII.
    path.names.names = {"oak", "birch", "oak", "lumière"};
    path.seed = 7;
    PlanShape closed = shapeOf(PlanShapeKind::closedPath, {{{0, 0}, {1, 0}, {1, 1}}}, "ring road");
    // A shape takes its names either from a list or from an objects list file. This shape covers
    // the second form, which is written as an object and not as an array.
    closed.names.objectsList = "trees.lst";
    PlanShape area =
        shapeOf(PlanShapeKind::area,
                {{{0, 20}, {500, 20}, {500, 300}}, {{100, 100}, {110, 100}, {110, 110}}}, "forest");
    area.names.names = {"oak"};
    area.seed = 3;

    // Every setting the table has, each on a shape that takes it, with a value of its kind.
    for (const Parameter& parameter : shapeParameters()) {
        // A setting that an area takes and a path does not goes to the area, and the rest go to
        // the path, including those both take. On the wrong shape a setting would be refused when
        // the text is read back.
        PlanShape& shape = areaTakes(parameter) && !pathTakes(parameter) ? area : path;
        switch (parameter.kind) {
        case ParameterKind::real:
            // The literal has more digits than a double holds, so what is compared is the nearest
            // double, which the text has to bring back exactly.
            shape.settings.set(parameter.key, 123456789.123456789);
            break;
        case ParameterKind::integer:
            // Beyond a double's whole numbers: it must come back as an integer, not as a double.
            shape.settings.set(parameter.key, std::int64_t{-9007199254740993});
            break;
        case ParameterKind::flag:
            shape.settings.set(parameter.key, true);
            break;
        case ParameterKind::range:
            // The lower end is a negative zero so that its sign can be checked after reading, as
            // plain equality treats it the same as 0.
            shape.settings.set(parameter.key, AngleRange{-0.0, 1e-300});
            break;
        }
    }
    // The round-trip test picks shapes by their place in this list: 0 is the road with the
    // negative zero, and 3 is the path with the range settings. A change of order here has to be
    // made there as well.
    plan.shapes = {road, pond, row, path, closed, area};
    return plan;
}

TEST(PlanFile, EveryKindAndSettingReadsBackAsWritten)
{
    const Plan plan = everyKind();
    const std::string text = planText(plan);
    const Plan again = planOfText(text, "plan.json");
    EXPECT_EQ(again, plan) << text;
    // Equal doubles may still differ in their sign.
    EXPECT_TRUE(std::signbit(again.shapes[0].rings[0][0].y));
    // Looks each range setting up on shape 3 and dereferences the result, so it depends on
    // everyKind having put the range settings on the path. A range that only an area takes would
    // need its own lookup.
    for (const Parameter& parameter : shapeParameters()) {
        if (parameter.kind == ParameterKind::range) {
            EXPECT_TRUE(std::signbit(again.shapes[3].settings.get<AngleRange>(parameter.key)->min));
        }
    }
    // Written again, the text is the same: nothing drifts between saves.
    EXPECT_EQ(planText(again), text);
}

TEST(PlanFile, KeepingClearOfTheSceneIsWrittenOnlyWhereItIsOff)
{
    // everyKind leaves keepClearOfScene at its default, which is on. A text without the key
    // therefore has to read back as on, and the key is needed for off alone.
    Plan plan = everyKind();
    EXPECT_EQ(planText(plan).find("keep-clear-of-scene"), std::string::npos);
    plan.keepClearOfScene = false;
    const std::string text = planText(plan);
    EXPECT_NE(text.find("\"keep-clear-of-scene\": false"), std::string::npos) << text;
    EXPECT_EQ(planOfText(text, "plan.json"), plan);
}

TEST(PlanFile, TextIsIndentedInAFixedOrder)
{
    Plan plan;
    plan.scenes = {"houses.txt"};
    plan.names = {{"oak", 2.0, 5.0}};
    PlanShape road = shapeOf(PlanShapeKind::keepOutPath, {{{0, 0}, {500, 0}}}, "road");
    road.width = 8;
    PlanShape trees = shapeOf(PlanShapeKind::path, {{{0, 10}, {500, 10.5}}}, "trees");
    trees.settings.set("angle-random", AngleRange{0, 360});
    // Set after "angle-random" but expected before it in the text: the writer follows its own
    // order and not the order of the calls. Without that, two equal plans could give different
    // files.
    trees.settings.set("interval", 12.0);
    trees.names.names = {"oak", "birch"};
    trees.seed = 7;
    PlanShape forest = shapeOf(PlanShapeKind::area, {{{0, 20}, {500, 20}, {500, 300}}});
    forest.names.objectsList = "trees.lst";
    plan.shapes = {road, trees, forest};
    // Reals keep a fraction even when whole, so a width of 8 is written as 8.0, while the seed
    // stays a bare 7. Optional parts that are empty are left out, such as the forest's label and
    // settings, yet its seed of 0 is written. The road has neither names nor seed, which a
    // keep-out path does not take.
    EXPECT_EQ(planText(plan), R"({
  "vondrel-plan": 1,
  "scenes": ["houses.txt"],
  "names": [
    {
      "name": "oak",
      "weight": 2.0,
      "footprint": 5.0
    }
  ],
  "shapes": [
    {
      "label": "road",
      "kind": "keep-out path",
      "points": [
        [0.0, 0.0],
        [500.0, 0.0]
      ],
      "width": 8.0
    },
    {
      "label": "trees",
      "kind": "path",
      "points": [
        [0.0, 10.0],
        [500.0, 10.5]
      ],
      "settings": {
        "interval": 12.0,
        "angle-random": [0.0, 360.0]
      },
      "names": ["oak", "birch"],
      "seed": 7
    },
    {
      "kind": "area",
      "rings": [
        [
          [0.0, 20.0],
          [500.0, 20.0],
          [500.0, 300.0]
        ]
      ],
      "names": {
        "objects-list": "trees.lst"
      },
      "seed": 0
    }
  ]
}
)");
    // Even an empty plan has its version and a shapes list, while scenes and names are left out.
    // The text ends with a line feed.
    EXPECT_EQ(planText(Plan{}), "{\n  \"vondrel-plan\": 1,\n  \"shapes\": []\n}\n");
}

TEST(PlanFile, ReadsWhatAUserWrites)
{
    // Whole numbers where reals go and reals where whole numbers go, keys in any order, the
    // byte-order mark an editor may put first.
    const Plan plan = planOfText("\xEF\xBB\xBF"
                                 R"({"shapes": [
          {"seed": 7.0, "names": [], "settings": {"number": 1e2, "angle": -3},
           "points": [[0, 0], [5, -0.5]], "kind": "row"},
          {"kind": "keep-out path", "points": [[1, 2], [3, 4]], "width": 1, "label": ""}],
        "vondrel-plan": 1.0})",
                                 "plan.json");
    // The kind decides the type and not the way a number is typed: 7.0 becomes seed 7, 1e2 becomes
    // the whole number 100, and -3 becomes the real -3.0. An empty label and an empty names list
    // give the same shape as leaving them out.
    Plan expected;
    PlanShape row = shapeOf(PlanShapeKind::row, {{{0, 0}, {5, -0.5}}});
    row.settings.set("number", std::int64_t{100});
    row.settings.set("angle", -3.0);
    row.seed = 7;
    PlanShape road = shapeOf(PlanShapeKind::keepOutPath, {{{1, 2}, {3, 4}}});
    road.width = 1;
    expected.shapes = {row, road};
    EXPECT_EQ(plan, expected);
}

TEST(PlanFile, RefusesWhatItCannotRead)
{
    // Some cases break two rules at once and so fix the order of the checks. A version 2 plan with
    // the unknown key "gardens" has to report the version, and a keep-out area with a seed but no
    // rings has to report the seed. Moving a check changes which message the user sees.
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    // A shape in a plan that is otherwise fine.
    const auto shape = [](const std::string& body) {
        // The given body comes second, after a path that reads without error. That is why the
        // messages say "Shape 2", which also shows that shapes are counted from 1.
        return R"({"vondrel-plan": 1, "shapes": [{"kind": "path", "points": [[0, 0], [1, 0]]}, )" +
               body + "]}";
    };
    // These fragments have no braces, so a case can add keys before closing the object. The road
    // has no width: the missing width is a case of its own, and the others supply the one they
    // test.
    const std::string road =
        R"("label": "road", "kind": "keep-out path", "points": [[0, 0], [1, 0]])";
    const std::string trees = R"("label": "trees", "kind": "path", "points": [[0, 0], [1, 0]])";
    const std::string forest =
        R"("label": "forest", "kind": "area", "rings": [[[0, 0], [1, 0], [1, 1]]])";
    // A row has rules of its own, exactly 2 points and one spacing out of two, so the settings
    // cases need this fragment beside the path.
    const std::string line = R"("label": "fence", "kind": "row", "points": [[0, 0], [1, 0]])";
    // clang-format off
    const Case cases[] = {
        // Not JSON, at the parser's line and column, without what it last read.
        {"nothing", "", "v.json: Line 1, column 1: not JSON: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
        {"a cut-off object", "{\"vondrel-plan\": 1,\n", "v.json: Line 2, column 1: not JSON: syntax error while parsing object key - unexpected end of input; expected string literal"},
        {"a bad literal", "{\n  \"vondrel-plan\": tru\n}", "v.json: Line 2, column 22: not JSON: syntax error while parsing value - invalid literal"},
        {"an unended text", "{\"label\": \"" + std::string(1000, 'x'), "v.json: Line 1, column 1012: not JSON: syntax error while parsing value - invalid string: missing closing quote"},
        {"a comment", "// plan\n{}", "v.json: Line 1, column 1: not JSON: syntax error while parsing value - invalid literal"},
        {"a trailing comma", R"({"vondrel-plan": 1,})", "v.json: Line 1, column 20: not JSON: syntax error while parsing object key - unexpected '}'; expected string literal"},
        {"more after the object", "{} {}", "v.json: Line 1, column 4: not JSON: syntax error while parsing value - unexpected '{'; expected end of input"},
        {"a number past the doubles", R"({"vondrel-plan": 1e400})", "v.json: not JSON: number overflow parsing '1e400'"},
        {"bytes that are not UTF-8", "{\"label\": \"\xE9t\xE9\"}", "v.json: Line 1, column 13: not JSON: syntax error while parsing value - invalid string: ill-formed UTF-8 byte"},

        // The document and its version.
        {"a list", "[]", "v.json: must be an object"},
        {"no version", "{}", "v.json: Missing key 'vondrel-plan': not a Vondrel plan"},
        {"a newer version", R"({"vondrel-plan": 2, "gardens": []})", "v.json: \"vondrel-plan\": version 2 was written by a newer Vondrel"},
        {"version 0", R"({"vondrel-plan": 0})", "v.json: \"vondrel-plan\": must be 1"},
        {"a version in a text", R"({"vondrel-plan": "1"})", "v.json: \"vondrel-plan\": must be 1"},
        {"a version between", R"({"vondrel-plan": 1.5})", "v.json: \"vondrel-plan\": must be 1"},
        {"an unknown key", R"({"vondrel-plan": 1, "foo": 1})", "v.json: Unknown key 'foo'"},
        {"a repeated key", R"({"vondrel-plan": 1, "vondrel-plan": 1})", "v.json: Duplicate key 'vondrel-plan'"},
        {"scenes not a list", R"({"vondrel-plan": 1, "scenes": "houses.txt"})", "v.json: \"scenes\": must be a list"},
        {"a scene not a text", R"({"vondrel-plan": 1, "scenes": ["a.txt", 2]})", "v.json: \"scenes\": entry 2: must be a text"},
        {"keeping clear not a flag", R"({"vondrel-plan": 1, "keep-clear-of-scene": 0})", "v.json: \"keep-clear-of-scene\": must be true or false"},
        {"an empty scene", R"({"vondrel-plan": 1, "scenes": [""]})", "v.json: \"scenes\": entry 1: must not be empty"},
        {"shapes not a list", R"({"vondrel-plan": 1, "shapes": {}})", "v.json: \"shapes\": must be a list"},

        // The names table.
        {"names not a list", R"({"vondrel-plan": 1, "names": {"oak": 1}})", "v.json: \"names\": must be a list"},
        {"an entry not an object", R"({"vondrel-plan": 1, "names": ["oak"]})", "v.json: \"names\": entry 1: must be an object"},
        {"an entry without a name", R"({"vondrel-plan": 1, "names": [{"weight": 1}]})", "v.json: \"names\": entry 1: Missing key 'name'"},
        {"an unknown key in an entry", R"({"vondrel-plan": 1, "names": [{"name": "oak", "size": 1}]})", "v.json: \"names\": entry 1: Unknown key 'size'"},
        {"a repeated key in an entry", R"({"vondrel-plan": 1, "names": [{"name": "a"}, {"name": "oak", "name": "elm"}]})", "v.json: \"names\": entry 2: Duplicate key 'name'"},
        {"a name twice", R"({"vondrel-plan": 1, "names": [{"name": "oak"}, {"name": "elm"}, {"name": "oak"}]})", "v.json: \"names\": entry 3: \"name\": 'oak' is already in entry 1"},
        {"a name over two lines", R"({"vondrel-plan": 1, "names": [{"name": "o\nak"}]})", "v.json: \"names\": entry 1: \"name\": cannot hold a carriage return or a line feed"},
        {"a weight below 0", R"({"vondrel-plan": 1, "names": [{"name": "oak", "weight": -1e-300}]})", "v.json: \"names\": entry 1: \"weight\": must be 0 or above"},
        {"a weight in a text", R"({"vondrel-plan": 1, "names": [{"name": "oak", "weight": "2"}]})", "v.json: \"names\": entry 1: \"weight\": must be a finite number"},
        {"a footprint below 0", R"({"vondrel-plan": 1, "names": [{"name": "oak", "footprint": -5}]})", "v.json: \"names\": entry 1: \"footprint\": must be 0 or above"},
        {"a footprint of null", R"({"vondrel-plan": 1, "names": [{"name": "oak", "footprint": null}]})", "v.json: \"names\": entry 1: \"footprint\": must be a finite number"},

        // A shape's keys and kind, named by its label where it has one.
        {"a shape not an object", shape("[]"), "v.json: Shape 2: must be an object"},
        {"a label not a text", shape(R"({"label": 5, "kind": "path"})"), "v.json: Shape 2: \"label\": must be a text"},
        {"an unknown key in a shape", shape(R"({"label": "road", "knd": "path"})"), "v.json: Shape 2 (road): Unknown key 'knd'"},
        {"a long unknown key", shape("{\"" + std::string(300, 'k') + "\": 1}"), "v.json: Shape 2: Unknown key '" + std::string(200, 'k') + "…'"},
        {"no kind", shape(R"({"label": "road"})"), "v.json: Shape 2 (road): Missing key 'kind'"},
        {"an unknown kind", shape(R"({"label": "road", "kind": "circle"})"), "v.json: Shape 2 (road): \"kind\": Unknown kind 'circle'"},
        {"a kind not a text", shape(R"({"kind": 3})"), "v.json: Shape 2: \"kind\": must be a text"},
        {"a repeated key in a shape", shape("{" + road + R"(, "width": 1, "width": 2})"), "v.json: Shape 2 (road): Duplicate key 'width'"},
        {"a repeated setting", shape("{" + trees + R"(, "settings": {"interval": 1, "interval": 2}})"), "v.json: Shape 2 (trees): \"settings\": Duplicate key 'interval'"},
        {"rings on a path", shape("{" + trees + R"(, "rings": []})"), "v.json: Shape 2 (trees): \"rings\": not a key of a path"},
        {"points on an area", shape("{" + forest + R"(, "points": []})"), "v.json: Shape 2 (forest): \"points\": not a key of an area"},
        {"a width on a path", shape("{" + trees + R"(, "width": 2})"), "v.json: Shape 2 (trees): \"width\": not a key of a path"},
        {"names on a keep-out path", shape("{" + road + R"(, "width": 2, "names": ["oak"]})"), "v.json: Shape 2 (road): \"names\": not a key of a keep-out path"},
        {"settings on a keep-out area", shape(R"({"kind": "keep-out area", "rings": [], "settings": {}})"), "v.json: Shape 2: \"settings\": not a key of a keep-out area"},
        {"a seed on a keep-out area", shape(R"({"kind": "keep-out area", "seed": 1})"), "v.json: Shape 2: \"seed\": not a key of a keep-out area"},

        // Points and rings.
        {"no points", shape(R"({"label": "road", "kind": "path"})"), "v.json: Shape 2 (road): Missing key 'points'"},
        {"no rings", shape(R"({"kind": "keep-out area"})"), "v.json: Shape 2: Missing key 'rings'"},
        {"points not a list", shape(R"({"kind": "path", "points": {}})"), "v.json: Shape 2: \"points\": must be a list"},
        {"a point of one number", shape(R"({"kind": "path", "points": [[0, 0], [1]]})"), "v.json: Shape 2: \"points\": point 2: must be [X, Y] with X and Y finite numbers"},
        {"a point of three numbers", shape(R"({"kind": "path", "points": [[0, 0, 0], [1, 1]]})"), "v.json: Shape 2: \"points\": point 1: must be [X, Y] with X and Y finite numbers"},
        {"a point of texts", shape(R"({"kind": "path", "points": [["0", "0"], [1, 1]]})"), "v.json: Shape 2: \"points\": point 1: must be [X, Y] with X and Y finite numbers"},
        {"a point as an object", shape(R"({"kind": "path", "points": [{"x": 0, "y": 0}]})"), "v.json: Shape 2: \"points\": point 1: must be [X, Y] with X and Y finite numbers"},
        {"a path of one point", shape(R"({"label": "road", "kind": "path", "points": [[0, 0]]})"), "v.json: Shape 2 (road): \"points\": needs at least 2 points"},
        {"a closed path of one point", shape(R"({"kind": "closed path", "points": [[0, 0]]})"), "v.json: Shape 2: \"points\": needs at least 2 points"},
        {"a keep-out path of none", shape(R"({"kind": "keep-out path", "points": [], "width": 1})"), "v.json: Shape 2: \"points\": needs at least 2 points"},
        {"a row of three points", shape(R"({"kind": "row", "points": [[0, 0], [1, 0], [2, 0]]})"), "v.json: Shape 2: \"points\": a row needs exactly 2 points"},
        {"an area without rings", shape(R"({"kind": "area", "rings": []})"), "v.json: Shape 2: \"rings\": needs at least 1 ring"},
        {"rings of points", shape(R"({"kind": "area", "rings": [[0, 0], [1, 0], [1, 1]]})"), "v.json: Shape 2: \"rings\": ring 1: point 1: must be [X, Y] with X and Y finite numbers"},
        {"a ring not a list", shape(R"({"kind": "area", "rings": [{}]})"), "v.json: Shape 2: \"rings\": ring 1: must be a list"},
        {"an outline of two points", shape(R"({"kind": "area", "rings": [[[0, 0], [1, 0]]]})"), "v.json: Shape 2: \"rings\": ring 1: needs at least 3 points"},
        {"a hole of two points", shape(R"({"kind": "keep-out area", "rings": [[[0, 0], [9, 0], [9, 9]], [[1, 1], [2, 1]]]})"), "v.json: Shape 2: \"rings\": ring 2: needs at least 3 points"},
        {"a hole's bad point", shape(R"({"kind": "area", "rings": [[[0, 0], [9, 0], [9, 9]], [[1, 1], [2, 1], [2, null]]]})"), "v.json: Shape 2: \"rings\": ring 2: point 3: must be [X, Y] with X and Y finite numbers"},

        // A keep-out path's width.
        {"no width", shape("{" + road + "}"), "v.json: Shape 2 (road): Missing key 'width'"},
        {"a width of 0", shape("{" + road + R"(, "width": 0})"), "v.json: Shape 2 (road): \"width\": must be above 0"},
        {"a width below 0", shape("{" + road + R"(, "width": -0.5})"), "v.json: Shape 2 (road): \"width\": must be above 0"},
        {"a width in a text", shape("{" + road + R"(, "width": "8"})"), "v.json: Shape 2 (road): \"width\": must be a finite number"},

        // Settings: the table's keys, each of its kind, on a shape that takes it.
        {"settings not an object", shape("{" + trees + R"(, "settings": []})"), "v.json: Shape 2 (trees): \"settings\": must be an object"},
        {"an unknown setting", shape("{" + trees + R"(, "settings": {"interval": 1, "intervall": 2}})"), "v.json: Shape 2 (trees): \"settings\": Unknown key 'intervall'"},
        {"a real in a text", shape("{" + trees + R"(, "settings": {"interval": "12"}})"), "v.json: Shape 2 (trees): \"settings\": \"interval\": must be a finite number"},
        {"a whole number with a fraction", shape("{" + trees + R"(, "settings": {"number": 2.5}})"), "v.json: Shape 2 (trees): \"settings\": \"number\": must be a whole number from -9223372036854775808 to 9223372036854775807"},
        {"a whole number too large", shape("{" + trees + R"(, "settings": {"number": 9223372036854775808}})"), "v.json: Shape 2 (trees): \"settings\": \"number\": must be a whole number from -9223372036854775808 to 9223372036854775807"},
        {"a flag as a number", shape("{" + trees + R"(, "settings": {"fit": 1}})"), "v.json: Shape 2 (trees): \"settings\": \"fit\": must be true or false"},
        {"a range as a text", shape("{" + trees + R"(, "settings": {"angle-random": "0:360"}})"), "v.json: Shape 2 (trees): \"settings\": \"angle-random\": must be [MIN, MAX] with MIN and MAX finite numbers"},
        {"a range of one", shape("{" + trees + R"(, "settings": {"angle-random": [0]}})"), "v.json: Shape 2 (trees): \"settings\": \"angle-random\": must be [MIN, MAX] with MIN and MAX finite numbers"},
        {"an area's setting on a path", shape("{" + trees + R"(, "settings": {"min-distance": 8}})"), "v.json: Shape 2 (trees): \"settings\": \"min-distance\": not a setting of a path"},
        {"a path's setting on an area", shape("{" + forest + R"(, "settings": {"interval": 8}})"), "v.json: Shape 2 (forest): \"settings\": \"interval\": not a setting of an area"},
        {"a random angle on a row", shape("{" + line + R"(, "settings": {"angle-random": [0, 1]}})"), "v.json: Shape 2 (fence): \"settings\": \"angle-random\": not a setting of a row"},
        {"a row of both spacings", shape("{" + line + R"(, "settings": {"interval": 1, "number": 2}})"), "v.json: Shape 2 (fence): \"settings\": a row takes \"interval\" or \"number\", not both"},

        // A shape's names and seed.
        {"names of a text", shape("{" + trees + R"(, "names": "oak"})"), "v.json: Shape 2 (trees): \"names\": must be a list of names or {\"objects-list\": FILE}"},
        {"a name not a text", shape("{" + trees + R"(, "names": ["oak", 1]})"), "v.json: Shape 2 (trees): \"names\": name 2: must be a text"},
        {"a name over two lines", shape("{" + trees + R"(, "names": ["oak\r"]})"), "v.json: Shape 2 (trees): \"names\": name 1: cannot hold a carriage return or a line feed"},
        {"an objects list without its file", shape("{" + trees + R"(, "names": {}})"), "v.json: Shape 2 (trees): \"names\": Missing key 'objects-list'"},
        {"an objects list of no file", shape("{" + trees + R"(, "names": {"objects-list": ""}})"), "v.json: Shape 2 (trees): \"names\": \"objects-list\": must not be empty"},
        {"an objects list and more", shape("{" + trees + R"(, "names": {"objects-list": "a.lst", "names": []}})"), "v.json: Shape 2 (trees): \"names\": Unknown key 'names'"},
        {"a seed below 0", shape("{" + trees + R"(, "seed": -1})"), "v.json: Shape 2 (trees): \"seed\": must be a whole number from 0 to 4294967295"},
        {"a seed past 32 bits", shape("{" + trees + R"(, "seed": 4294967296})"), "v.json: Shape 2 (trees): \"seed\": must be a whole number from 0 to 4294967295"},
        {"a seed with a fraction", shape("{" + trees + R"(, "seed": 0.5})"), "v.json: Shape 2 (trees): \"seed\": must be a whole number from 0 to 4294967295"},
        {"a seed in a text", shape("{" + trees + R"(, "seed": "7"})"), "v.json: Shape 2 (trees): \"seed\": must be a whole number from 0 to 4294967295"},
    };
    // clang-format on
    for (const Case& each : cases) {
        // Names the case in a failure, since all the cases fail at the same line. Columns count
        // bytes from 1: the unended label has 11 characters up to its opening quote and 1000 after
        // it, so the end is met at column 1012. In the text that is not UTF-8, the fault shows at
        // column 13, the "t" where a continuation byte was due after the one at 12.
        SCOPED_TRACE(each.what);
        // "v.json" is just the name to put in front of messages, as the text is passed in directly
        // and no file is opened.
        expectRaises([&] { planOfText(each.text, "v.json"); }, raises<PlanError>(each.message));
    }
}

/// A plan of one path and of names enough to make `total` points and names in all.
std::string planOfPointsAndNames(std::size_t total)
{
    // Three of the total are used up here: one name in the table and two points. Names in the
    // table and names on a shape count towards the same limit.
    std::string text = R"({"vondrel-plan": 1, "names": [{"name": "oak"}], "shapes": [)"
                       R"({"kind": "path", "points": [[0, 0], [1, 0]], "names": [)";
    // For a total of 5 this adds two names. The 3 is added on the left and not subtracted on the
    // right, because an unsigned total below 3 would wrap round to a huge count.
    for (std::size_t name = 0; name + 3 < total; ++name)
        text += name == 0 ? "\"a\"" : ",\"a\"";
    return text + "]}]}";
}

TEST(PlanFile, HoldsAMillionPointsAndNamesInAll)
{
    // Exactly at the limit the plan is read whole, and the count of names proves that none was cut
    // off. One more is refused, at the key where the limit is passed.
    EXPECT_EQ(
        planOfText(planOfPointsAndNames(kMaxShapeObjects), "v.json").shapes[0].names.names.size(),
        kMaxShapeObjects - 3);
    expectRaises([&] { planOfText(planOfPointsAndNames(kMaxShapeObjects + 1), "v.json"); },
                 raises<PlanError>("v.json: Shape 1: \"names\": more than 1000000 points and "
                                   "names in all"));
    // Values that are no points or names are bounded too, before the parser holds them all: the
    // object, the version, the list and its numbers make 4,000,000 values.
    std::string values = R"({"vondrel-plan": 1, "x": [0)";
    // Starts at 4 because the object, the version, the list and its first 0 are already there. The
    // loop brings the count to exactly 4 * kMaxShapeObjects.
    for (std::size_t value = 4; value < 4 * kMaxShapeObjects; ++value)
        values += ",0";
    // At the bound the text gets through the parser and fails on its unknown key. With one more
    // value the bound's own message appears, so it is checked before the keys are.
    expectRaises([&] { planOfText(values + "]}", "v.json"); },
                 raises<PlanError>("v.json: Unknown key 'x'"));
    expectRaises([&] { planOfText(values + ",0]}", "v.json"); },
                 raises<PlanError>("v.json: more than 4000000 values, too many for a plan of at "
                                   "most 1000000 points and names"));
}

TEST(PlanFile, RefusesTextsJsonCannotHold)
{
    Plan plan;
    PlanShape trees = shapeOf(PlanShapeKind::path, {{{0, 0}, {1, 0}}}, "trees");
    // The byte E4 opens a sequence of three bytes in UTF-8, and the "u" after it cannot continue
    // one. The good name in front makes the message count to name 2.
    trees.names.names = {"oak", "b\xE4um"};
    plan.shapes = {trees};
    // planText is given no file name, so the message starts at the shape. The refusal comes while
    // writing, before there is a text that could not be read back.
    expectRaises([&] { planText(plan); },
                 raises<PlanError>("Shape 1 (trees): \"names\": name 2: 'b\xE4um' is not UTF-8 "
                                   "text, which a plan file cannot hold"));
}

// Adds nothing to TempFolderTest. It gives the tests that need real files a suite name of their
// own, apart from those that work in memory.
class PlanFileOnDisk : public TempFolderTest {};

TEST_F(PlanFileOnDisk, ReadsTheFileItNames)
{
    const Plan plan = everyKind();
    // The path says where the file is, and the second argument to readPlan is the name its
    // messages use. Keeping them apart leaves the temporary folder out of the expected texts.
    write(pathOf("plan.json"), planText(plan));
    EXPECT_EQ(readPlan(pathOf("plan.json"), "plan.json"), plan);
}

TEST_F(PlanFileOnDisk, RefusesWhatIsNoPlanFile)
{
    // A folder exists but cannot be read as a file, so it is refused as denied and not as missing.
    std::filesystem::create_directory(folder / "folder.json");
    expectRaises([&] { readPlan(pathOf("folder.json"), "folder.json"); },
                 raises<InOutError>("folder.json: File access denied"));
    expectRaises([&] { readPlan(pathOf("missing.json"), "missing.json"); },
                 raises<InOutError>("missing.json: File not found"));

    // Past the bound by one byte, refused before the parser sees it; at the bound, read.
    const std::string big = pathOf("big.json");
    // resize_file needs an existing file, hence the empty write first. The bytes it adds are
    // zeros, which are not JSON, so a parser that got to see them would report a syntax error and
    // not the size.
    write(big, "");
    std::filesystem::resize_file(fromUtf8(big), kMaxPlanBytes + 1);
    expectRaises([&] { readPlan(big, "big.json"); },
                 raises<PlanError>("big.json: The file is larger than 67108864 bytes"));
    // JSON allows spaces after the object, so padding brings the file to exactly kMaxPlanBytes,
    // 67108864, without changing its meaning. As the result equals Plan{}, this also shows that
    // "shapes" may be left out.
    std::string atBound = R"({"vondrel-plan": 1})";
    atBound.resize(kMaxPlanBytes, ' ');
    write(big, atBound);
    EXPECT_EQ(readPlan(big, "big.json"), Plan{});

#ifndef _WIN32
    // Neither waits for a writer nor reads without end.
    ASSERT_EQ(mkfifo(pathOf("pipe.json").c_str(), 0600), 0);
    // Opening a pipe for reading normally waits until something opens it for writing, and here
    // nothing does. If the kind of file were not checked in time, this test would hang and not
    // fail.
    expectRaises([&] { readPlan(pathOf("pipe.json"), "pipe.json"); },
                 raises<InOutError>("pipe.json: File access denied"));
    // This device never comes to an end and reports no useful size, so comparing a file size with
    // the bound would not stop the read. It has to be refused for not being a regular file.
    expectRaises([&] { readPlan("/dev/zero", "zero.json"); },
                 raises<InOutError>("zero.json: File access denied"));
#endif
}

} // namespace
} // namespace vondrel
