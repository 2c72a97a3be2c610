// An objects list file of any bytes. Beyond not crashing it checks that the count never passes
// the slots, that the names read never hold more bytes than the file, and that every name shown
// is valid UTF-8 (showing it again changes nothing).
#include "objects/ObjectsListCommands.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vondrel;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ObjectsList list;
    std::size_t nameBytes = 0;
    try {
        TextReader file = TextReader::fromBytes(bytes);
        readObjectsList(file, list,
                        {{}, [&](const std::string& name) { nameBytes += name.size(); }});
    } catch (const CommandError&) {
        if (list.count() != 0)
            std::abort(); // a refused file leaves the list as it was
    }
    if (list.count() > ObjectsList::kSlots || nameBytes > size)
        std::abort();
    for (const std::string& name : list.names()) {
        const std::string shown = displayText(name);
        if (displayText(shown) != shown)
            std::abort();
    }

    TextReader lines = TextReader::fromBytes(bytes);
    std::size_t lineBytes = 0;
    for (std::size_t count = 0; !lines.atEnd(); ++count) {
        lineBytes += lines.readLine().size();
        if (lineBytes + count > size)
            std::abort(); // every line but the last ended in at least one byte
    }
    return 0;
}
