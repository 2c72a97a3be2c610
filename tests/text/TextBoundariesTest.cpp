/*
 * Checks pieceAt, pieceBefore and pieceAfter, which split a text into characters, words,
 * sentences, lines, paragraphs or the whole, in two ways. A table gives the exact ranges for
 * chosen positions, and a second test needs no expected ranges: it walks texts with awkward bytes
 * from piece to piece and checks that the pieces join up without gap or overlap. Positions and
 * ranges are byte offsets. Two results are kept apart throughout: an empty range, where the text
 * has ended but the position is still valid, and no value, where the position lies past the end.
 */
#include "text/TextBoundaries.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace vondrel {

// Stands outside the unnamed namespace, beside the type, so that argument-dependent lookup finds
// it when GoogleTest prints a range in a failed comparison.
std::ostream& operator<<(std::ostream& out, const TextRange& range)
{
    // The brackets show that the end is excluded: TextRange{0, 2} prints as "[0, 2)" and covers
    // two bytes.
    return out << '[' << range.from << ", " << range.to << ')';
}

namespace {

// The tiling test runs over this list, so a boundary left out here goes untested there without any
// failure.
constexpr TextBoundary kAllBoundaries[] = {TextBoundary::Char,      TextBoundary::Word,
                                           TextBoundary::Sentence,  TextBoundary::Line,
                                           TextBoundary::Paragraph, TextBoundary::None};

// The enum's numeric value is the index and is not checked, so the names must keep the
// enumerators' order and a new enumerator needs its name at the same place.
const char* nameOf(TextBoundary boundary)
{
    constexpr const char* names[] = {"char", "word", "sentence", "line", "paragraph", "none"};
    return names[static_cast<int>(boundary)];
}

using Piece = std::optional<TextRange>;
// Expected for a position past the end, such as 16 in a text of 15 bytes. Position 15 is still a
// caret position and expects real ranges.
const Piece kNone = std::nullopt;

// One question put to all three functions, with the answer expected from each.
struct Case {
    const char* text;
    // A byte offset that may fall inside a CR LF or a multi-byte character, may equal the text's
    // length, or may lie beyond it.
    std::size_t position;
    TextBoundary boundary;
    // The piece that owns the position. Its neighbours are measured from this piece's edges and
    // not from the position itself.
    Piece at;
    // Ends where the piece at the position starts; for the first piece it is the empty range at 0.
    Piece before;
    // Starts where the piece at the position ends; for the last piece it is the empty range at the
    // text's length.
    Piece after;
};

// The texts: "" (empty); "Hi there. Go on" (one line, 15 bytes); "ab cd\nef" (two lines ended by a
// lone LF); "ab.\r\n\r\ncd" (CR LF, an empty line between); "x y\r\n" (ends in a line break);
// "été ok" (é is two bytes).
#define E_ACUTE "\xC3\xA9"
constexpr auto Char = TextBoundary::Char;
constexpr auto Word = TextBoundary::Word;
constexpr auto Sentence = TextBoundary::Sentence;
constexpr auto Line = TextBoundary::Line;
constexpr auto Paragraph = TextBoundary::Paragraph;
constexpr auto None = TextBoundary::None;

// clang-format off
const Case kCases[] = {
    // Empty: one empty piece at 0, nothing past it.
    {"", 0, Char,      TextRange{0, 0}, TextRange{0, 0}, TextRange{0, 0}},
    {"", 0, Word,      TextRange{0, 0}, TextRange{0, 0}, TextRange{0, 0}},
    {"", 0, Sentence,  TextRange{0, 0}, TextRange{0, 0}, TextRange{0, 0}},
    {"", 0, Line,      TextRange{0, 0}, TextRange{0, 0}, TextRange{0, 0}},
    {"", 0, Paragraph, TextRange{0, 0}, TextRange{0, 0}, TextRange{0, 0}},
    {"", 0, None,      TextRange{0, 0}, TextRange{0, 0}, TextRange{0, 0}},
    {"", 1, Word,      kNone,           kNone,           kNone},
    {"", 1, None,      kNone,           kNone,           kNone},

    // One line.
    {"Hi there. Go on", 0,  Char,      TextRange{0, 1},   TextRange{0, 0},   TextRange{1, 2}},
    {"Hi there. Go on", 4,  Char,      TextRange{4, 5},   TextRange{3, 4},   TextRange{5, 6}},
    {"Hi there. Go on", 15, Char,      TextRange{15, 15}, TextRange{14, 15}, TextRange{15, 15}},
    {"Hi there. Go on", 16, Char,      kNone,             kNone,             kNone},
    {"Hi there. Go on", 0,  Word,      TextRange{0, 2},   TextRange{0, 0},   TextRange{2, 3}},
    {"Hi there. Go on", 5,  Word,      TextRange{3, 8},   TextRange{2, 3},   TextRange{8, 9}},
    {"Hi there. Go on", 8,  Word,      TextRange{8, 9},   TextRange{3, 8},   TextRange{9, 10}},
    // The caret after the word just typed: that word.
    {"Hi there. Go on", 15, Word,      TextRange{13, 15}, TextRange{12, 13}, TextRange{15, 15}},
    {"Hi there. Go on", 16, Word,      kNone,             kNone,             kNone},
    {"Hi there. Go on", 0,  Sentence,  TextRange{0, 10},  TextRange{0, 0},   TextRange{10, 15}},
    {"Hi there. Go on", 9,  Sentence,  TextRange{0, 10},  TextRange{0, 0},   TextRange{10, 15}},
    {"Hi there. Go on", 10, Sentence,  TextRange{10, 15}, TextRange{0, 10},  TextRange{15, 15}},
    {"Hi there. Go on", 15, Sentence,  TextRange{10, 15}, TextRange{0, 10},  TextRange{15, 15}},
    {"Hi there. Go on", 16, Sentence,  kNone,             kNone,             kNone},
    {"Hi there. Go on", 0,  Line,      TextRange{0, 15},  TextRange{0, 0},   TextRange{15, 15}},
    {"Hi there. Go on", 7,  Line,      TextRange{0, 15},  TextRange{0, 0},   TextRange{15, 15}},
    {"Hi there. Go on", 15, Line,      TextRange{0, 15},  TextRange{0, 0},   TextRange{15, 15}},
    {"Hi there. Go on", 16, Line,      kNone,             kNone,             kNone},
    {"Hi there. Go on", 15, Paragraph, TextRange{0, 15},  TextRange{0, 0},   TextRange{15, 15}},
    {"Hi there. Go on", 0,  None,      TextRange{0, 15},  TextRange{0, 0},   TextRange{15, 15}},
    {"Hi there. Go on", 15, None,      TextRange{0, 15},  TextRange{0, 0},   TextRange{15, 15}},
    {"Hi there. Go on", 16, None,      kNone,             kNone,             kNone},
    // A full stop inside a number, or not followed by a blank, ends no sentence.
    {"v 1.5 m. Next",   4,  Sentence,  TextRange{0, 9},   TextRange{0, 0},   TextRange{9, 13}},

    // Lines ended by a lone LF.
    {"ab cd\nef", 5, Char,      TextRange{5, 6}, TextRange{4, 5}, TextRange{6, 7}},
    {"ab cd\nef", 5, Word,      TextRange{5, 6}, TextRange{3, 5}, TextRange{6, 8}},
    {"ab cd\nef", 6, Word,      TextRange{6, 8}, TextRange{5, 6}, TextRange{8, 8}},
    {"ab cd\nef", 8, Word,      TextRange{6, 8}, TextRange{5, 6}, TextRange{8, 8}},
    {"ab cd\nef", 3, Sentence,  TextRange{0, 6}, TextRange{0, 0}, TextRange{6, 8}},
    {"ab cd\nef", 8, Sentence,  TextRange{6, 8}, TextRange{0, 6}, TextRange{8, 8}},
    {"ab cd\nef", 2, Line,      TextRange{0, 6}, TextRange{0, 0}, TextRange{6, 8}},
    {"ab cd\nef", 6, Line,      TextRange{6, 8}, TextRange{0, 6}, TextRange{8, 8}},
    {"ab cd\nef", 8, Line,      TextRange{6, 8}, TextRange{0, 6}, TextRange{8, 8}},
    {"ab cd\nef", 9, Line,      kNone,           kNone,           kNone},
    {"ab cd\nef", 6, Paragraph, TextRange{6, 8}, TextRange{0, 6}, TextRange{8, 8}},

    // CR LF is one character; a position between its CR and LF is the CR's.
    {"ab.\r\n\r\ncd", 3,  Char,      TextRange{3, 5}, TextRange{2, 3}, TextRange{5, 7}},
    {"ab.\r\n\r\ncd", 4,  Char,      TextRange{3, 5}, TextRange{2, 3}, TextRange{5, 7}},
    {"ab.\r\n\r\ncd", 9,  Char,      TextRange{9, 9}, TextRange{8, 9}, TextRange{9, 9}},
    {"ab.\r\n\r\ncd", 4,  Word,      TextRange{3, 5}, TextRange{2, 3}, TextRange{5, 7}},
    {"ab.\r\n\r\ncd", 5,  Word,      TextRange{5, 7}, TextRange{3, 5}, TextRange{7, 9}},
    {"ab.\r\n\r\ncd", 9,  Word,      TextRange{7, 9}, TextRange{5, 7}, TextRange{9, 9}},
    {"ab.\r\n\r\ncd", 1,  Sentence,  TextRange{0, 5}, TextRange{0, 0}, TextRange{5, 7}},
    {"ab.\r\n\r\ncd", 6,  Sentence,  TextRange{5, 7}, TextRange{0, 5}, TextRange{7, 9}},
    {"ab.\r\n\r\ncd", 9,  Sentence,  TextRange{7, 9}, TextRange{5, 7}, TextRange{9, 9}},
    {"ab.\r\n\r\ncd", 5,  Line,      TextRange{5, 7}, TextRange{0, 5}, TextRange{7, 9}},
    {"ab.\r\n\r\ncd", 9,  Line,      TextRange{7, 9}, TextRange{5, 7}, TextRange{9, 9}},
    {"ab.\r\n\r\ncd", 10, Line,      kNone,           kNone,           kNone},
    {"ab.\r\n\r\ncd", 0,  Paragraph, TextRange{0, 5}, TextRange{0, 0}, TextRange{5, 7}},
    {"ab.\r\n\r\ncd", 4,  None,      TextRange{0, 9}, TextRange{0, 0}, TextRange{9, 9}},
    {"ab.\r\n\r\ncd", 10, None,      kNone,           kNone,           kNone},

    // After a final line break the caret is on an empty line.
    {"x y\r\n", 5, Char,      TextRange{5, 5}, TextRange{3, 5}, TextRange{5, 5}},
    {"x y\r\n", 5, Word,      TextRange{5, 5}, TextRange{3, 5}, TextRange{5, 5}},
    {"x y\r\n", 5, Sentence,  TextRange{5, 5}, TextRange{0, 5}, TextRange{5, 5}},
    {"x y\r\n", 0, Line,      TextRange{0, 5}, TextRange{0, 0}, TextRange{5, 5}},
    {"x y\r\n", 5, Line,      TextRange{5, 5}, TextRange{0, 5}, TextRange{5, 5}},
    {"x y\r\n", 5, Paragraph, TextRange{5, 5}, TextRange{0, 5}, TextRange{5, 5}},
    {"x y\r\n", 5, None,      TextRange{0, 5}, TextRange{0, 0}, TextRange{5, 5}},

    // A position inside a UTF-8 sequence is its character's.
    {E_ACUTE "t" E_ACUTE " ok", 4, Char, TextRange{3, 5}, TextRange{2, 3}, TextRange{5, 6}},
    {E_ACUTE "t" E_ACUTE " ok", 4, Word, TextRange{0, 5}, TextRange{0, 0}, TextRange{5, 6}},
    {E_ACUTE "t" E_ACUTE " ok", 8, Word, TextRange{6, 8}, TextRange{5, 6}, TextRange{8, 8}},
};
// clang-format on

TEST(TextBoundaries, PiecesAtBeforeAndAfter)
{
    for (const Case& c : kCases) {
        // PrintToString escapes control characters, so line breaks stay readable in the trace. The
        // text is made a std::string first because a plain char pointer would be printed with its
        // address.
        SCOPED_TRACE(testing::Message() << testing::PrintToString(std::string(c.text)) << " at "
                                        << c.position << ", " << nameOf(c.boundary));
        // For position 5 in "Hi there. Go on" by words, the piece is "there" at [3, 8), the one
        // before is the blank at [2, 3), and the one after is the full stop at [8, 9).
        EXPECT_EQ(pieceAt(c.text, c.position, c.boundary), c.at);
        EXPECT_EQ(pieceBefore(c.text, c.position, c.boundary), c.before);
        EXPECT_EQ(pieceAfter(c.text, c.position, c.boundary), c.after);
    }
}

// Whatever the text, walking from piece to piece covers it once, in order, and ends.
TEST(TextBoundaries, PiecesTileEveryText)
{
    // None of these contains a NUL, which would cut the text short when the pointer becomes a
    // string_view.
    const char* const texts[] = {
        "",           "a",     "\r\n",           "\r\n\r\n",           "a\rb\nc",
        "..  .\r\nx", "\x80x", "wo!? end. \r\n", E_ACUTE "\t" E_ACUTE, "lonely\r",
    };
    for (const std::string_view text : texts) {
        for (const TextBoundary boundary : kAllBoundaries) {
            SCOPED_TRACE(testing::Message()
                         << testing::PrintToString(std::string(text)) << ", " << nameOf(boundary));
            std::size_t at = 0;
            std::string joined;
            // Pieces are at least one byte long, so a text of n bytes has at most n of them. The
            // limit on steps ends the walk even if a piece does not advance. For the empty text
            // the loop is not entered at all.
            for (std::size_t steps = 0; at < text.size() && steps <= text.size(); ++steps) {
                const Piece piece = pieceAt(text, at, boundary);
                ASSERT_TRUE(piece.has_value());
                // Starting exactly where the last piece ended rules out both a gap and an overlap.
                ASSERT_EQ(piece->from, at);
                // An empty piece before the end would leave the walk standing still.
                ASSERT_GT(piece->to, piece->from);
                joined.append(text.substr(piece->from, piece->to - piece->from));
                at = piece->to;
            }
            EXPECT_EQ(joined, text);
            // The end position is included, as are positions inside a CR LF or a UTF-8 sequence,
            // which the walk above steps over.
            for (std::size_t position = 0; position <= text.size(); ++position) {
                const Piece piece = pieceAt(text, position, boundary);
                const Piece before = pieceBefore(text, position, boundary);
                const Piece after = pieceAfter(text, position, boundary);
                // Has to be fatal, because the checks below dereference all three results.
                ASSERT_TRUE(piece && before && after) << position;
                // At the end no piece can contain the position: a word just typed ends there, as
                // [13, 15) does for 15, or the piece is empty.
                if (position < text.size()) {
                    EXPECT_TRUE(piece->from <= position && position < piece->to) << position;
                }
                // Neighbours must touch even when they are empty: by words, position 15 of "Hi
                // there. Go on" gives [12, 13), [13, 15) and [15, 15).
                EXPECT_EQ(before->to, piece->from) << position;
                EXPECT_EQ(after->from, piece->to) << position;
            }
        }
    }
}

} // namespace
} // namespace vondrel
