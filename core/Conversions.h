#pragma once
// Field text to number, by the tool's own rules (never the C library's, which accept words,
// hexadecimal floats and locale-dependent forms).
//
// Real: any number of spaces, an optional "+" or "-" directly before the number, digits with at
// most one decimal separator (exactly the one given: with "," a full stop is no separator, and the
// other way round), an optional exponent ("E" or "e", an optional sign, digits), any number of
// spaces. A mantissa of the separator alone reads as 0, an exponent without digits as 0 ("1e" is
// 1). The number is taken at extended precision and then stored as a double: beyond the double
// range it raises FloatingPointError "Floating point overflow"; too small becomes 0. Any other text
// raises ConversionError "'<text>' is not a valid floating point value".
//
// Integer: any number of leading spaces, then either an optional "+" or "-" directly followed by
// decimal digits within -2147483648 ... 2147483647, or, without a sign, a hexadecimal number of
// 1 to 8 significant digits behind "$", "x", "X", "0x" or "0X", taken as a 32-bit pattern
// ("$FFFFFFFF" is -1). Nothing may follow the digits, not even a space; values out of range fail.
// Any other text, the empty one included, raises ConversionError "'<text>' is not a valid integer
// value".
//
// In both messages <text> is the text exactly as given, up to the bound of quotedText.

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace vondrel {

enum class RealStatus { ok, invalid, overflow };

struct RealResult {
    double value = 0.0;
    RealStatus status = RealStatus::invalid;
};

/// The real conversion without exceptions; value is meaningful only when status is ok.
RealResult parseReal(std::string_view text, std::string_view decimalSeparator);

/// The integer conversion without exceptions; empty when the text is not an integer.
std::optional<std::int32_t> parseInteger(std::string_view text) noexcept;

/// The common case of the integer conversion in one pass: 1 to 9 digits, with an optional "-".
/// Empty for any other text, which the full syntax of parseInteger may still accept.
inline std::optional<std::int32_t> parsePlainDecimal(std::string_view text) noexcept
{
    const std::size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
    if (text.size() <= first || text.size() - first > 9)
        return std::nullopt;
    std::int32_t value = 0;
    for (std::size_t i = first; i < text.size(); ++i) {
        const auto digit = static_cast<unsigned>(text[i] - '0');
        if (digit > 9)
            return std::nullopt;
        value = value * 10 + static_cast<std::int32_t>(digit);
    }
    return first ? -value : value;
}

double convertReal(std::string_view text, std::string_view decimalSeparator);
std::int32_t convertInteger(std::string_view text);

// The exact results rest on steps in the x87 extended format. MSVC's long double is a double, and
// so is ARM64's: there the results would silently differ, so such a build stops here.
static_assert(std::numeric_limits<long double>::digits >= 64,
              "Vondrel needs a long double of at least 64 mantissa bits (the x87 extended format); "
              "on Windows build with MinGW-w64, or with clang using the GNU ABI "
              "(x86_64-w64-windows-gnu), not with MSVC");

/// The first value that rounds to infinity when a long double is stored as a double:
/// DBL_MAX plus half of its last place (a tie rounds to the even neighbour, which is infinity).
inline constexpr long double kDoubleOverflow = 0x1.fffffffffffff8p1023L;

[[noreturn]] void throwOverflow();

/// Stores an extended-precision result as a double, raising "Floating point overflow" where it
/// lies beyond the double range. Results too small for a double become 0 (or a subnormal).
inline double storeDouble(long double value)
{
    // IEEE narrowing rounds a finite value beyond the range to infinity, which is cheaper to
    // test after the store than the extended value before it.
    static_assert(std::numeric_limits<double>::is_iec559);
    const auto stored = static_cast<double>(value);
    if (stored - stored != 0.0) // infinite (or NaN, which finite operands never give)
        throwOverflow();
    return stored;
}

} // namespace vondrel
