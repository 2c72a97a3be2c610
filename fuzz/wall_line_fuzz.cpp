// One wall file line of any bytes. Beyond not crashing it checks that a converted line keeps
// everything up to its tenth comma byte for byte and ends in Last written in plain decimal.
#include "Conversions.h"
#include "WallClearer.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vondrel;
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    std::string out;
    try {
        clearWallLine(line, 1, out);
    } catch (const CommandError&) {
        return 0;
    }
    std::size_t tenth = std::string_view::npos;
    for (int i = 0; i < 10; ++i)
        tenth = line.find(',', tenth + 1);
    if (tenth == std::string_view::npos || line.find(',', tenth + 1) != std::string_view::npos)
        std::abort(); // converted, yet not exactly ten commas
    const std::string_view kept = line.substr(0, tenth + 1);
    if (std::string_view(out).substr(0, kept.size()) != kept)
        std::abort();
    const std::string last = out.substr(kept.size());
    const auto value = parseInteger(last);
    if (!value || std::to_string(*value) != last)
        std::abort();
    return 0;
}
