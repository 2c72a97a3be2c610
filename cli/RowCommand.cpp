#include "cli/RowCommand.h"

#include "cli/CommandOutput.h"
#include "cli/Subject.h"
#include "core/Conversions.h"

#include <cstring>
#include <span>
#include <string>

namespace vondrel {
namespace {

using cli::SubjectError;

/// The option of the field whose text raised this conversion error: the first, in the order the
/// fields are converted, whose text gives the same message.
std::string optionOf(const RowRequest& request, const ConversionError& error)
{
    const RowFields& fields = request.fields;
    const struct {
        const char* option;
        const std::string& text;
        bool integer;
    } candidates[] = {
        {"--from", fields.distFrom, false},      {"--to", fields.distTo, false},
        {"--interval", fields.interval, false},  {"--number", fields.number, true},
        {"--side-from", fields.sideFrom, false}, {"--side-to", fields.sideTo, false},
        {"--angle", fields.angle, false},        {"--displace", fields.width, true},
    };
    for (const auto& candidate : candidates) {
        try {
            if (candidate.integer)
                convertInteger(candidate.text);
            else
                convertReal(candidate.text, request.lines.decimalSeparator);
        } catch (const ConversionError& own) {
            if (std::strcmp(own.what(), error.what()) == 0)
                return candidate.option;
        } catch (const CommandError&) {
            // An overflow is another field's matter.
        }
    }
    return {};
}

} // namespace

void writeRow(const RowRequest& request)
{
    // The row writes what "Make" would, an empty name included, without a word about it.
    writeLineBlocks(request.lines, [&](std::span<const std::string> names, PlacementRandom& random,
                                       LineEnd lineEnd, const BlockSink& sink) {
        try {
            generateRowBlocks(request.fields, names, random, request.lines.decimalSeparator,
                              lineEnd, sink);
        } catch (const ConversionError& error) {
            const std::string option = optionOf(request, error);
            if (option.empty())
                throw;
            throw SubjectError(option, error);
        }
    });
}

} // namespace vondrel
