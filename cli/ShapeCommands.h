#pragma once
// "vondrel path" and "vondrel scatter": the texts of their options converted and handed to the
// placements of shapes/, the lines written as "vondrel row" writes them.
//
// Every value is converted before anything is written: the points (each X then Y, as the row's
// fields, with the row's messages; or the points file), then the settings in the order of
// shapes/Parameters.cpp: the spacing, the offset, Width of the displacement (an integer, as the
// row's), the angle and the random angle's MIN and MAX. Then the names are read (as for the row),
// the output is opened on the first line or at the end, and the lines are written. Errors: those of
// the conversions, of the points file, of shapes/ (ShapeError), of the names and of the output. A
// points path of "-" reads the points file from the standard input.

#include "cli/CommandOutput.h"
#include "shapes/ShapeTexts.h"

#include <optional>
#include <string>
#include <vector>

namespace vondrel {

/// What a shape keeps clear of, and its names' footprints and weights. With any of them the
/// shape is placed as a plan of its own (plan/PlanRun.h): the keep-out shapes, then it.
struct KeepClearOptions {
    std::vector<std::string> avoid;   ///< scene files, as the system takes their paths
    std::vector<std::string> keepOut; ///< points files of keep-out areas and paths
    std::optional<std::string> keepOutWidth;
    std::vector<std::string> footprints; ///< "NAME=R" each
    std::vector<std::string> weights;    ///< "NAME=W" each
    bool any() const
    {
        return !avoid.empty() || !keepOut.empty() || !footprints.empty() || !weights.empty();
    }
};

/// A path's or a scatter's own options: the points, and the settings by the table's keys.
struct ShapeOptions {
    std::vector<std::string> points; ///< "X:Y" each
    std::string pointsPath;          ///< a points file instead
    ShapeTexts settings;
    KeepClearOptions keepClear;
};

void writePath(const ShapeOptions& shape, const LinesRequest& request);
void writeScatter(const ShapeOptions& shape, const LinesRequest& request);

} // namespace vondrel
