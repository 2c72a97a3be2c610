/*
 * Holds the table of shape settings and the questions asked of it. The rows are compile-time
 * constants, so the span and the pointers handed out stay valid for the whole run and callers
 * never free them. Lookup goes by key, while whether a path or an area takes a setting follows
 * from the row's group, with one key as the exception.
 */
#include "shapes/Parameters.h"

#include <algorithm>
#include <array>

namespace vondrel {
namespace {

using enum ParameterKind;
using enum ParameterGroup;

// The help leaves out the default: the command line adds it from the default itself.
constexpr std::array kParameters{
    Parameter{"interval", "Interval", "TEXT", "an object every TEXT along the path", "", real, path,
              "10"},
    Parameter{"fit", "Fit to the end", "",
              "change the interval so that an object stands exactly on the end", "", flag, path},
    Parameter{"number", "Number", "TEXT",
              "TEXT objects, the first at the offset and the last on the end", "", integer, path,
              "10"},
    Parameter{"offset", "Offset", "TEXT", "the first object's distance from the start", "0", real,
              path},
    Parameter{"closed", "Closed", "", "go on from the last point back to the first", "", flag,
              path},
    Parameter{"min-distance", "Minimum distance", "TEXT", "the least distance between two objects",
              "", real, area, "10"},
    Parameter{"count", "Count", "TEXT", "TEXT objects spread over the whole area", "", integer,
              area},
    Parameter{"displace", "Displacement", "TEXT", "move X and Y each at random by up to TEXT / 2",
              "", integer, objects},
    Parameter{"angle", "Angle", "TEXT", "the angle in degrees", "0", real, objects},
    Parameter{"angle-along", "Along the path", "", "add the path's heading to the angle", "", flag,
              objects},
    Parameter{"angle-random", "Random angle", "MIN:MAX", "add a random angle in [MIN, MAX)", "",
              range, objects, "0:360"},
};

/// The one setting of the objects that only a path has: the heading it turns them by.
constexpr std::string_view kAlongPath = "angle-along";

} // namespace

std::span<const Parameter> shapeParameters()
{
    return kParameters;
}

const Parameter* findParameter(std::string_view key)
{
    // A linear search that compares the whole key, case included, so "offset" is found but
    // "Offset" or "--offset" gives nullptr.
    const auto found =
        std::find_if(kParameters.begin(), kParameters.end(),
                     [key](const Parameter& parameter) { return parameter.key == key; });
    return found == kParameters.end() ? nullptr : &*found;
}

bool pathTakes(const Parameter& parameter)
{
    // The objects group is shared: "angle-random" passes here and in areaTakes, while
    // "min-distance" passes only there.
    return parameter.group == ParameterGroup::path || parameter.group == ParameterGroup::objects;
}

bool areaTakes(const Parameter& parameter)
{
    // The exception is matched by key, not by a field of the row, so renaming the "angle-along"
    // row means changing kAlongPath too; otherwise areas would start to take it.
    return parameter.group == ParameterGroup::area ||
           (parameter.group == ParameterGroup::objects && parameter.key != kAlongPath);
}

} // namespace vondrel
