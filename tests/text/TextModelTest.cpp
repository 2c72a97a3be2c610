/*
 * Drives TextModel through its public calls and compares the text, line starts, cursor, selection
 * and history that result. The model stores line breaks as CR LF, so expected offsets are bytes in
 * that converted text, not in the string handed in. Tables cover editing, moving and clicking;
 * longer scenarios run edits in a fixed order, since what undo and redo do depends on the steps
 * before them. The last test compares the UTF-16 offsets the model gives with a plain scan of the
 * text after each edit, undo and redo.
 */
#include "text/TextModel.h"

#include "core/Utf8.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vondrel {
namespace {

// Multi-byte characters of every length: é (2 bytes), € (3), 𝄞 (4).
#define E_ACUTE "\xC3\xA9"
#define EURO "\xE2\x82\xAC"
// Two UTF-16 units, a surrogate pair, for four bytes; the other two characters are one unit each.
#define CLEF "\xF0\x9D\x84\x9E"

// Gives a model with an empty history, because setText forgets it, so step counts in the tests
// start from 0.
TextModel modelWith(std::string_view text, std::size_t cursor)
{
    TextModel model;
    model.setText(text);
    // Must follow setText: a position is limited to the text present, and in an empty model that
    // would leave 0.
    model.setCursor(cursor);
    return model;
}

// One replacement in a fresh model, with the state expected after it.
struct ReplaceCase {
    const char* text;
    // The ends may be reversed or fall inside a character or a CR LF. In "ab\r\ncd" a start of 3
    // lies between CR and LF and counts as 2.
    TextRange range;
    const char* replacement;
    const char* expected;
    // One byte offset for each line, the first being 0. Inserting "x\n\ry" at the end of "ab"
    // gives "abx\r\n\r\ny" with starts 0, 5 and 7.
    std::vector<std::size_t> lineStarts;
    // The cursor after the edit: the end of the inserted text, counted after its line breaks
    // became CR LF. A lone LF put in at 1 therefore leaves it at 3.
    std::size_t cursor;
};

TEST(TextModel, ReplaceKeepsCrLfAndLineStarts)
{
    // clang-format off
    const ReplaceCase cases[] = {
        {"",             {0, 0}, "a",          "a",              {0},       1},
        {"ab\r\ncd",     {1, 1}, "x",          "axb\r\ncd",      {0, 5},    2},
        {"ab\r\ncd",     {2, 4}, "",           "abcd",           {0},       2},  // joins the lines
        {"ab\r\ncd",     {1, 5}, "\r\n\r\n",   "a\r\n\r\nd",     {0, 3, 5}, 5},
        {"ab",           {1, 1}, "\n",         "a\r\nb",         {0, 3},    3},  // lone LF
        {"ab",           {1, 1}, "\r",         "a\r\nb",         {0, 3},    3},  // lone CR
        {"ab",           {2, 2}, "x\n\ry",     "abx\r\n\r\ny",   {0, 5, 7}, 8},  // LF CR is two
        {"ab\r\ncd",     {3, 3}, "x",          "abx\r\ncd",      {0, 5},    3},  // inside CR LF
        {"ab\r\ncd",     {3, 6}, "",           "ab",             {0},       2},
        {"a" EURO "b",   {2, 4}, "",           "ab",             {0},       1},  // inside a character
        {"x\r\ny\r\nz",  {6, 0}, "-",          "-z",             {0},       1},  // range reversed
    };
    // clang-format on
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" [" << c.range.from << ", "
                                        << c.range.to << ") <- \"" << c.replacement << '"');
        // The cursor starts at 0 and no row expects 0 afterwards, so each row also shows that
        // replace moves it.
        TextModel model = modelWith(c.text, 0);
        model.replace(c.range, c.replacement);
        EXPECT_EQ(model.text(), c.expected);
        EXPECT_EQ(model.lineStarts(), c.lineStarts);
        EXPECT_EQ(model.cursor(), c.cursor);
        EXPECT_FALSE(model.hasSelection());
    }
}

// The input mixes LF, CR, CR LF and LF CR. The last counts as two breaks, which makes five breaks
// and six lines.
TEST(TextModel, SetTextMakesEveryLineBreakCrLf)
{
    TextModel model;
    model.setText("a\nb\rc\r\nd\n\r");
    EXPECT_EQ(model.text(), "a\r\nb\r\nc\r\nd\r\n\r\n");
    EXPECT_EQ(model.lineCount(), 6u);
    EXPECT_EQ(model.lineText(2), "c");
    // The end of a line excludes its break: "c" is the byte at 6, and its CR is at 7.
    EXPECT_EQ(model.lineEnd(2), 7u);
    EXPECT_EQ(model.lineOf(7), 2u);
    EXPECT_EQ(model.lineOf(8), 2u); // the line break belongs to its line
    EXPECT_EQ(model.lineOf(9), 3u);
    // The break that ends the text still opens a line after it, which is empty.
    EXPECT_EQ(model.lineText(5), "");
}

// Names the deletion to perform; a failure trace shows it as its number, from 0 for Backspace to 3
// for CtrlDelete.
enum class Key { Backspace, Delete, CtrlBackspace, CtrlDelete };

struct KeyCase {
    const char* text;
    std::size_t cursor;
    Key key;
    const char* expected;
    std::size_t cursorAfter;
};

// The word forms take blanks together with a word: from 9 in "one two  " the deletion runs back
// over both blanks and "two" to 4. A line break stops them, so from 5 in "one\r\ntwo" only the
// break goes.
TEST(TextModel, BackspaceAndDeleteTakeWholeCharacters)
{
    // clang-format off
    const KeyCase cases[] = {
        {"ab\r\ncd",         4, Key::Backspace,     "abcd",          2},  // CR LF is one
        {"ab\r\ncd",         2, Key::Delete,        "abcd",          2},
        {"a" E_ACUTE "b",    3, Key::Backspace,     "ab",            1},
        {"a" EURO "b",       1, Key::Delete,        "ab",            1},
        {"a" CLEF,           5, Key::Backspace,     "a",             1},
        {CLEF "b",           0, Key::Delete,        "b",             0},
        {"ab",               0, Key::Backspace,     "ab",            0},  // nothing before
        {"ab",               2, Key::Delete,        "ab",            2},  // nothing after
        {"one two",          7, Key::CtrlBackspace, "one ",          4},
        {"one two  ",        9, Key::CtrlBackspace, "one ",          4},
        {"one\r\ntwo",       5, Key::CtrlBackspace, "onetwo",        3},
        {"one two",          0, Key::CtrlDelete,    "two",           0},
        {"a.b" E_ACUTE "c",  2, Key::CtrlDelete,    "a.",            2},
        {"ab\r\ncd",         2, Key::CtrlDelete,    "abcd",          2},
    };
    // clang-format on
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" at " << c.cursor << " key "
                                        << static_cast<int>(c.key));
        TextModel model = modelWith(c.text, c.cursor);
        switch (c.key) {
        case Key::Backspace:
            model.deleteBackward();
            break;
        case Key::Delete:
            model.deleteForward();
            break;
        case Key::CtrlBackspace:
            // The argument true switches from one character to one word.
            model.deleteBackward(true);
            break;
        case Key::CtrlDelete:
            model.deleteForward(true);
            break;
        }
        EXPECT_EQ(model.text(), c.expected);
        EXPECT_EQ(model.cursor(), c.cursorAfter);
    }
}

// A starting position and the four places that can be reached from it, all as byte offsets.
struct MoveCase {
    const char* text;
    std::size_t from;
    std::size_t nextCharacter, previousCharacter, nextWord, previousWord;
};

// A forward word move skips the blanks after a word and lands on the next start, so 3 in "one
// two" leads to 5. Punctuation is a stop of its own, which splits "1.5" into three. A line break
// is one too, and going back over indentation ends at the line's start: 5 in "x\r\n  ab" leads to
// 3.
TEST(TextModel, CharacterAndWordMoves)
{
    // clang-format off
    const MoveCase cases[] = {
        // text                   from  next  prev  nextW prevW
        {"ab\r\ncd",              2,    4,    1,    4,    0},
        {"ab\r\ncd",              4,    5,    2,    6,    2},
        {E_ACUTE EURO CLEF,       2,    5,    0,    9,    0},  // one word of three characters
        {"one two",               0,    1,    0,    4,    0},
        {"one two",               2,    3,    1,    4,    0},
        {"one  two",              3,    4,    2,    5,    0},
        {"one  two",              5,    6,    4,    8,    0},
        {"obj 3 1.5 pine2",       6,    7,    5,    7,    4},  // "1" then "." then "5"
        {"a, b",                  1,    2,    0,    3,    0},
        {"  ab",                  2,    3,    1,    4,    0},  // blanks at the line's start
        {"x\r\n  ab",             5,    6,    4,    7,    3},
        {"",                      0,    0,    0,    0,    0},
    };
    // clang-format on
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" from " << c.from);
        const TextModel model = modelWith(c.text, 0);
        // These calls take a position and leave the cursor alone, so one const model answers all
        // four.
        EXPECT_EQ(model.nextCharacter(c.from), c.nextCharacter);
        EXPECT_EQ(model.previousCharacter(c.from), c.previousCharacter);
        EXPECT_EQ(model.nextWord(c.from), c.nextWord);
        EXPECT_EQ(model.previousWord(c.from), c.previousWord);
    }
}

TEST(TextModel, WordAndLineUnderAClick)
{
    // "pineé2" fills bytes 6 to 12, CR LF is at 13 and 14, the second line starts at 15, its comma
    // is at 19, and the text ends at 25.
    const TextModel model = modelWith("obj 3 pine" E_ACUTE "2\r\nnext, line", 0);
    // clang-format off
    const struct { std::size_t at; TextRange word; TextRange line; } cases[] = {
        {0,  {0, 3},   {0, 15}},
        {2,  {0, 3},   {0, 15}},
        {3,  {0, 3},   {0, 15}},   // just after a word: the word
        {8,  {6, 13},  {0, 15}},   // a word with a multi-byte letter
        {13, {6, 13},  {0, 15}},   // at the line's end
        {19, {15, 19}, {15, 25}},
        {19, {15, 19}, {15, 25}},  // on punctuation just after a word: the word
        {20, {20, 21}, {15, 25}},  // on a blank after punctuation: the blank
        {21, {21, 25}, {15, 25}},
        {25, {21, 25}, {15, 25}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.at);
        // Just after a word the word wins over what stands at the position: 3 is a blank but gives
        // "obj". At 20 the comma before it is no word, so the blank itself is taken.
        EXPECT_EQ(model.wordAt(c.at), c.word);
        // The line's range includes its break, hence [0, 15) for the first line. The last line has
        // none and stops at the end of the text.
        EXPECT_EQ(model.lineAt(c.at), c.line);
    }
}

TEST(TextModel, ColumnsCountCharactersNotBytes)
{
    const TextModel model = modelWith(E_ACUTE E_ACUTE "x\r\nab" EURO "cd\r\n", 0);
    // Two characters of two bytes each come before byte 4, so the column is 2.
    EXPECT_EQ(model.columnOf(4), 2u);
    EXPECT_EQ(model.positionInLine(1, 2), 9u);
    // Column 3 lies behind "ab€", which is five bytes from the line's start at 7.
    EXPECT_EQ(model.positionInLine(1, 3), 12u);
    EXPECT_EQ(model.positionInLine(0, 3), 5u);
    EXPECT_EQ(model.positionInLine(0, 9), 5u); // past the end: the end, not the next line
    // The empty line after the final break has only column 0, so a larger column gives its start,
    // the text's end at 16.
    EXPECT_EQ(model.positionInLine(2, 1), 16u);
}

// The clef fills bytes 1 to 4, so 2 and 4 go back to 1. Position 6 lies between CR and LF and goes
// back to 5, and 99 is cut to the length, 8.
TEST(TextModel, PositionsSnapToCharacterStarts)
{
    TextModel model = modelWith("a" CLEF "\r\nb", 0);
    // clang-format off
    const struct { std::size_t given, snapped; } cases[] = {
        {0, 0}, {1, 1}, {2, 1}, {4, 1}, {5, 5}, {6, 5}, {7, 7}, {8, 8}, {99, 8},
    };
    // clang-format on
    for (const auto& c : cases) {
        model.setCursor(c.given);
        EXPECT_EQ(model.cursor(), c.snapped) << "given " << c.given;
    }
}

TEST(TextModel, TypingIsOneStepUntilTheGroupCloses)
{
    TextModel model;
    model.type("a");
    model.type("b");
    // A typed line break does not close the group, and neither does the Backspace further down.
    model.type("\r\n");
    model.type("c");
    model.deleteBackward();
    model.type("d");
    EXPECT_EQ(model.text(), "ab\r\nd");
    EXPECT_EQ(model.historySteps(), 1u);
    model.closeTypingGroup(); // a pause or a cursor jump
    model.type("e");
    EXPECT_EQ(model.historySteps(), 2u);

    model.undo();
    EXPECT_EQ(model.text(), "ab\r\nd");
    // Undo restores the cursor as well as the text: 5 is where it stood before "e" was typed.
    EXPECT_EQ(model.cursor(), 5u);
    model.undo();
    EXPECT_EQ(model.text(), "");
    EXPECT_EQ(model.cursor(), 0u);
    EXPECT_FALSE(model.canUndo());
    // Redo brings back the whole group at once, with the cursor behind its last character.
    model.redo();
    EXPECT_EQ(model.text(), "ab\r\nd");
    EXPECT_EQ(model.cursor(), 5u);
    model.redo();
    EXPECT_EQ(model.text(), "ab\r\nde");
    EXPECT_FALSE(model.canRedo());
}

TEST(TextModel, BackspacingPastTheGroupsStartStaysOneStep)
{
    TextModel model = modelWith("start", 5);
    model.type("xy");
    model.deleteBackward();
    model.deleteBackward();
    model.deleteBackward(); // takes the "t" that was there before typing began
    model.type("Z");
    EXPECT_EQ(model.text(), "starZ");
    EXPECT_EQ(model.historySteps(), 1u);
    // The step has to give back the "t" too, so it must hold text that was removed from before the
    // place where typing began.
    model.undo();
    EXPECT_EQ(model.text(), "start");
    EXPECT_EQ(model.cursor(), 5u);
    model.redo();
    EXPECT_EQ(model.text(), "starZ");
}

TEST(TextModel, PasteAndEditsElsewhereAreStepsOfTheirOwn)
{
    TextModel model;
    model.type("abc");
    // A paste neither joins the typing before it nor lets the typing after it join, which makes
    // three steps.
    model.replaceSelection("PASTED");
    model.type("d");
    EXPECT_EQ(model.historySteps(), 3u);
    model.setCursor(0);
    model.type("x"); // typing away from the open group's range starts a new step
    EXPECT_EQ(model.text(), "xabcPASTEDd");
    EXPECT_EQ(model.historySteps(), 4u);
    // Takes back "x" and then "d". The cursor is then behind "PASTED", which is where the "!"
    // goes.
    model.undo();
    model.undo();
    EXPECT_EQ(model.text(), "abcPASTED");
    model.type("!"); // a new edit drops what could be redone
    EXPECT_FALSE(model.canRedo());
    EXPECT_EQ(model.text(), "abcPASTED!");
}

// "typed" has no line break at its end, so the first append puts one in front. The second finds
// one there and adds none, and the line count rises only from 4 to 5.
TEST(TextModel, AppendIsOneStepAndPutsALineBreakFirst)
{
    TextModel model = modelWith("typed", 2);
    model.append(std::string_view("obj 1\r\nobj 2\r\n"));
    EXPECT_EQ(model.text(), "typed\r\nobj 1\r\nobj 2\r\n");
    EXPECT_EQ(model.lineCount(), 4u);
    EXPECT_EQ(model.cursor(), 2u); // appending leaves the cursor where it was
    model.append(std::string("obj 3\r\n"));
    EXPECT_EQ(model.lineCount(), 5u);
    model.undo();
    EXPECT_EQ(model.text(), "typed\r\nobj 1\r\nobj 2\r\n");
    model.undo();
    EXPECT_EQ(model.text(), "typed");
    // The line starts must shrink along with the text: only the first line is left.
    EXPECT_EQ(model.lineStarts(), std::vector<std::size_t>{0});
    model.redo();
    model.redo();
    EXPECT_EQ(model.text(), "typed\r\nobj 1\r\nobj 2\r\nobj 3\r\n");
}

TEST(TextModel, AppendIntoAnEmptyBoxTakesTheBufferAndUndoGivesItBack)
{
    TextModel model;
    std::string lines = "a\r\nb\r\n";
    // Forces the characters onto the heap. Six bytes could otherwise be stored inside the string
    // object, and moving it would then change their address.
    lines.reserve(1000);
    // Kept only to compare addresses: a move hands the allocation over, so the same pointer means
    // that nothing was copied.
    const char* const buffer = lines.data();
    model.append(std::move(lines));
    EXPECT_EQ(model.text().data(), buffer);
    EXPECT_EQ(model.lineStarts(), (std::vector<std::size_t>{0, 3, 6}));
    model.undo();
    EXPECT_TRUE(model.empty());
    model.redo();
    // The history kept the buffer itself between undo and redo.
    EXPECT_EQ(model.text().data(), buffer);
    EXPECT_EQ(model.text(), "a\r\nb\r\n");
}

TEST(TextModel, ClearMovesTheTextIntoTheHistory)
{
    TextModel model;
    std::string lines;
    for (int i = 0; i < 1000; ++i)
        lines += "obj 3 " + std::to_string(i) + " 0 0.01 0 0.0 0.0 0.0 pine\r\n";
    // Passes a copy, since the lines are compared with the restored text later.
    model.append(std::string(lines));
    // Gives the step a selection to restore; undoing the clear must bring back both of its ends.
    model.select(10, 20);
    const char* const buffer = model.text().data();
    const std::vector<std::size_t> starts = model.lineStarts();

    model.clear();
    EXPECT_TRUE(model.empty());
    // An empty text still counts as one line.
    EXPECT_EQ(model.lineCount(), 1u);
    EXPECT_EQ(model.cursor(), 0u);
    // The cleared text now belongs to the history and counts towards its byte bound.
    EXPECT_GE(model.historyBytes(), lines.size());

    model.undo();
    EXPECT_EQ(model.text().data(), buffer); // the same bytes, not a copy
    EXPECT_EQ(model.text(), lines);
    EXPECT_EQ(model.lineStarts(), starts);
    EXPECT_EQ(model.selection(), (TextRange{10, 20}));
    model.redo();
    EXPECT_TRUE(model.empty());
    // After the redo the text is empty again, so the first undo takes back the clear and the
    // second the append.
    model.undo();
    model.undo(); // and the append before it
    EXPECT_TRUE(model.empty());
    EXPECT_FALSE(model.canUndo());
}

// A step here would give the user an undo that changes nothing.
TEST(TextModel, ClearOfAnEmptyBoxAddsNoStep)
{
    TextModel model;
    model.clear();
    EXPECT_FALSE(model.canUndo());
}

TEST(TextModel, HistoryKeepsTheLastStepsWithinItsBounds)
{
    TextModel model;
    // At most three steps and a byte bound far above these few bytes, so the number of steps alone
    // decides.
    model.setHistoryBounds(3, std::size_t{1} << 20);
    for (const char* line : {"1\r\n", "2\r\n", "3\r\n", "4\r\n", "5\r\n"})
        model.append(std::string_view(line));
    EXPECT_EQ(model.historySteps(), 3u);
    while (model.canUndo())
        model.undo();
    EXPECT_EQ(model.text(), "1\r\n2\r\n"); // the two oldest steps were forgotten
    while (model.canRedo())
        model.redo();
    EXPECT_EQ(model.text(), "1\r\n2\r\n3\r\n4\r\n5\r\n");
}

TEST(TextModel, AStepLargerThanTheByteBoundIsNotKept)
{
    TextModel model;
    // Allows many steps but only 4096 held bytes, less than the two appended texts together.
    model.setHistoryBounds(100, 4096);
    model.append(std::string(3000, 'a'));
    model.append(std::string(3000, 'b')); // held bytes stay 0: appends hold nothing
    EXPECT_EQ(model.historySteps(), 2u);
    model.clear(); // would hold 6000 bytes
    EXPECT_TRUE(model.empty());
    // The two appends have to go as well: they can only be undone from the text that the clear
    // removed, and that text is no longer held.
    EXPECT_FALSE(model.canUndo());
    EXPECT_EQ(model.historyBytes(), 0u);

    model.setText("small");
    model.setCursor(5);
    model.type("er");
    model.selectAll();
    model.deleteBackward(); // a selection's removal is a step of its own, holding 7 bytes
    EXPECT_EQ(model.historySteps(), 2u);
    model.undo();
    EXPECT_EQ(model.text(), "smaller");
    model.undo();
    EXPECT_EQ(model.text(), "small");
}

TEST(TextModel, OldestStepsGoWhenHeldBytesPassTheBound)
{
    TextModel model;
    // Each replacement holds the 1000 bytes it removed, so two fit into 2500 and a third would
    // make 3000.
    model.setHistoryBounds(100, 2500);
    model.setText(std::string(1000, 'a'));
    model.selectAll();
    model.replaceSelection(std::string(1000, 'b')); // holds the a's
    model.selectAll();
    model.replaceSelection(std::string(1000, 'c')); // holds the b's
    EXPECT_EQ(model.historySteps(), 2u);
    model.selectAll();
    model.replaceSelection(std::string(1000, 'd')); // the a's step goes
    EXPECT_EQ(model.historySteps(), 2u);
    EXPECT_LE(model.historyBytes(), 2500u);
    // The two remaining steps lead from the d's to the c's and then to the b's; the way back to
    // the a's is gone.
    model.undo();
    model.undo();
    EXPECT_EQ(model.text(), std::string(1000, 'b'));
    EXPECT_FALSE(model.canUndo());
}

TEST(TextModel, OnlyTheLatestClearedListStaysUndoable)
{
    TextModel model;
    // The first two bounds are far out of reach, so the third decides: a held text over 1000 bytes
    // counts as large, and both of these have 2000.
    model.setHistoryBounds(100, std::size_t{1} << 30, 1000);
    const std::string first(2000, '1'), second(2000, '2');
    model.append(std::string_view(first));
    model.clear(); // holds the first list
    model.append(std::string_view(second));
    // Appending leaves the cursor where it was, at 0 after the clear, so it has to be moved for
    // the "x" to go last.
    model.setCursor(model.size());
    model.type("x");
    EXPECT_EQ(model.historySteps(), 4u);
    model.clear(); // holds the second list: the first one goes, with every step before it
    // The append, the typing and the second clear remain.
    EXPECT_EQ(model.historySteps(), 3u);
    model.undo();
    EXPECT_EQ(model.text(), second + "x");
    model.undo();
    model.undo();
    EXPECT_TRUE(model.empty()); // the state right after the first Clear
    EXPECT_FALSE(model.canUndo());
    model.redo(); // a step that can be redone again holds a large text, but does not count
    model.redo();
    model.redo();
    EXPECT_TRUE(model.empty());
    model.undo();
    EXPECT_EQ(model.text(), second + "x");
}

// Loading a text is no step either, so "abc" cannot be brought back.
TEST(TextModel, SetTextForgetsTheHistory)
{
    TextModel model;
    model.type("abc");
    model.setText("Memo2\r\n");
    EXPECT_FALSE(model.canUndo());
    EXPECT_EQ(model.lineCount(), 2u);
}

// The steps run in order on one model and rely on what earlier ones left: Undo takes back the
// Clear before it, Redo repeats that Clear, and the next Redo then has nothing to do.
TEST(TextModel, RevisionCountsOnlyWhatChangesTheText)
{
    const struct {
        const char* what;
        std::function<void(TextModel&)> act;
        bool changes;
    } steps[] = {
        {"Backspace in an empty text", [](TextModel& m) { m.deleteBackward(); }, false},
        {"Undo with nothing done", [](TextModel& m) { m.undo(); }, false},
        {"an empty append", [](TextModel& m) { m.append(std::string_view()); }, false},
        {"Clear of an empty text", [](TextModel& m) { m.clear(); }, false},
        {"typing", [](TextModel& m) { m.type("ab"); }, true},
        {"an empty range given nothing",
         [](TextModel& m) {
             // The text is "ab" here, so the position is valid and only the emptiness of both
             // range and replacement makes this no change.
             m.replace({1, 1}, {});
         },
         false},
        {"append", [](TextModel& m) { m.append(std::string_view("x\r\n")); }, true},
        {"Clear", [](TextModel& m) { m.clear(); }, true},
        {"Undo", [](TextModel& m) { m.undo(); }, true},
        {"Redo", [](TextModel& m) { m.redo(); }, true},
        {"Redo with nothing undone", [](TextModel& m) { m.redo(); }, false},
        {"setText", [](TextModel& m) { m.setText("new"); }, true},
    };
    TextModel model;
    for (const auto& step : steps) {
        const std::uint64_t before = model.revision();
        step.act(model);
        // Only a difference is required, not a step of a certain size.
        EXPECT_EQ(model.revision() != before, step.changes) << step.what;
    }
}

/// The model's UTF-16 offsets from its line index against a walk through the whole text, at every
/// byte and for every count of units up to past the end.
void expectUtf16AsScanned(const TextModel& model)
{
    const std::string_view text = model.text();
    // Goes one past the end, where substr stops at the text's length, so the model has to limit
    // the position in the same way.
    for (std::size_t at = 0; at <= text.size() + 1; ++at)
        ASSERT_EQ(model.utf16Offset(at), utf16Length(text.substr(0, at))) << "byte " << at;
    // Counts that fall in the middle of a surrogate pair are included, and both sides must round
    // them alike.
    for (std::size_t units = 0; units <= utf16Length(text) + 2; ++units)
        ASSERT_EQ(model.positionOfUtf16(units), bytesOfUtf16(text, units)) << "units " << units;
}

/// Lines as a Make writes them, with names in other scripts and bytes that are no UTF-8 here and
/// there, stray continuation bytes among them.
std::string manyLines(int count)
{
    // Picked in turn by i % 7 below, so that number must match the count of names.
    static const char* const names[] = {"pine",
                                        "Kiefer" E_ACUTE,
                                        "tree " CLEF,
                                        "\xFF\xFE bad",
                                        "\x80\xBF"
                                        "stray",
                                        "cut \xE2\x82",
                                        "\xF5 lead"};
    std::string lines;
    for (int i = 0; i < count; ++i)
        lines += "obj 3 " + std::to_string(i) + ".5 -6.78 0.01 0.00 0.0 0.0 0.0 " + names[i % 7] +
                 "\r\n";
    return lines;
}

// The edits build on each other in one model, so the line index is carried through all of them and
// a wrong offset left by one shows in the checks after it.
TEST(TextModel, Utf16OffsetsFollowEveryKindOfEdit)
{
    // Literals are split where a letter after an escape is a hex digit: "\x80a" would be read as
    // one escape. The texts already use CR LF, so setText keeps them as they are and they can be
    // compared at the end.
    const std::string texts[] = {
        "",
        "obj 3 1.5 2 0.01 0 0 0 0 pine\r\n",
        E_ACUTE EURO CLEF "\r\nx" CLEF,
        "\x80\x80"
        "a\r\nb", // stray continuation bytes at the start
        "a\r\n\x80\xBF"
        "b\r\n\x80",                      // and after line feeds
        "\xF5\r\n\xFF\xFE z\r\n\xF0\x9D", // lead bytes that are no UTF-8, a cut-off character
        "\r\n\r\n\r\n",
        E_ACUTE "\xF8 cancel out\r\nx", // as many units as bytes before the second line
        manyLines(120),
    };
    // Mixes a two-byte letter, a stray continuation byte right after a line break, a surrogate
    // pair and an empty line.
    const std::string insertion = "\xC3\xBC\r\n\x80x" CLEF "\r\n\r\n";
    // Each edit, then each undo and redo, is checked against the scan.
    const std::function<void(TextModel&)> edits[] = {
        [](TextModel& m) {
            // Moves the start of each existing line after the first by 14 bytes and 14 units.
            m.replace({0, 0}, "ascii\r\nlines\r\n");
        },
        [](TextModel& m) {
            m.replace({1, 1}, E_ACUTE);
        }, // fewer units than bytes from here on
        [&](TextModel& m) {
            m.replace({m.size() / 2, m.size() / 2}, insertion);
        },
        [](TextModel& m) {
            m.replace({m.size() / 3, 2 * m.size() / 3}, {});
        },
        [](TextModel& m) {
            // The lone LF and CR become CR LF, so more bytes go in than were passed.
            m.replace({1, m.size() / 2}, "\n\xF0\x9F\x8C\xB2\r");
        },
        [](TextModel& m) {
            m.append(std::string_view("obj 3 1 2 0.01 0 0 0 0 Kiefer\xC3\xB6\r\n\xE2\x82\r\n"));
        },
        [](TextModel& m) {
            // The Backspace takes back the break just typed, so a line is added and removed again
            // within the same edit.
            m.setCursor(m.size() / 2);
            m.type(CLEF);
            m.type("\r\n");
            m.deleteBackward();
            m.deleteForward(true);
        },
        [](TextModel& m) { m.append(std::string_view("no line break at the end")); },
        [](TextModel& m) { m.append(manyLines(9)); }, // a line break goes first
        [](TextModel& m) { m.clear(); },
        [](TextModel& m) { m.append(manyLines(9)); }, // the buffer taken as it is
        [](TextModel& m) {
            m.selectAll();
            m.replaceSelection(E_ACUTE "\r\n");
        },
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(testing::PrintToString(text.substr(0, 40)));
        TextModel model;
        model.setText(text);
        // A fatal check inside a helper leaves only the helper; this wrapper makes it end the test
        // too.
        ASSERT_NO_FATAL_FAILURE(expectUtf16AsScanned(model));
        for (std::size_t edit = 0; edit < std::size(edits); ++edit) {
            SCOPED_TRACE(testing::Message() << "edit " << edit);
            edits[edit](model);
            ASSERT_NO_FATAL_FAILURE(expectUtf16AsScanned(model));
        }
        // Stops after each step rather than only at the end, since undo has to repair the line
        // index every time.
        while (model.canUndo()) {
            model.undo();
            ASSERT_NO_FATAL_FAILURE(expectUtf16AsScanned(model));
        }
        // Reaching the starting text also shows that the default bounds dropped none of these
        // steps.
        EXPECT_EQ(model.text(), text);
        while (model.canRedo()) {
            model.redo();
            ASSERT_NO_FATAL_FAILURE(expectUtf16AsScanned(model));
        }
    }
}

} // namespace
} // namespace vondrel
