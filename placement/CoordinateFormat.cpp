#include "placement/CoordinateFormat.h"

#include "core/Conversions.h"

#include <array>
#include <bit>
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

constexpr char kDigitPairs[] = "0001020304050607080910111213141516171819"
                               "2021222324252627282930313233343536373839"
                               "4041424344454647484950515253545556575859"
                               "6061626364656667686970717273747576777879"
                               "8081828384858687888990919293949596979899";

char* writeSeparator(char* out, std::string_view separator)
{
    if (separator.size() == 1) {
        *out = separator[0];
        return out + 1;
    }
    return writeText(out, separator);
}

void writePair(char* out, std::uint32_t twoDigits)
{
    std::memcpy(out, kDigitPairs + 2 * twoDigits, 2);
}

/// Four digits with leading zeros.
void writeFour(char* out, std::uint32_t fourDigits)
{
    const std::uint32_t high = fourDigits / 100;
    writePair(out, high);
    writePair(out + 2, fourDigits - high * 100);
}

/// A value below 10000 without leading zeros.
[[gnu::always_inline]] inline char* writeBelow1e4(char* out, std::uint32_t value)
{
    if (value < 100) {
        if (value < 10) {
            *out = static_cast<char>('0' + value);
            return out + 1;
        }
        writePair(out, value);
        return out + 2;
    }
    const std::uint32_t high = value / 100;
    const std::uint32_t low = value - high * 100;
    if (high < 10) {
        *out = static_cast<char>('0' + high);
        writePair(out + 1, low);
        return out + 3;
    }
    writePair(out, high);
    writePair(out + 2, low);
    return out + 4;
}

/// A value below 100000000 without leading zeros. Each length has its own branch, so that the
/// digits come from at most three divisions in two rounds instead of one round per pair; the
/// lengths along a row change slowly, so the branches are well predicted.
[[gnu::always_inline]] inline char* writeBelow1e8(char* out, std::uint32_t value)
{
    if (value < 10000)
        return writeBelow1e4(out, value);
    const std::uint32_t high = value / 10000;
    out = writeBelow1e4(out, high);
    writeFour(out, value - high * 10000);
    return out + 4;
}

/// The integer part of a fixed-form value: below 10^10.
char* writeWhole(char* out, std::uint64_t whole)
{
    if (whole < 100'000'000)
        return writeBelow1e8(out, static_cast<std::uint32_t>(whole));
    const std::uint64_t top = whole / 100'000'000;
    const auto rest = static_cast<std::uint32_t>(whole - top * 100'000'000);
    out = writeBelow1e8(out, static_cast<std::uint32_t>(top));
    writeFour(out, rest / 10000);
    writeFour(out + 4, rest % 10000);
    return out + 8;
}

/// Fixed form from the magnitude counted in hundredths. This runs twice for every line, so it
/// writes the digits itself, two at a time, instead of going through a general converter.
[[gnu::always_inline]] inline char* writeFixed(char* out, bool negative, std::uint64_t hundredths,
                                               std::string_view separator)
{
    if (negative && hundredths != 0)
        *out++ = '-';
    const std::uint64_t whole = hundredths / 100;
    const auto cents = static_cast<unsigned>(hundredths - whole * 100);
    out = writeWhole(out, whole);
    out = writeSeparator(out, separator);
    std::memcpy(out, kDigitPairs + 2 * cents, 2);
    return out + 2;
}

constexpr int kSignificantDigits = 18;

/// 1e-8 hundredths in units of 2^-shift, rounded up: kNearHalf[shift] = ceil(2^shift * 1e-8).
constexpr auto kNearHalf = [] {
    std::array<std::uint64_t, 64> table{};
    long double unit = 1e-8L;
    for (std::size_t shift = 0; shift < table.size(); ++shift, unit *= 2)
        table[shift] = static_cast<std::uint64_t>(unit) + 1;
    return table;
}();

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
            out = writeText(out,
                            std::string_view(kept + 1, static_cast<std::size_t>(keptLength - 1)));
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
    // result always has two decimals: it is the magnitude times 100, rounded half away from zero.
    if (magnitude < 99999999.0) {
        // The magnitude is m * 2^-shift exactly; times 100 it is (m * 100) * 2^-shift, and m * 100
        // needs at most 60 bits, so the hundredths and their fraction come out exactly.
        const auto bits = std::bit_cast<std::uint64_t>(magnitude);
        const auto biasedExponent = static_cast<int>(bits >> 52);
        const std::uint64_t fractionBits = bits & ((std::uint64_t{1} << 52) - 1);
        const std::uint64_t mantissa =
            biasedExponent == 0 ? fractionBits : fractionBits | (std::uint64_t{1} << 52);
        const int shift = biasedExponent == 0 ? 1074 : 1075 - biasedExponent;
        const std::string_view separator = decimalSeparator.substr(0, kMaxSeparatorLength);
        // Above 63 the magnitude is below 2^-11, under 0.05 hundredths: nowhere near a half.
        if (shift > 63)
            return writeFixed(out, false, 0, separator);
        const std::uint64_t scaled = mantissa * 100;
        std::uint64_t hundredths = scaled >> shift;
        const std::uint64_t remainder = scaled & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        const std::uint64_t fromHalf = remainder > half ? remainder - half : half - remainder;
        // The 18-digit rounding moves the value by at most 0.5e-10, that is 0.5e-8 hundredths, so
        // only a fraction that close to a half may round either way: those take the exact route.
        // An exact half has at most 11 significant digits, which the 18-digit step leaves alone.
        if (fromHalf > kNearHalf[static_cast<std::size_t>(shift)] || remainder == half) {
            if (remainder >= half)
                ++hundredths;
            return writeFixed(out, std::signbit(value), hundredths, separator);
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

double angleInTurn(long double degrees)
{
    long double turn = std::fmod(degrees, 360.0L);
    if (turn < 0)
        turn += 360;
    const double stored = storeDouble(turn);
    if (stored >= 360.0)
        return 0.0;
    // Only the last hundredth of a turn can round up; the written text decides, whatever the
    // separator, as its digits before it are the same.
    if (stored >= 359.99) {
        char buffer[kMaxCoordinateLength];
        const char* end = writeCoordinate(buffer, stored, ".");
        if (std::string_view(buffer, static_cast<std::size_t>(end - buffer)).starts_with("360"))
            return 0.0;
    }
    return stored;
}

} // namespace vondrel
