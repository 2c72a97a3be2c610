/*
 * Turns the program's arguments into one run of the row or the walls command, or into help,
 * version or an error text, and gives back the exit status. The command word picks a run function,
 * which parses the rest against a list of option specs, answers help or version, checks what the
 * parser cannot, and only then calls into the code that writes. The same spec lists feed the
 * parser and the help text, so the two agree. Problems with the command line travel as UsageError,
 * others as standard exceptions, and all end in runCommandLine, which prints them.
 */
#include "app/CommandLine.h"

#include "cli/RowCommand.h"
#include "core/Errors.h"
#include "ui/Utf8.h"
#include "wall/WallClearer.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

namespace vondrel {
namespace {

// The help text of the bare program spells out these exit statuses, so a change here needs one
// there.
constexpr int kFailure = 1;
constexpr int kUsage = 2;

/// A command line that cannot be run: the reason, and the command whose usage to show.
struct UsageError {
    // Shown after "vondrel: " and followed by a line feed, so it carries neither itself.
    QString message;
    // Empty when no known command was named; usage and hint are then those of the whole program.
    QString command;
};

// One option as both parse and optionsHelp need it. Names stand without dashes: optionsHelp puts
// one before a single letter and two before longer names.
struct OptionSpec {
    QStringList names;
    QString valueName; ///< empty for a switch
    QString description;
};

// An empty or unknown command falls through to the usage of the whole program, which runTop relies
// on.
QString usageOf(const QString& command)
{
    if (command == "row")
        return "vondrel row [OPTION]...";
    if (command == "walls")
        return "vondrel walls FILE [--output OUT]";
    return "vondrel [row [OPTION]... | walls FILE [--output OUT] | --help | --version]";
}

void print(std::FILE* stream, const QString& text)
{
    // Written as UTF-8 whatever the locale, and by byte count, with no format string that a
    // percent sign in the text could upset.
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

const OptionSpec kHelp{{"h", "help"}, {}, "display this help and exit"};
const OptionSpec kVersion{{"version"}, {}, "output version information and exit"};

QString quoted(const std::string& text)
{
    return '"' + QString::fromStdString(text) + '"';
}

// The names are repeated as plain strings in runRow and have to change together with it:
// QCommandLineParser merely warns about a name it does not know and reports it as not set.
std::vector<OptionSpec> rowOptions()
{
    // The defaults quoted in the help are read from a fresh RowFields, so the text follows a
    // change made there.
    const RowFields defaults;
    return {
        {{"from"}, "TEXT", "Dist From (default " + quoted(defaults.distFrom) + ")"},
        {{"to"}, "TEXT", "Dist To (default " + quoted(defaults.distTo) + ")"},
        {{"side-from"}, "TEXT", "Side From (default " + quoted(defaults.sideFrom) + ")"},
        {{"side-to"}, "TEXT", "Side To (default " + quoted(defaults.sideTo) + ")"},
        {{"interval"},
         "TEXT",
         "\"Fix interval\" spacing (default " + quoted(defaults.interval) + ")"},
        {{"number"}, "TEXT", "\"Fix number\" spacing instead of --interval"},
        {{"displace"}, "TEXT", "Displace, with this Width"},
        {{"angle"}, "TEXT", "Angle (default " + quoted(defaults.angle) + ")"},
        {{"name"}, "TEXT", "a name for the objects list (repeatable, in order)"},
        {{"list"}, "FILE", "read the objects list from an objects list file instead"},
        {{"seed"}, "N", "seed the random generator with N (0 to 4294967295) instead of the clock"},
        {{"separator"}, "C", "decimal separator of X, Y and Angle (default: the locale's)"},
        {{"lf"}, {}, "end lines with LF instead of CR LF"},
        {{"output"}, "FILE", "write to FILE instead of standard output"},
        kHelp,
        kVersion,
    };
}

std::vector<OptionSpec> wallsOptions()
{
    return {
        {{"output"}, "OUT", "write to OUT instead of wall2.txt beside FILE"},
        kHelp,
        kVersion,
    };
}

// Two passes: the first builds the heads and finds the widest, the second pads them all to that
// width plus two, so the descriptions line up. For help and version the heads are "  -h, --help"
// (12) and "  --version" (11), and both are padded to 14.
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

QString helpText(const QString& command)
{
    if (command == "row")
        return "Usage: " + usageOf(command) +
               "\nWrites one row's placement lines, as \"Make\" in the window appends them, each "
               "ended by CR LF.\nEvery TEXT is converted as the window converts its field.\n\n" +
               optionsHelp(rowOptions());
    if (command == "walls")
        return "Usage: " + usageOf(command) +
               "\nCopies the wall file FILE into wall2.txt beside it, setting the last field of "
               "some records to 131072.\n\n" +
               optionsHelp(wallsOptions());
    return "Usage: vondrel                             open the window\n"
           "  or:  vondrel row [OPTION]...             write one row's placement lines\n"
           "  or:  vondrel walls FILE [--output OUT]   clear a wall file into wall2.txt beside "
           "it (or OUT)\n"
           "  or:  vondrel --help | --version\n"
           "Writes object placement lines for a scene or map file.\n\n" +
           optionsHelp({kHelp, kVersion}) +
           "\n'vondrel row --help' and 'vondrel walls --help' list the options of each command.\n"
           "Exit status: 0 if all went well, 1 if the command ended with an error,\n"
           "2 for a command line that cannot be run.\n";
}

/// Parses arguments (the program's name first) against the options; usage errors are raised.
void parse(QCommandLineParser& parser, const std::vector<OptionSpec>& options,
           const QStringList& arguments, const QString& command)
{
    // QCommandLineOption takes the description before the value name, the reverse of OptionSpec.
    // Both are strings, so a swap would compile. An empty value name makes the option a switch.
    for (const OptionSpec& option : options)
        parser.addOption(QCommandLineOption(option.names, option.description, option.valueName));
    // parse() hands errors back, where process() would print them and end the program itself,
    // bypassing the messages and statuses of runCommandLine.
    if (!parser.parse(arguments))
        throw UsageError{parser.errorText(), command};
}

/// Prints the help or the version when asked; true if it did.
bool answeredHelpOrVersion(const QCommandLineParser& parser, const QString& command)
{
    // Help is asked about first, so "--help --version" prints the help alone. "-h" counts too,
    // being another name of the same option.
    if (parser.isSet("help")) {
        print(stdout, helpText(command));
        return true;
    }
    if (parser.isSet("version")) {
        print(stdout, QCoreApplication::applicationName() + ' ' +
                          QCoreApplication::applicationVersion() + '\n');
        return true;
    }
    return false;
}

std::uint32_t seedOf(const QString& text)
{
    // Plain decimal only: the seed is a number to type again, not a field's text.
    std::uint64_t seed = 0;
    // Ten digits are the length of 4294967295, and at most 9999999999 fits easily in 64 bits, so
    // the range test below sees the true value. Longer texts are refused even if they are only
    // padded with zeros.
    bool ok = !text.isEmpty() && text.size() <= 10;
    for (const QChar c : text) {
        ok = ok && c >= u'0' && c <= u'9';
        // Runs on after a bad character too; the value may then wrap, which is harmless for an
        // unsigned type because ok stays false.
        seed = seed * 10 + static_cast<std::uint64_t>(c.unicode() - u'0');
    }
    if (!ok || seed > 4294967295u)
        throw UsageError{
            "The seed must be a whole number from 0 to 4294967295, not '" + text + "'.", "row"};
    return static_cast<std::uint32_t>(seed);
}

std::string separatorOf(const QString& text)
{
    // Counted in code points, since a character outside the basic plane takes two UTF-16 units in
    // a QString. An empty text is refused as well.
    if (text.toUcs4().size() != 1)
        throw UsageError{"The separator must be one character, not '" + text + "'.", "row"};
    return text.toStdString();
}

std::string pathOf(const QString& argument)
{
    return corePath(argument);
}

void runRow(const QStringList& arguments)
{
    QCommandLineParser parser;
    parse(parser, rowOptions(), arguments, "row");
    // Comes before the checks below, so "row --help extra" still shows the help. An unknown option
    // is refused earlier, in parse, even beside --help.
    if (answeredHelpOrVersion(parser, "row"))
        return;
    if (!parser.positionalArguments().isEmpty())
        throw UsageError{"Unexpected argument '" + parser.positionalArguments().first() + "'.",
                         "row"};
    // Checked here because the parser knows nothing of options that exclude each other.
    if (parser.isSet("interval") && parser.isSet("number"))
        throw UsageError{"Options --interval and --number exclude each other.", "row"};
    if (parser.isSet("name") && parser.isSet("list"))
        throw UsageError{"Options --name and --list exclude each other.", "row"};

    RowRequest request;
    RowFields& fields = request.fields;
    // An option not given leaves the field's default alone, while one given as "--from=" stores an
    // empty text. Of a repeated option the last value counts.
    const auto field = [&parser](const QString& option, std::string& text) {
        if (parser.isSet(option))
            text = parser.value(option).toStdString();
    };
    field("from", fields.distFrom);
    field("to", fields.distTo);
    field("side-from", fields.sideFrom);
    field("side-to", fields.sideTo);
    field("interval", fields.interval);
    field("angle", fields.angle);
    // The option does two things: it switches the kind of spacing and supplies its text.
    // --displace below works likewise, with its value going into the width.
    if (parser.isSet("number")) {
        fields.spacing = Spacing::fixNumber;
        field("number", fields.number);
    }
    if (parser.isSet("displace")) {
        fields.displace = true;
        field("displace", fields.width);
    }
    // values() keeps the order of the command line, and repeated names stay repeated.
    for (const QString& name : parser.values("name"))
        request.names.push_back(name.toStdString());
    if (parser.isSet("list"))
        request.listPath = pathOf(parser.value("list"));
    if (parser.isSet("seed"))
        request.seed = seedOf(parser.value("seed"));
    // The window reads the separator at each "Make" from the same place.
    request.decimalSeparator = parser.isSet("separator")
                                   ? separatorOf(parser.value("separator"))
                                   : QLocale::system().decimalPoint().toStdString();
    request.lineFeedOnly = parser.isSet("lf");
    if (parser.isSet("output"))
        request.outputPath = pathOf(parser.value("output"));
    // Last on purpose: a bad seed or separator has thrown by now, before the row is written.
    writeRow(request);
}

void runWalls(const QStringList& arguments)
{
    QCommandLineParser parser;
    parse(parser, wallsOptions(), arguments, "walls");
    if (answeredHelpOrVersion(parser, "walls"))
        return;
    const QStringList files = parser.positionalArguments();
    // With too many files the message names the second, the first one that is not expected: "walls
    // a b c" complains about b.
    if (files.size() != 1)
        throw UsageError{files.isEmpty() ? "Missing the wall FILE."
                                         : "Unexpected argument '" + files[1] + "'.",
                         "walls"};
    const std::string input = pathOf(files.first());
    clearWalls(input,
               parser.isSet("output") ? pathOf(parser.value("output")) : wallOutputPath(input));
}

// Reached when the first argument is neither row nor walls, so apart from answering help or
// version it can only throw. "vondrel foo --help" still prints the help.
void runTop(const QStringList& arguments)
{
    QCommandLineParser parser;
    parse(parser, {kHelp, kVersion}, arguments, {});
    if (answeredHelpOrVersion(parser, {}))
        return;
    const QStringList rest = parser.positionalArguments();
    throw UsageError{
        rest.isEmpty() ? "Missing the command." : "Unknown command '" + rest.first() + "'.", {}};
}

/// Standard output is written through stdio by help and version: a failure shows at the flush.
void flushStandardOutput()
{
    // errno is read straight away, before another call can change it.
    if (std::fflush(stdout) != 0)
        throw InOutError(inOutMessage(errno, false));
}

} // namespace

int runCommandLine(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    // value() gives an empty string when there is no such argument, so a bare call goes to runTop
    // and its "Missing the command."
    const QString command = arguments.value(1);
    QString failure;
    try {
        if (command == "row" || command == "walls") {
            // Without this the parser would count the command as a positional argument. "vondrel
            // walls a.txt" becomes "vondrel a.txt", whose single positional is the file.
            arguments.removeAt(1);
            command == "row" ? runRow(arguments) : runWalls(arguments);
        } else {
            runTop(arguments);
        }
        // Inside the try and before the 0, so that output which could not be written does not pass
        // for success.
        flushStandardOutput();
        return 0;
    } catch (const UsageError& error) {
        print(stderr, "vondrel: " + error.message + '\n');
        const QString help =
            error.command.isEmpty() ? "vondrel --help" : "vondrel " + error.command + " --help";
        print(stderr,
              "Usage: " + usageOf(error.command) + "\nTry '" + help + "' for more information.\n");
        // UsageError has no standard base class, so the handlers below would not catch it.
        return kUsage;
    } catch (const std::bad_alloc&) {
        // Has to stand before the std::exception handler, which would also match and show the
        // library's own wording.
        failure = QString::fromStdString(displayedMessage("Out of memory"));
    } catch (const std::exception& error) {
        failure = QString::fromStdString(displayedMessage(error.what()));
    }
    print(stderr, "vondrel: " + failure + '\n');
    return kFailure;
}

} // namespace vondrel
