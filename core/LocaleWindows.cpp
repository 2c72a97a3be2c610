/*
 * Asks Windows for the user's decimal separator and converts it from UTF-16 to UTF-8, falling back
 * to a full stop.
 */
#include "core/Locale.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace vondrel {

std::string systemDecimalSeparator()
{
    // LOCALE_SDECIMAL allows four characters and the terminating zero.
    wchar_t separator[8] = {};
    const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8);
    // The length counts the terminating zero: 0 means failure, 1 an empty separator.
    if (length <= 1)
        return ".";
    // Leaves out the zero, which would otherwise end up inside the string: a comma has length 2
    // and gives one byte.
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, separator, length - 1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, separator, length - 1, text.data(), bytes, nullptr, nullptr);
    return text;
}

} // namespace vondrel
