#include "app/Window.h"
#include "ui/PlatformFonts.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QIcon>

#include <type_traits>

namespace {

QIcon programIcon()
{
    QIcon icon;
    for (const char* size : {"16", "32", "48", "256"})
        icon.addFile(QString(":/icons/%1/" VONDREL_APP_ID ".png").arg(size));
    return icon;
}

} // namespace

extern "C" VONDREL_WINDOW_EXPORT int vondrelRunWindow(int argc, char* argv[])
{
    // The desktop entry's name, so that the desktop matches the window to its entry and icon.
    QGuiApplication::setDesktopFileName(VONDREL_APP_ID);
    QApplication application(argc, argv);
    vondrel::useSystemUiFont();
    QApplication::setWindowIcon(programIcon());
    TForm1 Form1;
    Form1.show();
    return application.exec();
}

static_assert(std::is_same_v<decltype(&vondrelRunWindow), vondrel::RunWindow>);
