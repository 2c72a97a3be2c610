/*
 * Checks that updatePlacements, which brings an earlier scan in step with an edited text, ends
 * with what scanPlacements gives for the whole new text. The helpers make a list and cut an edit
 * into it, giving both the new text and the TextEdit that describes the change. Each test takes a
 * scan of the text before the edit, hands it to the update with the text after the edit, and
 * compares the result with a fresh scan, doubles bit for bit. The last test carries one scan
 * through a chain of edits, so each update must also leave it fit for the next.
 */
#include "preview/PlacementUpdate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace vondrel {
namespace {

/// A list as the result box holds it: objects of a few names, a note now and then, the
/// smallest X (0) at line 100 and a name of one object only at line 700.
std::string listOf(int lines, std::string_view lineEnd = "\r\n")
{
    static const char* const names[] = {"pine", "oak", "birch", "young birch"};
    std::string text;
    for (int i = 0; i < lines; ++i) {
        if (i % 37 == 36)
            text += "a note";
        else
            text += "obj 3 " + (i == 100 ? std::string("0.00") : std::to_string(i) + ".25") + " " +
                    std::to_string(i % 17) + ".5 0.01 " + std::to_string(i % 90) +
                    ".00 0.0 0.0 0.0 " + (i == 700 ? "alone" : names[i % 4]);
        // The last line gets its line end too, so a list ends in an empty piece and startOf(text,
        // lines) is the size of the text.
        text += lineEnd;
    }
    return text;
}

struct Edited {
    std::string text;
    TextEdit edit;
};

// Replaces the removed characters from at on by put. The stretch must lie within the text, since
// at + removed past its end makes substr throw; at equal to the size is allowed and appends.
Edited edited(std::string_view text, std::size_t at, std::size_t removed, std::string_view put)
{
    Edited result{std::string(text.substr(0, at)) + std::string(put) +
                      std::string(text.substr(at + removed)),
                  {at, removed, put.size(), 0}};
    // The net change in line feeds, which may be negative: Return typed into a line gives 1, two
    // lines joined give -1, and forty lines taken out give -40. A CR is not counted.
    result.edit.lineFeeds =
        std::count(put.begin(), put.end(), '\n') -
        std::count(text.begin() + static_cast<std::ptrdiff_t>(at),
                   text.begin() + static_cast<std::ptrdiff_t>(at + removed), '\n');
    return result;
}

/// The start of a line of the text.
std::size_t startOf(std::string_view text, std::size_t line)
{
    std::size_t at = 0;
    // Lines count from 0. The line must exist: once no line feed is left, find gives npos, and
    // npos + 1 wraps to 0, the start of the text.
    for (; line > 0; --line)
        at = text.find('\n', at) + 1;
    return at;
}

// Unlike ==, this tells -0 from 0, which the case with a tie at the edge of the extent depends on,
// and it takes a NaN as equal to the same NaN.
bool sameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

void expectSameObject(const PlacedObject& actual, const PlacedObject& expected, std::size_t index)
{
    // A fatal failure leaves only the function it occurs in, so callers wrap this in
    // ASSERT_NO_FATAL_FAILURE to stop at the first object that differs instead of reporting
    // thousands.
    ASSERT_TRUE(sameBits(actual.x, expected.x) && sameBits(actual.y, expected.y) &&
                sameBits(actual.angle, expected.angle) && actual.line == expected.line &&
                actual.name == expected.name)
        << "object " << index << ": line " << actual.line << " (expected " << expected.line
        << "), name " << actual.name << " (expected " << expected.name << "), x " << actual.x
        << " (expected " << expected.x << ")";
}

/// Every field alike, zeros to their sign.
void expectSameScan(const PlacementScan& actual, const PlacementScan& expected)
{
    ASSERT_EQ(actual.objects.size(), expected.objects.size());
    for (std::size_t i = 0; i < actual.objects.size(); ++i)
        ASSERT_NO_FATAL_FAILURE(expectSameObject(actual.objects[i], expected.objects[i], i));
    // The order of the names counts as well, because an object holds its name as an index into
    // this list.
    EXPECT_EQ(actual.names, expected.names);
    EXPECT_EQ(actual.nameCounts, expected.nameCounts);
    EXPECT_EQ(actual.otherLines, expected.otherLines);
    EXPECT_TRUE(sameBits(actual.minX, expected.minX) && sameBits(actual.maxX, expected.maxX) &&
                sameBits(actual.minY, expected.minY) && sameBits(actual.maxY, expected.maxY))
        << actual.minX << ' ' << actual.maxX << ' ' << actual.minY << ' ' << actual.maxY
        << " expected " << expected.minX << ' ' << expected.maxX << ' ' << expected.minY << ' '
        << expected.maxY;
    EXPECT_EQ(actual.checkpoints, expected.checkpoints);
}

/// The objects the update says it left alone are those of the scan before, in their places.
void expectUntouchedKept(const PlacementScan& before, const PlacementScan& after,
                         const ScanUpdate& update)
{
    // These bounds come first because the loops below index both scans by them. The third check
    // makes the untouched tails equally long, so one index can run through both.
    ASSERT_LE(update.first + update.removed.size(), before.objects.size());
    ASSERT_LE(update.first + update.inserted, after.objects.size());
    ASSERT_EQ(before.objects.size() - update.removed.size(),
              after.objects.size() - update.inserted);
    // Line numbers are left out, since an edit that adds or removes line feeds moves the later
    // objects to other lines. Names are compared as text because their indexes may change: with
    // the first line gone, oak is met before pine and the two trade order.
    const auto same = [&](const PlacedObject& was, const PlacedObject& is) {
        return sameBits(was.x, is.x) && sameBits(was.y, is.y) && sameBits(was.angle, is.angle) &&
               before.names[was.name] == after.names[is.name];
    };
    for (std::size_t i = 0; i < update.first; ++i)
        ASSERT_TRUE(same(before.objects[i], after.objects[i])) << "object " << i;
    for (std::size_t i = 0; i < update.removed.size(); ++i)
        ASSERT_NO_FATAL_FAILURE(
            expectSameObject(update.removed[i], before.objects[update.first + i], i));
    const std::size_t afterBefore = update.first + update.removed.size();
    const std::size_t afterNow = update.first + update.inserted;
    for (std::size_t i = 0; afterBefore + i < before.objects.size(); ++i)
        ASSERT_TRUE(same(before.objects[afterBefore + i], after.objects[afterNow + i]))
            << "object " << afterNow + i;
}

struct EditCase {
    const char* what;
    std::function<Edited(const std::string&)> edit;
    bool wholeRead; ///< too large a share of the text to be read on its own
};

TEST(UpdatePlacements, ReadsOnlyTheTouchedLinesAndEndsAsAScanOfTheText)
{
    // Each object line starts with "obj 3 ", six characters, so this is the first character of its
    // X.
    const auto xOf = [](const std::string& text, std::size_t line) {
        return startOf(text, line) + 6;
    };
    const EditCase cases[] = {
        {"a digit typed into an X",
         [&](const std::string& t) { return edited(t, xOf(t, 1500) + 2, 0, "9"); }, false},
        {"a letter that spoils a line",
         [&](const std::string& t) { return edited(t, xOf(t, 1500), 0, "x"); }, false},
        {"Return inside a line, every later line moving down",
         [&](const std::string& t) { return edited(t, xOf(t, 1500), 0, "\r\n"); }, false},
        {"two lines joined",
         [](const std::string& t) { return edited(t, startOf(t, 1501) - 2, 2, ""); }, false},
        {"forty lines taken out across a checkpoint",
         [](const std::string& t) {
             return edited(t, startOf(t, 2030), startOf(t, 2070) - startOf(t, 2030), "");
         },
         false},
        {"lines pasted, with a name first met there",
         [](const std::string& t) {
             return edited(t, startOf(t, 1200), 0,
                           listOf(5) + "obj 3 5.00 5.00 0.01 0.00 0.0 0.0 0.0 zeta\r\n" +
                               listOf(600));
         },
         false},
        {"the first line gone: the names met in another order",
         [](const std::string& t) { return edited(t, 0, startOf(t, 1), ""); }, false},
        {"a name's only object renamed",
         [](const std::string& t) { return edited(t, t.find("alone"), 5, "pine"); }, false},
        {"a line typed after the last line break",
         [](const std::string& t) { return edited(t, t.size(), 0, "obj 3 1.5 2"); }, false},
        {"a blank line added at the end",
         [](const std::string& t) { return edited(t, t.size(), 0, "\r\n"); }, false},
        {"the last line and its line break taken out",
         [](const std::string& t) {
             // With CR LF, starting two characters early also takes the line break before the last
             // line, so the new text ends without one. In the list that has an extra line at the
             // end, that line goes as well.
             const std::size_t last = startOf(t, 2999);
             return edited(t, last - 2, t.size() - last + 2, "");
         },
         false},
        {"typed at the very start",
         [](const std::string& t) { return edited(t, 0, 0, "obj 3 1 1 0.01 0 0 0 0 first\r\n"); },
         false},
        {"between the CR and the LF",
         [](const std::string& t) { return edited(t, startOf(t, 1001) - 1, 0, "x"); }, false},
        // -0 before the 0 of line 100 is the smallest X met first.
        {"a -0 that ties with the edge of the extent",
         [&](const std::string& t) {
             // The 60.25 of this line becomes -0.00. Its Y is 60 % 17 + 0.5 = 9.5, well between
             // the lowest 0.5 and the highest 16.5, so the edit can change the extent in X alone.
             const std::size_t x = xOf(t, 60); // not on an edge of Y either
             return edited(t, x, t.find(' ', x) - x, "-0.00");
         },
         false},
        {"an X typed beyond the extent",
         [&](const std::string& t) { return edited(t, xOf(t, 1700), 0, "-"); }, false},
        {"the object on the extent's edge moved in",
         [&](const std::string& t) { return edited(t, xOf(t, 2999), 3, ""); }, false},
        {"everything taken out", [](const std::string& t) { return edited(t, 0, t.size(), ""); },
         true},
        {"half the text replaced",
         [](const std::string& t) {
             // Offset 10 is just behind "obj 3 0.25", so the first line is cut short after its X.
             // The put text has no line end, so its name x runs on into whatever remains of the
             // line where the removed half stops.
             return edited(t, 10, t.size() / 2, "\r\nobj 3 1 1 0 0 0 0 0 x");
         },
         true},
    };
    const struct {
        const char* what;
        std::string text;
    } lists[] = {
        {"CR LF", listOf(3000)},
        {"line feeds alone", listOf(3000, "\n")},
        {"no line break at the end", listOf(3000) + "obj 3 1.00 2.00 0.01 0.00 0.0 0.0 0.0 last"},
    };
    for (const auto& [kind, list] : lists) {
        const PlacementScan before = scanPlacements(list);
        for (const EditCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", " << kind);
            const Edited after = c.edit(list);
            // The update changes the scan in place, so each case works on a copy and before stays
            // as the reference for what was left untouched.
            PlacementScan scan = before;
            const ScanUpdate update = updatePlacements(scan, after.text, after.edit);
            EXPECT_EQ(update.whole, c.wholeRead);
            ASSERT_NO_FATAL_FAILURE(expectSameScan(scan, scanPlacements(after.text)));
            if (!update.whole) {
                ASSERT_NO_FATAL_FAILURE(expectUntouchedKept(before, scan, update));
            }
        }
    }
}

TEST(UpdatePlacements, AnEditPastTheTextReadsItWhole)
{
    const std::string list = listOf(400);
    const PlacementScan before = scanPlacements(list);
    const Edited after = edited(list, 50, 3, "xyz");
    // Neither edit can describe the text: the first starts behind its end, the second claims more
    // inserted characters than it holds. The update must notice this from the sizes, read
    // everything, and still end with the right scan.
    for (const TextEdit& edit :
         {TextEdit{list.size() + 1, 0, 0, 0}, TextEdit{50, 3, list.size() + 3, 0}}) {
        PlacementScan scan = before;
        EXPECT_TRUE(updatePlacements(scan, after.text, edit).whole);
        ASSERT_NO_FATAL_FAILURE(expectSameScan(scan, scanPlacements(after.text)));
    }
}

// Bursts of random edits, each burst joined into one edit and followed in one step: the joined
// edit must make the last text of the first, and the scan must end as a scan of the last text.
TEST(UpdatePlacements, FollowsBurstsOfRandomEditsJoinedIntoOne)
{
    // Line breaks split lines, the long piece can start a new object, and elm is a name the list
    // does not have at first. The single characters spoil or change numbers.
    static const char* const pieces[] = {
        "\r\n", "\n", "obj 3 1.5 2.5 0.01 0.00 0.0 0.0 0.0 ", "oak", "elm", "7", "-", ".",
        " ",    "x"};
    std::mt19937 random(20240611);
    // Gives 0 to n - 1. n must be at least 1, as n - 1 would wrap for 0; hence the size + 1 below,
    // which also lets the end of the text be drawn.
    const auto below = [&random](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    std::string text = listOf(2500);
    PlacementScan scan = scanPlacements(text);
    std::size_t readAlone = 0;
    for (int burst = 0; burst < 150; ++burst) {
        SCOPED_TRACE(testing::Message() << "burst " << burst);
        const std::string first = text;
        std::optional<TextEdit> joined;
        // Edits near each other, as typing and pasting make them.
        const std::size_t around = below(text.size() + 1);
        for (std::size_t edits = 1 + below(4); edits > 0; --edits) {
            // The inner min keeps the unsigned subtraction from wrapping: with around at 100 and
            // 250 drawn, the result is 0 and not a huge number. The outer min keeps the place
            // within the text.
            const std::size_t at =
                std::min(text.size(), around - std::min(around, below(300)) + below(300));
            const std::size_t removed = std::min(below(120), text.size() - at);
            std::string put;
            for (std::size_t n = below(6); n > 0; --n)
                put += pieces[below(std::size(pieces))];
            Edited next = edited(text, at, removed, put);
            text = std::move(next.text);
            // The older edit goes first. The joined at and removed count in the first text of the
            // burst, while inserted counts in the latest one, which is how the check below puts
            // them together.
            joined = joined ? joinEdits(*joined, next.edit) : next.edit;
        }
        EXPECT_EQ(first.substr(0, joined->at) + text.substr(joined->at, joined->inserted) +
                      first.substr(joined->at + joined->removed),
                  text);
        EXPECT_EQ(joined->lineFeeds, std::count(text.begin(), text.end(), '\n') -
                                         std::count(first.begin(), first.end(), '\n'));
        // The scan is kept from burst to burst, so it must be updated exactly once for each, with
        // the joined edit, before the comparison.
        readAlone += !updatePlacements(scan, text, *joined).whole;
        ASSERT_NO_FATAL_FAILURE(expectSameScan(scan, scanPlacements(text)));
    }
    EXPECT_EQ(readAlone, 150u); // the bursts are small: they were followed, not read again
}

} // namespace
} // namespace vondrel
