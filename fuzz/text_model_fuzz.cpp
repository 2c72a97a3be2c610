// Random edit sequences on the result box's text model, against a plain string that is edited the
// obvious way. After every edit the text, the cursor, the anchor, the line starts and the UTF-16
// offsets must agree; an undo followed by a redo must change nothing; and at the end undoing
// everything must give back the starting text, and redoing everything the latest one.
#include "text/TextModel.h"

#include "core/Utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace vondrel;

// Pieces that text is built from: ASCII, multi-byte characters of each length, both line break
// spellings that get normalised, a CR LF, blanks and punctuation.
constexpr std::string_view kPieces[] = {
    "a",
    "Zz",
    "7",
    " ",
    "\t",
    ".",
    ",;",
    "\xC3\xA9",
    "\xE2\x82\xAC",
    "\xF0\x9D\x84\x9E",
    "\r\n",
    "\n",
    "\r",
    "obj 3 ",
    "pine_1",
};

// Aborts directly rather than through assert, so the checks are still made when NDEBUG is defined.
void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Turns the fuzz bytes into choices. Past the end every byte reads as 0, so an operation begun on
// the last byte still gets all its arguments.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool more() const { return m_at < m_size; }
    std::uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    // Gives 0 to limit, both included, but from a single byte, so never more than 255. A limit of
    // 0 uses up no input.
    std::size_t number(std::size_t limit) { return limit == 0 ? 0 : byte() % (limit + 1); }
    std::string text()
    {
        // One byte gives the number of pieces, 0 to 5, and one more byte picks each piece. Pieces
        // are whole characters, so the text built is valid UTF-8.
        std::string result;
        for (std::size_t n = byte() % 6; n > 0; --n)
            result += kPieces[byte() % std::size(kPieces)];
        return result;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

/// The plain model: a string, a cursor and an anchor.
struct Plain {
    // Line breaks in here are CR LF only, and the positions below are byte offsets into it that
    // must lie on character starts.
    std::string text;
    std::size_t cursor = 0;
    std::size_t anchor = 0;

    // Two passes: first every break becomes a single LF, then each LF becomes CR LF. Doing it in
    // one would make it harder to tell a lone CR from the first half of a pair. "a\r\n\rb" goes
    // through "a\n\nb" to "a\r\n\r\nb".
    static std::string crLf(std::string_view in)
    {
        std::string lf;
        for (std::size_t i = 0; i < in.size(); ++i) {
            if (in[i] == '\r' && i + 1 < in.size() && in[i + 1] == '\n')
                continue; // the LF that follows stands for both
            lf += in[i] == '\r' ? '\n' : in[i];
        }
        std::string out;
        for (const char c : lf)
            out += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return out;
    }
    /// Where characters start: a CR LF is one, a UTF-8 sequence is one.
    std::vector<std::size_t> boundaries() const
    {
        // The result begins with 0 and, for valid UTF-8, ends with the text's size, so an empty
        // text gives just {0}. The width is read from the lead byte alone; a cut-off character
        // would push the last entry past the end.
        std::vector<std::size_t> result{0};
        std::size_t at = 0;
        while (at < text.size()) {
            const auto lead = static_cast<unsigned char>(text[at]);
            if (text.compare(at, 2, "\r\n") == 0)
                at += 2;
            else
                at += lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            result.push_back(at);
        }
        return result;
    }
    bool isBoundary(std::size_t position) const
    {
        for (const std::size_t b : boundaries())
            if (b == position)
                return true;
        return false;
    }
    // Moves back to the nearest character start, or to the end for a position beyond it. In
    // "a\r\nb" the starts are 0, 1, 3 and 4, so 2 becomes 1.
    std::size_t snap(std::size_t position) const
    {
        std::size_t result = 0;
        for (const std::size_t b : boundaries())
            if (b <= position)
                result = b;
        return result;
    }
    // At 0 there is nothing before, and the answer stays 0; a backward deletion there replaces an
    // empty range.
    std::size_t previous(std::size_t position) const
    {
        std::size_t result = 0;
        for (const std::size_t b : boundaries())
            if (b < position)
                result = b;
        return result;
    }
    std::size_t next(std::size_t position) const
    {
        for (const std::size_t b : boundaries())
            if (b > position)
                return b;
        return text.size();
    }
    // A line starts after each LF, so a text that ends in a break has an empty last line: "a\r\n"
    // gives 0 and 3.
    std::vector<std::size_t> lineStarts() const
    {
        std::vector<std::size_t> starts{0};
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n')
                starts.push_back(i + 1);
        return starts;
    }
    // Needs from <= to, both on character starts: the subtraction would wrap otherwise, and a cut
    // character would spoil boundaries(). The cursor lands behind the inserted text as normalised,
    // not as given: "\n" moves it by two.
    void replace(std::size_t from, std::size_t to, std::string_view with)
    {
        const std::string inserted = crLf(with);
        text.replace(from, to - from, inserted);
        cursor = anchor = from + inserted.size();
    }
    void replaceSelection(std::string_view with)
    {
        replace(std::min(cursor, anchor), std::max(cursor, anchor), with);
    }
};

void compare(const TextModel& model, const Plain& plain)
{
    check(model.text() == plain.text);
    check(model.cursor() == plain.cursor);
    check(model.anchor() == plain.anchor);
    check(model.lineStarts() == plain.lineStarts());
    // The UTF-16 offsets kept beside the line starts against a walk through the text.
    const std::string_view text = plain.text;
    // Half the size may fall inside a character or between CR and LF. The model must then still
    // count as the cut prefix does, where a lead byte already brings all the units of its
    // character.
    for (const std::size_t at : {plain.cursor, plain.anchor, text.size() / 2, text.size()})
        check(model.utf16Offset(at) == utf16Length(text.substr(0, at)));
    const std::size_t units = utf16Length(text);
    // These may ask for half of a two-unit character, which must give the position after it; units
    // + 1 lies past the end and must give the text's size.
    for (const std::size_t asked : {units / 3, units / 2 + 1, units, units + 1})
        check(model.positionOfUtf16(asked) == bytesOfUtf16(text, asked));
}

// The plain side keeps no history, so after an undo or redo it adopts the model's state. The line
// starts and UTF-16 offsets are still computed independently from that text.
void takeFrom(Plain& plain, const TextModel& model)
{
    plain.text = std::string(model.text());
    plain.cursor = model.cursor();
    plain.anchor = model.anchor();
}

} // namespace

// The first bytes build the starting text; after that one byte picks each operation and the
// following ones supply its arguments. Each operation is applied to both sides, which are then
// compared, so the next one starts from equal cursors and anchors.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input input(data, size);
    TextModel model;
    model.setHistoryBounds(1u << 20, std::size_t{1} << 30); // nothing forgotten in one run
    Plain plain;
    // Normalised before the model gets it, so that start can be compared with the model's text at
    // the end. Undoing must stop at this text and not go back to the empty model.
    plain.text = Plain::crLf(input.text());
    model.setText(plain.text);
    const std::string start = plain.text;

    // The limit bounds the time of a run, as each comparison walks the whole text.
    for (int operations = 0; input.more() && operations < 200; ++operations) {
        switch (input.byte() % 13) {
        case 0: {
            const std::string typed = input.text();
            model.type(typed);
            plain.replaceSelection(typed);
            break;
        }
        case 1:
        case 2: {
            // A selection is deleted as it stands, whatever the direction; only without one does
            // the direction choose the character. At either end of the text the range is empty and
            // nothing goes.
            const bool backward = input.byte() % 2 == 0;
            if (plain.cursor != plain.anchor)
                plain.replaceSelection({});
            else if (backward)
                plain.replace(plain.previous(plain.cursor), plain.cursor, {});
            else
                plain.replace(plain.cursor, plain.next(plain.cursor), {});
            if (backward)
                model.deleteBackward();
            else
                model.deleteForward();
            break;
        }
        case 3: {
            // A word deletion: the word's edge must be a character start on the right side.
            const bool backward = input.byte() % 2 == 0;
            if (plain.cursor != plain.anchor) {
                plain.replaceSelection({});
            } else {
                // The plain side has no word rule of its own. It asks the model for the edge
                // before the model deletes, checks that edge, and then expects the deletion to
                // stop exactly there.
                const std::size_t edge =
                    backward ? model.previousWord(plain.cursor) : model.nextWord(plain.cursor);
                check(plain.isBoundary(edge));
                check(backward ? edge <= plain.cursor : edge >= plain.cursor);
                // The edge may equal the cursor only at the start or end of the text; anywhere
                // else a word deletion has to remove something.
                check(edge != plain.cursor || plain.cursor == (backward ? 0 : plain.text.size()));
                plain.replace(std::min(edge, plain.cursor), std::max(edge, plain.cursor), {});
            }
            if (backward)
                model.deleteBackward(true);
            else
                model.deleteForward(true);
            break;
        }
        case 4: {
            // Reaches up to two bytes past the end and into the middle of characters, so the
            // model's own snapping is tested.
            const std::size_t position = input.number(plain.text.size() + 2);
            const bool extend = input.byte() % 2 == 0;
            model.setCursor(position, extend);
            plain.cursor = plain.snap(position);
            if (!extend)
                plain.anchor = plain.cursor;
            model.closeTypingGroup();
            break;
        }
        case 5: {
            const std::size_t from = input.number(plain.text.size());
            const std::size_t to = input.number(plain.text.size());
            const std::string with = input.text();
            // The range goes in as drawn: from may lie after to, and either may fall inside a
            // character. The model has to order and snap them as the plain side does below.
            model.replace({from, to}, with);
            // An empty range given nothing is no edit: the cursor stays.
            if (plain.snap(from) != plain.snap(to) || !Plain::crLf(with).empty())
                plain.replace(plain.snap(std::min(from, to)), plain.snap(std::max(from, to)), with);
            break;
        }
        case 6: {
            std::string lines = input.text();
            if (input.byte() % 2 == 0)
                lines += "\r\n";
            const std::size_t cursor = plain.cursor, anchor = plain.anchor;
            const std::string added = Plain::crLf(lines);
            // Appended text starts on a line of its own: "b" after "a" gives "a\r\nb". Appending
            // nothing adds no break either.
            if (!added.empty() && !plain.text.empty() && plain.text.back() != '\n')
                plain.text += "\r\n";
            plain.text += added;
            plain.cursor = cursor;
            plain.anchor = anchor;
            // Tries both ways of handing the lines over. The plain side has used lines by now,
            // since its content cannot be relied on after the move.
            if (input.byte() % 2 == 0)
                model.append(std::move(lines));
            else
                model.append(std::string_view(lines));
            break;
        }
        case 7:
            // Clearing has to be an undoable step like the others, because the run ends by undoing
            // everything back to the starting text.
            model.clear();
            plain = Plain{};
            break;
        case 8:
        case 9: {
            const bool undo = input.byte() % 2 == 0;
            // Asked before the step, which may itself change the answer.
            const bool acts = undo ? model.canUndo() : model.canRedo();
            if (undo)
                model.undo();
            else
                model.redo();
            takeFrom(plain, model);
            if (acts) {
                // Going back and forth again must land on the same state.
                if (undo) {
                    model.redo();
                    model.undo();
                } else {
                    model.undo();
                    model.redo();
                }
                compare(model, plain);
            }
            break;
        }
        case 10: {
            const std::size_t to = model.nextWord(plain.cursor);
            const std::size_t back = model.previousWord(plain.cursor);
            check(plain.isBoundary(to) && plain.isBoundary(back));
            check(to >= plain.cursor && back <= plain.cursor);
            // Called without an extend argument. As plain takes both its positions from the
            // model's cursor, the comparison below fails if the old anchor was kept.
            model.setCursor(input.byte() % 2 == 0 ? to : back);
            plain.cursor = plain.anchor = model.cursor();
            break;
        }
        case 11: {
            // The word must enclose the cursor or touch it, and must stay within one line.
            const TextRange word = model.wordAt(plain.cursor);
            check(plain.isBoundary(word.from) && plain.isBoundary(word.to));
            check(word.from <= plain.cursor && plain.cursor <= word.to);
            check(plain.text.substr(word.from, word.to - word.from).find('\n') ==
                  std::string::npos);
            // The order matters to the comparison: the anchor goes to the word's start and the
            // cursor to its end.
            model.select(word.from, word.to);
            plain.anchor = word.from;
            plain.cursor = word.to;
            break;
        }
        case 12:
            // The plain side does nothing here, so closing a group must leave the text, cursor and
            // anchor as they are.
            model.closeTypingGroup();
            break;
        }
        compare(model, plain);
    }

    // The operations may have ended on an undo, so go forward first; end is then the newest state,
    // the one that redoing must reach again below.
    while (model.canRedo())
        model.redo();
    const std::string end(model.text());
    while (model.canUndo())
        model.undo();
    check(model.text() == start);
    while (model.canRedo())
        model.redo();
    check(model.text() == end);
    return 0;
}
