/*
 * Tells keep-out shapes from placing ones and names shapes for messages, counting from 1.
 */
#include "plan/Plan.h"

namespace vondrel {

bool keepsOut(PlanShapeKind kind)
{
    return kind == PlanShapeKind::keepOutArea || kind == PlanShapeKind::keepOutPath;
}

std::string shapeName(const Plan& plan, std::size_t index)
{
    std::string name = "Shape " + std::to_string(index + 1);
    // An index past the end still gets its number.
    if (index < plan.shapes.size() && !plan.shapes[index].label.empty())
        name += " (" + plan.shapes[index].label + ")";
    return name;
}

} // namespace vondrel
