#pragma once
// Decimal text to long double, rounded once from the exact value to the full 64-bit mantissa on
// every system. The C library's strtold does so on glibc and on MinGW-w64 alike, where MinGW-w64's
// std::from_chars for long double passes through a double and rounds twice.

#include <charconv>

namespace vondrel {

/// Reads digits with an exponent ("123e-4") from first to last, where a NUL byte must stand (as at
/// a std::string's end): the digits hold no decimal separator, so the locale plays no part. As
/// std::from_chars: result_out_of_range beyond the long double range (value then unchanged),
/// invalid_argument when no number starts at first.
std::from_chars_result extendedFromChars(const char* first, const char* last, long double& value);

} // namespace vondrel
