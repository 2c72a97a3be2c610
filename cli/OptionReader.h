#pragma once
// What every command of the command line shares: how its options are declared, read and
// explained, and the options that mean the same in every command (--name and --list, --seed,
// --separator, --lf, --output, --help, --version). A command is a Command value: its name, its
// usage and help texts, its options and the function that runs it; CommandLine.cpp dispatches
// to it and turns what it throws into messages and exit codes.

#include "cli/CommandOutput.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vondrel::cli {

/// A command line that cannot be run: the reason, and the command whose usage to show (empty for
/// the program's own).
struct UsageError {
    QString message;
    QString command;
};

struct OptionSpec {
    QStringList names;
    QString valueName; ///< empty for a switch
    QString description;
};

extern const OptionSpec kHelp;
extern const OptionSpec kVersion;

/// --name and --list, as the row reads them.
std::vector<OptionSpec> namesOptions();
/// --seed, --separator, --lf and --output, then --help and --version.
std::vector<OptionSpec> outputOptions();

/// Prints a warning about subject on standard error, as "vondrel: SUBJECT: TEXT".
void warn(const std::string& subject, const std::string& text);

class OptionReader;

struct Command {
    QString name;
    QString usage;       ///< after "Usage: ", on one line
    QString summary;     ///< the command's line in the program's help
    QString description; ///< the command's help between its usage and its options
    std::vector<OptionSpec> options;
    void (*run)(const OptionReader& options);
};

/// The command's arguments, parsed against its options; usage errors are raised as UsageError.
class OptionReader {
public:
    /// arguments start with the program's name; the command's name is not among them. bytes are
    /// the same arguments as the system handed them over, for the values whose bytes matter.
    OptionReader(const Command& command, const QStringList& arguments,
                 std::vector<std::string> bytes);

    bool isSet(const QString& option) const { return m_parser.isSet(option); }
    QString value(const QString& option) const { return m_parser.value(option); }
    QStringList values(const QString& option) const { return m_parser.values(option); }
    QStringList positionalArguments() const { return m_parser.positionalArguments(); }

    /// Sets text to the option's value when it is given.
    void readText(const QString& option, std::string& text) const;

    /// Raises a usage error of this command.
    [[noreturn]] void refuse(const QString& message) const;
    /// Refuses both options together.
    void refuseBoth(const QString& first, const QString& second) const;
    /// Refuses any positional argument.
    void refusePositional() const;

    /// The --name values in order, as their bytes were given (read as the objects list reads
    /// names); a name that holds a line end is refused, as it would break its line in two.
    std::vector<std::string> names() const;
    /// The --list file's path, empty without one; "-" is the standard input.
    std::string listPath() const;
    /// The --list file as messages name it.
    std::string listName() const;
    std::optional<std::uint32_t> seed() const;
    /// --seed-offset, read as --seed is.
    std::optional<std::uint32_t> seedOffset() const;
    /// The decimal separator: --separator's, else the locale's, which the window reads at each
    /// "Make" from the same place.
    std::string decimalSeparator() const;
    bool lineFeedOnly() const { return isSet("lf"); }
    /// The paths of a repeatable file option, in order, as the system handed their bytes over.
    std::vector<std::string> pathValues(const QString& option) const { return valueBytes(option); }
    /// The --points file's path, empty without one; "-" is the standard input.
    std::string pointsPath() const;
    /// The path of --output, empty without one and for "-", the standard output.
    std::string outputPath() const;
    /// The --output file as messages name it.
    std::string outputName() const;
    /// The names, the seed, the separator, the line ends and the output, as every command that
    /// writes lines reads them, warnings going to standard error.
    LinesRequest linesRequest() const;
    /// A path as the system takes it.
    static std::string pathOf(const QString& argument);

private:
    /// The last value of a file option, as the system handed its bytes over.
    std::string pathValue(const QString& option) const;
    /// The bytes of each value given to the option, in order.
    std::vector<std::string> valueBytes(const QString& option) const;
    /// A whole number from 0 to 4294967295, as a seed is typed; what: the option in messages.
    std::optional<std::uint32_t> wholeNumber(const QString& option, const QString& what) const;

    const Command& m_command;
    std::vector<std::string> m_bytes;
    QCommandLineParser m_parser;
};

} // namespace vondrel::cli
