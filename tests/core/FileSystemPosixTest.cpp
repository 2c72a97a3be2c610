// What only POSIX systems have: named pipes, devices and sockets in the file tree.
#include "core/FileSystem.h"
#include "core/TextReader.h"
#include "tests/ErrorAssertions.h"
#include "tests/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace vondrel {
namespace {

using PosixFileTest = TempFolderTest;

TEST_F(PosixFileTest, RefusesAPipeAtOnceWithoutTakingItsBytes)
{
    const std::string pipe = pathOf("pipe.qvl");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0) << std::strerror(errno);
    // No writer: a blocking open would wait here for ever (and ctest's timeout would end it).
    EXPECT_THROW_MSG(TextReader{pipe}, InOutError, "File access denied");

    // With bytes waiting in it, none of them is taken.
    const int fd = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    ASSERT_EQ(::write(fd, "2\r\na\r\nb\r\n", 9), 9);
    EXPECT_THROW_MSG(TextReader{pipe}, InOutError, "File access denied");
    char left[16] = {};
    EXPECT_EQ(::read(fd, left, sizeof left), 9);
    EXPECT_STREQ(left, "2\r\na\r\nb\r\n");
    ::close(fd);
}

TEST_F(PosixFileTest, RefusesDevicesAndSockets)
{
    for (const char* device : {"/dev/null", "/dev/zero", "/dev/full"}) {
        SCOPED_TRACE(device);
        EXPECT_THROW_MSG(TextReader{device}, InOutError, "File access denied");
    }

    const std::string socketPath = pathOf("socket");
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listening, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0)
        << std::strerror(errno);
    EXPECT_THROW_MSG(TextReader{socketPath}, InOutError, "File access denied");
    ::close(listening);
}

} // namespace
} // namespace vondrel
