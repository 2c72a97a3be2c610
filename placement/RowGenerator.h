#pragma once
// The row behind "Make": objects at even spacing from (Dist From, Side From) to (Dist To, Side To),
// each with an optional random displacement and a name drawn from the objects list.
//
// The fields are converted in this order, the first failure ending the row before any line:
// Dist From, Dist To, Interval (also in "Fix number" mode), the list's Count and Start (converted
// and thrown away), Side From, Side To, Angle, then Width when a displaced row has an object. In
// "Fix number" mode the interval is (To - From) / (Number - 1), Number - 1 taken as a 32-bit
// integer. The side moves by (Side To - Side From) * Interval / (To - From) from one object to the
// next. Every product, quotient and sum is worked at extended precision and stored as a double.
//
// Errors: ConversionError for a field; FloatingPointError "Floating point division by zero",
// "Invalid floating point operation" (0 / 0) or "Floating point overflow"; RowError, before any
// line, for a row that could not end or is too long (see rowLimitMessage below). From above To
// makes no line and no error. Lines are handed to the sink as they are made, so those made
// before an error (an overflow in the loop) have already been delivered.
//
// The block forms (placeRowBlocks, generateRowBlocks) make the same bytes and raise the same
// errors, in the same order, and leave the generator at the same seed; they hand the lines over a
// block at a time, worked on two threads (see LineBlocks.h), and those made before an error are
// handed over before it leaves.

#include "core/Errors.h"
#include "placement/LineBlocks.h"
#include "placement/Lines.h"
#include "placement/PlacementRandom.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace vondrel {

/// Settings that would make a row that never ends or that no one could use.
class RowError : public CommandError {
public:
    using CommandError::CommandError;
};

enum class Spacing { fixInterval, fixNumber };

/// The texts of the fields "Make" reads; the defaults are the window's.
struct RowFields {
    std::string distFrom = "0";
    std::string distTo = "1000";
    std::string interval = "10";
    std::string number = "50";
    std::string listCount = "0";
    std::string listStart = "0";
    std::string sideFrom = "0";
    std::string sideTo = "10";
    std::string angle = "0";
    std::string width = "2";
    Spacing spacing = Spacing::fixInterval;
    bool displace = false;
};

/// A row whose fields are converted and checked: what the loop needs, nothing it may still refuse
/// but an overflow on the way.
struct RowPlan {
    double from = 0.0;
    double to = 0.0;
    double interval = 0.0;
    double sideFrom = 0.0;
    double sideStep = 0.0;
    double angle = 0.0;
    bool displace = false;
    double width = 0.0; ///< an integer; read only when displace is on
};

/// Converts and checks the fields in their order; raises the first error, before any line.
/// Width comes last, and only when displacing a row that has at least one object, as the loop
/// would meet it before its first line.
RowPlan planRow(const RowFields& fields, std::string_view decimalSeparator);

/// The loop over a plan: hands each line to the sink, drawing per object the name's index (when
/// there are names), then the X and Y displacements (when displacing). Does not reseed.
void placeRow(const RowPlan& plan, std::span<const std::string> names, PlacementRandom& random,
              std::string_view decimalSeparator, const LineSink& sink);

/// "Make": plans the row, reseeds the random source from its clock once the row is known to be
/// sound, and places it.
void generateRow(const RowFields& fields, std::span<const std::string> names,
                 PlacementRandom& random, std::string_view decimalSeparator, const LineSink& sink);

/// placeRow's lines in blocks, each line ended as lineEnd says.
void placeRowBlocks(const RowPlan& plan, std::span<const std::string> names,
                    PlacementRandom& random, std::string_view decimalSeparator, LineEnd lineEnd,
                    const BlockSink& sink, std::size_t objectsPerBlock = kObjectsPerBlock);

/// generateRow's lines in blocks, each line ended as lineEnd says.
void generateRowBlocks(const RowFields& fields, std::span<const std::string> names,
                       PlacementRandom& random, std::string_view decimalSeparator, LineEnd lineEnd,
                       const BlockSink& sink);

} // namespace vondrel
