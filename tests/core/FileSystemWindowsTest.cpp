// What only Windows has: its error codes, its devices, its named pipes and its sharing rules.
#include "core/FileSystem.h"
#include "core/TextReader.h"
#include "tests/ErrorAssertions.h"
#include "tests/TempFolder.h"

#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

namespace vondrel {
namespace {

TEST(WindowsFileErrors, GiveTheTextsOfTheirPosixCounterparts)
{
    // clang-format off
    const std::pair<DWORD, const char*> cases[] = {
        {ERROR_FILE_NOT_FOUND, "File not found"},
        {ERROR_PATH_NOT_FOUND, "Invalid filename"},
        {ERROR_TOO_MANY_OPEN_FILES, "Too many open files"},
        {ERROR_ACCESS_DENIED, "File access denied"},
        {ERROR_DISK_FULL, "I/O error 28"},         // as ENOSPC gives
        {ERROR_HANDLE_DISK_FULL, "I/O error 28"},
        {ERROR_SHARING_VIOLATION, "I/O error 32"}, // the system's own number
        {ERROR_INVALID_NAME, "I/O error 123"},
    };
    // clang-format on
    for (const auto& [code, message] : cases)
        EXPECT_EQ(fileErrorMessage(code, ""), message) << code;
}

using WindowsFileTest = TempFolderTest;

TEST_F(WindowsFileTest, RefusesDevicesAndPipes)
{
    EXPECT_THROW_MSG(TextReader{"NUL"}, InOutError, "File access denied");

    const std::wstring pipeName =
        L"\\\\.\\pipe\\vondrel-test-" + std::to_wstring(GetCurrentProcessId());
    const HANDLE server = CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_OUTBOUND,
                                           PIPE_TYPE_BYTE | PIPE_NOWAIT, 1, 4096, 4096, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE) << GetLastError();
    const std::string pipe = utf8(std::filesystem::path(pipeName));
    EXPECT_THROW_MSG(TextReader{pipe}, InOutError, "File access denied");
    CloseHandle(server);
}

TEST_F(WindowsFileTest, AFileAnotherProgramWritesIsRefusedWithItsCode)
{
    // Others may read a file the tool reads, but not write it: so a file open for writing
    // elsewhere cannot be opened, and the message carries the system's code, 32.
    const std::string path = pathOf("list.qvl");
    File writer = File::createForWriting(path);
    EXPECT_THROW_MSG(TextReader{path}, InOutError, "I/O error 32");
    writer.close();
    TextReader reader(path);
    EXPECT_TRUE(reader.atEnd());
}

TEST_F(WindowsFileTest, RefusesANameThatIsNoUtf8)
{
    // Windows-1252 bytes, as an old program might pass them.
    const std::string path = utf8(folder) + "\\\xC6r\xF8.qvl";
    EXPECT_THROW_MSG(File::openForReading(path), InOutError, "I/O error 123");
    EXPECT_EQ(identityOf(path), std::nullopt);
}

} // namespace
} // namespace vondrel
