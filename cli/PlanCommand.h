#pragma once
// "vondrel plan": every shape of a plan file placed in order, the lines written as the other
// commands write theirs; or, with --list-shapes, one line per shape telling what it placed.
//
// The plan is read whole and every shape placed before the output is opened, so that a plan that
// fails leaves an existing file alone. Errors name the plan file, a scene file or an objects list
// file, or the shape ("village.json: Shape 2 (avenue): Interval must be above 0").

#include "cli/CommandOutput.h"

#include <cstdint>
#include <string>

namespace vondrel {

struct PlanRequest {
    std::string path; ///< the plan file, as the system takes it
    std::string name; ///< the plan file as messages name it
    std::uint32_t seedOffset = 0;
    bool listShapes = false;
    std::string decimalSeparator = ".";
    bool lineFeedOnly = false;
    std::string outputPath; ///< empty: the standard output
    std::string outputName;
    Warn warn;
};

void writePlan(const PlanRequest& request);

/// The line --list-shapes prints for a shape: its label (else "Shape N"), its kind, the objects
/// it placed and the objects it left out, separated by tabs.
std::string shapeListLine(const std::string& label, std::size_t number, std::string_view kind,
                          std::uint64_t placed, std::uint64_t leftOut);

} // namespace vondrel
