/*
 * Turns field text into doubles and 32-bit integers. For a real, scanReal settles the syntax and
 * cuts the text into sign, digit runs and exponent; realValue then joins the digits into a number
 * without a separator, has it read as a long double and narrows that to a double. For an integer,
 * parseInteger tries the short decimal form first, then hexadecimal, then full-range decimal. The
 * parse functions report failure in their result, and the convert functions turn it into the
 * exceptions that carry the message.
 */
#include "core/Conversions.h"

#include "core/Errors.h"
#include "core/ExtendedText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace vondrel {
namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Only ' ' is skipped, so a tab or a line end makes the text invalid.
std::size_t skipSpaces(std::string_view text, std::size_t i)
{
    while (i < text.size() && text[i] == ' ')
        ++i;
    return i;
}

std::size_t skipDigits(std::string_view text, std::size_t i)
{
    while (i < text.size() && isDigit(text[i]))
        ++i;
    return i;
}

// Exponents far beyond any long double are clamped: the value is then certainly zero or
// certainly an overflow, and the arithmetic below cannot wrap.
constexpr std::int64_t kExponentClamp = 1'000'000'000;

// Gives 0 for no digits, which is why "1e" reads as 1.
std::int64_t readExponent(std::string_view digits, bool negative)
{
    std::int64_t value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        // Tested after each digit, so value stays far inside 64 bits however long the digit run
        // is.
        if (value > kExponentClamp) {
            value = kExponentClamp;
            break;
        }
    }
    return negative ? -value : value;
}

std::optional<std::int32_t> parseHex(std::string_view digits) noexcept
{
    if (digits.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : digits) {
        const int d = hexValue(c);
        if (d < 0)
            return std::nullopt;
        value = value * 16 + static_cast<std::uint64_t>(d);
        // The value is bounded, not the digit count, so leading zeros are free. Testing at each
        // step also keeps the 64-bit value from wrapping.
        if (value > 0xFFFF'FFFFu)
            return std::nullopt;
    }
    // The upper half of the range becomes negative: 80000000 gives -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

/// An optional "+" or "-" at i, taken; true for "-".
bool takeSign(std::string_view text, std::size_t& i)
{
    if (i >= text.size() || (text[i] != '+' && text[i] != '-'))
        return false;
    return text[i++] == '-';
}

/// The pieces of a real number's text, once its syntax is known to be right.
struct RealSyntax {
    bool negative = false;
    std::string_view intDigits;
    std::string_view fracDigits;
    std::int64_t exponent = 0;
};

/// The syntax of the real conversion; empty for any text it does not accept.
std::optional<RealSyntax> scanReal(std::string_view text, std::string_view decimalSeparator)
{
    RealSyntax number;
    std::size_t i = skipSpaces(text, 0);
    number.negative = takeSign(text, i);
    const std::size_t intBegin = i;
    i = skipDigits(text, i);
    number.intDigits = text.substr(intBegin, i - intBegin);

    bool hasSeparator = false;
    if (!decimalSeparator.empty() && text.substr(i).starts_with(decimalSeparator)) {
        hasSeparator = true;
        i += decimalSeparator.size();
        const std::size_t fracBegin = i;
        i = skipDigits(text, i);
        number.fracDigits = text.substr(fracBegin, i - fracBegin);
    }
    // A separator without digits passes here with both runs empty; realValue then finds no nonzero
    // digit and returns 0.
    if (number.intDigits.empty() && !hasSeparator)
        return std::nullopt;

    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        const bool exponentNegative = takeSign(text, i);
        const std::size_t expBegin = i;
        i = skipDigits(text, i);
        number.exponent = readExponent(text.substr(expBegin, i - expBegin), exponentNegative);
    }
    // Only spaces may be left; a second separator or a stray letter stops the scan early and fails
    // here.
    if (skipSpaces(text, i) != text.size())
        return std::nullopt;
    return number;
}

/// The value of a number whose syntax is right, at extended precision and then as a double.
RealResult realValue(const RealSyntax& number)
{
    std::string digits;
    digits.reserve(number.intDigits.size() + number.fracDigits.size());
    digits.append(number.intDigits).append(number.fracDigits);
    // Zero is settled before any power of ten is worked out, so "0e999999999" is 0 rather than an
    // overflow, and "-0" keeps its sign.
    const std::size_t firstNonZero = digits.find_first_not_of('0');
    if (firstNonZero == std::string::npos)
        return {number.negative ? -0.0 : 0.0, RealStatus::ok};

    const auto intLength = static_cast<std::int64_t>(number.intDigits.size());
    const auto fracLength = static_cast<std::int64_t>(number.fracDigits.size());
    // Power of ten of the first significant digit: decides overflow against underflow when the
    // value lies beyond even the long double range.
    const std::int64_t leadingPower =
        intLength - static_cast<std::int64_t>(firstNonZero) - 1 + number.exponent;

    // The fraction's length moves into the exponent. "0.0025e3" has the digits "00025" with the
    // first nonzero at 3, so this builds "25e-1", and leadingPower is 1 - 3 - 1 + 3 = 0, as fits
    // 2.5.
    std::string canonical = digits.substr(firstNonZero);
    canonical += 'e';
    canonical += std::to_string(number.exponent - fracLength);

    long double extended = 0.0L;
    const auto [end, error] =
        extendedFromChars(canonical.data(), canonical.data() + canonical.size(), extended);
    // This one error covers both ends of the range, so the sign of leadingPower decides: "1e9999"
    // is an overflow, "1e-9999" becomes 0.
    if (error == std::errc::result_out_of_range) {
        if (leadingPower > 0)
            return {0.0, RealStatus::overflow};
        extended = 0.0L;
    } else if (error != std::errc() || end != canonical.data() + canonical.size()) {
        return {};
    }
    // Tested before narrowing, since the cast would round such a value to infinity.
    if (std::fabs(extended) >= kDoubleOverflow)
        return {0.0, RealStatus::overflow};
    const double magnitude = static_cast<double>(extended);
    // The sign goes on last, so a negative number too small for a double comes out as -0.0.
    return {number.negative ? -magnitude : magnitude, RealStatus::ok};
}

} // namespace

void throwOverflow()
{
    throw FloatingPointError(messages::kOverflow);
}

RealResult parseReal(std::string_view text, std::string_view decimalSeparator)
{
    const std::optional<RealSyntax> number = scanReal(text, decimalSeparator);
    return number ? realValue(*number) : RealResult{};
}

std::optional<std::int32_t> parseInteger(std::string_view text) noexcept
{
    // Text with spaces, a "+", a prefix or ten and more digits gets nothing here and goes on to
    // the full syntax below.
    if (const auto plain = parsePlainDecimal(text))
        return plain;
    std::size_t i = skipSpaces(text, 0);
    if (i == text.size())
        return std::nullopt;
    const char first = text[i];
    // Prefixes are looked for before a sign is taken, so "-$10" reaches the decimal loop and fails
    // at the "$".
    if (first == '$' || first == 'x' || first == 'X')
        return parseHex(text.substr(i + 1));
    if (first == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X'))
        return parseHex(text.substr(i + 2));

    const bool negative = takeSign(text, i);
    if (i == text.size())
        return std::nullopt;
    std::int64_t magnitude = 0;
    // One more than the largest positive result, so that "-2147483648" gets through the loop; the
    // same digits without "-" are refused by the test after it. Stopping at the limit also keeps
    // magnitude from overflowing on long input.
    constexpr std::int64_t kLimit = std::int64_t{1} << 31;
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i]))
            return std::nullopt;
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > kLimit)
            return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

double convertReal(std::string_view text, std::string_view decimalSeparator)
{
    const RealResult result = parseReal(text, decimalSeparator);
    switch (result.status) {
    case RealStatus::ok:
        return result.value;
    case RealStatus::overflow:
        throw FloatingPointError(messages::kOverflow);
    case RealStatus::invalid:
        break;
    }
    throw ConversionError(quotedText(text) + " is not a valid floating point value");
}

std::int32_t convertInteger(std::string_view text)
{
    if (const auto value = parseInteger(text))
        return *value;
    throw ConversionError(quotedText(text) + " is not a valid integer value");
}

} // namespace vondrel
