#include "cli/PlanCommand.h"

#include "cli/Subject.h"
#include "core/FileSystem.h"
#include "plan/PlanFile.h"
#include "plan/PlanRun.h"

namespace vondrel {
std::string shapeListLine(const std::string& label, std::size_t number, std::string_view kind,
                          std::uint64_t placed, std::uint64_t leftOut)
{
    return (label.empty() ? "Shape " + std::to_string(number) : label) + "\t" +
           std::string(kind) + "\t" + std::to_string(placed) + "\t" + std::to_string(leftOut);
}

std::string leftOutMessage(std::uint64_t leftOut, std::uint64_t of)
{
    return std::to_string(leftOut) + " of " + std::to_string(of) +
           " objects were left out: they would stand too close to what is there.";
}

void writePlan(const PlanRequest& request)
{
    const Plan plan = cli::about(request.name, [&] { return readPlan(request.path, request.name); });
    PlanContext context;
    context.folder = folderOfPath(request.path);
    context.seedOffset = request.seedOffset;
    context.decimalSeparator = request.decimalSeparator;
    context.namesOfList = [&](const std::string& path, const std::string& name) {
        return namesFor({{}, path, name}, request.warn);
    };
    const PlanOutcome outcome =
        cli::about(request.name, [&] { return runPlan(plan, context); });

    LineOutput output(request.outputPath, request.outputName, request.lineFeedOnly);
    if (request.listShapes) {
        for (std::size_t k = 0; k < plan.shapes.size(); ++k) {
            const PlanShape& shape = plan.shapes[k];
            output.add(shapeListLine(shape.label, k + 1, kindName(shape.kind),
                                     outcome.shapes[k].placed, outcome.shapes[k].leftOut) +
                       "\r\n");
        }
    } else {
        std::string_view lines = outcome.lines;
        while (!lines.empty()) {
            const std::size_t end = lines.find('\n') + 1;
            output.add(lines.substr(0, end));
            lines.remove_prefix(end);
        }
    }
    output.close();
    if (!request.warn)
        return;
    for (std::size_t k = 0; k < plan.shapes.size(); ++k) {
        const ShapeOutcome& shape = outcome.shapes[k];
        if (!shape.note.empty())
            request.warn(shapeName(plan, k), shape.note);
        if (shape.leftOut > 0 && !request.listShapes)
            request.warn(shapeName(plan, k),
                         leftOutMessage(shape.leftOut, shape.leftOut + shape.placed));
    }
}

} // namespace vondrel
