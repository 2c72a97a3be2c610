/*
 * Measures, encodes and validates UTF-8 held in byte strings. The two UTF-16 walks look only at
 * the lead and continuation bits, so they give an answer for malformed bytes too. Validation and
 * repair instead step through the text by wellFormedLength, where 0 means that no character starts
 * at that byte.
 */
#include "core/Utf8.h"

namespace vondrel {

std::size_t utf16Length(std::string_view bytes)
{
    std::size_t units = 0;
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        // The two comparisons add 0 or 1 each: nothing for a continuation byte, one for any other,
        // one more from 0xF0 up. F0 9D 84 9E gives 2 + 0 + 0 + 0 = 2.
        units += (u & 0xC0) != 0x80;
        units += u >= 0xF0;
    }
    return units;
}

std::size_t bytesOfUtf16(std::string_view bytes, std::size_t units)
{
    std::size_t at = 0;
    // A four-byte character adds 2 at once, so n can pass units: asked for 1 unit of F0 9D 84 9E,
    // the walk returns 4.
    for (std::size_t n = 0; at < bytes.size() && n < units;) {
        n += static_cast<unsigned char>(bytes[at]) >= 0xF0 ? 2 : 1;
        ++at;
        while (at < bytes.size() && isContinuationByte(bytes[at]))
            ++at;
    }
    return at;
}

void appendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        // Sixteen bits split 4, 6 and 6: 0x20AC gives E2 82 AC. A larger code would spill out of
        // the lead byte's four bits.
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

namespace {

/// The length of the well-formed character at the start of bytes, 0 for none.
std::size_t wellFormedLength(std::string_view bytes)
{
    // Reads the first byte unchecked, so bytes must not be empty; both calling loops stop before
    // the end.
    const auto lead = static_cast<unsigned char>(bytes[0]);
    std::size_t length = 0;
    char32_t code = 0;
    if (lead < 0x80)
        return 1;
    // C0 and C1 could only start overlong forms, so leaving them out here spares the overlong test
    // below a two-byte case.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    if (length > bytes.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(bytes[k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3Fu);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return 0;
    return length;
}

} // namespace

bool isValidUtf8(std::string_view bytes)
{
    for (std::size_t i = 0, length = 0; i < bytes.size(); i += length)
        if ((length = wellFormedLength(bytes.substr(i))) == 0)
            return false;
    return true;
}

std::string wellFormedUtf8(std::string_view bytes)
{
    if (isValidUtf8(bytes))
        return std::string(bytes);
    // Each byte that starts no well-formed character is one U+FFFD, continuation bytes after it
    // included, as Qt's decoder reads them.
    std::string text;
    // A failure advances one byte only, so a good character right after it is kept: E2 82 41
    // becomes two U+FFFD and an A.
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = wellFormedLength(bytes.substr(i));
        text += length == 0 ? std::string_view("\xEF\xBF\xBD") : bytes.substr(i, length);
        i += length == 0 ? 1 : length;
    }
    return text;
}

std::size_t codePointCount(std::string_view text)
{
    std::size_t count = 0;
    for (const char c : text)
        count += !isContinuationByte(c);
    return count;
}

} // namespace vondrel
