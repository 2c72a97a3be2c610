// vondrel path and vondrel scatter: their options read into texts for writePath and writeScatter.
#include "cli/Commands.h"
#include "cli/ShapeCommands.h"

namespace vondrel::cli {
namespace {

std::vector<OptionSpec> withShared(std::vector<OptionSpec> own)
{
    for (const std::vector<OptionSpec>& shared : {namesOptions(), outputOptions()})
        own.insert(own.end(), shared.begin(), shared.end());
    return own;
}

const OptionSpec kPoint{{"point"}, "X:Y", "a point (repeatable, in order)"};
const OptionSpec kPoints{
    {"points"}, "FILE", "read the points from a points file instead; - is standard input"};
const OptionSpec kDisplace{{"displace"}, "TEXT", "move X and Y each at random by up to TEXT / 2"};
const OptionSpec kAngle{{"angle"}, "TEXT", "the angle in degrees (default \"0\")"};
const OptionSpec kAngleRandom{{"angle-random"}, "MIN:MAX", "add a random angle in [MIN, MAX)"};

std::optional<std::string> optionalText(const OptionReader& options, const QString& option)
{
    if (!options.isSet(option))
        return std::nullopt;
    return options.value(option).toStdString();
}

/// The points, the look and the shared options, read the same way for both commands.
std::vector<std::string> pointsOf(const OptionReader& options, std::string& pointsPath)
{
    options.refuseBoth("point", "points");
    std::vector<std::string> points;
    for (const QString& point : options.values("point"))
        points.push_back(point.toStdString());
    if (options.isSet("points"))
        pointsPath = options.pointsPath();
    else if (points.empty())
        options.refuse("Missing the points: give --point X:Y or --points FILE.");
    return points;
}

LookTexts lookOf(const OptionReader& options)
{
    LookTexts look;
    look.displace = optionalText(options, "displace");
    options.readText("angle", look.angle);
    look.angleRandom = optionalText(options, "angle-random");
    return look;
}

LinesRequest linesOf(const OptionReader& options)
{
    LinesRequest request;
    request.names = options.names();
    request.listPath = options.listPath();
    request.listName = options.listName();
    request.seed = options.seed();
    request.decimalSeparator = options.decimalSeparator();
    request.lineFeedOnly = options.lineFeedOnly();
    request.outputPath = options.outputPath();
    request.outputName = options.outputName();
    request.warn = warn;
    return request;
}

void runPath(const OptionReader& options)
{
    options.refusePositional();
    PathTexts texts;
    texts.points = pointsOf(options, texts.pointsPath);
    options.refuseBoth("interval", "number");
    options.refuseBoth("fit", "number");
    if (!options.isSet("interval") && !options.isSet("number"))
        options.refuse("Missing the spacing: give --interval TEXT or --number TEXT.");
    if (options.isSet("fit") && !options.isSet("interval"))
        options.refuse("Option --fit needs --interval.");
    texts.interval = optionalText(options, "interval");
    texts.fit = options.isSet("fit");
    texts.number = optionalText(options, "number");
    options.readText("offset", texts.offset);
    texts.closed = options.isSet("closed");
    texts.alongPath = options.isSet("angle-along");
    texts.look = lookOf(options);
    writePath(texts, linesOf(options));
}

void runScatter(const OptionReader& options)
{
    options.refusePositional();
    ScatterTexts texts;
    texts.points = pointsOf(options, texts.pointsPath);
    if (!options.isSet("min-distance"))
        options.refuse("Missing the minimum distance: give --min-distance TEXT.");
    options.readText("min-distance", texts.minDistance);
    texts.count = optionalText(options, "count");
    texts.look = lookOf(options);
    writeScatter(texts, linesOf(options));
}

} // namespace

const Command& pathCommand()
{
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
        withShared({
            kPoint,
            kPoints,
            {{"interval"}, "TEXT", "an object every TEXT along the path"},
            {{"fit"}, {}, "change the interval so that an object stands exactly on the end"},
            {{"number"}, "TEXT", "TEXT objects, the first at the offset and the last on the end"},
            {{"offset"}, "TEXT", "the first object's distance from the start (default \"0\")"},
            {{"closed"}, {}, "go on from the last point back to the first"},
            kDisplace,
            kAngle,
            {{"angle-along"}, {}, "add the path's heading to the angle"},
            kAngleRandom,
        }),
        runPath,
    };
    return command;
}

const Command& scatterCommand()
{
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
        withShared({
            kPoint,
            kPoints,
            {{"min-distance"}, "TEXT", "the least distance between two objects"},
            {{"count"}, "TEXT", "TEXT objects spread over the whole area"},
            kDisplace,
            kAngle,
            kAngleRandom,
        }),
        runScatter,
    };
    return command;
}

} // namespace vondrel::cli
