#include "shapes/Parameters.h"
#include "shapes/ShapeTexts.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

namespace vondrel {
namespace {

TEST(Parameters, EveryKeyIsFoundAndEveryDefaultConverts)
{
    std::set<std::string_view> keys;
    for (const Parameter& parameter : shapeParameters()) {
        SCOPED_TRACE(parameter.key);
        EXPECT_TRUE(keys.insert(parameter.key).second) << "a key twice";
        EXPECT_EQ(findParameter(parameter.key), &parameter);
        EXPECT_FALSE(parameter.label.empty());
        EXPECT_FALSE(parameter.help.empty());
        // Only a flag goes without a value on the command line.
        EXPECT_EQ(parameter.valueName.empty(), parameter.kind == ParameterKind::flag);
        EXPECT_TRUE(pathTakes(parameter) || areaTakes(parameter));
        // A field starts with its default, else with its start text: never with both.
        EXPECT_TRUE(parameter.defaultText.empty() || parameter.startText.empty());
        for (const std::string_view shown : {parameter.defaultText, parameter.startText}) {
            if (shown.empty())
                continue;
            const std::string text(shown);
            const SettingText given = parameter.kind == ParameterKind::range
                                          ? SettingText{rangeOfText(text)}
                                          : SettingText{text};
            EXPECT_NO_THROW(valuesOfTexts(
                {{std::string(parameter.key), given}}, ".",
                [](std::string_view, const std::function<void()>& convert) { convert(); }));
        }
    }
    EXPECT_EQ(findParameter("point"), nullptr);
    EXPECT_EQ(findParameter(""), nullptr);
    // Turning along the path is the one setting of the objects that an area has not.
    EXPECT_TRUE(pathTakes(*findParameter("angle-along")));
    EXPECT_FALSE(areaTakes(*findParameter("angle-along")));
    EXPECT_FALSE(pathTakes(*findParameter("count")));
    EXPECT_FALSE(areaTakes(*findParameter("interval")));
}

std::string manualPage()
{
    std::ifstream file(VONDREL_MANUAL_PAGE, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

/// The option as the manual page's roff writes it, dashes escaped.
std::string roff(std::string_view key)
{
    std::string escaped = "\\-\\-";
    for (const char c : key) {
        if (c == '-')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// Each setting has its entry under PATH AND SCATTER, with its value's name, and says which of the
// two commands takes it where only one does.
TEST(Parameters, TheManualPageDescribesEverySetting)
{
    const std::string page = manualPage();
    const std::size_t section = page.find("\n.SH PATH AND SCATTER\n");
    ASSERT_NE(section, std::string::npos);
    const std::size_t sectionEnd = page.find("\n.SH ", section + 1);
    const std::string text = page.substr(section, sectionEnd - section);
    for (const Parameter& parameter : shapeParameters()) {
        SCOPED_TRACE(parameter.key);
        const std::string entry = parameter.kind == ParameterKind::flag
                                      ? "\n.TP\n.B " + roff(parameter.key) + "\n"
                                      : "\n.TP\n.BI " + roff(parameter.key) + " \" " +
                                            std::string(parameter.valueName) + "\"\n";
        const std::size_t at = text.find(entry);
        ASSERT_NE(at, std::string::npos) << "no entry " << entry;
        const std::string description = text.substr(at + entry.size(), 10);
        const bool path = pathTakes(parameter);
        const bool area = areaTakes(parameter);
        if (path && !area)
            EXPECT_EQ(description.substr(0, 7), "(path) ");
        else if (area && !path)
            EXPECT_EQ(description.substr(0, 10), "(scatter) ");
        else
            EXPECT_EQ(description[0], std::toupper(static_cast<unsigned char>(description[0])))
                << "an entry of both commands: " << description;
    }
}

} // namespace
} // namespace vondrel
