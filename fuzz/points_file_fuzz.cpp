// A points file of any bytes. Beyond not crashing it checks that no ring is empty, that there are
// no more points than lines could hold, and that a file that was read, written back in its own
// format, reads as the same rings.
#include "shapes/PointsFile.h"

#include <cstdint>
#include <cstdlib>
#include <iomanip>
#include <sstream>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vondrel;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<Ring> rings;
    try {
        TextReader file = TextReader::fromBytes(bytes);
        rings = readPointsFile(file);
    } catch (const CommandError&) {
        return 0;
    }
    std::size_t points = 0;
    for (const Ring& ring : rings) {
        if (ring.empty())
            std::abort();
        points += ring.size();
    }
    if (points * 3 > size) // "X Y" needs three bytes at the least
        std::abort();

    std::ostringstream again;
    again << std::setprecision(17);
    for (const Ring& ring : rings) {
        for (const Point& p : ring)
            again << p.x << ' ' << p.y << '\n';
        again << '\n';
    }
    TextReader copy = TextReader::fromBytes(again.str());
    if (readPointsFile(copy) != rings)
        std::abort();
    return 0;
}
