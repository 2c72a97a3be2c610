#pragma once
// "vondrel path" and "vondrel scatter": the texts of their options converted and handed to the
// placements of shapes/, the lines written as "vondrel row" writes them.
//
// Every value is converted before anything is written, in the order of shapes/ShapeTexts.h: the
// points (each X then Y, as the row's fields, with the row's messages; or the points file), the
// spacing, the offset, Width of the displacement (an integer, as the row's), the angle and the
// random angle's MIN and MAX. Then the names are read (as for the row), the output is opened on
// the first line or at the end, and the lines are written. Errors: those of the conversions, of
// the points file, of shapes/ (ShapeError), of the names and of the output. A points path of "-"
// reads the points file from the standard input.

#include "shapes/ShapeTexts.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vondrel {

/// What every command that writes placement lines takes besides its own values.
struct LinesRequest {
    std::vector<std::string> names;
    std::string listPath; ///< "-": the standard input
    std::string listName; ///< the list file as messages name it
    std::optional<std::uint32_t> seed;
    std::string decimalSeparator = ".";
    bool lineFeedOnly = false;
    std::string outputPath; ///< empty: the standard output
    std::string outputName; ///< the output file as messages name it
    /// Receives a warning: what it is about, and its text. The lines are still written: a list
    /// file of line feeds without a carriage return, no names at all, a --count that does not fit.
    std::function<void(const std::string& subject, const std::string& text)> warn;
};

void writePath(const PathTexts& texts, const LinesRequest& request);
void writeScatter(const ScatterTexts& texts, const LinesRequest& request);

} // namespace vondrel
