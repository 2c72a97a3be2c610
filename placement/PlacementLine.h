#pragma once
// The placement line, one per object, laid out as core/PlacementLayout.h defines:
//   "obj 3 " X " " Y " 0.01 " Angle " 0.0 0.0 0.0 " Name
// X, Y and Angle as writeCoordinate writes them, with the given decimal separator; the fixed
// pieces always hold full stops. An empty name leaves the line ending in a blank; a name is
// written as it is, blanks included. In the result list, and so from the generator, every line
// is followed by a carriage return and a line feed; an output may ask for a line feed alone.

#include "placement/Lines.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace vondrel {

/// Builds the lines of one row, where the separator stays the same from line to line, and the
/// angle too unless each line gives its own.
class PlacementLineWriter {
public:
    PlacementLineWriter(double angle, std::string_view decimalSeparator,
                        LineEnd lineEnd = LineEnd::crLf);

    /// The angle of the lines from now on.
    void setAngle(double angle);

    /// The line for one object followed by its line end; the view stays valid until the next call.
    std::string_view line(double x, double y, std::string_view name);
    /// The same with an angle of its own instead of the writer's.
    std::string_view line(double x, double y, double angle, std::string_view name);

    /// The most bytes write puts down for a name of this length.
    static constexpr std::size_t room(std::size_t nameLength)
    {
        return kRoomBesideName + nameLength;
    }
    /// Writes the line for one object with its line end at out, which has room(name.size())
    /// bytes, and returns its end: line without the copy, for callers that gather many lines.
    char* write(char* out, double x, double y, std::string_view name) const;

private:
    /// "obj 3 ", X, " ", Y, the padded text after Y and the line end at their longest.
    static constexpr std::size_t kRoomBesideName = 6 + 32 + 1 + 32 + 64 + 2;

    std::string m_separator;
    std::string m_afterY; ///< " 0.01 " Angle " 0.0 0.0 0.0 ", then padding
    std::size_t m_afterYLength = 0;
    std::size_t m_carriageReturn; ///< 1 to end the lines in CR LF, 0 for a line feed alone
    std::string m_buffer;
};

/// One line, without a line end.
std::string placementLine(double x, double y, double angle, std::string_view name,
                          std::string_view decimalSeparator);

} // namespace vondrel
