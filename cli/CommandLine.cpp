#include "cli/CommandLine.h"
#include "ui/Utf8.h" // header only, Qt Core only

#include "cli/Commands.h"
#include "cli/Subject.h"
#include "core/Errors.h"
#include "core/FileSystem.h"

#include <QCoreApplication>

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

const Command* commandNamed(const QString& name)
{
    for (const Command* command : commands())
        if (command->name == name)
            return command;
    return nullptr;
}

void print(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

/// Help texts fit a terminal of this many columns.
constexpr qsizetype kColumns = 80;

/// head, then text from head's column on, its words wrapped to kColumns with every further line
/// indented to that column; a head too wide for the column puts the text on the next line.
QString withHangingText(const QString& head, qsizetype column, const QString& text)
{
    QString result = head.isEmpty() || head.size() < column ? head.leftJustified(column)
                                                            : head + '\n' + QString(column, ' ');
    qsizetype lineLength = column;
    bool first = true;
    for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) {
        if (!first && lineLength + 1 + word.size() > kColumns) {
            result += '\n' + QString(column, ' ');
            lineLength = column;
            first = true;
        }
        if (!first) {
            result += ' ';
            ++lineLength;
        }
        result += word;
        lineLength += word.size();
        first = false;
    }
    return result + '\n';
}

/// Each paragraph line of text wrapped to kColumns.
QString wrapped(const QString& text)
{
    QString result;
    for (const QString& line : text.split('\n'))
        result += line.isEmpty() ? QString("\n") : withHangingText({}, 0, line);
    return result;
}

QString optionsHelp(const std::vector<OptionSpec>& options)
{
    QStringList heads;
    qsizetype width = 0;
    for (const OptionSpec& option : options) {
        QStringList names;
        for (const QString& name : option.names)
            names << (name.size() == 1 ? "-" : "--") + name;
        QString head = "  " + names.join(", ");
        if (!option.valueName.isEmpty())
            head += ' ' + option.valueName;
        width = std::max(width, head.size());
        heads << head;
    }
    QString text;
    for (std::size_t i = 0; i < options.size(); ++i)
        text +=
            withHangingText(heads[static_cast<qsizetype>(i)], width + 2, options[i].description);
    return text;
}

void runProgramOptions(const OptionReader&);

/// The program's own options, without a command.
const Command& programCommand()
{
    static const Command command = [] {
        QStringList usages;
        for (const Command* each : commands())
            usages << each->usage.mid(QString("vondrel ").size());
        return Command{{},
                       "vondrel [" + usages.join(" | ") + " | --help | --version]",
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

QString helpText(const Command& command)
{
    if (!command.name.isEmpty())
        return "Usage: " + command.usage + '\n' + wrapped(command.description) + '\n' +
               optionsHelp(command.options);
    qsizetype width = 0;
    for (const Command* each : commands())
        width = std::max(width, each->usage.size());
    QString text = "Usage: " + QString("vondrel").leftJustified(width + 3) + "open the window\n";
    QStringList helps;
    for (const Command* each : commands()) {
        text += withHangingText("  or:  " + each->usage, width + 10, each->summary);
        helps << "'vondrel " + each->name + " --help'";
    }
    const QString last = helps.takeLast();
    text += "  or:  vondrel --help | --version\n" + wrapped(command.description) + '\n' +
            optionsHelp(command.options) + '\n' +
            wrapped(helps.join(", ") + " and " + last + " list the options of each command.") +
            "Exit status: 0 if all went well, 1 if the command ended with an error,\n"
            "2 for a command line that cannot be run.\n";
    return text;
}

/// The GNU layout: the program and its version, the copyright and the terms, the authors.
QString versionText()
{
    return QCoreApplication::applicationName() + ' ' + QCoreApplication::applicationVersion() +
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

void run(const Command& command, const QStringList& arguments, std::vector<std::string> bytes)
{
    const OptionReader options(command, arguments, std::move(bytes));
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
qsizetype editDistance(const QString& a, const QString& b)
{
    std::vector<std::vector<qsizetype>> d(
        static_cast<std::size_t>(a.size() + 1),
        std::vector<qsizetype>(static_cast<std::size_t>(b.size() + 1)));
    for (qsizetype i = 0; i <= a.size(); ++i)
        for (qsizetype j = 0; j <= b.size(); ++j) {
            auto& cell = d[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
            if (i == 0 || j == 0) {
                cell = i + j;
                continue;
            }
            const auto at = [&d](qsizetype x, qsizetype y) {
                return d[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
            };
            cell = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1,
                             at(i - 1, j - 1) + (a[i - 1] == b[j - 1] ? 0 : 1)});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                cell = std::min(cell, at(i - 2, j - 2) + 1);
        }
    return d.back().back();
}

/// The usage error for a first word that is no command, with the nearest command if one is near.
UsageError notACommand(const QString& word)
{
    QString message = "'" + word + "' is not a vondrel command";
    const Command* nearest = nullptr;
    qsizetype best = 3; // more edits than two and the guess is no help
    for (const Command* command : commands()) {
        const qsizetype distance = editDistance(word, command->name);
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
    return commandNamed(QString::fromLocal8Bit(argv[1])) != nullptr || isMistypedCommand(argv[1]);
}

/// The arguments' bytes as the system handed them over. Windows hands over UTF-16, of which argv
/// is a copy in the ANSI code page that loses every other letter: there they are its UTF-8.
std::vector<std::string> argumentBytes(int argc, char* argv[], const QStringList& arguments)
{
#ifdef _WIN32
    (void)argc;
    (void)argv;
    std::vector<std::string> bytes;
    for (const QString& argument : arguments)
        bytes.push_back(toUtf8(argument));
    return bytes;
#else
    (void)arguments;
    return {argv, argv + argc};
#endif
}

int runCommandLine(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    std::vector<std::string> bytes = argumentBytes(argc, argv, arguments);
    const Command* command = commandNamed(arguments.value(1));
    const bool mistyped = !command && argc > 1 && isMistypedCommand(argv[1]);
    if (command) {
        arguments.removeAt(1);
        bytes.erase(bytes.begin() + 1);
    } else {
        command = &programCommand();
    }
    std::string failure;
    try {
        if (mistyped)
            throw notACommand(arguments.value(1));
        run(*command, arguments, std::move(bytes));
        cli::about(cli::kStandardOutput, flushStandardOutput);
        return 0;
    } catch (const UsageError& error) {
        print(stderr, "vondrel: " + error.message + '\n');
        const Command& shown =
            error.command.isEmpty() ? programCommand() : *commandNamed(error.command);
        const QString help =
            error.command.isEmpty() ? "vondrel --help" : "vondrel " + error.command + " --help";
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
