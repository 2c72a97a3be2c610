// Writes the text on the Windows clipboard to standard output in UTF-8, exactly as a Windows
// program pasting it would get it: the end-to-end test under Wine cannot ask the X clipboard,
// since Wine changes line ends when it hands text to X. Exit status 2 when there is no text.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

int main()
{
    _setmode(_fileno(stdout), _O_BINARY);
    // Another program may hold the clipboard open for a moment.
    bool opened = false;
    for (int attempt = 0; attempt < 50 && !opened; ++attempt) {
        opened = OpenClipboard(nullptr) != 0;
        if (!opened)
            Sleep(100);
    }
    if (!opened)
        return 3;
    int status = 2;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
            const int size =
                WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
            std::string bytes(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
            WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
            bytes.pop_back(); // the terminating zero
            std::fwrite(bytes.data(), 1, bytes.size(), stdout);
            GlobalUnlock(data);
            status = 0;
        }
    }
    CloseClipboard();
    return status;
}
