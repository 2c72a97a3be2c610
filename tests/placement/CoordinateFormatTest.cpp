#include "placement/CoordinateFormat.h"
#include "placement/PlacementLine.h"
#include "tests/placement/ReferenceFormat.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace vondrel {
namespace {

struct FormatCase {
    double value;
    const char* separator;
    const char* expected;
};

// The doubles' exact values decide these rows, not their spellings: 2.675 is 2.67499999999999982..,
// 1000.005 is 1000.00499999999999545.. whose 18 digits are 1000.00500000000000, a half.
TEST(FormatCoordinate, WritesFixedAndExponentForms)
{
    // clang-format off
    const FormatCase cases[] = {
        {0.0, ".", "0.00"},
        {-0.0, ".", "0.00"},
        {0.125, ".", "0.13"},
        {-0.125, ".", "-0.13"},
        {2.5, ".", "2.50"},
        {-3.0, ".", "-3.00"},
        {2.675, ".", "2.67"},
        {1000.005, ".", "1000.01"},
        {-0.004, ".", "0.00"},
        {-0.005, ".", "-0.01"},
        {0.005, ".", "0.01"},
        {0.995, ".", "0.99"}, // 0.99499999999999999555..
        {123456789.126, ".", "123456789.10"},
        {99999999.995, ".", "100000000.00"}, // carries into a ninth integer digit
        {999999999.95, ".", "1000000000.00"},
        {9999999999.4, ".", "9999999999.00"},
        {9999999999.5, ".", "1E10"}, // 10^10 - 0.5 is the first value in exponent form
        {-9999999999.5, ".", "-1E10"},
        {1e10, ".", "1E10"},
        {12345678901.5, ".", "1.23456789E10"},
        {12345678951.0, ".", "1.234567895E10"},
        {1e300, ".", "1E300"},
        {-2.5e300, ".", "-2.5E300"},
        {DBL_MAX, ".", "1.797693135E308"},
        {4.9406564584124654e-324, ".", "0.00"},
        {2.5, ",", "2,50"},
        {-1234.5, ",", "-1234,50"},
        {12345678901.5, ",", "1,23456789E10"},
        {2.5, "\xD9\xAB", "2\xD9\xAB" "50"},
    };
    // clang-format on
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "value " << c.value);
        EXPECT_EQ(formatCoordinate(c.value, c.separator), c.expected);
        char buffer[kMaxCoordinateLength];
        char* end = detail::writeCoordinateExact(buffer, c.value, c.separator);
        EXPECT_EQ(std::string(buffer, end), c.expected);
    }
}

std::string exactRoute(double value)
{
    char buffer[kMaxCoordinateLength];
    return std::string(buffer, detail::writeCoordinateExact(buffer, value, "."));
}

std::uint64_t toBits(double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double fromBits(std::uint64_t bits)
{
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

/// A decimal half of a last kept place, (k + 0.5) / divisor, with k of 1 to 11 digits: the nearest
/// double often has a half as its 18-digit form, and then the slightest error rounds it wrongly.
double randomHalf(std::mt19937_64& generator, double divisor = 100.0)
{
    std::uniform_int_distribution<int> digitCount(1, 11);
    std::uniform_int_distribution<std::uint64_t> any;
    std::uint64_t limit = 1;
    for (int d = digitCount(generator); d > 0; --d)
        limit *= 10;
    const auto cents = static_cast<double>(any(generator) % limit);
    const double half = (cents + 0.5) / divisor;
    return any(generator) % 2 ? half : -half;
}

/// The double `places` steps away from value in the last binary place, either way.
double shifted(double value, std::int64_t places)
{
    return fromBits(toBits(value) + static_cast<std::uint64_t>(places));
}

// Values where the rounding is hardest: on and beside the halves of hundredths (and of tenths
// and units where fewer decimals are kept), around the switches to 9, 10 and 11 integer digits.
std::vector<double> adversarialValues(std::mt19937_64& generator)
{
    std::vector<double> values;
    const auto addAround = [&values](double centre, int reach) {
        for (int places = -reach; places <= reach; ++places)
            values.push_back(shifted(centre, places));
    };
    for (int i = 0; i < 20'000; ++i)
        for (const double divisor : {100.0, 10.0, 1.0}) // hundredths, and tenths and units
            addAround(randomHalf(generator, divisor), 2);
    for (const double edge : {99999999.995, 999999999.95, 9999999999.5, 99999999.0, 1e8, 1e9, 1e10,
                              1e11, 0.005, 0.015, 0.045, 0.125, 0.375})
        for (const double sign : {1.0, -1.0})
            addAround(sign * edge, 40);
    return values;
}

TEST(FormatCoordinate, AgreesWithAnExactDecimalExpansion)
{
    std::mt19937_64 generator(20261215);
    std::vector<double> values = adversarialValues(generator);
    std::uniform_real_distribution<double> exponent(-6.0, 13.0);
    std::uniform_int_distribution<std::uint64_t> bits;
    for (int i = 0; i < 20'000; ++i) {
        const double magnitude = std::pow(10.0, exponent(generator));
        values.push_back(bits(generator) % 2 ? magnitude : -magnitude);
        const double anyDouble = fromBits(bits(generator));
        if (std::isfinite(anyDouble))
            values.push_back(anyDouble);
    }
    int mismatches = 0;
    for (const double value : values) {
        const std::string expected = vondrel::testing::referenceFormat(value, ".");
        const std::string fast = formatCoordinate(value, ".");
        const std::string exact = exactRoute(value);
        if ((fast != expected || exact != expected) && ++mismatches <= 20)
            ADD_FAILURE() << "value " << std::hexfloat << value << ": expected " << expected
                          << ", fast route " << fast << ", exact route " << exact;
    }
    EXPECT_EQ(mismatches, 0) << "of " << values.size() << " values";
}

TEST(FormatCoordinate, FastRouteAgreesWithExactRouteOnManyHalves)
{
    // Cheaper than the big-number reference, so it can cover far more of the values the fast
    // route must hand over: every half of a hundredth below 10000 (the first whose double lies
    // below the half yet has the half as its 18-digit form is 1000.005), then random ones.
    std::vector<double> values;
    for (int k = 0; k < 1'000'000; ++k)
        values.push_back((k + 0.5) / 100.0);
    std::mt19937_64 generator(7);
    std::uniform_int_distribution<std::int64_t> places(-2, 2);
    for (int i = 0; i < 300'000; ++i)
        values.push_back(shifted(randomHalf(generator), places(generator)));
    int mismatches = 0;
    for (const double value : values) {
        if (formatCoordinate(value, ".") != exactRoute(value) && ++mismatches <= 20)
            ADD_FAILURE() << "value " << std::hexfloat << value << ": fast route "
                          << formatCoordinate(value, ".") << ", exact route " << exactRoute(value);
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(FormatCoordinate, NeverWritesPastItsLimitAndNamesNonFiniteValues)
{
    EXPECT_EQ(formatCoordinate(INFINITY, "."), "INF");
    EXPECT_EQ(formatCoordinate(-INFINITY, "."), "-INF");
    EXPECT_EQ(formatCoordinate(NAN, "."), "NAN");
    // The longest forms, with an overlong separator that is cut to its limit.
    const std::string separator = "abcdefgh";
    for (const double value : {-9999999999.4, -1.23456789e-300, -DBL_MAX, -1.234567891e100})
        EXPECT_LE(formatCoordinate(value, separator).size(), kMaxCoordinateLength);
    EXPECT_EQ(formatCoordinate(-1.5, separator), "-1abcd50");
}

TEST(PlacementLine, JoinsTheEightPieces)
{
    struct LineCase {
        double x, y, angle;
        const char* name;
        const char* separator;
        const char* expected;
    };
    const LineCase cases[] = {
        {120.0, 1.2, 0.0, "pine4", ".", "obj 3 120.00 1.20 0.01 0.00 0.0 0.0 0.0 pine4"},
        {0.0, 0.0, 0.0, "", ".", "obj 3 0.00 0.00 0.01 0.00 0.0 0.0 0.0 "},
        {-1.005, 2e10, -9.0, "young birch", ".",
         "obj 3 -1.00 2E10 0.01 -9.00 0.0 0.0 0.0 young birch"}, // -1.005 is -1.00499999..
        // The separator is the region's in X, Y and Angle only; the fixed pieces keep full stops.
        {1.5, -2.25, 90.0, "oak", ",", "obj 3 1,50 -2,25 0.01 90,00 0.0 0.0 0.0 oak"},
    };
    for (const LineCase& c : cases)
        EXPECT_EQ(placementLine(c.x, c.y, c.angle, c.name, c.separator), c.expected);

    PlacementLineWriter writer(0.0, ".");
    const std::string longName(100'000, 'n');
    EXPECT_EQ(writer.line(1.0, 2.0, longName),
              "obj 3 1.00 2.00 0.01 0.00 0.0 0.0 0.0 " + longName + "\r\n");
    EXPECT_EQ(writer.line(3.0, 4.0, "a"), "obj 3 3.00 4.00 0.01 0.00 0.0 0.0 0.0 a\r\n");
}

} // namespace
} // namespace vondrel
