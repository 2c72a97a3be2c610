/*
 * Turns rows of typed texts into a table of names with optional weights and footprints, and back
 * again. Going in, each row is checked and converted in order, and the first fault ends the whole
 * conversion with a message that says which row or name it concerns.
 */
#include "shapes/NameTexts.h"

#include "core/Conversions.h"
#include "core/Errors.h"
#include "shapes/ShapeTexts.h"

#include <optional>

namespace vondrel {
namespace {

// True for an empty text too; a tab is not blank and goes on to the conversion.
bool blank(std::string_view text)
{
    return text.find_first_not_of(' ') == std::string_view::npos;
}

/// A cell's value; none for a blank cell. The conversion's message keeps the text as typed.
std::optional<double> valueOf(const std::string& text, std::string_view separator,
                              const std::string& what)
{
    if (blank(text))
        return std::nullopt;
    try {
        const double value = convertReal(text, separator);
        // Negated so that a NaN would be refused as well; 0 passes.
        if (!(value >= 0))
            throw ConversionError(quotedText(text) + " is below 0");
        return value;
    } catch (const CommandError& error) {
        throw ConversionError(what + ": " + error.what());
    }
}

} // namespace

NameTable namesOfTexts(std::span<const NameRowTexts> rows, std::string_view separator,
                       NameRows source)
{
    NameTable table;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const NameRowTexts& texts = rows[row];
        // Counted from 1 over all rows, skipped ones included: after an empty second row the next
        // is still "row 3".
        const std::string rowName = "row " + std::to_string(row + 1);
        const bool own = source == NameRows::own;
        if (own && texts.name.empty()) {
            if (blank(texts.weight) && blank(texts.footprint))
                continue;
            throw ConversionError("Name of " + rowName + ": a weight or footprint needs a name");
        }
        // Other sources keep repeated and unnamed rows, so their table matches the rows one to
        // one.
        if (own) {
            for (std::size_t before = 0; before < table.size(); ++before)
                if (table[before].name == texts.name)
                    throw ConversionError("Name of " + rowName + ": " + quotedText(texts.name) +
                                          " is given twice");
        }
        const std::string named = texts.name.empty() ? rowName : texts.name;
        NameTraits traits{texts.name, std::nullopt, std::nullopt};
        traits.weight = valueOf(texts.weight, separator, "Weight of " + named);
        traits.footprint = valueOf(texts.footprint, separator, "Footprint of " + named);
        table.push_back(std::move(traits));
    }
    return table;
}

std::vector<NameRowTexts> textsOfNames(const NameTable& table, std::string_view separator)
{
    std::vector<NameRowTexts> rows;
    rows.reserve(table.size());
    // An absent value becomes an empty text, which valueOf reads back as none.
    for (const NameTraits& traits : table)
        rows.push_back({traits.name, traits.weight ? realText(*traits.weight, separator) : "",
                        traits.footprint ? realText(*traits.footprint, separator) : ""});
    return rows;
}

} // namespace vondrel
