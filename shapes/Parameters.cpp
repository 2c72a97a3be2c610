// A stand-in for the settings' table while it is written elsewhere, so that the plan file links:
// the keys and kinds only, as cli/Shapes.cpp and shapes/ShapeTexts.h have them.
#include "shapes/Parameters.h"

#include <algorithm>

namespace vondrel {
namespace {

constexpr Parameter kParameters[] = {
    {"interval", "Interval", "TEXT", "", "", ParameterKind::real, ParameterGroup::path},
    {"fit", "Fit", "", "", "", ParameterKind::flag, ParameterGroup::path},
    {"number", "Number", "TEXT", "", "", ParameterKind::integer, ParameterGroup::path},
    {"offset", "Offset", "TEXT", "", "0", ParameterKind::real, ParameterGroup::path},
    {"angle-along", "Along the path", "", "", "", ParameterKind::flag, ParameterGroup::path},
    {"min-distance", "Minimum distance", "TEXT", "", "", ParameterKind::real, ParameterGroup::area},
    {"count", "Count", "TEXT", "", "", ParameterKind::integer, ParameterGroup::area},
    {"displace", "Width", "TEXT", "", "", ParameterKind::real, ParameterGroup::objects},
    {"angle", "Angle", "TEXT", "", "0", ParameterKind::real, ParameterGroup::objects},
    {"angle-random", "Random angle", "MIN:MAX", "", "", ParameterKind::range,
     ParameterGroup::objects},
};

} // namespace

std::span<const Parameter> shapeParameters()
{
    return kParameters;
}

const Parameter* findParameter(std::string_view key)
{
    const auto found = std::find_if(std::begin(kParameters), std::end(kParameters),
                                    [key](const Parameter& each) { return each.key == key; });
    return found == std::end(kParameters) ? nullptr : found;
}

} // namespace vondrel
