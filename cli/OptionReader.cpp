/*
 * Reads a command's arguments against its declared options and hands the results out as typed
 * values. The constructor parses everything once into tables indexed by an option's place in the
 * command, and raises a UsageError if the syntax is wrong. The accessors then look options up by
 * name and check values such as the seed or the separator only when they are asked for, so a value
 * that no caller reads is never refused. Values are stored as raw bytes; paths and names are
 * returned that way, while the text accessors convert on the way out.
 */
#include "cli/OptionReader.h"

#include "cli/Subject.h"
#include "core/Locale.h"
#include "core/Utf8.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace vondrel::cli {

const OptionSpec kHelp{{"h", "help"}, {}, "display this help and exit"};
const OptionSpec kVersion{{"v", "version"}, {}, "output version information and exit"};

std::vector<OptionSpec> namesOptions()
{
    return {
        {{"name"}, "TEXT", "a name for the objects list (repeatable, in order)"},
        {{"list"}, "FILE", "read the objects list from FILE; - is standard input"},
    };
}

std::vector<OptionSpec> outputOptions()
{
    return {
        {{"seed"}, "N", "seed the random generator with N (0 to 4294967295) instead of the clock"},
        {{"separator"}, "C", "decimal separator of X, Y and Angle (default: the locale's)"},
        {{"lf"}, {}, "end lines with LF instead of CR LF"},
        {{"output"}, "FILE", "write to FILE instead of standard output"},
        kHelp,
        kVersion,
    };
}

// The line is built whole and written with a single call, rather than piece by piece.
void warn(const std::string& subject, const std::string& text)
{
    const std::string line = "vondrel: " + subject + ": " + text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

// Both tables get one entry per declared option before parse runs, because parse indexes them by
// the place find returns. A value error is raised ahead of unknown options, so a command line with
// both reports only the value error. The command is kept by reference and must outlive the reader.
OptionReader::OptionReader(const Command& command, std::vector<std::string> arguments)
    : m_command(command), m_set(command.options.size()), m_values(command.options.size())
{
    parse(arguments);
    if (!m_error.empty())
        refuse(m_error);
    if (m_unknown.size() == 1)
        refuse("Unknown option '" + m_unknown.front() + "'.");
    if (m_unknown.size() > 1) {
        std::string names;
        for (const std::string& name : m_unknown)
            names += (names.empty() ? "" : ", ") + name;
        refuse("Unknown options: " + names + ".");
    }
}

// Names are compared without their dashes and must match in full; an abbreviated long option is
// not found.
std::optional<std::size_t> OptionReader::find(const std::string& name) const
{
    const std::vector<OptionSpec>& options = m_command.options;
    for (std::size_t i = 0; i < options.size(); ++i)
        if (std::find(options[i].names.begin(), options[i].names.end(), name) !=
            options[i].names.end())
            return i;
    return std::nullopt;
}

void OptionReader::parse(const std::vector<std::string>& arguments)
{
    // Every argument is read, errors or not: the last missing or unexpected value is the one told,
    // else the unknown options, all of them.
    const auto found = [this](const std::string& name) {
        // Marks the option as set before its value is looked at, and collects unknown names
        // instead of stopping, so parsing can go on to the next argument.
        const std::optional<std::size_t> option = find(name);
        if (option)
            m_set[*option] = true;
        else
            m_unknown.push_back(wellFormedUtf8(name));
        return option;
    };
    bool onlyPositional = false;
    for (auto next = arguments.begin(); next != arguments.end(); ++next) {
        const std::string& argument = *next;
        if (onlyPositional || !argument.starts_with('-') || argument == "-") {
            m_positional.push_back(argument);
        } else if (argument == "--") {
            onlyPositional = true;
        } else if (argument.starts_with("--")) {
            // For "--seed=5" the "=" is at 6, so 4 characters are taken from position 2: "seed".
            // Without an "=", the count is far larger than the text and substr stops at the end of
            // the argument.
            const std::string name = argument.substr(2, argument.find('=') - 2);
            if (const std::optional<std::size_t> option = found(name))
                takeValue(*option, argument, next, arguments.end());
        } else {
            // A word of short options: each letter one, up to one that takes a value, which takes
            // the rest of the word (after an "=") or else the next argument.
            std::optional<std::size_t> last;
            bool valueFound = false;
            for (std::size_t at = 1; at < argument.size();) {
                std::size_t length = 1;
                // A letter outside ASCII takes several bytes; its continuation bytes are kept with
                // it, so an unknown one is reported as one whole character.
                while (at + length < argument.size() && isContinuationByte(argument[at + length]))
                    ++length;
                const std::string letter = argument.substr(at, length);
                at += length;
                last = found(letter);
                if (!last)
                    continue;
                if (!m_command.options[*last].valueName.empty()) {
                    if (at < argument.size()) {
                        // For an option x that takes a value, "-x5" and "-x=5" both store "5".
                        // Only the first "=" is dropped, so "-x==5" stores "=5".
                        m_values[*last].push_back(
                            argument.substr(argument[at] == '=' ? at + 1 : at));
                        valueFound = true;
                    }
                    break;
                }
                // A switch followed by "=" ends the word here, with last still naming it.
                // takeValue then reports the unexpected value: "-h=1" gives the message about
                // '-h'.
                if (at < argument.size() && argument[at] == '=')
                    break;
            }
            // Reached with the last letter of the word or the one that ended it. When that letter
            // is unknown, last is empty and no value is taken from the next argument.
            if (last && !valueFound)
                takeValue(*last, argument, next, arguments.end());
        }
        // takeValue advances next when it looks for a value and leaves it at the end when there is
        // none. Without this check the loop would step past the end.
        if (next == arguments.end())
            break;
    }
}

bool OptionReader::takeValue(std::size_t option, const std::string& argument,
                             std::vector<std::string>::const_iterator& next,
                             std::vector<std::string>::const_iterator end)
{
    const std::size_t equals = argument.find('=');
    if (m_command.options[option].valueName.empty()) {
        if (equals == std::string::npos)
            return true;
        m_error = "Unexpected value after '" + wellFormedUtf8(argument.substr(0, equals)) + "'.";
        return false;
    }
    if (equals != std::string::npos) {
        m_values[option].push_back(argument.substr(equals + 1));
        return true;
    }
    // This moves the caller's iterator, so the argument used as a value is not parsed again as an
    // option. It is taken even when it begins with a dash: "--name --lf" gives the name "--lf" and
    // leaves the lf switch unset.
    if (++next == end) {
        m_error = "Missing value after '" + wellFormedUtf8(argument) + "'.";
        return false;
    }
    m_values[option].push_back(*next);
    return true;
}

// An option the command does not declare counts as not set, so shared accessors can ask for it in
// any command.
bool OptionReader::isSet(const std::string& option) const
{
    const std::optional<std::size_t> found = find(option);
    return found && m_set[*found];
}

std::vector<std::string> OptionReader::values(const std::string& option) const
{
    std::vector<std::string> texts = pathValues(option);
    for (std::string& text : texts)
        text = wellFormedUtf8(text);
    return texts;
}

// A repeated option does not add up here: the last value given wins.
std::string OptionReader::value(const std::string& option) const
{
    const std::vector<std::string> texts = values(option);
    return texts.empty() ? std::string() : texts.back();
}

std::vector<std::string> OptionReader::pathValues(const std::string& option) const
{
    const std::optional<std::size_t> found = find(option);
    return found ? m_values[*found] : std::vector<std::string>();
}

std::vector<std::string> OptionReader::positionalArguments() const
{
    std::vector<std::string> texts;
    for (const std::string& argument : m_positional)
        texts.push_back(wellFormedUtf8(argument));
    return texts;
}

// An option given with an empty value still overwrites text; only an absent option leaves the
// caller's default in place.
void OptionReader::readText(const std::string& option, std::string& text) const
{
    if (isSet(option))
        text = value(option);
}

// Each accessor may raise a usage error, so their order decides which is told when several values
// are bad: names and list first, then the seed, then the separator.
LinesRequest OptionReader::linesRequest() const
{
    LinesRequest request;
    request.names = names();
    request.listPath = listPath();
    request.listName = listName();
    request.seed = seed();
    request.decimalSeparator = decimalSeparator();
    request.lineFeedOnly = lineFeedOnly();
    request.outputPath = outputPath();
    request.outputName = outputName();
    request.warn = warn;
    return request;
}

void OptionReader::refuse(const std::string& message) const
{
    throw UsageError{message, m_command.name};
}

void OptionReader::refuseBoth(const std::string& first, const std::string& second) const
{
    if (isSet(first) && isSet(second))
        refuse("Options --" + first + " and --" + second + " exclude each other.");
}

void OptionReader::refusePositional() const
{
    if (!m_positional.empty())
        refuse("Unexpected argument '" + positionalArguments().front() + "'.");
}

// Returns the bytes unconverted. The check for line ends covers each name, and one bad name
// refuses the whole command.
std::vector<std::string> OptionReader::names() const
{
    refuseBoth("name", "list");
    std::vector<std::string> names = pathValues("name");
    for (const std::string& name : names)
        if (name.find_first_of("\r\n") != std::string::npos)
            refuse("--name: a name cannot hold a carriage return or a line feed.");
    return names;
}

std::string OptionReader::pathValue(const std::string& option) const
{
    // The bytes as given, not made into text, which would change a name that is not UTF-8; on
    // Windows they are the UTF-8 of the system's UTF-16.
    const std::vector<std::string> values = pathValues(option);
    return values.empty() ? std::string() : values.back();
}

std::string OptionReader::listPath() const
{
    refuseBoth("name", "list");
    return isSet("list") ? pathValue("list") : std::string();
}

// Goes through listPath, so asking for the name also refuses --name and --list together.
std::string OptionReader::listName() const
{
    const std::string path = listPath();
    return path == "-" ? kStandardInput : path;
}

std::string OptionReader::pointsPath() const
{
    return isSet("points") ? pathValue("points") : std::string();
}

std::optional<std::uint32_t> OptionReader::seed() const
{
    return wholeNumber("seed", "The seed");
}

std::optional<std::uint32_t> OptionReader::seedOffset() const
{
    return wholeNumber("seed-offset", "The seed offset");
}

std::optional<std::uint32_t> OptionReader::wholeNumber(const std::string& option,
                                                       const std::string& what) const
{
    if (!isSet(option))
        return std::nullopt;
    // Plain decimal only: a seed is a number to type again, not a field's text.
    const std::string text = value(option);
    std::uint64_t number = 0;
    // Ten digits are enough for 4294967295, and the largest ten-digit number fits in 64 bits, so
    // the range check below sees the true value. Longer text may wrap around in the loop, but ok
    // is already false by then. "4294967296" passes the digit checks and is refused by range;
    // "007" reads as 7.
    bool ok = !text.empty() && text.size() <= 10;
    for (const char c : text) {
        ok = ok && c >= '0' && c <= '9';
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (!ok || number > 4294967295u)
        refuse(what + " must be a whole number from 0 to 4294967295, not '" + text + "'.");
    return static_cast<std::uint32_t>(number);
}

std::string OptionReader::decimalSeparator() const
{
    if (!isSet("separator"))
        return systemDecimalSeparator();
    const std::string text = value("separator");
    // Counts code points, not bytes, so a separator of several bytes is accepted, while an empty
    // value is refused.
    if (codePointCount(text) != 1)
        refuse("The separator must be one character, not '" + text + "'.");
    return text;
}

// "-" becomes the empty path, which LineOutput takes as the standard output, and outputName relies
// on the same mapping.
std::string OptionReader::outputPath() const
{
    const std::string path = isSet("output") ? pathValue("output") : std::string();
    return path == "-" ? std::string() : path;
}

std::string OptionReader::outputName() const
{
    const std::string path = outputPath();
    return path.empty() ? kStandardOutput : path;
}

} // namespace vondrel::cli
