#include "cli/OptionReader.h"

#include <QCommandLineOption>
#include <QFile>
#include <QLocale>

namespace vondrel::cli {

const OptionSpec kHelp{{"h", "help"}, {}, "display this help and exit"};
const OptionSpec kVersion{{"v", "version"}, {}, "output version information and exit"};

std::vector<OptionSpec> namesOptions()
{
    return {
        {{"name"}, "TEXT", "a name for the objects list (repeatable, in order)"},
        {{"list"}, "FILE", "read the objects list from an objects list file instead"},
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

OptionReader::OptionReader(const Command& command, const QStringList& arguments)
    : m_command(command)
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

std::vector<std::string> OptionReader::names() const
{
    refuseBoth("name", "list");
    std::vector<std::string> names;
    for (const QString& name : m_parser.values("name"))
        names.push_back(name.toStdString());
    return names;
}

std::string OptionReader::listPath() const
{
    refuseBoth("name", "list");
    return isSet("list") ? pathOf(value("list")) : std::string();
}

std::optional<std::uint32_t> OptionReader::seed() const
{
    if (!isSet("seed"))
        return std::nullopt;
    // Plain decimal only: the seed is a number to type again, not a field's text.
    const QString text = value("seed");
    std::uint64_t seed = 0;
    bool ok = !text.isEmpty() && text.size() <= 10;
    for (const QChar c : text) {
        ok = ok && c >= u'0' && c <= u'9';
        seed = seed * 10 + static_cast<std::uint64_t>(c.unicode() - u'0');
    }
    if (!ok || seed > 4294967295u)
        refuse("The seed must be a whole number from 0 to 4294967295, not '" + text + "'.");
    return static_cast<std::uint32_t>(seed);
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
    return isSet("output") ? pathOf(value("output")) : std::string();
}

std::string OptionReader::pathOf(const QString& argument)
{
    return QFile::encodeName(argument).toStdString();
}

} // namespace vondrel::cli
