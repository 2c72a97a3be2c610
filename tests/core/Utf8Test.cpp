#include "core/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace vondrel {
namespace {

// é (2 bytes, 1 unit), € (3 bytes, 1 unit), 𝄞 (4 bytes, 2 units).
#define E_ACUTE "\xC3\xA9"
#define EURO "\xE2\x82\xAC"
#define CLEF "\xF0\x9D\x84\x9E"

TEST(Utf8, Utf16UnitsAndBytes)
{
    struct Case {
        std::string_view text;
        std::size_t units; ///< of the whole text
        std::size_t asked; ///< units asked for
        std::size_t bytes; ///< the bytes that make them up
    };
    // clang-format off
    const Case cases[] = {
        {"",                     0, 0, 0},
        {"",                     0, 3, 0},
        {"abc",                  3, 2, 2},
        {E_ACUTE "x",            2, 1, 2},
        {EURO EURO,              2, 1, 3},
        {CLEF "a",               3, 2, 4},
        {CLEF "a",               3, 1, 4},   // half a pair takes the whole character
        {"a" CLEF,               3, 9, 5},   // past the end: all of it
        {"\r\n",                 2, 1, 1},   // a CR LF is two units
        {"\xC3" "a",             2, 1, 1},   // a lead byte without its continuation
        {"\x80\x80" "a",         1, 1, 2},   // stray continuation bytes ride with the start
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(utf16Length(c.text), c.units);
        EXPECT_EQ(bytesOfUtf16(c.text, c.asked), c.bytes) << c.asked << " units";
    }
}

TEST(Utf8, EncodesAndValidates)
{
    struct Encoded {
        char32_t code;
        std::string_view bytes;
    };
    for (const Encoded& e : {Encoded{U'a', "a"}, Encoded{0xE9, E_ACUTE}, Encoded{0x20AC, EURO},
                             Encoded{0x7FF, "\xDF\xBF"}, Encoded{0x800, "\xE0\xA0\x80"}}) {
        std::string out = "x";
        appendUtf8(out, e.code);
        EXPECT_EQ(out, "x" + std::string(e.bytes)) << std::hex << static_cast<unsigned>(e.code);
        EXPECT_TRUE(isValidUtf8(out));
    }
    struct Validity {
        std::string_view bytes;
        bool valid;
    };
    // clang-format off
    const Validity cases[] = {
        {"", true}, {"plain", true}, {E_ACUTE EURO CLEF, true},
        {"\xC3", false},              // cut short
        {"\xC0\xAF", false},          // overlong slash
        {"\xE0\x80\xAF", false},      // overlong in three bytes
        {"\xED\xA0\x80", false},      // a surrogate
        {"\xF4\x90\x80\x80", false},  // past U+10FFFF
        {"\x80", false},              // a continuation byte alone
        {"\xE9t\xE9", false},         // Windows-1252
    };
    // clang-format on
    for (const Validity& c : cases)
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << testing::PrintToString(std::string(c.bytes));
}

} // namespace
} // namespace vondrel
