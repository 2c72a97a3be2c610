#include "core/Locale.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>

namespace vondrel {
namespace {

struct LocaleSeparator {
    std::string_view name;
    std::string_view separator;
};

constexpr LocaleSeparator kSeparators[] = {
#include "core/LocaleSeparators.inc"
};

/// A name's language, script and territory, read as Qt reads a locale's name: tags of letters
/// and digits, separated by "_" or "-", up to a "." or "@" (the codeset and the modifier, which
/// say nothing of numbers); a language of two or three letters, a script of four.
struct LocaleParts {
    std::string_view language;
    std::string_view script;
    std::string_view territory;
};

bool splitLocaleName(std::string_view name, LocaleParts& parts)
{
    enum class State { language, script, territory, done } state = State::language;
    while (!name.empty() && state != State::done) {
        const std::string_view tag = name.substr(0, name.find_first_of("_-.@"));
        const bool valid = !tag.empty() && std::all_of(tag.begin(), tag.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        });
        if (!valid)
            break;
        name.remove_prefix(tag.size());
        const bool separated = !name.empty();
        if (separated)
            name.remove_prefix(1);
        switch (state) {
        case State::language:
            if (tag.size() != 2 && tag.size() != 3)
                return false;
            parts.language = tag;
            state = separated ? State::script : State::done;
            break;
        case State::script:
            if (tag.size() == 4) {
                parts.script = tag;
                state = separated ? State::territory : State::done;
                break;
            }
            [[fallthrough]];
        case State::territory:
            parts.territory = tag;
            state = State::done;
            break;
        case State::done:
            break;
        }
    }
    return state != State::language;
}

/// The table's separator for the name, or none.
const LocaleSeparator* entry(const std::string& name)
{
    const auto* found = std::lower_bound(
        std::begin(kSeparators), std::end(kSeparators), name,
        [](const LocaleSeparator& each, const std::string& key) { return each.name < key; });
    return found != std::end(kSeparators) && found->name == name ? found : nullptr;
}

} // namespace

std::string_view decimalSeparatorOfLocale(std::string_view name)
{
    LocaleParts parts;
    if (!splitLocaleName(name, parts))
        return ".";
    const std::string language(parts.language);
    // The most particular name first, then what it falls back to: the table keeps a name only
    // where its separator differs from its fallback's.
    std::string keys[3];
    std::size_t count = 0;
    if (!parts.script.empty() && !parts.territory.empty())
        keys[count++] =
            language + '_' + std::string(parts.script) + '_' + std::string(parts.territory);
    else if (!parts.territory.empty())
        keys[count++] = language + '_' + std::string(parts.territory);
    if (!parts.script.empty())
        keys[count++] = language + '_' + std::string(parts.script);
    keys[count++] = language;
    for (std::size_t i = 0; i < count; ++i)
        if (const LocaleSeparator* found = entry(keys[i]))
            return found->separator;
    return ".";
}

std::string systemDecimalSeparator()
{
    // As the C library ranks them; an empty variable counts as none.
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return std::string(decimalSeparatorOfLocale(value));
    }
    return ".";
}

} // namespace vondrel
