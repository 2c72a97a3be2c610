#include "app/Platform.h"
#include "cli/CommandLine.h"
#include "core/Version.h"

#include <QCoreApplication>

namespace {

/// Set once for the window and the command line alike, so that the window, the file dialog's
/// remembered places and the command line's --version name the program the same way.
void setApplicationMetadata()
{
    QCoreApplication::setApplicationName("vondrel");
    QCoreApplication::setApplicationVersion(QString::fromUtf8(
        vondrel::kVersion.data(), static_cast<qsizetype>(vondrel::kVersion.size())));
    QCoreApplication::setOrganizationName("Quelvane");
    QCoreApplication::setOrganizationDomain("quelvane.org");
}

} // namespace

int main(int argc, char* argv[])
{
    vondrel::prepareStandardStreams();
    setApplicationMetadata();
    if (vondrel::wantsCommandLine(argc, argv))
        return vondrel::runCommandLine(argc, argv);
    return vondrel::runWindowModule(argc, argv);
}
