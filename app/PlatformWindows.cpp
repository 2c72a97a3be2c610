#include "app/Platform.h"
#include "app/Window.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// After windows.h, whose types it takes.
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <utility>

namespace vondrel {

void prepareStandardStreams()
{
    // The lines carry their own CR LF; text mode would write CR CR LF, and help texts would
    // differ from the same program's on Linux.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

std::vector<std::string> argumentsOf(int, char*[])
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> utf8;
    for (int i = 0; arguments != nullptr && i < count; ++i) {
        const int length = static_cast<int>(std::wcslen(arguments[i]));
        std::string bytes(static_cast<std::size_t>(WideCharToMultiByte(
                              CP_UTF8, 0, arguments[i], length, nullptr, 0, nullptr, nullptr)),
                          '\0');
        WideCharToMultiByte(CP_UTF8, 0, arguments[i], length, bytes.data(),
                            static_cast<int>(bytes.size()), nullptr, nullptr);
        utf8.push_back(std::move(bytes));
    }
    LocalFree(arguments);
    return utf8;
}

int runWindowModule(int argc, char* argv[])
{
    // Beside the program and nowhere else: the search path would also find a stranger's DLL of
    // the same name in the working folder.
    std::wstring path(MAX_PATH, L'\0');
    DWORD length = 0;
    while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) ==
           path.size())
        path.resize(path.size() * 2);
    path.resize(length);
    path.erase(path.find_last_of(L"\\/") + 1);
    path +=
        std::wstring(kWindowModule, kWindowModule + std::char_traits<char>::length(kWindowModule));

    // The DLLs the module needs (Qt's) are looked up in the module's folder first.
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (module == nullptr) {
        std::fprintf(stderr, "vondrel: the window cannot be opened: %s not loaded (error %lu)\n",
                     kWindowModule, GetLastError());
        return 1;
    }
    const auto run =
        reinterpret_cast<RunWindow>(reinterpret_cast<void*>(GetProcAddress(module, kRunWindow)));
    if (run == nullptr) {
        std::fprintf(stderr, "vondrel: the window cannot be opened: %s has no %s\n", kWindowModule,
                     kRunWindow);
        return 1;
    }
    return run(argc, argv);
}

} // namespace vondrel
