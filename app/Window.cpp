#include "app/Window.h"
#include "core/Version.h"
#include "ui/PlatformFonts.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace {

/// So that the window and the file dialog's remembered places name the program the way its
/// command line does.
void setApplicationMetadata()
{
    QCoreApplication::setApplicationName("vondrel");
    QCoreApplication::setApplicationVersion(QString::fromUtf8(
        vondrel::kVersion.data(), static_cast<qsizetype>(vondrel::kVersion.size())));
    QCoreApplication::setOrganizationName("Quelvane");
    QCoreApplication::setOrganizationDomain("quelvane.org");
}

QIcon programIcon()
{
    QIcon icon;
    for (const char* size : {"48", "256"})
        icon.addFile(QString(":/icons/%1/" VONDREL_APP_ID ".png").arg(size));
    return icon;
}

#if defined(__linux__) || defined(__FreeBSD__) || defined(__OpenBSD__) || defined(__NetBSD__)
bool isSet(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value;
}
#endif

/// Whether Qt has a platform to open the window on. Without one it aborts; where nothing names a
/// display, or another platform, the window cannot open, and saying so beats a core dump.
bool hasDisplay(int argc, char* argv[])
{
#if defined(__linux__) || defined(__FreeBSD__) || defined(__OpenBSD__) || defined(__NetBSD__)
    if (isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("QT_QPA_PLATFORM"))
        return true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    return false;
#else
    (void)argc;
    (void)argv;
    return true;
#endif
}

} // namespace

extern "C" VONDREL_WINDOW_EXPORT int vondrelRunWindow(int argc, char* argv[])
{
    if (!hasDisplay(argc, argv)) {
        std::fputs("vondrel: cannot open the window: no display (use 'vondrel row', 'vondrel "
                   "walls', 'vondrel path' or 'vondrel scatter' on a command line)\n",
                   stderr);
        return 1;
    }
    setApplicationMetadata();
    // The desktop entry's name, so that the desktop matches the window to its entry and icon.
    QGuiApplication::setDesktopFileName(VONDREL_APP_ID);
    // Takes its own options (-platform, -style, -reverse and the rest) out of the arguments.
    QApplication application(argc, argv);
    vondrel::useSystemUiFont();
    QApplication::setWindowIcon(programIcon());
    // What is left is a file to open, as a file manager hands one over.
    const QStringList arguments = QApplication::arguments().mid(1);
    if (arguments.size() > 1) {
        std::fprintf(stderr, "vondrel: one objects list file at most, not %lld arguments\n",
                     static_cast<long long>(arguments.size()));
        return 2;
    }
    TForm1 Form1;
    Form1.show();
    if (!arguments.isEmpty()) {
        // Once the window is up, so that an error box has its window to stand over.
        QTimer::singleShot(0, &Form1, [&Form1, file = arguments.front()] { Form1.openFile(file); });
    }
    return application.exec();
}

static_assert(std::is_same_v<decltype(&vondrelRunWindow), vondrel::RunWindow>);
