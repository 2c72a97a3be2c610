/*
 * Finds the window module relative to the running executable and hands it the arguments; the other
 * two functions have little to do on this system.
 */
#include "app/Platform.h"
#include "app/Window.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace vondrel {

// POSIX streams make no difference between text and binary.
void prepareStandardStreams() {}

std::vector<std::string> argumentsOf(int argc, char* argv[])
{
    return {argv, argv + argc};
}

int runWindowModule(int argc, char* argv[])
{
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    std::string reasons;
    // The first module that loads and has the entry function wins.
    for (const std::filesystem::path& module :
         {folder / kWindowModule, folder / VONDREL_WINDOW_MODULE_FOLDER / kWindowModule}) {
        if (void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            if (const auto run = reinterpret_cast<RunWindow>(dlsym(handle, kRunWindow)))
                return run(argc, argv);
        }
        // Reached from either failure, of dlopen or dlsym.
        reasons += std::string("\n  ") + dlerror();
    }
    std::fprintf(stderr, "vondrel: the window cannot be opened:%s\n", reasons.c_str());
    return 1;
}

} // namespace vondrel
