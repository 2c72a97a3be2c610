#include "core/TextReader.h"
#include "tests/ErrorAssertions.h"
#include "tests/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vondrel {
namespace {

std::vector<std::string> readAllLines(TextReader& reader)
{
    std::vector<std::string> lines;
    while (!reader.atEnd())
        lines.push_back(reader.readLine());
    return lines;
}

/// The same through the streaming call, touching the padding promised after each line, which the
/// sanitizer build checks.
std::vector<std::string> streamAllLines(TextReader& reader)
{
    std::vector<std::string> lines;
    std::string storage;
    std::string_view line;
    while (reader.nextLine(line, storage)) {
        volatile char last = line.data()[line.size() + TextReader::kLinePadding - 1];
        (void)last;
        lines.emplace_back(line);
    }
    return lines;
}

struct LinesCase {
    std::string bytes;
    std::vector<std::string> lines;
};

TEST(TextReader, EndsLinesAtCarriageReturns)
{
    // clang-format off
    const LinesCase cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\nb\r\n", {"a\nb"}}, // a line feed alone is part of the line
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"abc", {"abc"}}, // no line end after the last line
        {"a\x1a" "b\r\n", {"a"}}, // byte 26 ends the file
        {"a\r\n\x1a" "b", {"a"}},
        {"\x1a", {}},
        {"", {}},
        {std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}},
    };
    // clang-format on
    for (const LinesCase& c : cases) {
        TextReader reader = TextReader::fromBytes(c.bytes);
        EXPECT_EQ(readAllLines(reader), c.lines) << testing::PrintToString(c.bytes);
        EXPECT_EQ(reader.readLine(), "") << "past the end a line reads empty";
        TextReader streamed = TextReader::fromBytes(c.bytes);
        EXPECT_EQ(streamAllLines(streamed), c.lines) << testing::PrintToString(c.bytes);
    }
}

class TextFileTest : public TempFolderTest {
protected:
    std::string writeFile(const std::string& name, const std::string& bytes)
    {
        write(pathOf(name), bytes);
        return pathOf(name);
    }
};

TEST_F(TextFileTest, ReadsLongLinesAcrossItsBuffer)
{
    // The first line end falls across the buffer's edge, between CR and LF.
    const std::string first(65535, 'x');
    const std::string second(200'000, 'y');
    const std::string bytes = first + "\r\n" + second + "\r\nend";
    const std::vector<std::string> lines{first, second, "end"};
    TextReader reader(writeFile("long.txt", bytes));
    EXPECT_EQ(readAllLines(reader), lines);
    TextReader streamed(writeFile("long.txt", bytes));
    EXPECT_EQ(streamAllLines(streamed), lines);
}

TEST_F(TextFileTest, RaisesTheMessageForEachErrorItCanMeet)
{
    EXPECT_THROW_MSG(TextReader((folder / "missing.qvl").string()), InOutError, "File not found");
    EXPECT_THROW_MSG(TextReader((folder / "no-such-folder" / "list.qvl").string()), InOutError,
                     "Invalid filename");
    EXPECT_THROW_MSG(TextReader(folder.string()), InOutError, "File access denied");
    const std::string file = writeFile("plain.txt", "x");
    EXPECT_THROW_MSG(TextReader(file + "/list.qvl"), InOutError, "Invalid filename");
}

TEST(InOutMessage, MapsSystemErrors)
{
    struct MessageCase {
        int error;
        bool folderMissing;
        const char* message;
    };
    // clang-format off
    const MessageCase cases[] = {
        {ENOENT, false, "File not found"},   {ENOENT, true, "Invalid filename"},
        {ENOTDIR, false, "Invalid filename"}, {EMFILE, false, "Too many open files"},
        {ENFILE, false, "Too many open files"}, {EACCES, false, "File access denied"},
        {EPERM, false, "File access denied"}, {EISDIR, false, "File access denied"},
        {EIO, false, "I/O error 5"},          {EBUSY, false, "I/O error 16"},
    };
    // clang-format on
    for (const MessageCase& c : cases)
        EXPECT_EQ(inOutMessage(c.error, c.folderMissing), c.message) << c.error;
}

} // namespace
} // namespace vondrel
