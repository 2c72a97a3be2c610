#include "ui/PlatformFonts.h"

namespace vondrel {

QStringList formFontFamilies()
{
    return {"MS Sans Serif", "Liberation Sans", "Arial", "Nimbus Sans", "Helvetica"};
}

void useSystemUiFont()
{
    // Qt takes the desktop's own font through fontconfig and the platform theme.
}

} // namespace vondrel
