#include "shapes/Snapping.h"

#include "core/Conversions.h"
#include "core/Errors.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace vondrel {

std::optional<Point> nearestWithin(Point at, std::span<const Point> candidates, double reach)
{
    std::optional<Point> nearest;
    // Squared distances: the comparison needs no root, and reach is compared the same way.
    double best = reach * reach;
    for (const Point& candidate : candidates) {
        const double dx = candidate.x - at.x;
        const double dy = candidate.y - at.y;
        const double squared = dx * dx + dy * dy;
        if (squared < best || (!nearest && squared == best)) {
            best = squared;
            nearest = candidate;
        }
    }
    return nearest;
}

Point snapToGrid(Point at, double step)
{
    if (!(step > 0) || !std::isfinite(step))
        throw std::invalid_argument("A grid step must be above 0");
    // + 0.0 turns a -0 (a point just left of 0) into 0, which the lines write as "0.00".
    const auto snap = [step](double value) { return std::round(value / step) * step + 0.0; };
    return {snap(at.x), snap(at.y)};
}

std::optional<double> gridStepOf(std::string_view text, std::string_view separator)
{
    if (text.empty())
        return std::nullopt;
    double step = 0;
    try {
        step = convertReal(text, separator);
    } catch (const CommandError& error) {
        throw ShapeError(std::string("Grid: ") + error.what());
    }
    if (!(step > 0) || !std::isfinite(step))
        throw ShapeError("Grid: the step must be above 0");
    return step;
}

} // namespace vondrel
