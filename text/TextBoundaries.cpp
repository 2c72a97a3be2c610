/*
 * Cuts UTF-8 text into pieces by scanning its bytes, with no state kept between calls. pieceAt
 * moves the position back to a character's start, walks the pieces of that line to find where the
 * one holding it starts, and asks pieceEnd where it stops. pieceBefore and pieceAfter call pieceAt
 * first and step from the edges of its result.
 */
#include "text/TextBoundaries.h"

#include "core/Utf8.h"

namespace vondrel {
namespace {

bool isBreak(char c)
{
    return c == '\r' || c == '\n';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isTerminator(char c)
{
    return c == '.' || c == '!' || c == '?';
}

// Continuation bytes are stepped over before the CR LF test, which looks at the byte finally
// reached. A position at the end of the text comes back unchanged.
std::size_t snap(std::string_view text, std::size_t position)
{
    while (position > 0 && position < text.size() && isContinuationByte(text[position]))
        --position;
    if (position > 0 && position < text.size() && text[position] == '\n' &&
        text[position - 1] == '\r')
        --position;
    return position;
}

std::size_t nextCharacter(std::string_view text, std::size_t position)
{
    if (position >= text.size())
        return text.size();
    if (text[position] == '\r' && position + 1 < text.size() && text[position + 1] == '\n')
        return position + 2;
    ++position;
    while (position < text.size() && isContinuationByte(text[position]))
        ++position;
    return position;
}

/// `position` is a character's start; a line break before it ends the line before.
std::size_t lineStartOf(std::string_view text, std::size_t position)
{
    while (position > 0 && !isBreak(text[position - 1]))
        --position;
    return position;
}

// In "Hi. Yo" the sentence from 0 ends at 4, after the blank; in "1.5 m" the point is followed by
// a digit, so the scan goes on to the end of the text.
std::size_t sentenceEnd(std::string_view text, std::size_t from)
{
    std::size_t at = from;
    while (at < text.size()) {
        if (isBreak(text[at]))
            return nextCharacter(text, at);
        if (!isTerminator(text[at])) {
            at = nextCharacter(text, at);
            continue;
        }
        while (at < text.size() && isTerminator(text[at]))
            ++at;
        // "1.5" and "..." inside a line do not end a sentence; a blank after them does.
        if (at < text.size() && isBlank(text[at])) {
            while (at < text.size() && isBlank(text[at]))
                ++at;
            // A line break after the blanks still belongs to this sentence; otherwise it would
            // become a sentence of its own.
            if (at < text.size() && isBreak(text[at]))
                return nextCharacter(text, at);
            return at;
        }
    }
    return text.size();
}

/// The end of the piece that starts at `from`.
std::size_t pieceEnd(std::string_view text, std::size_t from, TextBoundary boundary)
{
    switch (boundary) {
    case TextBoundary::Char:
        return nextCharacter(text, from);
    case TextBoundary::Word: {
        // Reads a byte at `from` unchecked, so callers must pass a start before the end of the
        // text.
        const CharClass kind = classOf(text[from]);
        std::size_t at = nextCharacter(text, from);
        if (kind != CharClass::Break)
            while (at < text.size() && classOf(text[at]) == kind)
                at = nextCharacter(text, at);
        return at;
    }
    case TextBoundary::Sentence:
        return sentenceEnd(text, from);
    case TextBoundary::Line:
    case TextBoundary::Paragraph: {
        const std::size_t end = text.find_first_of("\r\n", from);
        return end == std::string_view::npos ? text.size() : nextCharacter(text, end);
    }
    case TextBoundary::None:
        break;
    }
    return text.size();
}

/// The start of the piece that holds the character starting at `position`. Every kind of piece
/// starts again at a line's start, so only that line is walked.
std::size_t pieceStart(std::string_view text, std::size_t position, TextBoundary boundary)
{
    if (boundary == TextBoundary::None)
        return 0;
    if (boundary == TextBoundary::Char)
        return position;
    std::size_t start = lineStartOf(text, position);
    // Steps piece by piece until one ends after `position`. In "ab cd" with position 4, the words
    // end at 2, 3 and 5, so the start is 3.
    for (std::size_t end = pieceEnd(text, start, boundary); end <= position;
         end = pieceEnd(text, start, boundary))
        start = end;
    return start;
}

} // namespace

// Setting bit 0x20 folds capitals onto small letters, so one range test covers both: 'A' (0x41)
// becomes 'a' (0x61).
CharClass classOf(char leadByte)
{
    // Where char is signed, bytes from 0x80 up would be negative and fail the range test for words
    // below.
    const auto c = static_cast<unsigned char>(leadByte);
    if (c == ' ' || c == '\t')
        return CharClass::Blank;
    if (c == '\r' || c == '\n')
        return CharClass::Break;
    // Letters of other scripts are words too; telling their punctuation apart is not worth a
    // Unicode table here.
    if (c >= 0x80 || c == '_' || (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'))
        return CharClass::Word;
    return CharClass::Punctuation;
}

std::optional<TextRange> pieceAt(std::string_view text, std::size_t position, TextBoundary boundary)
{
    const std::size_t size = text.size();
    if (position > size)
        return std::nullopt;
    if (boundary == TextBoundary::None)
        return TextRange{0, size};
    if (position == size) {
        // The size is tested first because back() needs a text that is not empty.
        if (size == 0 || boundary == TextBoundary::Char || isBreak(text.back()))
            return TextRange{size, size};
        // Steps onto the last byte, which may be inside a character; snap then finds that
        // character's start.
        position = size - 1;
    }
    const std::size_t start = pieceStart(text, snap(text, position), boundary);
    return TextRange{start, pieceEnd(text, start, boundary)};
}

std::optional<TextRange> pieceBefore(std::string_view text, std::size_t position,
                                     TextBoundary boundary)
{
    const std::optional<TextRange> at = pieceAt(text, position, boundary);
    if (!at || at->from == 0)
        return at ? std::optional(TextRange{0, 0}) : std::nullopt;
    // The byte before the current piece lies in the previous one. In "ab cd" at position 4, the
    // word is 3 to 5, so byte 2 gives the blank from 2 to 3.
    return TextRange{pieceStart(text, snap(text, at->from - 1), boundary), at->from};
}

std::optional<TextRange> pieceAfter(std::string_view text, std::size_t position,
                                    TextBoundary boundary)
{
    const std::optional<TextRange> at = pieceAt(text, position, boundary);
    if (!at || at->to == text.size())
        return at ? std::optional(TextRange{text.size(), text.size()}) : std::nullopt;
    // The end of the current piece is where the next starts, so no search backwards is needed; the
    // test above ensures there is a byte to read there.
    return TextRange{at->to, pieceEnd(text, at->to, boundary)};
}

} // namespace vondrel
