#pragma once
// The user's regional settings, as the command line reads them without the window's toolkit: the
// same answers the window gets from Qt (one source file for each system: LocalePosix.cpp,
// LocaleWindows.cpp).

#include <string>
#include <string_view>

namespace vondrel {

/// The decimal separator of the user's regional settings, in UTF-8. On Windows the user's locale;
/// elsewhere the locale named by LC_ALL, else LC_NUMERIC, else LANG, read by its language, script
/// and territory, a full stop for C, POSIX or a name not known.
std::string systemDecimalSeparator();

#ifndef _WIN32
/// The decimal separator of a locale name as the environment gives one ("de_DE.UTF-8@euro").
std::string_view decimalSeparatorOfLocale(std::string_view name);
#endif

} // namespace vondrel
