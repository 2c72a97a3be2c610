#pragma once
// What every command of the command line shares: how its options are declared, read and
// explained, and the options that mean the same in every command (--name and --list, --seed,
// --separator, --lf, --output, --help, --version). A command is a Command value: its name, its
// usage and help texts, its options and the function that runs it; CommandLine.cpp dispatches
// to it and turns what it throws into messages and exit codes.
//
// Arguments are read as GNU-style parsers read them: "--" ends the options; a long option takes
// its value after "=" or as the next argument, whatever that is; "-" alone is an argument; a
// word of short options ("-hv") sets each of them. Unknown options, a missing value and a value
// after a switch are usage errors, raised once every argument has been read.

#include "cli/CommandOutput.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vondrel::cli {

/// A command line that cannot be run: the reason, and the command whose usage to show (empty for
/// the program's own).
struct UsageError {
    std::string message;
    std::string command;
};

struct OptionSpec {
    std::vector<std::string> names; ///< one letter for a short option, else a long one
    std::string valueName;          ///< empty for a switch
    std::string description;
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
    std::string name;
    std::string usage;       ///< after "Usage: ", on one line
    std::string summary;     ///< the command's line in the program's help
    std::string description; ///< the command's help between its usage and its options
    std::vector<OptionSpec> options;
    void (*run)(const OptionReader& options);
};

/// The command's arguments, parsed against its options; usage errors are raised as UsageError.
///
/// Arguments are bytes as the system handed them over (on Windows the UTF-8 of its UTF-16 command
/// line). Paths and names keep those bytes; every other value is text, in which a byte that is
/// not part of well-formed UTF-8 reads as U+FFFD, as in the window's fields.
class OptionReader {
public:
    /// arguments follow the command's name (or the program's, for the program's own options).
    OptionReader(const Command& command, std::vector<std::string> arguments);

    bool isSet(const std::string& option) const;
    /// The last value given to the option, as text; empty when it has none.
    std::string value(const std::string& option) const;
    /// Every value given to the option, in order, as text.
    std::vector<std::string> values(const std::string& option) const;
    /// The arguments that are no option or value, as text.
    std::vector<std::string> positionalArguments() const;
    /// The same as the system handed them over, for paths.
    const std::vector<std::string>& positionalBytes() const { return m_positional; }

    /// Sets text to the option's value when it is given.
    void readText(const std::string& option, std::string& text) const;

    /// Raises a usage error of this command.
    [[noreturn]] void refuse(const std::string& message) const;
    /// Refuses both options together.
    void refuseBoth(const std::string& first, const std::string& second) const;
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
    /// The decimal separator: --separator's, else the system's, which the window reads at each
    /// "Make" from the same place.
    std::string decimalSeparator() const;
    bool lineFeedOnly() const { return isSet("lf"); }
    /// The paths of a repeatable file option, in order, as the system handed their bytes over.
    std::vector<std::string> pathValues(const std::string& option) const;
    /// The --points file's path, empty without one; "-" is the standard input.
    std::string pointsPath() const;
    /// The path of --output, empty without one and for "-", the standard output.
    std::string outputPath() const;
    /// The --output file as messages name it.
    std::string outputName() const;
    /// The names, the seed, the separator, the line ends and the output, as every command that
    /// writes lines reads them, warnings going to standard error.
    LinesRequest linesRequest() const;

private:
    /// The option's place in the command's options; none for a name it does not have.
    std::optional<std::size_t> find(const std::string& name) const;
    void parse(const std::vector<std::string>& arguments);
    /// Takes the value of the option found in argument (at its "=", else the next argument, which
    /// next points at); false with the error's text for a missing or an unexpected value.
    bool takeValue(std::size_t option, const std::string& argument,
                   std::vector<std::string>::const_iterator& next,
                   std::vector<std::string>::const_iterator end);
    /// The last value of a file option, as the system handed its bytes over.
    std::string pathValue(const std::string& option) const;
    /// A whole number from 0 to 4294967295, as a seed is typed; what: the option in messages.
    std::optional<std::uint32_t> wholeNumber(const std::string& option,
                                             const std::string& what) const;

    const Command& m_command;
    std::vector<bool> m_set;                        ///< by the option's place
    std::vector<std::vector<std::string>> m_values; ///< by the option's place, as bytes
    std::vector<std::string> m_positional;
    std::vector<std::string> m_unknown;
    std::string m_error;
};

} // namespace vondrel::cli
