#pragma once
// A deliberately slow model of how a coordinate is written, for checking the production formatter.
// It shares no code or technique with it: the double is expanded to its exact decimal value with a
// naive big integer and every rounding is done on decimal digit strings, so the only thing the two
// have in common is the rule itself.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vondrel::testing {

/// The exact decimal value of a finite double: |v| = 0.digits * 10^exponent10, where digits has no
/// leading or trailing zeros ("0" with exponent10 == 0 for zero).
struct ExactDecimal {
    std::string digits;
    int exponent10 = 0;
    bool negative = false;
};

namespace detail {

/// Little-endian limbs in base 10^9, so turning the number into text needs no division.
class BigDecimal {
public:
    explicit BigDecimal(std::uint64_t value)
    {
        do {
            limbs_.push_back(static_cast<std::uint32_t>(value % base));
            value /= base;
        } while (value != 0);
    }

    void multiply(std::uint32_t factor)
    {
        std::uint64_t carry = 0;
        for (auto& limb : limbs_) {
            const std::uint64_t product = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(product % base);
            carry = product / base;
        }
        while (carry != 0) {
            limbs_.push_back(static_cast<std::uint32_t>(carry % base));
            carry /= base;
        }
    }

    [[nodiscard]] std::string toString() const
    {
        std::string text = std::to_string(limbs_.back());
        for (std::size_t i = limbs_.size() - 1; i-- > 0;) {
            const std::string limb = std::to_string(limbs_[i]);
            text += std::string(9 - limb.size(), '0') + limb;
        }
        return text;
    }

private:
    static constexpr std::uint64_t base = 1'000'000'000;
    std::vector<std::uint32_t> limbs_;
};

/// Adds one unit in the last place of a string of decimal digits; returns false when the carry
/// ran off the front, in which case the digits are all zero and a leading 1 is missing.
inline bool incrementDigits(std::string& digits)
{
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return true;
        }
        digits[i] = '0';
    }
    return false;
}

inline void stripTrailingZeros(std::string& digits)
{
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
}

/// Keeps the first `kept` significant digits of 0.digits * 10^exponent10, rounding up when
/// `roundUp` says so for the first dropped digit and whether anything nonzero follows it.
/// The result uses the same convention and may be zero when `kept` <= 0.
template <typename RoundUp>
ExactDecimal roundToDigits(const ExactDecimal& value, int kept, RoundUp roundUp)
{
    if (value.digits == "0" || kept >= static_cast<int>(value.digits.size()))
        return value;
    if (kept < 0)
        return {"0", 0, value.negative};
    ExactDecimal result{"", value.exponent10, value.negative};

    const auto cut = static_cast<std::size_t>(kept);
    const char firstDropped = value.digits[cut];
    const bool restNonzero = value.digits.size() > cut + 1; // no trailing zeros are stored
    const char lastKept = cut == 0 ? '0' : value.digits[cut - 1];
    result.digits = value.digits.substr(0, cut);

    if (roundUp(firstDropped, restNonzero, lastKept)) {
        if (!incrementDigits(result.digits)) {
            result.digits.insert(result.digits.begin(), '1');
            ++result.exponent10;
        }
    }
    if (result.digits.empty())
        return {"0", 0, value.negative};
    stripTrailingZeros(result.digits);
    return result;
}

} // namespace detail

inline ExactDecimal exactDecimal(double v)
{
    const auto bits = std::bit_cast<std::uint64_t>(v);
    const bool negative = (bits >> 63) != 0;
    const auto biasedExponent = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    int exponent2 = -1074; // subnormals share the smallest normal exponent but lack the hidden bit
    if (biasedExponent != 0) {
        mantissa |= std::uint64_t{1} << 52;
        exponent2 = biasedExponent - 1075;
    }
    if (mantissa == 0)
        return {"0", 0, negative};

    // m * 2^e is an integer for e >= 0; for e < 0 it is (m * 5^-e) / 10^-e, an integer shifted
    // right.
    detail::BigDecimal scaled(mantissa);
    for (int i = 0; i < (exponent2 < 0 ? -exponent2 : exponent2); ++i)
        scaled.multiply(exponent2 < 0 ? 5 : 2);

    ExactDecimal result{scaled.toString(), 0, negative};
    const int length = static_cast<int>(result.digits.size());
    result.exponent10 = exponent2 < 0 ? length + exponent2 : length;
    detail::stripTrailingZeros(result.digits);
    return result;
}

inline std::string referenceFormat(double v, std::string_view decimalSeparator)
{
    constexpr int significantLimit = 10;

    const ExactDecimal exact = exactDecimal(v);
    const ExactDecimal eighteen =
        detail::roundToDigits(exact, 18, [](char dropped, bool restNonzero, char lastKept) {
            if (dropped != '5')
                return dropped > '5';
            return restNonzero || (lastKept - '0') % 2 == 1;
        });

    const int integerDigits = eighteen.digits == "0" ? 0 : std::max(eighteen.exponent10, 0);
    const int decimals = std::min(2, significantLimit - integerDigits);
    const ExactDecimal rounded =
        detail::roundToDigits(eighteen, eighteen.exponent10 + decimals,
                              [](char dropped, bool, char) { return dropped >= '5'; });

    const bool isZero = rounded.digits == "0";
    const std::string sign = rounded.negative && !isZero ? "-" : "";
    const int roundedIntegerDigits = isZero ? 0 : std::max(rounded.exponent10, 0);

    if (roundedIntegerDigits > significantLimit) {
        std::string text = sign + rounded.digits.substr(0, 1);
        if (rounded.digits.size() > 1)
            text += std::string(decimalSeparator) + rounded.digits.substr(1);
        return text + "E" + std::to_string(rounded.exponent10 - 1);
    }

    // Lay the digits out on a grid from 10^(integer digits - 1) down to 10^-2.
    std::string integerPart;
    std::string fraction;
    for (int position = roundedIntegerDigits - 1; position >= -2; --position) {
        const int index = rounded.exponent10 - 1 - position;
        const bool present =
            !isZero && index >= 0 && index < static_cast<int>(rounded.digits.size());
        (position >= 0 ? integerPart : fraction) +=
            present ? rounded.digits[static_cast<std::size_t>(index)] : '0';
    }
    if (integerPart.empty())
        integerPart = "0";
    return sign + integerPart + std::string(decimalSeparator) + fraction;
}

} // namespace vondrel::testing
