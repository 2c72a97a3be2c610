#include "app/CommandLine.h"
#include "core/Version.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QIcon>

namespace {

/// Set once for the window and the command line alike, so that the window, the file dialog's
/// remembered places and the desktop name the program the same way.
void setApplicationMetadata()
{
    QCoreApplication::setApplicationName("vondrel");
    QCoreApplication::setApplicationVersion(QString::fromUtf8(
        vondrel::kVersion.data(), static_cast<qsizetype>(vondrel::kVersion.size())));
    QCoreApplication::setOrganizationName("Quelvane");
    QCoreApplication::setOrganizationDomain("quelvane.org");
    QGuiApplication::setDesktopFileName(VONDREL_APP_ID);
}

QIcon programIcon()
{
    QIcon icon;
    for (const char* size : {"48", "256"})
        icon.addFile(QString(":/icons/%1/" VONDREL_APP_ID ".png").arg(size));
    return icon;
}

} // namespace

int main(int argc, char* argv[])
{
    setApplicationMetadata();
    if (vondrel::wantsCommandLine(argc))
        return vondrel::runCommandLine(argc, argv);
    QApplication application(argc, argv);
    QApplication::setWindowIcon(programIcon());
    TForm1 Form1;
    Form1.show();
    return application.exec();
}
