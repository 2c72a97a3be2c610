/*
 * Makes the message texts for errors: system error numbers become fixed phrases or a numbered form
 * that can be read back, and quoted text is cut at a bounded number of characters without
 * splitting a UTF-8 sequence.
 */
#include "core/Errors.h"

#include <cerrno>

namespace vondrel {

std::string inOutMessage(int error, bool folderMissing)
{
    switch (error) {
    case ENOENT:
        return folderMissing ? "Invalid filename" : "File not found";
    case ENOTDIR:
        return "Invalid filename";
    case EMFILE:
    case ENFILE:
        return "Too many open files";
    case EACCES:
    case EPERM:
    case EISDIR:
        return "File access denied";
    default:
        return otherInOutMessage(static_cast<unsigned long>(error));
    }
}

std::string otherInOutMessage(unsigned long number)
{
    return "I/O error " + std::to_string(number);
}

std::optional<unsigned long> otherInOutNumber(std::string_view message)
{
    constexpr std::string_view prefix = "I/O error ";
    // Ten digits are enough for the largest 32-bit number, 4294967295.
    if (!message.starts_with(prefix) || message.size() == prefix.size() ||
        message.size() > prefix.size() + 10)
        return std::nullopt;
    unsigned long number = 0;
    for (const char c : message.substr(prefix.size())) {
        if (c < '0' || c > '9')
            return std::nullopt;
        number = number * 10 + static_cast<unsigned long>(c - '0');
    }
    return number;
}

namespace {

/// The length of the UTF-8 sequence at the start of bytes, or 1 where none starts there.
std::size_t characterLength(std::string_view bytes)
{
    const auto byte = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // Needs at least one byte; quotedText calls this only while end is before the text's end.
    const unsigned char lead = byte(0);
    // Bytes 0x80 to 0xBF only continue a sequence, and 0xC0 and 0xC1 could only start overlong
    // ones, so all of them count as single bytes.
    const std::size_t length = lead < 0xC2   ? 1
                               : lead < 0xE0 ? 2
                               : lead < 0xF0 ? 3
                               : lead < 0xF5 ? 4
                                             : 1;
    // A sequence cut off by the end of the text counts byte by byte, which keeps end within the
    // text.
    if (length == 1 || length > bytes.size())
        return 1;
    // The second byte's range excludes overlong forms, surrogates and code points past U+10FFFF.
    const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (byte(1) < low || byte(1) > high)
        return 1;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 1;
    return length;
}

} // namespace

std::string quotedText(std::string_view text)
{
    std::size_t end = 0;
    for (std::size_t count = 0; end < text.size() && count < kQuotedLimit; ++count)
        end += characterLength(text.substr(end));
    if (end == text.size())
        return "'" + std::string(text) + "'";
    // The escaped bytes are the ellipsis in UTF-8, whatever encoding the compiler assumes for the
    // source.
    return "'" + std::string(text.substr(0, end)) + "\xE2\x80\xA6'";
}

std::string displayedMessage(std::string_view message)
{
    std::string shown(message);
    // Compared as a byte: the last byte of a character beyond ASCII is above "." too.
    if (!shown.empty() && static_cast<unsigned char>(shown.back()) > '.')
        shown += '.';
    return shown;
}

} // namespace vondrel
