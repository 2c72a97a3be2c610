#include "core/Conversions.h"
#include "core/Errors.h"
#include "tests/ErrorAssertions.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

namespace vondrel {
namespace {

constexpr double kInvalid = std::numeric_limits<double>::quiet_NaN();

struct RealCase {
    std::string text;
    std::string separator;
    double expected; ///< kInvalid: the text must not convert
};

TEST(ConvertReal, AcceptsTheSyntaxAndRefusesTheRest)
{
    // clang-format off
    const RealCase cases[] = {
        {"0", ".", 0.0},
        {"1000", ".", 1000.0},
        {"   5", ".", 5.0},
        {"5   ", ".", 5.0}, // blanks after the number are part of the real syntax
        {"  -2.5  ", ".", -2.5},
        {"+3", ".", 3.0},
        {".5", ".", 0.5},
        {"5.", ".", 5.0},
        {".", ".", 0.0}, // a lone separator reads as 0
        {"-.", ".", -0.0},
        {"1e", ".", 1.0}, // an exponent without digits reads as 0
        {"1E+", ".", 1.0},
        {"2e3", ".", 2000.0},
        {"2.5E-1", ".", 0.25},
        {".e5", ".", 0.0},
        {"0001.2500", ".", 1.25},
        {"1,5", ",", 1.5},
        {",", ",", 0.0},
        {"1.5", ",", kInvalid}, // with a comma separator the full stop is no separator
        {"1,5", ".", kInvalid},
        {"1\xD9\xAB" "5", "\xD9\xAB", 1.5}, // a separator of more than one byte
        {"", ".", kInvalid},
        {"   ", ".", kInvalid},
        {"+", ".", kInvalid},
        {"-", ".", kInvalid},
        {"- 3", ".", kInvalid},
        {"e5", ".", kInvalid},
        {"1.2.3", ".", kInvalid},
        {"1e5.5", ".", kInvalid},
        {"1 000", ".", kInvalid},
        {"\t5", ".", kInvalid}, // only spaces count as blanks
        {"5\t", ".", kInvalid},
        {"INF", ".", kInvalid},
        {"nan", ".", kInvalid},
        {"0x1p3", ".", kInvalid},
        {"1e--3", ".", kInvalid},
        {"1,000.5", ".", kInvalid},
    };
    // clang-format on
    for (const RealCase& c : cases) {
        SCOPED_TRACE("text '" + c.text + "' separator '" + c.separator + "'");
        if (std::isnan(c.expected)) {
            EXPECT_THROW_MSG(convertReal(c.text, c.separator), ConversionError,
                             "'" + c.text + "' is not a valid floating point value");
        } else {
            const double value = convertReal(c.text, c.separator);
            EXPECT_EQ(value, c.expected);
            EXPECT_EQ(std::signbit(value), std::signbit(c.expected));
        }
    }
}

TEST(ConvertReal, TakesTheValueAtExtendedPrecisionThenStoresIt)
{
    // clang-format off
    const RealCase cases[] = {
        {"0.1", ".", 0.1},
        {"1.7976931348623158e308", ".", DBL_MAX},
        {"-1.7976931348623158e308", ".", -DBL_MAX},
        {"1e-400", ".", 0.0}, // too small becomes 0
        {"1e-5000", ".", 0.0}, // beyond even the extended range
        {"-1e-99999999999999999999", ".", -0.0},
        {"0e99999999999", ".", 0.0},
        {"4.9406564584124654e-324", ".", 4.9406564584124654e-324},
        {"0.00000000000000000000000000000000000000000000000000000000000000000000000000001e77", ".",
         1.0},
        // Just above the midpoint between 1 and the next double: the extended value is the
        // midpoint itself, which then rounds to even. A direct rounding would give 1 + 2^-52.
        {"1.0000000000000001110223030", ".", 1.0},
    };
    // clang-format on
    for (const RealCase& c : cases) {
        SCOPED_TRACE("text '" + c.text + "'");
        const double value = convertReal(c.text, c.separator);
        EXPECT_EQ(value, c.expected);
        EXPECT_EQ(std::signbit(value), std::signbit(c.expected));
    }

    const std::string thousandDigits = "1" + std::string(999, '0');
    const std::string tinyThenOne = "0." + std::string(500, '0') + "1e510";
    EXPECT_EQ(convertReal(tinyThenOne, "."), 1e9);
    for (const std::string text : {"1e400", "-1e400", "1e5000", "1.7976931348623159e308",
                                   "1e99999999999999999999", thousandDigits.c_str()}) {
        SCOPED_TRACE("text '" + text + "'");
        EXPECT_THROW_MSG(convertReal(text, "."), FloatingPointError, "Floating point overflow");
    }
}

struct IntegerCase {
    std::string text;
    std::optional<std::int32_t> expected; ///< empty: the text must not convert
};

TEST(ConvertInteger, AcceptsTheSyntaxAndRefusesTheRest)
{
    const IntegerCase cases[] = {
        {"0", 0},
        {"5", 5},
        {"   5", 5},
        {"5 ", std::nullopt}, // nothing may follow the digits, not even a blank
        {"+5", 5},
        {"-5", -5},
        {"-0", 0},
        {"00012", 12},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"-2147483648", INT32_MIN},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"$FFFFFFFF", -1},
        {"$7fffffff", 2147483647},
        {"$80000000", INT32_MIN},
        {"x10", 16},
        {"X10", 16},
        {"0x10", 16},
        {"0X1f", 31},
        {"  $A", 10},
        {"$000000001", 1}, // leading zeros are not significant digits
        {"$100000000", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"-$5", std::nullopt},
        {"$-5", std::nullopt},
        {"+0x5", std::nullopt},
        {"$G", std::nullopt},
        {"$ 5", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"+", std::nullopt},
        {"- 5", std::nullopt},
        {"2.5", std::nullopt},
        {"1e3", std::nullopt},
        {"5x", std::nullopt},
        {"\t5", std::nullopt},
    };
    for (const IntegerCase& c : cases) {
        SCOPED_TRACE("text '" + c.text + "'");
        if (c.expected) {
            EXPECT_EQ(convertInteger(c.text), *c.expected);
        } else {
            EXPECT_THROW_MSG(convertInteger(c.text), ConversionError,
                             "'" + c.text + "' is not a valid integer value");
        }
    }
}

TEST(QuotedText, QuotesAtMostItsBoundOfCharacters)
{
    const std::string x199(199, 'x');
    const std::string ellipsis = "\xE2\x80\xA6";
    struct Case {
        std::string text;
        std::string quoted;
    };
    // clang-format off
    const Case cases[] = {
        {"", "''"},
        {x199 + "y", "'" + x199 + "y'"},                              // 200: whole
        {x199 + "yz", "'" + x199 + "y" + ellipsis + "'"},             // 201: cut
        {x199 + "\xC3\xA9", "'" + x199 + "\xC3\xA9'"},              // a two-byte 200th character
        {x199 + "\xC3\xA9z", "'" + x199 + "\xC3\xA9" + ellipsis + "'"}, // never cut inside it
        {x199 + "\xE9\xE9", "'" + x199 + "\xE9" + ellipsis + "'"},     // not UTF-8: a byte each
        {std::string(300, '\x80'), "'" + std::string(200, '\x80') + ellipsis + "'"},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(quotedText(c.text), c.quoted) << c.text.size();
    // The conversions' messages quote through it.
    EXPECT_THROW_MSG(convertInteger(x199 + "yz"), ConversionError,
                     "'" + x199 + "y" + ellipsis + "' is not a valid integer value");
    EXPECT_THROW_MSG(convertReal(x199 + "yz", "."), ConversionError,
                     "'" + x199 + "y" + ellipsis + "' is not a valid floating point value");
}

TEST(StoreDouble, OverflowsExactlyWhereRoundingReachesInfinity)
{
    const long double halfLastPlace = std::ldexp(1.0L, 970);
    EXPECT_EQ(storeDouble(static_cast<long double>(DBL_MAX) + halfLastPlace / 2), DBL_MAX);
    EXPECT_THROW_MSG(storeDouble(static_cast<long double>(DBL_MAX) + halfLastPlace),
                     FloatingPointError, "Floating point overflow");
    EXPECT_THROW_MSG(storeDouble(-1e400L), FloatingPointError, "Floating point overflow");
    EXPECT_EQ(storeDouble(1e-400L), 0.0);
}

} // namespace
} // namespace vondrel
