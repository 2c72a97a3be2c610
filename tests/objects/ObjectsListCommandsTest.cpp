/*
 * Tests the commands that fill an ObjectsList, from a file's text or from a base name with running
 * numbers, and the functions that turn its names into UTF-8 text. Most tests run a table of cases,
 * with a fresh list for each case that needs one, and compare the names left in it. Reading a file
 * and making a numbered list are also watched through callbacks for the count and the names. Lists
 * that hold "kept" beforehand show what a failed command leaves behind.
 */
#include "objects/ObjectsListCommands.h"
#include "tests/ErrorAssertions.h"
#include "tests/PeakMemory.h"
#include "tests/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vondrel {
namespace {

// Copies the names into strings of their own for comparing. names() is called twice, so both calls
// must give a view of the same storage; iterators from two separate containers would not form a
// range.
std::vector<std::string> namesOf(const ObjectsList& list)
{
    return {list.names().begin(), list.names().end()};
}

struct FileCase {
    const char* what;
    std::string bytes;
    std::vector<std::string> names;
};

// N is the first item after any blanks and line ends, and the rest of its line is skipped. In the
// last row the first 32 characters are 31 zeros and the 2, so N is 2 and the 999 is dropped with
// the line. Names missing from the file become empty strings, so the list always has N of them.
TEST(ReadObjectsList, ReadsTheCountThenOneNamePerLine)
{
    // clang-format off
    const FileCase cases[] = {
        {"the example", "2\r\npine\r\nyoung birch\r\n", {"pine", "young birch"}},
        {"blanks and empty lines before N", "  \r\n\r\n\t 3\r\na\r\nb\r\nc", {"a", "b", "c"}},
        {"text after N on its line", "3 names\r\na\r\nb\r\nc\r\n", {"a", "b", "c"}},
        {"hexadecimal N", "$2\r\na\r\nb\r\n", {"a", "b"}},
        {"0x form", "0x1\r\na\r\n", {"a"}},
        {"more names announced than lines", "4\r\na\r\nb", {"a", "b", "", ""}},
        {"blanks inside and after names kept", "2 x\r\n  a b \r\nc   ", {"  a b ", "c   "}},
        {"line feeds alone belong to the name", "1\r\na\nb\r\n", {"a\nb"}},
        {"the single line 0", "0\r\n", {}},
        {"empty file", "", {}},
        {"blanks and line ends only", "  \r\n \r\n", {}},
        {"byte 26 ends the names", "2\r\na\x1a" "b\r\n", {"a", ""}},
        {"N cut after 32 characters", std::string(31, '0') + "2999\r\na\r\nb\r\n", {"a", "b"}},
    };
    // clang-format on
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.what);
        ObjectsList list;
        std::vector<std::string> shown;
        // No case has 99 names, so the check below fails if the count is never reported. Even an
        // empty file must report its 0.
        std::size_t countWhenStored = 99;
        TextReader file = TextReader::fromBytes(c.bytes);
        readObjectsList(file, list,
                        {[&](std::size_t count) {
                             countWhenStored = count;
                             EXPECT_TRUE(shown.empty()) << "the count comes before any name";
                         },
                         [&](const std::string& name) { shown.push_back(name); }});
        EXPECT_EQ(namesOf(list), c.names);
        EXPECT_EQ(shown, c.names);
        EXPECT_EQ(countWhenStored, c.names.size());
    }

    ObjectsList wide;
    TextReader file = TextReader::fromBytes("300\r\n");
    // Reads without callbacks, which are optional. The limit of 50 applies after the cut to 8
    // bits: 300 - 256 = 44 passes, though 300 itself is above 50.
    readObjectsList(file, wide);
    EXPECT_EQ(wide.count(), 44u); // the low 8 bits of 300
}

// N must be a whole number ended by a blank or a line end: "3names" is refused where "3 names" is
// read. -1 becomes 255 in 8 bits and then fails the limit. In the row with the long third line,
// "a" has already been read when the error comes, so nothing may reach the list before all the
// names are in.
TEST(ReadObjectsList, RefusesABadFileWithTheListUnchanged)
{
    struct BadCase {
        std::string bytes;
        ExpectedError error;
    };
    const BadCase cases[] = {
        {"3names\r\na\r\n", raises<InOutError>("Invalid numeric input")},
        {"2.5\r\n", raises<InOutError>("Invalid numeric input")},
        {"+\r\n", raises<InOutError>("Invalid numeric input")},
        {"-1\r\na\r\n",
         raises<ListError>("Count 255 is above 50, the most the objects list holds")},
        {"51\r\n", raises<ListError>("Count 51 is above 50, the most the objects list holds")},
        {"3\r\na\r\n" + std::string(65537, 'x') + "\r\nc\r\n",
         raises<LineLengthError>("Line 3 of the objects list file is longer than 65536 bytes")},
        {"\r\n" + std::string(65537, ' ') + "3\r\n",
         raises<LineLengthError>("Line 2 of the objects list file is longer than 65536 bytes")},
    };
    for (const BadCase& c : cases) {
        ObjectsList list;
        list.setCount(1);
        list.setSlot(0, "kept");
        bool countStored = false;
        TextReader file = TextReader::fromBytes(c.bytes);
        expectRaises(
            [&] {
                readObjectsList(file, list, {[&](std::size_t) { countStored = true; }, {}});
            },
            c.error);
        // The count callback must stay silent as well, or whoever listens would show a count the
        // list never took.
        EXPECT_FALSE(countStored);
        EXPECT_EQ(namesOf(list), std::vector<std::string>{"kept"});
    }
}

using ObjectsListFileTest = TempFolderTest;

TEST_F(ObjectsListFileTest, EndsAFileWithoutLineEndsInBoundedMemory)
{
    // A sparse file: 300 MB of zero bytes, no carriage return, no disk taken.
    const std::string path = pathOf("zeros.qvl");
    write(path, "2\r\n");
    std::filesystem::resize_file(path, 300u << 20);
    ObjectsList list;
    TextReader file(path);
    EXPECT_THROW_MSG(readObjectsList(file, list), LineLengthError,
                     "Line 2 of the objects list file is longer than 65536 bytes");
    EXPECT_EQ(list.count(), 0u);
    if (kPeakMemoryMeaningful) {
        EXPECT_LT(peakResidentBytes(), 16u << 20);
    }
}

// K runs from 0 to the count less one, so the count must be set before the call. Only Start is cut
// to 8 bits, not the sum: -1 becomes 255, and the next name ends in 256 instead of wrapping to 0.
TEST(FillNumbered, AppendsStartPlusK)
{
    struct NumberCase {
        std::int32_t count;
        std::int32_t start;
        const char* base;
        std::vector<std::string> names;
    };
    // clang-format off
    const NumberCase cases[] = {
        {3, 1, "pine", {"pine1", "pine2", "pine3"}},
        {2, 0, "oak", {"oak0", "oak1"}},
        {2, 300, "oak", {"oak44", "oak45"}}, // Start keeps its low 8 bits
        {2, -1, "oak", {"oak255", "oak256"}}, // and the sum is a plain integer sum
        {2, 0, "", {"0", "1"}},
        {0, 5, "x", {}},
    };
    // clang-format on
    for (const NumberCase& c : cases) {
        ObjectsList list;
        list.setCount(c.count);
        fillNumbered(list, c.base, c.start);
        EXPECT_EQ(namesOf(list), c.names);
    }
}

// The order is: convert and check the count, store and report it, then convert Start, then write
// the names. A bad count therefore leaves the list alone, while a bad Start leaves the new count
// with no name shown. Start is converted even for a count of 0, so "bad" still raises an error
// there.
TEST(MakeNumberedList, StoresAndReportsTheCountBeforeStartIsConverted)
{
    struct ListCase {
        const char* count;
        const char* start;
        std::vector<std::string> names; // the list after the command
        std::vector<std::size_t> reported;
        std::vector<std::string> shown;
        const char* message; // nullptr: no error
    };
    // clang-format off
    const ListCase cases[] = {
        {"3",   "1",   {"pine1", "pine2", "pine3"}, {3}, {"pine1", "pine2", "pine3"}, nullptr},
        {"$2",  " 7",  {"pine7", "pine8"},          {2}, {"pine7", "pine8"},          nullptr},
        {"0",   "bad", {},                          {0}, {}, "'bad' is not a valid integer value"},
        // A bad Start comes after the count is stored: the old names stand in the new count.
        {"2",   "",    {"kept", ""},                {2}, {}, "'' is not a valid integer value"},
        {"",    "1",   {"kept"},                    {},  {}, "'' is not a valid integer value"},
        {"51",  "1",   {"kept"},                    {},  {},
         "Count 51 is above 50, the most the objects list holds"},
    };
    // clang-format on
    for (const ListCase& c : cases) {
        SCOPED_TRACE(std::string("count '") + c.count + "', start '" + c.start + "'");
        ObjectsList list;
        list.setCount(1);
        list.setSlot(0, "kept");
        std::vector<std::size_t> reported;
        std::vector<std::string> shown;
        const ListEvents events{[&](std::size_t count) { reported.push_back(count); },
                                [&](const std::string& name) { shown.push_back(name); }};
        const auto make = [&] { makeNumberedList(list, c.count, "pine", c.start, events); };
        // The message tells which error type to expect: one starting with "Count" comes from the
        // list's limit, the others from text that is not an integer.
        if (c.message == nullptr)
            make();
        else if (std::string_view(c.message).starts_with("Count"))
            EXPECT_THROW_MSG(make(), ListError, c.message);
        else
            EXPECT_THROW_MSG(make(), ConversionError, c.message);
        EXPECT_EQ(namesOf(list), c.names);
        EXPECT_EQ(reported, c.reported);
        EXPECT_EQ(shown, c.shown);
    }
}

// Slots 1 and 2 hold different bytes but must come out equal: the Windows-1252 name is converted,
// and the UTF-8 one must not be converted a second time. Slot 3 can be set although the count is
// 3, and must not appear.
TEST(NamesForLines, CarriesEachNameAsTheListShowsIt)
{
    ObjectsList list;
    list.setCount(3);
    list.setSlot(0, "pine");
    list.setSlot(1, "\xC6r\xF8");         // Windows-1252
    list.setSlot(2, "\xC3\x86r\xC3\xB8"); // the same name in UTF-8
    list.setSlot(3, "beyond the count");
    EXPECT_EQ(namesForLines(list),
              (std::vector<std::string>{"pine", "\xC3\x86r\xC3\xB8", "\xC3\x86r\xC3\xB8"}));
}

// The choice is made for the whole text: one invalid sequence and every byte is read as
// Windows-1252. So ED A0 80 becomes the three characters U+00ED, U+00A0 and U+20AC, written as C3
// AD, C2 A0 and E2 82 AC.
TEST(DisplayText, ReadsUtf8OrElseWindows1252)
{
    // clang-format off
    const std::pair<std::string, std::string> cases[] = {
        {"pine", "pine"},
        {"\xC3\x86r\xC3\xB8", "\xC3\x86r\xC3\xB8"},            // valid UTF-8 stays
        {"\xC6r\xF8", "\xC3\x86r\xC3\xB8"},                    // the same name in Windows-1252
        {"caf\xE9 \x80", "caf\xC3\xA9 \xE2\x82\xAC"},           // 0x80 is the euro sign
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                      // an overlong form is not UTF-8
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},       // nor is a surrogate
        {"\x81", "\xC2\x81"},                                  // unassigned bytes keep their code
        {"", ""},
    };
    // clang-format on
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(displayText(bytes), text) << testing::PrintToString(bytes);
}

} // namespace
} // namespace vondrel
