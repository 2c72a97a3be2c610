#pragma once
// How X, Y and Angle are written in a placement line.
//
// 1. The value is rounded to 18 significant digits (a tie to even) on its exact binary value.
// 2. That is rounded to two decimals, or to fewer where the integer part already has 9 or 10
//    digits, so that at most 10 significant digits remain; a half rounds away from zero.
// 3. Up to 10 integer digits: fixed form, "-" for a negative result, the integer digits ("0" when
//    there are none), the decimal separator and exactly two decimals. No "-0.00".
// 4. More than 10 integer digits (magnitude 10^10 - 0.5 or more): exponent form, "-", the first
//    digit, the separator and up to 9 further digits without trailing zeros (none at all when they
//    are zeros), "E" and the power of ten without sign or leading zeros: 1E10, -1.23456789E10.
//
// The value must be finite; infinities and NaN, which no command produces, are written "INF",
// "-INF" and "NAN" so that nothing can read past a buffer.

#include <string>
#include <string_view>

namespace vondrel {

/// The longest text writeCoordinate can produce, for a separator of at most 4 bytes.
inline constexpr std::size_t kMaxCoordinateLength = 32;
inline constexpr std::size_t kMaxSeparatorLength = 4;

/// Writes the coordinate text at out and returns the end. The separator is cut to 4 bytes.
char* writeCoordinate(char* out, double value, std::string_view decimalSeparator);

std::string formatCoordinate(double value, std::string_view decimalSeparator);

/// A computed angle in degrees brought into [0, 360) as it will be written: reduced by whole
/// turns, and 0 where the two decimals would round it up to a whole turn (359.999 is written
/// "0.00", never "360.00").
double angleInTurn(long double degrees);

namespace detail {
/// The slow route that decides every value through its exact 18-digit decimal form; the fast
/// route of writeCoordinate must agree with it on every value.
char* writeCoordinateExact(char* out, double value, std::string_view decimalSeparator);
} // namespace detail

} // namespace vondrel
