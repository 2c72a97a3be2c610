#pragma once
// UTF-8 as the program keeps its text: the bytes of characters, their count in UTF-16 units (as
// Qt and the accessibility bridges count offsets), encoding and validation. Bytes that are not
// valid UTF-8 are never rejected here: a lead byte and the continuation bytes after it count as
// one character, a stray continuation byte as one of its own where a walk starts on it.

#include <cstddef>
#include <string>
#include <string_view>

namespace vondrel {

inline bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

/// UTF-16 units of the bytes: one per character, two for those beyond the basic plane (a lead
/// byte of a four-byte form).
std::size_t utf16Length(std::string_view bytes);
/// How many bytes from the start make up the first `units` UTF-16 units, whole characters only;
/// all of them when the text is shorter.
std::size_t bytesOfUtf16(std::string_view bytes, std::size_t units);
/// Appends a code point below U+10000 (as Windows-1252 gives them) in UTF-8.
void appendUtf8(std::string& out, char32_t code);
/// Well-formed UTF-8: no overlong forms, surrogates or values past U+10FFFF.
bool isValidUtf8(std::string_view bytes);
/// The bytes as text: each byte that is not part of a well-formed character becomes U+FFFD, as
/// Qt's UTF-8 decoder reads it, so that a command line reads what the window's field would hold.
std::string wellFormedUtf8(std::string_view bytes);
/// The characters of well-formed UTF-8.
std::size_t codePointCount(std::string_view text);

} // namespace vondrel
