#pragma once
// What every command of the command line shares: how its options are declared, read and
// explained, and the options that mean the same in every command (--name and --list, --seed,
// --separator, --lf, --output, --help, --version). A command is a Command value: its name, its
// usage and help texts, its options and the function that runs it; CommandLine.cpp dispatches
// to it and turns what it throws into messages and exit codes.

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
    /// arguments start with the program's name; the command's name is not among them.
    OptionReader(const Command& command, const QStringList& arguments);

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

    /// The --name values in order.
    std::vector<std::string> names() const;
    /// The --list file's path, empty without one.
    std::string listPath() const;
    std::optional<std::uint32_t> seed() const;
    /// The decimal separator: --separator's, else the locale's, which the window reads at each
    /// "Make" from the same place.
    std::string decimalSeparator() const;
    bool lineFeedOnly() const { return isSet("lf"); }
    /// The path of --output, empty without one.
    std::string outputPath() const;
    /// A path as the system takes it.
    static std::string pathOf(const QString& argument);

private:
    const Command& m_command;
    QCommandLineParser m_parser;
};

} // namespace vondrel::cli
