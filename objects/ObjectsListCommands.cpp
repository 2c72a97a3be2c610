#include "objects/ObjectsListCommands.h"

#include "core/Conversions.h"
#include "core/Utf8.h"

#include <array>

namespace vondrel {
namespace {

constexpr std::size_t kCountItemLength = 32;

/// Windows-1252 at 0x80 ... 0x9F; the five unassigned bytes keep their own code points, as the
/// system's conversion gives them.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

void makeNumberedList(ObjectsList& list, std::string_view countText, std::string_view baseName,
                      std::string_view startText, const ListEvents& events)
{
    list.setCount(convertInteger(countText));
    if (events.countStored)
        events.countStored(list.count());
    fillNumbered(list, baseName, convertInteger(startText));
    if (events.nameRead)
        for (const std::string& name : list.names())
            events.nameRead(name);
}

void fillNumbered(ObjectsList& list, std::string_view baseName, std::int32_t start)
{
    const unsigned first = ObjectsList::countFor(start);
    for (std::size_t k = 0; k < list.count(); ++k)
        list.setSlot(k, std::string(baseName) + std::to_string(first + k));
}

void readObjectsList(TextReader& file, ObjectsList& list, const ListEvents& events)
{
    file.limitLines(kObjectsListLineLimit, "objects list file");
    const std::string item = file.readItem(kCountItemLength);
    std::int32_t given = 0;
    if (!item.empty()) {
        const auto parsed = parseInteger(item);
        if (!parsed)
            throw InOutError("Invalid numeric input");
        given = *parsed;
    }
    ObjectsList::checkCount(given);
    file.skipLine();
    // Every name is read before the list changes, so that a file that fails half way (a line over
    // the bound, a read error) leaves the list as it was, like a bad count does.
    std::array<std::string, ObjectsList::kSlots> names;
    const std::size_t count = ObjectsList::countFor(given);
    for (std::size_t k = 0; k < count; ++k)
        file.readLine(names[k]);

    list.setCount(given);
    if (events.countStored)
        events.countStored(list.count());
    for (std::size_t k = 0; k < count; ++k) {
        list.setSlot(k, std::move(names[k]));
        if (events.nameRead)
            events.nameRead(list.slot(k));
    }
}

std::string displayText(std::string_view bytes)
{
    if (isValidUtf8(bytes))
        return std::string(bytes);
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        appendUtf8(text, code >= 0x80 && code < 0xA0 ? kWindows1252High[code - 0x80] : code);
    }
    return text;
}

std::vector<std::string> namesForLines(const ObjectsList& list)
{
    std::vector<std::string> names;
    names.reserve(list.count());
    for (const std::string& name : list.names())
        names.push_back(displayText(name));
    return names;
}

} // namespace vondrel
