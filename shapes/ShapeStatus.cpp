/*
 * Turns the drawn shape into short texts for display: a hint chosen by tool and state, a measure
 * worked out from the rings, and a note for an empty list of names. Nothing is kept between calls,
 * so each text reflects just the arguments passed.
 */
#include "shapes/ShapeStatus.h"

#include "placement/CoordinateFormat.h"
#include "shapes/Geometry.h"
#include "shapes/Placements.h"

namespace vondrel {

std::string drawingHint(const ShapeState& state, Tool tool)
{
    const bool area = state.kind == ShapeKind::area;
    if (tool == Tool::select) {
        if (state.kind == ShapeKind::none)
            return "Choose Path or Area to draw";
        return "Drag a point to move it; click between two points to insert one";
    }
    // The outline counts as finished when nothing is being drawn or when the ring being drawn is a
    // later one, which more than one ring shows.
    if (tool == Tool::hole && !(area && (!state.drawing || state.rings.size() > 1)))
        return "Draw the area's outline first";
    return "Click to add points; double-click or Enter to finish";
}

std::string shapeMeasure(const ShapeState& state, bool pathClosed, std::string_view separator)
{
    if (state.rings.empty())
        return {};
    const Ring& first = state.rings.front();
    if (state.kind == ShapeKind::path && first.size() >= 2)
        return "Length " + formatCoordinate(Path(first, pathClosed).length(), separator);
    if (state.kind != ShapeKind::area || first.size() < 3)
        return {};
    double size = ringSize(first);
    bool holes = false;
    for (std::size_t ring = 1; ring < state.rings.size(); ++ring) {
        if (state.rings[ring].size() >= 3) {
            // An outline of size 2500 with a hole of size 100 gives 2400; a hole of 2 points takes
            // nothing off and does not bring on the suffix.
            size -= ringSize(state.rings[ring]);
            holes = true;
        }
    }
    return "Size " + formatCoordinate(size, separator) + (holes ? " without the holes" : "");
}

std::string namesNote(std::span<const std::string> names)
{
    return names.empty() ? emptyNamesMessage() : std::string();
}

} // namespace vondrel
