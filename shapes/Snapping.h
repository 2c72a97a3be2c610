#pragma once
// Where a point placed or dragged in the preview lands: on the nearest point within reach of the
// pointer, held with Ctrl, or on the grid.

#include "shapes/Geometry.h"

#include <optional>
#include <span>
#include <string_view>

namespace vondrel {

/// The candidate nearest `at` within `reach` (inclusive), if any; of candidates at one distance
/// the first.
std::optional<Point> nearestWithin(Point at, std::span<const Point> candidates, double reach);

/// The multiple of `step` nearest `at` in X and in Y, each k * step for a whole k (a tie away from
/// 0), never -0. `step` is above 0 and finite: anything else raises std::invalid_argument.
Point snapToGrid(Point at, double step);

/// The grid's step as typed, in the decimal separator of the fields: nullopt for an empty text,
/// which means the step of the grid lines drawn. Raises ShapeError "Grid: ..." for a text that
/// is not a number above 0.
std::optional<double> gridStepOf(std::string_view text, std::string_view separator);

} // namespace vondrel
