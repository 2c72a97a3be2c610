/*
 * Reads a plan, places all its shapes into memory, and only then opens the output to write either
 * the placement lines or one summary line per shape. The outcomes run parallel to the plan's
 * shapes, and the shared index ties each summary and warning to its shape. Warnings come last,
 * once the output is closed.
 */
#include "cli/PlanCommand.h"

#include "cli/Subject.h"
#include "core/FileSystem.h"
#include "plan/PlanFile.h"
#include "plan/PlanRun.h"

namespace vondrel {
std::string shapeListLine(const std::string& label, std::size_t number, std::string_view kind,
                          std::uint64_t placed, std::uint64_t leftOut)
{
    // An empty label with number 2, kind "path", 40 placed and 3 left out gives "Shape 2", "path",
    // "40" and "3" with tabs between. The line end is left to the caller.
    return (label.empty() ? "Shape " + std::to_string(number) : label) + "\t" + std::string(kind) +
           "\t" + std::to_string(placed) + "\t" + std::to_string(leftOut);
}

void writePlan(const PlanRequest& request)
{
    // The plan file's errors name it themselves.
    const Plan plan = readPlan(request.path, request.name);
    PlanContext context;
    context.folder = folderOfPath(request.path);
    context.seedOffset = request.seedOffset;
    context.decimalSeparator = request.decimalSeparator;
    context.namesOfList = [&](const std::string& path, const std::string& name) {
        return namesFor({{}, path, name}, request.warn);
    };
    // Every line is made before the output is opened, so that a plan that fails leaves it alone.
    std::string lines;
    // An error that already names its subject keeps it; other command errors get the plan's name.
    const std::vector<ShapeOutcome> outcomes = cli::about(request.name, [&] {
        return runPlan(plan, context, [&lines](std::string_view line) { lines += line; });
    });

    LineOutput output(request.outputPath, request.outputName, request.lineFeedOnly);
    if (request.listShapes) {
        for (std::size_t k = 0; k < plan.shapes.size(); ++k) {
            const PlanShape& shape = plan.shapes[k];
            output.add(shapeListLine(shape.label, k + 1, kindName(shape.kind), outcomes[k].placed,
                                     outcomes[k].leftOut) +
                       "\r\n");
        }
    } else {
        // Cuts the buffer after each line feed: "a\r\nb\r\n" goes out as "a\r\n", then "b\r\n".
        // The last line must end in a line feed too, since npos + 1 is 0 and the loop would stop
        // advancing.
        std::string_view rest = lines;
        while (!rest.empty()) {
            const std::size_t end = rest.find('\n') + 1;
            output.add(rest.substr(0, end));
            rest.remove_prefix(end);
        }
    }
    output.close();
    if (!request.warn)
        return;
    for (std::size_t k = 0; k < plan.shapes.size(); ++k) {
        const ShapeOutcome& shape = outcomes[k];
        if (!shape.note.empty())
            request.warn(shapeName(plan, k), shape.note);
        // --list-shapes already shows this count in its last column. Otherwise 3 left out and 17
        // placed are told as 3 of 20.
        if (shape.leftOut > 0 && !request.listShapes)
            request.warn(shapeName(plan, k),
                         leftOutMessage(shape.leftOut, shape.leftOut + shape.placed));
    }
}

} // namespace vondrel
