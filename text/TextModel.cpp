/*
 * Edits a UTF-8 buffer and keeps two parallel tables in step with it: the byte start of each line
 * and the bytes less UTF-16 units before it. replace() snaps the range, normalizes the new text,
 * saves what will go in a new step or the open typing group, and then has replaceBytes patch
 * buffer and tables. append, clear and setText update the same state themselves; undo and redo go
 * through swapStep. A step's offsets fit only the text as it stood at that point, so steps are
 * swapped strictly in order. Each change also sets m_lastChange and raises m_revision.
 */
#include "text/TextModel.h"

#include "core/Utf8.h"
#include "text/TextBoundaries.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

namespace vondrel {
namespace {

constexpr std::string_view kLineBreak = "\r\n";

/// Every CR followed by an LF and every LF preceded by a CR: the text can go in as it is.
bool hasOnlyCrLf(std::string_view text)
{
    // Two memchr passes, one from the CRs and one from the LFs, since either can be the lone one.
    // Empty text enters neither loop and passes.
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    for (const char* at = begin; at < end;) {
        const auto* cr = static_cast<const char*>(std::memchr(at, '\r', std::size_t(end - at)));
        if (!cr)
            break;
        // The end test comes first, so that cr[1] is not read past the view. A CR as the very last
        // byte counts as lone.
        if (cr + 1 == end || cr[1] != '\n')
            return false;
        at = cr + 2;
    }
    for (const char* at = begin; at < end;) {
        const auto* lf = static_cast<const char*>(std::memchr(at, '\n', std::size_t(end - at)));
        if (!lf)
            break;
        if (lf == begin || lf[-1] != '\r')
            return false;
        at = lf + 1;
    }
    return true;
}

/// utf16Length, eight bytes at a time: a Make's million lines are counted as they come.
std::size_t unitsOf(std::string_view bytes)
{
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    // Starts from one unit per byte and corrects from there: é (C3 A9) is 2 - 1 = 1 unit, and a
    // four-byte sequence is 4 - 3 + 1 = 2. Each byte is judged by itself, so a sequence split
    // between two words still counts right.
    std::size_t units = bytes.size();
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    for (; end - at >= 8; at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, at, sizeof word);
        if ((word & kHighBits) == 0)
            continue;
        // Shifted left, each byte's lower bits come to its top bit: 10xxxxxx is a continuation
        // byte, which adds no unit, and 1111xxxx the lead byte of a pair, which adds two.
        const std::uint64_t continuation = word & ~(word << 1) & kHighBits;
        // The shifts bring bits 6, 5 and 4 of each byte to its own bit 7. Bits that cross over
        // from a neighbouring byte land lower, where the mask drops them, so the machine's byte
        // order does not matter. F0 passes; E2 fails, its bit 4 being clear.
        const std::uint64_t pairLead = word & (word << 1) & (word << 2) & (word << 3) & kHighBits;
        units =
            units - std::size_t(std::popcount(continuation)) + std::size_t(std::popcount(pairLead));
    }
    for (; at < end; ++at) {
        const auto byte = static_cast<unsigned char>(*at);
        units = units - ((byte & 0xC0) == 0x80) + (byte >= 0xF0);
    }
    return units;
}

/// Whether every byte is ASCII, one UTF-16 unit each.
bool isAscii(std::string_view bytes)
{
    // Ors all the bytes together and tests once at the end: a top bit set in one byte survives in
    // `seen`. The tail bytes go into the lowest byte, which the mask covers too.
    std::uint64_t seen = 0;
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    for (; end - at >= 8; at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, at, sizeof word);
        seen |= word;
    }
    for (; at < end; ++at)
        seen |= static_cast<unsigned char>(*at);
    return (seen & 0x8080808080808080u) == 0;
}

/// Adds the start of every line that begins after a line feed in `text[from..]`, moved on by
/// `offset` when `text` is a piece put in there, and the bytes less UTF-16 units before it, the
/// units counted on from `unitsAtFrom` before `from`. `extra` stays empty while that is none for
/// every line, as in ASCII.
void addLines(std::string_view text, std::size_t offset, std::size_t from, std::size_t unitsAtFrom,
              std::vector<std::size_t>& starts, std::vector<std::size_t>& extra)
{
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    // Bytes less units before `from`, in the coordinates of the whole text. For "é\r\n" from 0 it
    // begins at 0, and the line's 4 bytes and 3 units make it 1 for the start at 4.
    std::size_t extraNow = offset + from - unitsAtFrom;
    // When `extra` comes in filled, it must be as long as `starts`, because from here on both get
    // one entry per line.
    bool kept = !extra.empty();
    for (const char* at = begin + from; at < end;) {
        const auto* feed = static_cast<const char*>(std::memchr(at, '\n', std::size_t(end - at)));
        if (!feed)
            break;
        // The line was just read for its line feed: a look at its bytes costs little then, and
        // a Make's lines are ASCII as a rule.
        const std::string_view line(at, std::size_t(feed + 1 - at));
        if (!isAscii(line))
            extraNow += line.size() - unitsOf(line);
        starts.push_back(offset + std::size_t(feed - begin) + 1);
        // The first line with a difference makes the table: the starts before it get zeros, then
        // it gets its own entry. "ab\r\né\r\n" after a first start of 0 gives starts 0, 4, 8 and
        // extras 0, 0, 1.
        if (!kept && extraNow != 0) {
            extra.assign(starts.size() - 1, 0);
            kept = true;
        }
        if (kept)
            extra.push_back(extraNow);
        at = feed + 1;
    }
}

} // namespace

std::string withCrLf(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            result += kLineBreak;
            // The LF of a CR LF is skipped, or the pair would become two breaks. "a\rb\r\n"
            // becomes "a\r\nb\r\n", while "\n\r" is two breaks.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            result += c;
        }
    }
    return result;
}

TextModel::TextModel() = default;

std::size_t TextModel::lineEnd(std::size_t line) const
{
    if (line + 1 >= m_lineStarts.size())
        return m_text.size();
    return m_lineStarts[line + 1] - kLineBreak.size();
}

std::string_view TextModel::lineText(std::size_t line) const
{
    const std::size_t start = lineStart(line);
    return std::string_view(m_text).substr(start, lineEnd(line) - start);
}

std::size_t TextModel::lineOf(std::size_t position) const
{
    // Finds the first start past the position and steps back one line. The first start is 0, so
    // there is a line to step back to; a position equal to a start belongs to the line that begins
    // there.
    const auto after = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), position);
    return std::size_t(after - m_lineStarts.begin()) - 1;
}

std::size_t TextModel::utf16Offset(std::size_t position) const
{
    position = std::min(position, m_text.size());
    const std::size_t line = lineOf(position);
    const std::size_t start = m_lineStarts[line];
    // Only the part of the line before the position is counted. In "é\r\nab", position 5 lies in
    // the line at 4 with extra 1: 4 - 1 + 1 = 4 units.
    return start - extraBefore(line) +
           unitsOf(std::string_view(m_text).substr(start, position - start));
}

std::size_t TextModel::positionOfUtf16(std::size_t units) const
{
    if (units == 0)
        return 0;
    // A walk from the text's start counts a stray continuation byte there as a character of its
    // own, which utf16Length does not: past the start the walk is one unit ahead.
    const std::size_t lead = !m_text.empty() && isContinuationByte(m_text[0]) ? 1 : 0;
    // The last line that the walk enters with fewer units than asked for.
    const auto unitsBefore = [this](std::size_t line) {
        return m_lineStarts[line] - extraBefore(line);
    };
    std::size_t line = 0;
    for (std::size_t count = m_lineStarts.size() - 1; count > 0;) {
        const std::size_t half = count / 2;
        if (unitsBefore(line + 1 + half) < units - lead) {
            line += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    std::size_t at = m_lineStarts[line];
    std::size_t walked = 0;
    if (line > 0) {
        walked = unitsBefore(line) + lead;
        // Continuation bytes after a line feed went with it.
        while (at < m_text.size() && isContinuationByte(m_text[at]))
            ++at;
    }
    // For a line past the first, the search made sure that `walked` is less than `units`, so the
    // subtraction does not wrap.
    return at + bytesOfUtf16(std::string_view(m_text).substr(at), units - walked);
}

TextRange TextModel::selection() const
{
    // The cursor may stand before the anchor, when the selection was extended backwards.
    const auto [from, to] = std::minmax(m_cursor, m_anchor);
    return {from, to};
}

std::string_view TextModel::selectedText() const
{
    const TextRange range = selection();
    return std::string_view(m_text).substr(range.from, range.to - range.from);
}

std::size_t TextModel::snap(std::size_t position) const
{
    // Moves down, not to the nearest boundary: in "é\r\n", 1 goes to 0 and 3 goes to 2.
    // Continuation bytes are passed first, because the walk back over them can land on an LF,
    // which then has to give way to its CR. The text's start and end stay as they are.
    position = std::min(position, m_text.size());
    while (position > 0 && position < m_text.size() && isContinuationByte(m_text[position]))
        --position;
    if (position > 0 && position < m_text.size() && m_text[position] == '\n' &&
        m_text[position - 1] == '\r')
        --position;
    return position;
}

void TextModel::setCursor(std::size_t position, bool extend)
{
    // The typing group is left open here, and by select() too; a caller that wants the move to end
    // it calls closeTypingGroup.
    m_cursor = snap(position);
    if (!extend)
        m_anchor = m_cursor;
}

void TextModel::select(std::size_t anchor, std::size_t cursor)
{
    m_anchor = snap(anchor);
    m_cursor = snap(cursor);
}

void TextModel::replaceBytes(std::size_t from, std::size_t to, std::string_view replacement)
{
    // Needs `from` <= `to`, both on character boundaries, and a replacement with CR LF breaks
    // only. The removed bytes and all the unit counts are taken first, since utf16Offset reads the
    // buffer and the tables as they were before the edit.
    if (m_recordRemoved)
        m_lastRemoved.assign(m_text, from, to - from);
    const std::size_t unitsAtFrom = utf16Offset(from);
    const std::size_t removedUnits = unitsOf(std::string_view(m_text).substr(from, to - from));
    const std::size_t insertedUnits = unitsOf(replacement);
    // How much the bytes-less-units figure of later lines moves. Putting é for e gives (2 - 1) -
    // (1 - 1) = 1; putting e for é wraps round, and adding that later takes 1 off.
    const std::size_t extraChange =
        (replacement.size() - insertedUnits) - ((to - from) - removedUnits);
    std::vector<std::size_t> added, addedExtra;
    addLines(replacement, from, 0, unitsAtFrom, added, addedExtra);
    // Once one line has a difference, every line needs an entry. The zeros are filled in for the
    // old lines here, before the erase and insert below, which use the same indexes on both
    // tables.
    if (m_lineExtra.empty() && (extraChange != 0 || !addedExtra.empty()))
        m_lineExtra.assign(m_lineStarts.size(), 0);
    if (!m_lineExtra.empty() && addedExtra.empty())
        addedExtra.assign(added.size(), 0);
    m_text.replace(from, to - from, replacement);
    // Starts after a removed line feed go; the later ones move by the change in length, and the
    // bytes less units before them by the change in that, which is none for ASCII (unsigned
    // arithmetic wraps back to the right sum); each inserted line feed adds one.
    const auto first = std::size_t(
        std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), from) - m_lineStarts.begin());
    const auto last = std::size_t(
        std::upper_bound(m_lineStarts.begin() + std::ptrdiff_t(first), m_lineStarts.end(), to) -
        m_lineStarts.begin());
    m_lineStarts.erase(m_lineStarts.begin() + std::ptrdiff_t(first),
                       m_lineStarts.begin() + std::ptrdiff_t(last));
    if (to - from != replacement.size())
        for (std::size_t line = first; line < m_lineStarts.size(); ++line)
            m_lineStarts[line] = m_lineStarts[line] - (to - from) + replacement.size();
    // The added starts are already positions in the new text, so they go in after the shift above;
    // put in earlier, they would be moved a second time. The same holds for addedExtra below.
    m_lineStarts.insert(m_lineStarts.begin() + std::ptrdiff_t(first), added.begin(), added.end());
    if (!m_lineExtra.empty()) {
        m_lineExtra.erase(m_lineExtra.begin() + std::ptrdiff_t(first),
                          m_lineExtra.begin() + std::ptrdiff_t(last));
        if (extraChange != 0)
            for (std::size_t line = first; line < m_lineExtra.size(); ++line)
                m_lineExtra[line] += extraChange;
        m_lineExtra.insert(m_lineExtra.begin() + std::ptrdiff_t(first), addedExtra.begin(),
                           addedExtra.end());
    }
    m_lastChange = {from, to - from, replacement.size()};
    ++m_revision;
}

void TextModel::indexLines(std::size_t from)
{
    // The new text must be in m_text already, while the tables still end at `from`. utf16Offset
    // then measures just the part before `from`, and addLines carries on from that count.
    addLines(m_text, 0, from, utf16Offset(from), m_lineStarts, m_lineExtra);
}

bool TextModel::joinTypingGroup(std::size_t from, std::size_t to, std::size_t inserted)
{
    // A group can grow only while its step is the newest and nothing waits to be redone.
    if (!m_typingOpen || m_done == 0 || m_done != m_steps.size())
        return false;
    Step& step = m_steps.back();
    const std::size_t end = step.at + step.length;
    // Touching at an edge is enough: typing on at the step's end and Backspace from its start both
    // join.
    if (step.kind != EditKind::Typing || from > end || to < step.at)
        return false;
    // The group now also covers the bytes this edit takes away on either side of it.
    m_heldBytes -= step.bytes();
    // Must run before the buffer changes, because these bytes are read from it. A step at 5 with
    // length 0 that is joined by a Backspace over 4 to 5 gets that byte in front of its held text,
    // and then has at 4 and length 0.
    if (from < step.at)
        step.held.insert(0, m_text, from, step.at - from);
    if (to > end)
        step.held.append(m_text, end, to - end);
    m_heldBytes += step.bytes();
    // The end of the union of step and edit, moved by the edit's change in length. For a step from
    // 5 to 8 and a Backspace over 7 to 8 that is 8 + 0 - 1 = 7, so the length becomes 2.
    // cursorBefore is left alone: undo goes back to where the group began.
    const std::size_t newEnd = std::max(end, to) + inserted - (to - from);
    step.at = std::min(step.at, from);
    step.length = newEnd - step.at;
    return true;
}

void TextModel::replace(TextRange range, std::string_view replacement, EditKind kind)
{
    // The ends may come in either order. Two ends inside the same character snap to the same
    // place, so nothing is removed.
    std::size_t from = snap(std::min(range.from, range.to));
    std::size_t to = snap(std::max(range.from, range.to));
    // Declared out here because `replacement` may view it until the end of the method.
    std::string normalized;
    if (!hasOnlyCrLf(replacement)) {
        normalized = withCrLf(replacement);
        replacement = normalized;
    }
    // An edit without effect leaves the history, the revision, the cursor and the open typing
    // group untouched.
    if (from == to && replacement.empty())
        return;
    if (kind == EditKind::Typing && joinTypingGroup(from, to, replacement.size())) {
        trimHistory();
    } else {
        Step step;
        step.at = from;
        step.length = replacement.size();
        step.held.assign(m_text, from, to - from);
        step.kind = kind;
        step.cursorBefore = m_cursor;
        step.anchorBefore = m_anchor;
        pushStep(std::move(step));
    }
    replaceBytes(from, to, replacement);
    m_cursor = m_anchor = snap(from + replacement.size());
    // A step too large for the history's bound leaves it empty.
    if (!m_steps.empty()) {
        m_steps.back().cursorAfter = m_cursor;
        m_steps.back().anchorAfter = m_anchor;
    }
    m_typingOpen = kind == EditKind::Typing;
}

void TextModel::replaceSelection(std::string_view replacement, EditKind kind)
{
    replace(selection(), replacement, kind);
}

void TextModel::type(std::string_view typed)
{
    // With the group closed, replace() makes a new step, then opens it as the group that the next
    // characters join.
    if (hasSelection())
        m_typingOpen = false;
    replaceSelection(typed, EditKind::Typing);
}

void TextModel::deleteBackward(bool word)
{
    if (hasSelection()) {
        m_typingOpen = false;
        // At the text's start previousCharacter and previousWord give 0, so the branch below
        // passes an empty range and replace() returns without a change.
        replaceSelection({}, EditKind::Typing);
    } else
        replace({word ? previousWord(m_cursor) : previousCharacter(m_cursor), m_cursor}, {},
                EditKind::Typing);
}

void TextModel::deleteForward(bool word)
{
    if (hasSelection()) {
        m_typingOpen = false;
        replaceSelection({}, EditKind::Typing);
    } else
        replace({m_cursor, word ? nextWord(m_cursor) : nextCharacter(m_cursor)}, {},
                EditKind::Typing);
}

void TextModel::append(std::string_view lines)
{
    if (lines.empty())
        return;
    std::string normalized;
    if (!hasOnlyCrLf(lines)) {
        normalized = withCrLf(lines);
        lines = normalized;
    }
    Step step;
    step.at = m_text.size();
    step.cursorBefore = step.cursorAfter = m_cursor;
    step.anchorBefore = step.anchorAfter = m_anchor;
    const std::size_t from = m_text.size();
    if (!m_text.empty() && m_text.back() != '\n')
        m_text += kLineBreak;
    m_text += lines;
    indexLines(from);
    step.length = m_text.size() - step.at;
    m_lastChange = {step.at, 0, step.length};
    ++m_revision;
    m_lastRemoved.clear();
    m_typingOpen = false;
    pushStep(std::move(step));
}

void TextModel::append(std::string&& lines)
{
    // Only an empty buffer and text that needs no change let the string be taken over without a
    // copy; anything else goes the other way.
    if (!m_text.empty() || !hasOnlyCrLf(lines)) {
        append(std::string_view(lines));
        return;
    }
    if (lines.empty())
        return;
    m_text = std::move(lines);
    // An empty text has the single line start 0, which is what indexLines adds to.
    indexLines(0);
    Step step;
    step.length = m_text.size();
    step.cursorBefore = step.cursorAfter = m_cursor;
    step.anchorBefore = step.anchorAfter = m_anchor;
    m_lastChange = {0, 0, step.length};
    ++m_revision;
    m_lastRemoved.clear();
    m_typingOpen = false;
    pushStep(std::move(step));
}

void TextModel::clear()
{
    if (m_text.empty())
        return;
    Step step;
    // With at 0 and length 0 against an empty buffer, undo meets swapStep's whole-text case and
    // gets text and tables back by swapping.
    step.length = 0;
    step.held = std::move(m_text);
    // The line starts go along, so that Undo need not look for a million line ends again.
    step.heldLineStarts = std::move(m_lineStarts);
    step.heldLineExtra = std::move(m_lineExtra);
    step.cursorBefore = m_cursor;
    step.anchorBefore = m_anchor;
    m_text = std::string();
    // The moved-out table must hold the 0 again at once: lineOf and lineCount count on at least
    // one line.
    m_lineStarts.assign(1, 0);
    m_lineExtra.clear();
    m_cursor = m_anchor = 0;
    m_lastChange = {0, step.held.size(), 0};
    ++m_revision;
    if (m_recordRemoved)
        m_lastRemoved = step.held;
    m_typingOpen = false;
    pushStep(std::move(step));
}

void TextModel::setText(std::string_view text)
{
    const std::size_t oldSize = m_text.size();
    if (m_recordRemoved)
        m_lastRemoved = m_text;
    else
        m_lastRemoved.clear();
    m_text = hasOnlyCrLf(text) ? std::string(text) : withCrLf(text);
    // The tables go back to one line before indexLines, which would otherwise add to the old
    // text's starts.
    m_lineStarts.assign(1, 0);
    m_lineExtra.clear();
    indexLines(0);
    m_cursor = m_anchor = 0;
    m_steps.clear();
    m_done = 0;
    m_heldBytes = 0;
    m_typingOpen = false;
    m_lastChange = {0, oldSize, m_text.size()};
    ++m_revision;
}

void TextModel::pushStep(Step step)
{
    // A new edit takes the text away from the state that the undone steps were made for, so they
    // can no longer be redone.
    while (m_steps.size() > m_done) {
        m_heldBytes -= m_steps.back().bytes();
        m_steps.pop_back();
    }
    m_heldBytes += step.bytes();
    m_steps.push_back(std::move(step));
    m_done = m_steps.size();
    trimHistory();
}

void TextModel::trimHistory()
{
    const auto tooMuch = [this] {
        // The count and byte bounds take in the steps that wait for redo as well; the test for
        // large ones looks just at those that can be undone. With held sizes small, large, small,
        // large, the first two go.
        if (m_steps.size() > m_maxSteps || m_heldBytes > m_maxBytes)
            return true;
        std::size_t large = 0;
        for (std::size_t i = 0; i < m_done; ++i)
            large += m_steps[i].bytes() >= m_largeBytes;
        return large > 1;
    };
    while (!m_steps.empty() && tooMuch()) {
        // Reached after undoing everything, when the swapped-out text itself goes over a bound.
        if (m_done == 0) {
            // Later steps cannot be redone without the first: all of them go.
            m_steps.clear();
            m_heldBytes = 0;
            break;
        }
        m_heldBytes -= m_steps.front().bytes();
        m_steps.pop_front();
        // m_done is an index into the deque, so it moves down with the front.
        --m_done;
    }
}

void TextModel::setHistoryBounds(std::size_t maxSteps, std::size_t maxBytes, std::size_t largeBytes)
{
    m_maxSteps = maxSteps;
    m_maxBytes = maxBytes;
    m_largeBytes = largeBytes;
    trimHistory();
}

void TextModel::swapStep(Step& step)
{
    // Serves undo and redo alike: the `length` bytes at `at` change places with `held`, so a
    // second call restores the first state. A step that put "abc" over "x" has length 3 and held
    // "x"; after undo, length 1 and held "abc". Its size is taken off here and added back at the
    // end because it changes in between.
    m_heldBytes -= step.bytes();
    const std::size_t present = step.length;
    if (step.at == 0 && step.length == m_text.size()) {
        // The whole text changes places with what the step holds: no byte is copied, and the
        // line starts travel with their text.
        if (step.heldLineStarts.empty()) {
            step.heldLineStarts.assign(1, 0);
            step.heldLineExtra.clear();
            addLines(step.held, 0, 0, 0, step.heldLineStarts, step.heldLineExtra);
        }
        std::swap(m_text, step.held);
        std::swap(m_lineStarts, step.heldLineStarts);
        std::swap(m_lineExtra, step.heldLineExtra);
        step.length = m_text.size();
        m_lastChange = {0, present, step.length};
        ++m_revision;
        if (m_recordRemoved)
            m_lastRemoved = step.held;
    } else {
        // Copied out first, since replaceBytes overwrites these bytes while it reads step.held.
        std::string taken = m_text.substr(step.at, step.length);
        replaceBytes(step.at, step.at + step.length, step.held);
        step.length = step.held.size();
        step.held = std::move(taken);
        // Swapping with an empty vector gives the memory back; clear() would keep the capacity,
        // which bytes() counts.
        std::vector<std::size_t>().swap(step.heldLineStarts);
        std::vector<std::size_t>().swap(step.heldLineExtra);
    }
    m_heldBytes += step.bytes();
}

void TextModel::undo()
{
    if (!canUndo())
        return;
    m_typingOpen = false;
    Step& step = m_steps[--m_done];
    swapStep(step);
    m_anchor = snap(step.anchorBefore);
    m_cursor = snap(step.cursorBefore);
    // Trimming is needed because an undone append now holds its text. It comes last, since it may
    // remove the step that `step` refers to.
    trimHistory();
}

void TextModel::redo()
{
    if (!canRedo())
        return;
    m_typingOpen = false;
    Step& step = m_steps[m_done++];
    swapStep(step);
    m_anchor = snap(step.anchorAfter);
    m_cursor = snap(step.cursorAfter);
    trimHistory();
}

std::size_t TextModel::nextCharacter(std::size_t position) const
{
    if (position >= m_text.size())
        return m_text.size();
    // Near the text's end compare() takes just what is left, so a final CR or other single byte
    // does not match.
    if (m_text.compare(position, 2, kLineBreak) == 0)
        return position + 2;
    ++position;
    while (position < m_text.size() && isContinuationByte(m_text[position]))
        ++position;
    return position;
}

std::size_t TextModel::previousCharacter(std::size_t position) const
{
    position = std::min(position, m_text.size());
    if (position == 0)
        return 0;
    if (position >= 2 && m_text.compare(position - 2, 2, kLineBreak) == 0)
        return position - 2;
    --position;
    while (position > 0 && isContinuationByte(m_text[position]))
        --position;
    return position;
}

std::size_t TextModel::nextWord(std::size_t position) const
{
    position = snap(position);
    if (position >= m_text.size())
        return m_text.size();
    const CharClass first = classOf(m_text[position]);
    if (first == CharClass::Break)
        return nextCharacter(position);
    // Passes the run of the same class, then the blanks after it. From 0 in "foo  bar" that is 3,
    // then 5; from a blank, just the blanks. A line break stops both loops.
    if (first != CharClass::Blank)
        while (position < m_text.size() && classOf(m_text[position]) == first)
            position = nextCharacter(position);
    while (position < m_text.size() && classOf(m_text[position]) == CharClass::Blank)
        position = nextCharacter(position);
    return position;
}

std::size_t TextModel::previousWord(std::size_t position) const
{
    position = snap(position);
    if (position == 0)
        return 0;
    if (classOf(m_text[previousCharacter(position)]) == CharClass::Break)
        return previousCharacter(position);
    // Blanks go first and the run before them second, the mirror of nextWord: from 5 in "foo  bar"
    // to 3, then to 0.
    while (position > 0 && classOf(m_text[previousCharacter(position)]) == CharClass::Blank)
        position = previousCharacter(position);
    if (position == 0)
        return 0;
    const CharClass before = classOf(m_text[previousCharacter(position)]);
    if (before == CharClass::Break)
        return position; // blanks at the line's start: stop at the start
    while (position > 0 && classOf(m_text[previousCharacter(position)]) == before)
        position = previousCharacter(position);
    return position;
}

TextRange TextModel::wordAt(std::size_t position) const
{
    position = snap(position);
    const auto classAt = [this](std::size_t at) { return classOf(m_text[at]); };
    const bool here = position < m_text.size() && classAt(position) != CharClass::Break;
    const bool before = position > 0 && classAt(previousCharacter(position)) != CharClass::Break;
    // A click just after a word takes the word rather than the blank that follows it.
    if (before && (!here || (classAt(position) != CharClass::Word &&
                             classAt(previousCharacter(position)) == CharClass::Word)))
        position = previousCharacter(position);
    else if (!here)
        return {position, position};
    const CharClass kind = classAt(position);
    std::size_t from = position;
    while (from > 0 && classAt(previousCharacter(from)) == kind)
        from = previousCharacter(from);
    std::size_t to = nextCharacter(position);
    while (to < m_text.size() && classAt(to) == kind)
        to = nextCharacter(to);
    return {from, to};
}

TextRange TextModel::lineAt(std::size_t position) const
{
    const std::size_t line = lineOf(snap(position));
    const std::size_t to = line + 1 < lineCount() ? lineStart(line + 1) : m_text.size();
    return {lineStart(line), to};
}

std::size_t TextModel::columnOf(std::size_t position) const
{
    position = snap(position);
    std::size_t column = 0;
    // Walks the line by character, so é is one column: in "aéb", position 3 is column 2.
    for (std::size_t at = lineStart(lineOf(position)); at < position; at = nextCharacter(at))
        ++column;
    return column;
}

std::size_t TextModel::positionInLine(std::size_t line, std::size_t column) const
{
    line = std::min(line, lineCount() - 1);
    std::size_t position = lineStart(line);
    const std::size_t end = lineEnd(line);
    for (; column > 0 && position < end; --column)
        position = std::min(nextCharacter(position), end);
    return position;
}

} // namespace vondrel
