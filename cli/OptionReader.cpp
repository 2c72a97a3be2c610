#include "cli/OptionReader.h"

#include "cli/Subject.h"
#include "ui/Utf8.h" // header only, Qt Core only: the one seam from QString to the core's UTF-8

#include <QCommandLineOption>
#include <QLocale>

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

void warn(const std::string& subject, const std::string& text)
{
    const std::string line = "vondrel: " + subject + ": " + text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

OptionReader::OptionReader(const Command& command, const QStringList& arguments,
                           std::vector<std::string> bytes)
    : m_command(command), m_bytes(std::move(bytes))
{
    for (const OptionSpec& option : command.options)
        m_parser.addOption(QCommandLineOption(option.names, option.description, option.valueName));
    if (!m_parser.parse(arguments))
        refuse(m_parser.errorText());
}

void OptionReader::readText(const QString& option, std::string& text) const
{
    if (isSet(option))
        text = value(option).toStdString();
}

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

void OptionReader::refuse(const QString& message) const
{
    throw UsageError{message, m_command.name};
}

void OptionReader::refuseBoth(const QString& first, const QString& second) const
{
    if (isSet(first) && isSet(second))
        refuse("Options --" + first + " and --" + second + " exclude each other.");
}

void OptionReader::refusePositional() const
{
    if (!positionalArguments().isEmpty())
        refuse("Unexpected argument '" + positionalArguments().first() + "'.");
}

std::vector<std::string> OptionReader::valueBytes(const QString& option) const
{
    // The parser's rules: "--" ends the options; a long option takes its value after "=" or as
    // the next argument whatever that is; short options take no value here.
    std::vector<std::string> values;
    const std::string wanted = "--" + option.toStdString();
    for (std::size_t i = 1; i < m_bytes.size(); ++i) {
        const std::string& argument = m_bytes[i];
        if (argument == "--")
            break;
        if (!argument.starts_with("--"))
            continue;
        const std::size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const bool takesValue =
            std::any_of(m_command.options.begin(), m_command.options.end(),
                        [&name](const OptionSpec& candidate) {
                            return !candidate.valueName.isEmpty() &&
                                   candidate.names.contains(QString::fromStdString(name.substr(2)));
                        });
        if (!takesValue)
            continue;
        const bool attached = equals != std::string::npos;
        if (!attached && i + 1 >= m_bytes.size())
            break;
        const std::string& value = attached ? argument.substr(equals + 1) : m_bytes[++i];
        if (name == wanted)
            values.push_back(value);
    }
    return values;
}

std::vector<std::string> OptionReader::names() const
{
    refuseBoth("name", "list");
    std::vector<std::string> names = valueBytes("name");
    for (const std::string& name : names)
        if (name.find_first_of("\r\n") != std::string::npos)
            refuse("--name: a name cannot hold a carriage return or a line feed.");
    return names;
}

std::string OptionReader::pathValue(const QString& option) const
{
    // The bytes as given, not their round trip through UTF-16, which would change a name that is
    // not UTF-8; on Windows they are the UTF-8 of the system's UTF-16 (see argumentBytes).
    const std::vector<std::string> values = valueBytes(option);
    return values.empty() ? std::string() : values.back();
}

std::string OptionReader::listPath() const
{
    refuseBoth("name", "list");
    return isSet("list") ? pathValue("list") : std::string();
}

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

std::optional<std::uint32_t> OptionReader::wholeNumber(const QString& option,
                                                       const QString& what) const
{
    if (!isSet(option))
        return std::nullopt;
    // Plain decimal only: a seed is a number to type again, not a field's text.
    const QString text = value(option);
    std::uint64_t number = 0;
    bool ok = !text.isEmpty() && text.size() <= 10;
    for (const QChar c : text) {
        ok = ok && c >= u'0' && c <= u'9';
        number = number * 10 + static_cast<std::uint64_t>(c.unicode() - u'0');
    }
    if (!ok || number > 4294967295u)
        refuse(what + " must be a whole number from 0 to 4294967295, not '" + text + "'.");
    return static_cast<std::uint32_t>(number);
}

std::string OptionReader::decimalSeparator() const
{
    if (!isSet("separator"))
        return QLocale::system().decimalPoint().toStdString();
    const QString text = value("separator");
    if (text.toUcs4().size() != 1)
        refuse("The separator must be one character, not '" + text + "'.");
    return text.toStdString();
}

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

std::string OptionReader::pathOf(const QString& argument)
{
    return corePath(argument);
}

} // namespace vondrel::cli
