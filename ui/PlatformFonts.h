#pragma once
// The faces the window is drawn in differ by system: one source file for each
// (PlatformFontsPosix.cpp, PlatformFontsWindows.cpp).

#include <QStringList>

namespace vondrel {

/// The main window's face ("MS Sans Serif" at 8 points where there is one), then the faces
/// closest to it in width on this system.
QStringList formFontFamilies();

/// Sets the application's font (error boxes, dialogs) to the system's user interface face, where
/// Qt's default would be another; does nothing where Qt's default is that face already.
void useSystemUiFont();

} // namespace vondrel
