#include "app/Window.h"
#include "cli/CommandLine.h"
#include "core/Version.h"

#include <QCoreApplication>

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <string>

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

/// Loads the window module from beside the program (in the build folder) or from where it is
/// installed, and runs it.
int runWindow(int argc, char* argv[])
{
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    std::string reasons;
    for (const std::filesystem::path& module :
         {folder / vondrel::kWindowModule,
          folder / VONDREL_WINDOW_MODULE_FOLDER / vondrel::kWindowModule}) {
        if (void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            if (const auto run =
                    reinterpret_cast<vondrel::RunWindow>(dlsym(handle, vondrel::kRunWindow)))
                return run(argc, argv);
        }
        reasons += std::string("\n  ") + dlerror();
    }
    std::fprintf(stderr, "vondrel: the window cannot be opened:%s\n", reasons.c_str());
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    setApplicationMetadata();
    if (vondrel::wantsCommandLine(argc, argv))
        return vondrel::runCommandLine(argc, argv);
    return runWindow(argc, argv);
}
