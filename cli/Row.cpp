// vondrel row: the window's row fields as options, written by writeRow.
#include "cli/Commands.h"
#include "cli/RowCommand.h"

namespace vondrel::cli {
namespace {

std::string quoted(const std::string& text)
{
    return '"' + text + '"';
}

std::vector<OptionSpec> rowOptions()
{
    // The help takes its defaults from a default RowFields, the same state runRow starts from, so
    // a default changed there changes both.
    const RowFields defaults;
    std::vector<OptionSpec> options{
        {{"from"}, "TEXT", "Dist From (default " + quoted(defaults.distFrom) + ")"},
        {{"to"}, "TEXT", "Dist To (default " + quoted(defaults.distTo) + ")"},
        {{"side-from"}, "TEXT", "Side From (default " + quoted(defaults.sideFrom) + ")"},
        {{"side-to"}, "TEXT", "Side To (default " + quoted(defaults.sideTo) + ")"},
        {{"interval"},
         "TEXT",
         "\"Fix interval\" spacing (default " + quoted(defaults.interval) + ")"},
        {{"number"}, "TEXT", "\"Fix number\" spacing instead of --interval"},
        {{"displace"}, "TEXT", "Displace, with this Width"},
        {{"angle"}, "TEXT", "Angle (default " + quoted(defaults.angle) + ")"},
    };
    // The shared options go after the row's own, names first, then output.
    for (std::vector<OptionSpec> shared : {namesOptions(), outputOptions()})
        options.insert(options.end(), shared.begin(), shared.end());
    return options;
}

void runRow(const OptionReader& options)
{
    // Conflicts are refused before a field is read. --interval excludes --number, and --name
    // excludes --list.
    options.refusePositional();
    options.refuseBoth("interval", "number");
    options.refuseBoth("name", "list");

    RowRequest request;
    RowFields& fields = request.fields;
    options.readText("from", fields.distFrom);
    options.readText("to", fields.distTo);
    options.readText("side-from", fields.sideFrom);
    options.readText("side-to", fields.sideTo);
    options.readText("interval", fields.interval);
    options.readText("angle", fields.angle);
    // The presence of --number selects the spacing. fields.interval still holds its default text
    // then, so the spacing member, not an empty text, tells which of the two counts.
    if (options.isSet("number")) {
        fields.spacing = Spacing::fixNumber;
        options.readText("number", fields.number);
    }
    // One option fills two fields: --displace 5 switches the displacement on and sets the width's
    // text to "5".
    if (options.isSet("displace")) {
        fields.displace = true;
        options.readText("displace", fields.width);
    }
    // The fields are still plain texts here. They are converted inside writeRow, which can name
    // the option of a text that fails.
    request.lines = options.linesRequest();
    writeRow(request);
}

} // namespace

const Command& rowCommand()
{
    // rowOptions runs once, on the first call, and the finished command is shared by later calls.
    static const Command command{
        "row",
        "vondrel row [OPTION]...",
        "write one row's placement lines",
        "Writes one row's placement lines, as \"Make\" in the window appends them, each ended by "
        "CR LF.\nEvery TEXT is converted as the window converts its field.",
        rowOptions(),
        runRow,
    };
    return command;
}

} // namespace vondrel::cli
