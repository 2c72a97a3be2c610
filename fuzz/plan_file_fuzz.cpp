// A plan file of any bytes. Beyond not crashing it checks that a plan that was read holds no more
// points and names than the bound, and that it reads back from its own text as the same plan,
// written again as the same text.
#include "plan/PlanFile.h"
#include "shapes/Placements.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vondrel;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Plan plan;
    try {
        plan = planOfText(bytes, "fuzz.json");
    } catch (const CommandError&) {
        return 0;
    }
    std::size_t held = plan.names.size();
    for (const PlanShape& shape : plan.shapes) {
        if (shape.rings.empty())
            std::abort();
        for (const Ring& ring : shape.rings)
            held += ring.size();
        held += shape.names.names.size();
    }
    if (held > kMaxShapeObjects)
        std::abort();

    const std::string text = planText(plan);
    const Plan again = planOfText(text, "fuzz.json");
    if (!(again == plan) || planText(again) != text)
        std::abort();
    return 0;
}
