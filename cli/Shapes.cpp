// vondrel path and vondrel scatter: their options, made from the settings' table, read into
// texts for writePath and writeScatter.
#include "cli/Commands.h"
#include "cli/ShapeCommands.h"

namespace vondrel::cli {
namespace {

/// What a shape keeps clear of, and the names' footprints and weights.
std::vector<OptionSpec> keepClearOptions()
{
    // The keys here must match those shapeOf asks for. The repeatable ones are read there as
    // lists, while --keep-out-width holds a single value for all keep-out paths.
    return {
        {{"avoid"}, "FILE", "keep clear of the objects of a scene file (repeatable)"},
        {{"keep-out"},
         "FILE",
         "keep out of a points file's area, or off its path by --keep-out-width (repeatable)"},
        {{"keep-out-width"}, "W", "the width of the keep-out paths"},
        {{"footprint"},
         "NAME=R",
         "the room NAME's objects keep: no two closer than the sum (repeatable)"},
        {{"weight"}, "NAME=W", "draw NAME W times as often as a name of weight 1 (repeatable)"},
    };
}

/// The shared points options, the settings of the table that the shape takes, then the options
/// every command that writes lines shares.
std::vector<OptionSpec> optionsOf(bool (*takes)(const Parameter&))
{
    // The help lists options in the order they are added: points, settings, keep-clear, names,
    // output.
    std::vector<OptionSpec> options{
        {{"point"}, "X:Y", "a point (repeatable, in order)"},
        {{"points"}, "FILE", "read the points from a points file instead; - is standard input"},
    };
    // The predicate picks the settings that suit the shape, so a setting added to the table
    // appears in a command's options once its predicate accepts it.
    for (const Parameter& parameter : shapeParameters()) {
        if (!takes(parameter))
            continue;
        std::string help(parameter.help);
        // A default text of "0" adds (default "0") to the help; a setting without one gets no such
        // note.
        if (!parameter.defaultText.empty())
            help += " (default \"" + std::string(parameter.defaultText) + "\")";
        options.push_back({{std::string(parameter.key)}, std::string(parameter.valueName), help});
    }
    for (const OptionSpec& keepClear : keepClearOptions())
        options.push_back(keepClear);
    for (const std::vector<OptionSpec>& shared : {namesOptions(), outputOptions()})
        options.insert(options.end(), shared.begin(), shared.end());
    return options;
}

/// The points, read the same way for both commands, and the settings the shape takes that are
/// given: a flag by its presence, a range split at its colon.
ShapeOptions shapeOf(const OptionReader& options, bool (*takes)(const Parameter&))
{
    ShapeOptions shape;
    // Refused first, so that the branches below meet --point or --points, never both.
    options.refuseBoth("point", "points");
    shape.points = options.values("point");
    // With --points the point list stays empty and the path decides. The refusal is reached only
    // when neither option is given; how many points a shape needs is not checked here.
    if (options.isSet("points"))
        shape.pointsPath = options.pointsPath();
    else if (shape.points.empty())
        options.refuse("Missing the points: give --point X:Y or --points FILE.");
    shape.keepClear.avoid = options.pathValues("avoid");
    shape.keepClear.keepOut = options.pathValues("keep-out");
    // Left unset when the option is absent, so that no width differs from a width given as text.
    if (options.isSet("keep-out-width"))
        shape.keepClear.keepOutWidth = options.value("keep-out-width");
    shape.keepClear.footprints = options.values("footprint");
    shape.keepClear.weights = options.values("weight");
    // Walks the same table with the same predicate as optionsOf, so it asks only for options the
    // command declares. A setting that is not given gets no entry, which leaves its default to the
    // conversion.
    for (const Parameter& parameter : shapeParameters()) {
        const std::string option(parameter.key);
        if (!takes(parameter) || !options.isSet(option))
            continue;
        const std::string text = options.value(option);
        // A range is stored as its split parts, anything else as one text. Numbers are not
        // converted yet: writePath and writeScatter do that and name the option of a text that
        // fails.
        if (parameter.kind == ParameterKind::range)
            shape.settings.emplace(parameter.key, rangeOfText(text));
        else
            shape.settings.emplace(parameter.key, text);
    }
    return shape;
}

void runPath(const OptionReader& options)
{
    options.refusePositional();
    // Runs before the spacing checks, so a command line lacking both points and spacing is told
    // about the points first.
    const ShapeOptions shape = shapeOf(options, pathTakes);
    options.refuseBoth("interval", "number");
    options.refuseBoth("fit", "number");
    // Past this check exactly one of --interval and --number is given, since having both was
    // refused above.
    if (!options.isSet("interval") && !options.isSet("number"))
        options.refuse("Missing the spacing: give --interval TEXT or --number TEXT.");
    if (options.isSet("fit") && !options.isSet("interval"))
        options.refuse("Option --fit needs --interval.");
    writePath(shape, options.linesRequest());
}

void runScatter(const OptionReader& options)
{
    options.refusePositional();
    const ShapeOptions shape = shapeOf(options, areaTakes);
    // The minimum distance has no fallback here, so it must be given. --count stays optional, and
    // writeScatter compares it with what was placed.
    if (!options.isSet("min-distance"))
        options.refuse("Missing the minimum distance: give --min-distance TEXT.");
    writeScatter(shape, options.linesRequest());
}

} // namespace

const Command& pathCommand()
{
    // optionsOf gets pathTakes here and runPath passes the same predicate to shapeOf. The two must
    // change together, or a declared option would go unread.
    static const Command command{
        "path",
        "vondrel path POINTS SPACING [OPTION]...",
        "place objects along a path through points",
        "POINTS is --point X:Y at least twice or --points FILE; SPACING is --interval TEXT "
        "[--fit] or --number TEXT.\n"
        "Writes placement lines for objects along the path through the points, in order, each "
        "ended by CR LF.\nPositions are measured along the path's length, from --offset on.\n"
        "Every TEXT, X and Y is converted as the window converts its field; a points file holds "
        "one point \"X Y\" per line, with full stops.",
        optionsOf(pathTakes),
        runPath,
    };
    return command;
}

const Command& scatterCommand()
{
    // As for the path, areaTakes must be the predicate both here and in runScatter. The option
    // list is built once, on the first call.
    static const Command command{
        "scatter",
        "vondrel scatter POINTS --min-distance TEXT [OPTION]...",
        "scatter objects over an area",
        "POINTS is --point X:Y at least three times or --points FILE.\n"
        "Writes placement lines for objects scattered over the area inside the points' outline "
        "(in a points file, further rings are holes), no two closer than --min-distance and no "
        "room left for one more, each ended by CR LF.\nThe minimum distance holds before "
        "--displace, which keeps each object inside the area and outside its holes.\nThe same "
        "seed gives the same lines.",
        optionsOf(areaTakes),
        runScatter,
    };
    return command;
}

} // namespace vondrel::cli
