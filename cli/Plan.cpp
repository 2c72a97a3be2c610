// vondrel plan: a plan file's shapes placed in order, their options read into a PlanRequest.
#include "cli/Commands.h"
#include "cli/PlanCommand.h"

namespace vondrel::cli {
namespace {

// Turns the command line's options into a PlanRequest and hands it to writePlan, which does the
// reading, placing and writing. Nothing is opened here, so a refused argument costs no file
// access.
void runPlan(const OptionReader& options)
{
    const std::vector<std::string> files = options.positionalArguments();
    // Exactly one argument is accepted. With "a b c" the message quotes b, the first one too many.
    // The front() calls below need an element, so they rely on refuse not returning.
    if (files.size() != 1)
        options.refuse(files.empty() ? "Missing the plan FILE."
                                     : "Unexpected argument '" + files[1] + "'.");
    // Messages name the file as text; the system gets its bytes.
    PlanRequest request;
    request.name = files.front();
    request.path = options.positionalBytes().front();
    // Without --seed-offset nothing is added to the shapes' seeds.
    request.seedOffset = options.seedOffset().value_or(0);
    request.listShapes = options.isSet("list-shapes");
    request.decimalSeparator = options.decimalSeparator();
    request.lineFeedOnly = options.lineFeedOnly();
    request.outputPath = options.outputPath();
    request.outputName = options.outputName();
    // An empty warn would make writePlan return before its notes and left-out counts.
    request.warn = warn;
    writePlan(request);
}

} // namespace

const Command& planCommand()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const Command command{
        "plan",
        "vondrel plan FILE [OPTION]...",
        "place every shape of a plan file, in order",
        "Writes placement lines for every shape of the plan FILE, in order, each ended by CR "
        "LF.\nEach shape keeps clear of the plan's scene files, of its keep-out areas and paths, "
        "and of every object placed before it: no two objects closer than the sum of their "
        "footprints.\nThe same plan gives the same lines; --seed-offset gives another set.",
        {
            {{"seed-offset"}, "N", "add N (0 to 4294967295) to every shape's seed"},
            {{"list-shapes"},
             {},
             "print one line per shape (label, kind, objects, left out) "
             "instead of the lines"},
            {{"separator"}, "C", "decimal separator of X, Y and Angle (default: the locale's)"},
            {{"lf"}, {}, "end lines with LF instead of CR LF"},
            {{"output"}, "FILE", "write to FILE instead of standard output"},
            kHelp,
            kVersion,
        },
        runPlan,
    };
    return command;
}

} // namespace vondrel::cli
