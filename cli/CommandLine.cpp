#include "cli/CommandLine.h"

#include "cli/Commands.h"
#include "core/Errors.h"

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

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
    return {&cli::rowCommand(), &cli::wallsCommand(), &cli::pathCommand(), &cli::scatterCommand()};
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
        text += heads[static_cast<qsizetype>(i)].leftJustified(width + 2) + options[i].description +
                '\n';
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
        return "Usage: " + command.usage + '\n' + command.description + "\n\n" +
               optionsHelp(command.options);
    qsizetype width = 0;
    for (const Command* each : commands())
        width = std::max(width, each->usage.size());
    QString text = "Usage: " + QString("vondrel").leftJustified(width + 3) + "open the window\n";
    QStringList helps;
    for (const Command* each : commands()) {
        text += "  or:  " + each->usage.leftJustified(width + 3) + each->summary + '\n';
        helps << "'vondrel " + each->name + " --help'";
    }
    const QString last = helps.takeLast();
    text += "  or:  vondrel --help | --version\n" + command.description + "\n\n" +
            optionsHelp(command.options) + '\n' + helps.join(", ") + " and " + last +
            " list the options of each command.\n"
            "Exit status: 0 if all went well, 1 if the command ended with an error,\n"
            "2 for a command line that cannot be run.\n";
    return text;
}

/// Standard output is written through stdio by help and version: a failure shows at the flush.
void flushStandardOutput()
{
    if (std::fflush(stdout) != 0)
        throw InOutError(inOutMessage(errno, false));
}

void run(const Command& command, const QStringList& arguments)
{
    const OptionReader options(command, arguments);
    if (options.isSet("help"))
        print(stdout, helpText(command));
    else if (options.isSet("version"))
        print(stdout, QCoreApplication::applicationName() + ' ' +
                          QCoreApplication::applicationVersion() + '\n');
    else
        command.run(options);
}

} // namespace

bool wantsCommandLine(int argc, char* argv[])
{
    if (argc < 2)
        return false;
    for (const char* option : {"--help", "--version", "-h", "-v"})
        if (std::strcmp(argv[1], option) == 0)
            return true;
    return commandNamed(QString::fromLocal8Bit(argv[1])) != nullptr;
}

int runCommandLine(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    const Command* command = commandNamed(arguments.value(1));
    if (command)
        arguments.removeAt(1);
    else
        command = &programCommand();
    QString failure;
    try {
        run(*command, arguments);
        flushStandardOutput();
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
        failure = QString::fromStdString(displayedMessage("Out of memory"));
    } catch (const std::exception& error) {
        failure = QString::fromStdString(displayedMessage(error.what()));
    }
    print(stderr, "vondrel: " + failure + '\n');
    return kFailure;
}

} // namespace vondrel
