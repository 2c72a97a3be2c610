#pragma once
// The text of a multi-line box, apart from any window: one UTF-8 buffer, the starts of its lines,
// a cursor and an anchor, and an undo history.
//
// Line breaks are always CR LF: text that comes in with a lone CR or LF has it made a CR LF, and
// positions never fall between the CR and the LF or inside a UTF-8 sequence (a position given
// inside one moves back to the start of that character). A CR LF counts as one character for the
// movements. Bytes that are not valid UTF-8 are kept; a lead byte and the continuation bytes after
// it count as one character.
//
// History: each step holds only the text that is not in the buffer now (what an edit removed, or
// after an undo what it took out again), so a Make's append costs nothing to keep and a Clear
// moves the whole text into the history without a copy. Typing groups into one step until the
// caller closes the group (a cursor jump, a pause) or another kind of edit comes. The history
// keeps at most `maxSteps` steps and `maxBytes` bytes of held text, and of the steps that can be
// undone at most one holds `largeBytes` or more (a cleared list): the oldest steps go first, and a
// step larger than the whole bound is not kept at all (it cannot be undone). So a Clear can be
// taken back, while a day of Make and Clear does not pile up every list made.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace vondrel {

struct TextRange {
    std::size_t from = 0;
    std::size_t to = 0;
    bool operator==(const TextRange&) const = default;
};

/// How an edit joins the history.
enum class EditKind {
    Typing, ///< joins the open typing group when it touches it
    Single, ///< a step of its own (paste, cut, drop)
};

class TextModel {
public:
    static constexpr std::size_t kDefaultMaxSteps = 100;
    static constexpr std::size_t kDefaultMaxBytes = std::size_t{1} << 30;
    static constexpr std::size_t kDefaultLargeBytes = std::size_t{16} << 20;

    TextModel();

    // The text.
    std::string_view text() const { return m_text; }
    std::size_t size() const { return m_text.size(); }
    bool empty() const { return m_text.empty(); }
    /// Line breaks counted plus one.
    std::size_t lineCount() const { return m_lineStarts.size(); }
    const std::vector<std::size_t>& lineStarts() const { return m_lineStarts; }
    std::size_t lineStart(std::size_t line) const { return m_lineStarts[line]; }
    /// The end of the line's text, before its line break.
    std::size_t lineEnd(std::size_t line) const;
    std::string_view lineText(std::size_t line) const;
    std::size_t lineOf(std::size_t position) const;

    // UTF-16 offsets, as Qt and the accessibility bridges count them. How many units fewer than
    // bytes come before each line is kept beside its start, so that an offset costs a search and
    // a walk through one line, and an edit of ASCII leaves what is kept after it as it is.
    /// utf16Length of the text before the position (the text's end for one past it).
    std::size_t utf16Offset(std::size_t position) const;
    /// bytesOfUtf16 of the whole text: the end of the first `units` UTF-16 units.
    std::size_t positionOfUtf16(std::size_t units) const;

    // Cursor and selection.
    std::size_t cursor() const { return m_cursor; }
    std::size_t anchor() const { return m_anchor; }
    bool hasSelection() const { return m_cursor != m_anchor; }
    TextRange selection() const;
    std::string_view selectedText() const;
    /// Moves the cursor (snapped to a character boundary); without `extend` the anchor follows.
    void setCursor(std::size_t position, bool extend = false);
    void select(std::size_t anchor, std::size_t cursor);
    void selectAll() { select(0, m_text.size()); }

    // Edits. Each leaves the cursor after what it inserted, without a selection.
    void replace(TextRange range, std::string_view replacement, EditKind kind = EditKind::Single);
    void replaceSelection(std::string_view replacement, EditKind kind = EditKind::Single);
    /// What the keys do: typing replaces the selection; Backspace and Delete take the selection,
    /// or else one character (a CR LF is one) or, with `word`, back to the word's start or on to
    /// the next word's start. They join the open typing group, except that replacing a selection
    /// starts a new one.
    void type(std::string_view typed);
    void deleteBackward(bool word = false);
    void deleteForward(bool word = false);
    /// Appends lines in one step, a line break first when the text does not end in one; the
    /// cursor and selection stay.
    void append(std::string_view lines);
    void append(std::string&& lines);
    /// Empties the text in one step that keeps it, so that undo brings it back.
    void clear();
    /// Replaces the text and forgets the history.
    void setText(std::string_view text);

    // Movement: positions one character, one word or one line away.
    std::size_t nextCharacter(std::size_t position) const;
    std::size_t previousCharacter(std::size_t position) const;
    /// The start of the next word, or past the line break at a line's end.
    std::size_t nextWord(std::size_t position) const;
    /// The start of this word or the one before, or before the line break at a line's start.
    std::size_t previousWord(std::size_t position) const;
    /// The run of word characters, punctuation or blanks at the position (a double click).
    TextRange wordAt(std::size_t position) const;
    /// The line's text with its line break (a triple click).
    TextRange lineAt(std::size_t position) const;
    /// Characters from the line's start to the position.
    std::size_t columnOf(std::size_t position) const;
    /// The position `column` characters into the line, or its end.
    std::size_t positionInLine(std::size_t line, std::size_t column) const;
    std::size_t snap(std::size_t position) const;

    // History.
    bool canUndo() const { return m_done > 0; }
    bool canRedo() const { return m_done < m_steps.size(); }
    void undo();
    void redo();
    /// Ends the open typing group, so that the next typed character starts a new step.
    void closeTypingGroup() { m_typingOpen = false; }
    void setHistoryBounds(std::size_t maxSteps, std::size_t maxBytes,
                          std::size_t largeBytes = kDefaultLargeBytes);
    std::size_t historySteps() const { return m_steps.size(); }
    std::size_t historyBytes() const { return m_heldBytes; }

    /// The range that the last edit, undo or redo replaced, and the length of what took its place:
    /// enough for a view to update only what changed.
    struct Change {
        std::size_t at = 0;
        std::size_t removed = 0;
        std::size_t inserted = 0;
    };
    const Change& lastChange() const { return m_lastChange; }
    /// Counts the changes of the text, so that a caller can tell an edit that changed nothing
    /// (Backspace at the start, Undo with nothing to undo) from one that lastChange() tells of.
    std::uint64_t revision() const { return m_revision; }
    /// With recording on (an assistive technology listens), the text the last change removed.
    void setRecordRemoved(bool record) { m_recordRemoved = record; }
    std::string_view lastRemoved() const { return m_lastRemoved; }

private:
    struct Step {
        std::size_t at = 0;
        std::size_t length = 0; ///< bytes of this step now in the buffer, from `at`
        std::string held;       ///< what the buffer held there before; swapped on undo and redo
        std::vector<std::size_t> heldLineStarts; ///< for whole-text steps only
        std::vector<std::size_t> heldLineExtra;  ///< beside heldLineStarts, as m_lineExtra
        EditKind kind = EditKind::Single;
        std::size_t cursorBefore = 0, anchorBefore = 0;
        std::size_t cursorAfter = 0, anchorAfter = 0;
        std::size_t bytes() const
        {
            return held.capacity() +
                   (heldLineStarts.capacity() + heldLineExtra.capacity()) * sizeof(std::size_t);
        }
    };

    void replaceBytes(std::size_t from, std::size_t to, std::string_view replacement);
    /// Indexes the lines that start after `from`, which is at the end of the indexed lines.
    void indexLines(std::size_t from);
    bool joinTypingGroup(std::size_t from, std::size_t to, std::size_t inserted);
    void pushStep(Step step);
    void swapStep(Step& step);
    void trimHistory();

    std::string m_text;
    std::vector<std::size_t> m_lineStarts{0};
    /// Bytes less UTF-16 units before each line's start, beside m_lineStarts (unsigned
    /// arithmetic: bytes that are no UTF-8 can make it less than none); empty while that is none
    /// for every line, as in ASCII, so that a Make's ASCII lines cost no more than their starts.
    std::vector<std::size_t> m_lineExtra;
    std::size_t extraBefore(std::size_t line) const
    {
        return m_lineExtra.empty() ? 0 : m_lineExtra[line];
    }
    std::size_t m_cursor = 0;
    std::size_t m_anchor = 0;

    std::deque<Step> m_steps;
    std::size_t m_done = 0; ///< steps before this one can be undone, the rest redone
    std::size_t m_heldBytes = 0;
    std::size_t m_maxSteps = kDefaultMaxSteps;
    std::size_t m_maxBytes = kDefaultMaxBytes;
    std::size_t m_largeBytes = kDefaultLargeBytes;
    bool m_typingOpen = false;
    Change m_lastChange;
    std::uint64_t m_revision = 0;
    bool m_recordRemoved = false;
    std::string m_lastRemoved;
};

/// Text with every lone CR or LF made a CR LF.
std::string withCrLf(std::string_view text);

} // namespace vondrel
