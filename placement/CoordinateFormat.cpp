#include "CoordinateFormat.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace vondrel {
namespace {

char* writeText(char* out, std::string_view text)
{
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

char* writeNonFinite(char* out, double value)
{
    if (std::isnan(value))
        return writeText(out, "NAN");
    return writeText(out, std::signbit(value) ? "-INF" : "INF");
}

/// Fixed form from the magnitude counted in hundredths.
char* writeFixed(char* out, bool negative, std::uint64_t hundredths, std::string_view separator)
{
    if (negative && hundredths != 0)
        *out++ = '-';
    out = std::to_chars(out, out + 20, hundredths / 100).ptr;
    out = writeText(out, separator);
    const auto cents = static_cast<unsigned>(hundredths % 100);
    *out++ = static_cast<char>('0' + cents / 10);
    *out++ = static_cast<char>('0' + cents % 10);
    return out;
}

constexpr int kSignificantDigits = 18;

} // namespace

namespace detail {

char* writeCoordinateExact(char* out, double value, std::string_view decimalSeparator)
{
    if (!std::isfinite(value))
        return writeNonFinite(out, value);
    const std::string_view separator = decimalSeparator.substr(0, kMaxSeparatorLength);
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    if (magnitude == 0.0)
        return writeFixed(out, false, 0, separator);

    // Step 1: "d.ddddddddddddddddde+XX", the exact value rounded to 18 digits, ties to even.
    char scientific[40];
    const auto written = std::to_chars(scientific, scientific + sizeof scientific, magnitude,
                                       std::chars_format::scientific, kSignificantDigits - 1);
    char digits[kSignificantDigits];
    digits[0] = scientific[0];
    std::memcpy(digits + 1, scientific + 2, kSignificantDigits - 1);
    int power = 0; // of the first digit
    const char* exponentText = scientific + kSignificantDigits + 2;
    if (*exponentText == '+')
        ++exponentText;
    std::from_chars(exponentText, written.ptr, power);

    // Step 2: keep the digits down to hundredths, but never more than 10 of them.
    const int keep = std::min(power + 3, 10);
    const int lastPower = power - keep + 1; // place of the last kept digit
    char kept[kSignificantDigits + 1];
    int keptLength = std::max(keep, 0);
    std::memcpy(kept, digits, static_cast<std::size_t>(keptLength));
    const bool roundUp = keep >= 0 && digits[keep] >= '5';
    if (roundUp) {
        int i = keptLength - 1;
        while (i >= 0 && kept[i] == '9')
            kept[i--] = '0';
        if (i >= 0) {
            ++kept[i];
        } else {
            std::memmove(kept + 1, kept, static_cast<std::size_t>(keptLength));
            kept[0] = '1';
            ++keptLength;
            ++power;
        }
    }
    if (keptLength == 0)
        return writeFixed(out, false, 0, separator);

    if (power >= 10) { // Step 4
        while (keptLength > 1 && kept[keptLength - 1] == '0')
            --keptLength;
        if (negative)
            *out++ = '-';
        *out++ = kept[0];
        if (keptLength > 1) {
            out = writeText(out, separator);
            out = writeText(out, std::string_view(kept + 1, static_cast<std::size_t>(keptLength - 1)));
        }
        *out++ = 'E';
        return std::to_chars(out, out + 8, power).ptr;
    }

    // Step 3: at most 12 digits counted in hundredths, well inside 64 bits.
    std::uint64_t hundredths = 0;
    for (int i = 0; i < keptLength; ++i)
        hundredths = hundredths * 10 + static_cast<std::uint64_t>(kept[i] - '0');
    for (int p = -2; p < lastPower; ++p)
        hundredths *= 10;
    return writeFixed(out, negative, hundredths, separator);
}

} // namespace detail

char* writeCoordinate(char* out, double value, std::string_view decimalSeparator)
{
    const double magnitude = std::fabs(value);
    // Below 99999999 the integer part keeps at most 8 digits after the 18-digit rounding, so the
    // result always has two decimals. The magnitude times 100 needs at most 53 + 7 bits: exact in
    // long double's 64-bit mantissa. The 18-digit rounding moves the value by at most
    // 0.5e-10, that is 0.5e-8 hundredths, so only a fraction that close to a half can round either
    // way; those take the exact route.
    if (magnitude < 99999999.0) {
        const long double hundredthsExact = static_cast<long double>(magnitude) * 100.0L;
        auto hundredths = static_cast<std::uint64_t>(hundredthsExact);
        const long double fraction = hundredthsExact - static_cast<long double>(hundredths);
        const long double fromHalf = fraction - 0.5L;
        // An exact half has at most 11 significant digits, which the 18-digit step leaves alone.
        if (fromHalf > 1e-8L || fromHalf < -1e-8L || fromHalf == 0.0L) {
            if (fromHalf >= 0.0L)
                ++hundredths;
            return writeFixed(out, std::signbit(value), hundredths,
                              decimalSeparator.substr(0, kMaxSeparatorLength));
        }
    }
    return detail::writeCoordinateExact(out, value, decimalSeparator);
}

std::string formatCoordinate(double value, std::string_view decimalSeparator)
{
    char buffer[kMaxCoordinateLength];
    char* end = writeCoordinate(buffer, value, decimalSeparator);
    return std::string(buffer, end);
}

} // namespace vondrel
