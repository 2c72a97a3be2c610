#pragma once
// What the preview's status line says of the shape being drawn: the next thing to do with the
// tool in hand, and how long the path or how large the area is, in the units of the placement
// lines and written as they write X and Y.

#include "shapes/ShapeEditor.h"

#include <span>
#include <string>
#include <string_view>

namespace vondrel {

/// The next step with `tool` on the shape as it stands.
std::string drawingHint(const ShapeState& state, Tool tool);

/// "Length 141.42" of a path of 2 points or more (back to its first point when `pathClosed`),
/// "Size 2500.00" of an area whose outline has 3 points or more, its holes of 3 points or more
/// taken off; a ring being drawn counts, closed, as the objects it would place do. Empty for
/// anything less.
std::string shapeMeasure(const ShapeState& state, bool pathClosed, std::string_view separator);

/// Why every line would end in an empty name, or empty when there are names to draw from.
std::string namesNote(std::span<const std::string> names);

} // namespace vondrel
