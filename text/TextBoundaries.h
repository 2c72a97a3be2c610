#pragma once
// Which piece of a text lies at, before or after a position, for assistive technology asking for
// the character, word, sentence, line or paragraph at the caret.
//
// Positions are byte offsets into UTF-8 text; a position inside a character (inside a UTF-8
// sequence, or between the CR and the LF of a line break) counts as that character's start.
// Bytes that are not valid UTF-8 are kept: a lead byte and the continuation bytes after it are one
// character. A line ends after a CR LF, a lone CR or a lone LF, each one character.
//
// Pieces of one kind follow each other without gaps from the start to the end of the text:
// - Char: one character.
// - Word: a run of word characters, of punctuation or of blanks (the text model's classes), or
//   one line break.
// - Sentence: up to and with a run of ".", "!" or "?" and the blanks after it, when a blank
//   follows the run; a line break ends a sentence too and belongs to it.
// - Line, Paragraph: a line with its line break (a paragraph is a line: the box does not join
//   lines into paragraphs).
// - None: the whole text.
//
// At the end of the text the piece is the last one, so that the word just typed is the word at
// the caret; but after a final line break the caret stands on an empty line, and a character is
// never at the end: there the piece is empty. Before the first piece and after the last there is
// an empty piece at 0 or at the end. Past the end there is no piece at all.

#include "text/TextModel.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace vondrel {

enum class TextBoundary { Char, Word, Sentence, Line, Paragraph, None };

/// The classes whose runs make words; the text model moves and selects by the same classes.
enum class CharClass { Blank, Break, Punctuation, Word };
CharClass classOf(char leadByte);

std::optional<TextRange> pieceAt(std::string_view text, std::size_t position,
                                 TextBoundary boundary);
std::optional<TextRange> pieceBefore(std::string_view text, std::size_t position,
                                     TextBoundary boundary);
std::optional<TextRange> pieceAfter(std::string_view text, std::size_t position,
                                    TextBoundary boundary);

} // namespace vondrel
