#include "cli/CommandLine.h"

#include "cli/Commands.h"
#include "cli/Subject.h"
#include "core/Errors.h"
#include "core/FileSystem.h"
#include "core/Utf8.h"
#include "core/Version.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace vondrel {
namespace {

using cli::Command;
using cli::OptionReader;
using cli::OptionSpec;
using cli::UsageError;

constexpr int kFailure = 1;
constexpr int kUsage = 2;

std::vector<const Command*> commands()
{
    return {&cli::rowCommand(), &cli::wallsCommand(), &cli::pathCommand(), &cli::scatterCommand(),
            &cli::planCommand()};
}

const Command* commandNamed(std::string_view name)
{
    for (const Command* command : commands())
        if (command->name == name)
            return command;
    return nullptr;
}

void print(std::FILE* stream, const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
}

/// Help texts fit a terminal of this many columns.
constexpr std::size_t kColumns = 80;

/// The columns a text takes: one a character.
std::size_t columns(std::string_view text)
{
    return codePointCount(text);
}

/// The words of text, split at spaces.
std::vector<std::string_view> wordsOf(std::string_view text)
{
    std::vector<std::string_view> words;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        if (end > at)
            words.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            text += separator;
        text += parts[i];
    }
    return text;
}

/// head, then text from head's column on, its words wrapped to kColumns with every further line
/// indented to that column; a head too wide for the column puts the text on the next line.
std::string withHangingText(const std::string& head, std::size_t column, std::string_view text)
{
    std::string result = head.empty() || columns(head) < column
                             ? head + std::string(column - columns(head), ' ')
                             : head + '\n' + std::string(column, ' ');
    std::size_t lineLength = column;
    bool first = true;
    for (const std::string_view word : wordsOf(text)) {
        if (!first && lineLength + 1 + columns(word) > kColumns) {
            result += '\n' + std::string(column, ' ');
            lineLength = column;
            first = true;
        }
        if (!first) {
            result += ' ';
            ++lineLength;
        }
        result += word;
        lineLength += columns(word);
        first = false;
    }
    return result + '\n';
}

/// Each paragraph line of text wrapped to kColumns.
std::string wrapped(std::string_view text)
{
    std::string result;
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        result += line.empty() ? std::string("\n") : withHangingText({}, 0, line);
        at = end + 1;
    }
    return result;
}

std::string optionsHelp(const std::vector<OptionSpec>& options)
{
    std::vector<std::string> heads;
    std::size_t width = 0;
    for (const OptionSpec& option : options) {
        std::vector<std::string> names;
        for (const std::string& name : option.names)
            names.push_back((name.size() == 1 ? "-" : "--") + name);
        std::string head = "  " + joined(names, ", ");
        if (!option.valueName.empty())
            head += ' ' + option.valueName;
        width = std::max(width, columns(head));
        heads.push_back(head);
    }
    std::string text;
    for (std::size_t i = 0; i < options.size(); ++i)
        text += withHangingText(heads[i], width + 2, options[i].description);
    return text;
}

void runProgramOptions(const OptionReader&);

/// The program's own options, without a command.
const Command& programCommand()
{
    static const Command command = [] {
        std::vector<std::string> usages;
        for (const Command* each : commands())
            usages.push_back(each->usage.substr(std::string_view("vondrel ").size()));
        return Command{{},
                       "vondrel [" + joined(usages, " | ") + " | --help | --version]",
                       {},
                       "Writes object placement lines for a scene or map file.",
                       {cli::kHelp, cli::kVersion},
                       runProgramOptions};
    }();
    return command;
}

void runProgramOptions(const OptionReader& options)
{
    options.refusePositional();
}

std::string helpText(const Command& command)
{
    if (!command.name.empty())
        return "Usage: " + command.usage + '\n' + wrapped(command.description) + '\n' +
               optionsHelp(command.options);
    std::size_t width = 0;
    for (const Command* each : commands())
        width = std::max(width, columns(each->usage));
    std::string text =
        "Usage: vondrel" + std::string(width + 3 - columns("vondrel"), ' ') + "open the window\n";
    std::vector<std::string> helps;
    for (const Command* each : commands()) {
        text += withHangingText("  or:  " + each->usage, width + 10, each->summary);
        helps.push_back("'vondrel " + each->name + " --help'");
    }
    const std::string last = helps.back();
    helps.pop_back();
    text += "  or:  vondrel --help | --version\n" + wrapped(command.description) + '\n' +
            optionsHelp(command.options) + '\n' +
            wrapped(joined(helps, ", ") + " and " + last + " list the options of each command.") +
            "Exit status: 0 if all went well, 1 if the command ended with an error,\n"
            "2 for a command line that cannot be run.\n";
    return text;
}

/// The GNU layout: the program and its version, the copyright and the terms, the authors.
std::string versionText()
{
    return "vondrel " + std::string(kVersion) +
           "\nCopyright (C) 2026 Quelvane.\n"
           "All rights reserved. No licence to copy, modify or distribute this program\n"
           "has been granted yet.\n"
           "\n"
           "Written by the Vondrel developers.\n";
}

/// The message as the error box shows it, and for an error that has no text of its own, the
/// system's words after it.
std::string shownMessage(const std::exception& error)
{
    const std::string message = error.what();
    std::string cause;
    if (const auto* inOut = dynamic_cast<const InOutError*>(&error))
        cause = inOut->cause();
    else if (const auto* about = dynamic_cast<const cli::SubjectError*>(&error))
        cause = about->cause();
    if (!cause.empty())
        return displayedMessage(message + " (" + cause + ")");
    std::string shown = displayedMessage(message);
    if (const std::optional<unsigned long> number = otherInOutNumber(message))
        shown += ' ' + systemErrorText(static_cast<std::uint32_t>(*number));
    return shown;
}

/// Standard output is written through stdio by help and version: a failure shows at the flush.
void flushStandardOutput()
{
    if (std::fflush(stdout) != 0)
        throw InOutError(inOutMessage(errno, false));
}

void run(const Command& command, std::vector<std::string> arguments)
{
    const OptionReader options(command, std::move(arguments));
    if (options.isSet("help"))
        print(stdout, helpText(command));
    else if (options.isSet("version"))
        print(stdout, versionText());
    else
        command.run(options);
}

/// A word that can only be meant as a command: letters, digits and dashes, not an option, and no
/// file of that name (whose name the window would open). Plain ASCII, so that argv holds it
/// exactly on every system.
bool isMistypedCommand(const char* word)
{
    if (*word == '\0' || *word == '-')
        return false;
    for (const char* c = word; *c != '\0'; ++c)
        if (!std::isalnum(static_cast<unsigned char>(*c)) && *c != '-')
            return false;
    std::error_code error;
    return !std::filesystem::exists(std::filesystem::path(word), error) && !error;
}

/// The edits (a letter added, removed, changed, or two neighbours swapped) from one word to the
/// other.
std::size_t editDistance(std::string_view a, std::string_view b)
{
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i)
        for (std::size_t j = 0; j <= b.size(); ++j) {
            auto& cell = d[i][j];
            if (i == 0 || j == 0) {
                cell = i + j;
                continue;
            }
            const auto at = [&d](std::size_t x, std::size_t y) { return d[x][y]; };
            cell = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1,
                             at(i - 1, j - 1) + (a[i - 1] == b[j - 1] ? 0 : 1)});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                cell = std::min(cell, at(i - 2, j - 2) + 1);
        }
    return d.back().back();
}

/// The usage error for a first word that is no command, with the nearest command if one is near.
UsageError notACommand(const std::string& word)
{
    std::string message = "'" + word + "' is not a vondrel command";
    const Command* nearest = nullptr;
    std::size_t best = 3; // more edits than two and the guess is no help
    for (const Command* command : commands()) {
        const std::size_t distance = editDistance(word, command->name);
        if (distance < best) {
            best = distance;
            nearest = command;
        }
    }
    if (nearest)
        message += " (did you mean '" + nearest->name + "'?)";
    return UsageError{message, {}};
}

} // namespace

bool wantsCommandLine(int argc, char* argv[])
{
    if (argc < 2)
        return false;
    for (const char* option : {"--help", "--version", "-h", "-v"})
        if (std::strcmp(argv[1], option) == 0)
            return true;
    return commandNamed(argv[1]) != nullptr || isMistypedCommand(argv[1]);
}

int runCommandLine(std::vector<std::string> arguments)
{
    // The program's name goes; the command's too, when the first word names one.
    if (!arguments.empty())
        arguments.erase(arguments.begin());
    const std::string first = arguments.empty() ? std::string() : arguments.front();
    const Command* command = commandNamed(first);
    const bool mistyped = !command && !first.empty() && isMistypedCommand(first.c_str());
    if (command)
        arguments.erase(arguments.begin());
    else
        command = &programCommand();
    std::string failure;
    try {
        if (mistyped)
            throw notACommand(first);
        run(*command, std::move(arguments));
        cli::about(cli::kStandardOutput, flushStandardOutput);
        return 0;
    } catch (const UsageError& error) {
        print(stderr, "vondrel: " + error.message + '\n');
        const Command& shown =
            error.command.empty() ? programCommand() : *commandNamed(error.command);
        const std::string help =
            error.command.empty() ? "vondrel --help" : "vondrel " + error.command + " --help";
        print(stderr, "Usage: " + shown.usage + "\nTry '" + help + "' for more information.\n");
        return kUsage;
    } catch (const std::bad_alloc&) {
        failure = displayedMessage("Out of memory");
    } catch (const cli::SubjectError& error) {
        failure = error.subject() + ": " + shownMessage(error);
    } catch (const std::exception& error) {
        failure = shownMessage(error);
    }
    // As bytes: a file's name is shown as it was given, UTF-8 or not.
    const std::string line = "vondrel: " + failure + '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    return kFailure;
}

} // namespace vondrel
