// The command line reads without Qt what the window reads through it: the decimal separator of
// the regional settings, and argument bytes as text. Qt itself is the oracle here.
#include "core/Locale.h"
#include "core/Utf8.h"

#include <QLocale>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace vondrel {
namespace {

// The expected answer. It is a string and not a char because a separator may take more than one
// byte in UTF-8, as the Arabic one does.
std::string qtSeparator(const std::string& name)
{
    return QLocale(QString::fromStdString(name)).decimalPoint().toStdString();
}

// Compares the separator for hand-picked names, many of them malformed or unknown, and for names
// built from the locales Qt knows. An unknown name must fall back just as Qt does, not merely give
// some plausible separator.
TEST(QtParity, TheDecimalSeparatorOfEveryLocaleName)
{
    std::vector<std::string> names = {
        "", "C", "POSIX", "C.UTF-8", "C.utf8", "en_US.UTF-8", "de_DE.UTF-8@euro", "de_DE@euro",
        "de-DE", "de_DE.ISO-8859-1", "sr_RS@latin", "sr_Latn_RS", "zh_Hant_TW", "pt_BR",
        // Not known: a territory (the language's own), a language (C), a script, a bad form.
        "de_ZZ", "qq_DE", "de_Qqqq_DE", "de_Qqqq", "deutsch", "d", "_DE", ".UTF-8", "de__DE",
        "de_DE_x", "de_DE-1996", "e\xC3\xA9_DE", "ar", "ar_EG", "ar_MA", "fa_IR.UTF-8", "en_DE",
        "de_CH", "fr_CH", "es_419"};
    int locales = 0;
    for (const QLocale& locale : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript,
                                                          QLocale::AnyTerritory)) {
        const std::string l = QLocale::languageToCode(locale.language()).toStdString();
        const std::string s = QLocale::scriptToCode(locale.script()).toStdString();
        const std::string t = QLocale::territoryToCode(locale.territory()).toStdString();
        // For German in Germany these are de, de_Latn, de_DE, de_Latn_DE, de_DE.UTF-8, de-DE@x,
        // de_ZZ and de_Latn_ZZ: with and without script and territory, both joining signs,
        // suffixes to be ignored, and a territory that is not known.
        for (const std::string& name :
             {l, l + '_' + s, l + '_' + t, l + '_' + s + '_' + t, l + '_' + t + ".UTF-8",
              l + '-' + t + "@x", l + "_ZZ", l + '_' + s + "_ZZ"})
            names.push_back(name);
        ++locales;
    }
    // Guards against an empty or tiny list from Qt, with which the comparisons below would pass
    // while testing little.
    ASSERT_GT(locales, 300);
    int commas = 0;
    for (const std::string& name : names) {
        EXPECT_EQ(decimalSeparatorOfLocale(name), qtSeparator(name)) << name;
        commas += decimalSeparatorOfLocale(name) == ",";
    }
    // The table is read at all: many locales write a comma.
    EXPECT_GT(commas, 300);
}

// LC_ALL outranks LC_NUMERIC, which outranks LANG, and an empty variable counts as unset: with
// LC_ALL empty and LC_NUMERIC de_DE, the German comma is expected. With none set, the locale is C.
// The variables are process-wide, so the test changes them for whatever runs after it; it ends
// with LC_ALL at C.UTF-8, which outranks the values left in the other two.
TEST(QtParity, TheEnvironmentNamesTheLocaleAsTheCLibraryRanksIt)
{
    struct Case {
        const char* all;
        const char* numeric;
        const char* lang;
        const char* name; ///< the locale read
    };
    const Case cases[] = {
        {"de_DE.UTF-8", "en_US", "en_US", "de_DE"},
        {nullptr, "de_DE", "en_US", "de_DE"},
        {"", "de_DE", "en_US", "de_DE"},
        {nullptr, nullptr, "fr_FR", "fr_FR"},
        {nullptr, "", "ar_EG", "ar_EG"},
        {nullptr, nullptr, nullptr, "C"},
        {"C", "de_DE", "de_DE", "C"},
    };
    // A null value removes the variable, while "" sets it to an empty string; the cases need both
    // states.
    const auto set = [](const char* variable, const char* value) {
        if (value)
            setenv(variable, value, 1);
        else
            unsetenv(variable);
    };
    for (const Case& c : cases) {
        set("LC_ALL", c.all);
        set("LC_NUMERIC", c.numeric);
        set("LANG", c.lang);
        EXPECT_EQ(systemDecimalSeparator(), qtSeparator(c.name)) << c.name;
    }
    set("LC_ALL", "C.UTF-8");
}

TEST(QtParity, BytesThatAreNotUtf8ReadAsQtReadsThem)
{
    // A round trip through QString replaces ill-formed sequences with U+FFFD and gives well-formed
    // UTF-8 back. The explicit length keeps the bytes after an embedded NUL.
    const auto qt = [](const std::string& bytes) {
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()))
            .toUtf8()
            .toStdString();
    };
    std::vector<std::string> cases = {"",
                                      "plain",
                                      "caf\xC3\xA9",
                                      "old\xE9 \x80",
                                      "\xE2\x82",
                                      "\xE2\x82x",
                                      "\xF0\x9F\x98",
                                      "\xC0\xAF",
                                      "\xED\xA0\x80",
                                      "\xF4\x90\x80\x80",
                                      "\xF8\x88\x80\x80\x80",
                                      "\xEF\xBF\xBE",
                                      "\xF0\x9D\x84\x9E",
                                      "a\xFF\xFE"
                                      "b",
                                      std::string("nul\0byte", 8)};
    // And short runs of bytes of every kind, many of them ill-formed.
    std::mt19937 random(7);
    // The bytes sit at the edges of the UTF-8 rules: 0xC0 and 0xF5 never start a valid sequence,
    // 0x9F and 0xA0 divide the second bytes allowed after 0xED and 0xE0, and 0x8F and 0x90 those
    // after 0xF4 and 0xF0.
    const unsigned char kinds[] = {'a',  0x80, 0xBF, 0xC2, 0xC0, 0xDF, 0xE0, 0xED, 0xEF,
                                   0xF0, 0xF4, 0xF5, 0xFF, 0x9F, 0xA0, 0x90, 0x8F};
    for (int i = 0; i < 20000; ++i) {
        // Lengths run from 0 to 5, enough for a full four-byte sequence with a byte beside it, or
        // one that is cut short.
        std::string bytes(random() % 6, '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(kinds[random() % std::size(kinds)]);
        cases.push_back(bytes);
    }
    for (const std::string& bytes : cases) {
        const std::string text = wellFormedUtf8(bytes);
        ASSERT_EQ(text, qt(bytes)) << testing::PrintToString(bytes);
        // Counts code points, not bytes or UTF-16 units: F0 9D 84 9E is four bytes and two units
        // but counts as 1.
        EXPECT_EQ(codePointCount(text),
                  static_cast<std::size_t>(QString::fromStdString(text).toUcs4().size()));
    }
}

} // namespace
} // namespace vondrel
