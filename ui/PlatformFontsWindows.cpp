#include "ui/PlatformFonts.h"

#include <QApplication>
#include <QFont>

namespace vondrel {

QStringList formFontFamilies()
{
    // Where Qt cannot draw "MS Sans Serif" (a bitmap face), its TrueType successor has its widths,
    // and Tahoma is close. Wine has none of them that Qt can use, but the host's faces: without a
    // name it has, Qt falls back to a serif math face there, too tall for the edit fields.
    return {"MS Sans Serif", "Microsoft Sans Serif", "Tahoma", "Arial", "Liberation Sans"};
}

void useSystemUiFont()
{
    // Qt's default is "MS Shell Dlg 2", which Wine resolves to a serif face: name the face that
    // Windows draws its own dialogs in, then older Windows' and the one Wine takes from the host.
    QFont font = QApplication::font();
    font.setFamilies({"Segoe UI", "Tahoma", "Microsoft Sans Serif", "Arial", "Liberation Sans"});
    QApplication::setFont(font);
}

} // namespace vondrel
