#include "ui/PlatformFonts.h"

#include <QApplication>
#include <QFont>

namespace vondrel {

QStringList formFontFamilies()
{
    // "MS Sans Serif" is a bitmap face there, which Qt does not draw with; its TrueType successor
    // has its widths. Wine has neither but Tahoma, which is close.
    return {"Microsoft Sans Serif", "Tahoma", "Arial"};
}

void useSystemUiFont()
{
    // Qt's default is "MS Shell Dlg 2", which Wine resolves to a serif face: name the face that
    // Windows draws its own dialogs in, with Wine's face after it.
    QFont font = QApplication::font();
    font.setFamilies({"Segoe UI", "Tahoma", "Microsoft Sans Serif", "Arial"});
    QApplication::setFont(font);
}

} // namespace vondrel
