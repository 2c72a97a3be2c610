// The two conversions and the coordinate format on any bytes. The first byte picks the decimal
// separator, the rest is the field text. Beyond not crashing it checks that:
// - the fast and the exact formatting routes agree,
// - a formatted value in fixed form reads back within half of its last kept decimal,
// - the integer conversion raises nothing but its own error.
#include "core/Conversions.h"
#include "placement/CoordinateFormat.h"
#include "core/Errors.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using namespace vondrel;

[[noreturn]] void fail(const char* what, double value, const std::string& text)
{
    std::fprintf(stderr, "%s: value %a, text '%s'\n", what, value, text.c_str());
    std::abort();
}

void checkFormat(double value, std::string_view separator)
{
    char exact[kMaxCoordinateLength];
    const std::string formatted = formatCoordinate(value, separator);
    const char* exactEnd = detail::writeCoordinateExact(exact, value, separator);
    if (formatted != std::string_view(exact, static_cast<std::size_t>(exactEnd - exact)))
        fail("fast and exact routes differ", value, formatted);
    if (!std::isfinite(value) || formatted.find('E') != std::string::npos)
        return;

    const RealResult back = parseReal(formatted, separator);
    if (back.status != RealStatus::ok)
        fail("formatted value does not read back", value, formatted);
    // Two decimals up to 8 integer digits, one at 9, none at 10; the 18-digit step adds a
    // relative error far below that.
    const std::size_t integerDigits = formatted.find(separator) - (formatted[0] == '-' ? 1 : 0);
    const double lastPlace = integerDigits <= 8 ? 0.01 : integerDigits == 9 ? 0.1 : 1.0;
    const double allowed = lastPlace / 2 * (1 + 1e-12) + std::fabs(value) * 1e-16;
    if (std::fabs(back.value - value) > allowed)
        fail("formatted value reads back too far away", value, formatted);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view separator = (data[0] & 1) ? "," : ".";
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    try {
        convertInteger(text);
    } catch (const ConversionError&) {
    }

    const RealResult real = parseReal(text, separator);
    if (real.status == RealStatus::ok) {
        if (!std::isfinite(real.value))
            fail("conversion gave a non-finite value", real.value, std::string(text));
        checkFormat(real.value, separator);
    }

    // The same bytes as a double reach values no text in range would.
    if (size >= 1 + sizeof(double)) {
        double raw;
        std::memcpy(&raw, data + 1, sizeof raw);
        checkFormat(raw, separator);
    }
    return 0;
}
