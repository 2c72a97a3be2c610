// One wall file line of any bytes, against a plain reading of the rule: split at every comma,
// convert Kind, Size and Last in order with the integer conversion, apply the rule. The output
// line or the error must be the same.
#include "core/Conversions.h"
#include "core/Errors.h"
#include "wall/WallClearer.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace vondrel;

/// The output line, or the error message with its kind.
struct Outcome {
    std::string text;
    enum { converted, wallError, conversionError } kind = converted;
    bool operator==(const Outcome&) const = default;
};

Outcome expected(std::string_view line)
{
    std::vector<std::size_t> commas;
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == ',')
            commas.push_back(i);
    const std::size_t count = commas.size();
    if (!line.empty() && (count <= 1 || (count >= 4 && count <= 8)))
        return {"Line 1: a wall record needs 10 commas, this one has " + std::to_string(count),
                Outcome::wallError};
    const auto between = [&](std::size_t first) {
        return count > 3 ? line.substr(commas[first - 1] + 1, commas[first] - commas[first - 1] - 1)
                         : std::string_view();
    };
    const std::string_view texts[] = {
        between(3), between(4), count >= 10 ? line.substr(commas[9] + 1) : std::string_view()};
    std::int32_t values[3] = {};
    for (int i = 0; i < 3; ++i) {
        const std::optional<std::int32_t> value = parseInteger(texts[i]);
        if (!value)
            return {quotedText(texts[i]) + " is not a valid integer value",
                    Outcome::conversionError};
        values[i] = *value;
    }
    const auto [kind, size, last] = values;
    const bool rule = (kind == 2049 || kind == 2056) && size > 0 && last == 0;
    return {std::string(line.substr(0, commas[9] + 1)) + std::to_string(rule ? 131072 : last)};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    Outcome actual;
    try {
        clearWallLine(line, 1, actual.text);
    } catch (const WallError& error) {
        actual = {error.what(), Outcome::wallError};
    } catch (const ConversionError& error) {
        actual = {error.what(), Outcome::conversionError};
    }
    Outcome wanted = expected(line);
    if (wanted.kind != Outcome::converted)
        wanted.text = wanted.text.c_str(); // a message ends at a zero byte, as what() gives it
    if (!(actual == wanted))
        std::abort();
    return 0;
}
