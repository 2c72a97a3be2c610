#include "core/TextReader.h"
#include "tests/ErrorAssertions.h"
#include "tests/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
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

TEST(TextReader, RefusesALineOverItsBoundAndCountsLines)
{
    struct BoundCase {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines; // read before the error, or all of them
        const char* message;            // nullptr: no error
    };
    const std::string atBound(70'000, 'x'); // longer than the reader's buffer
    // clang-format off
    const BoundCase cases[] = {
        {"at the bound", "abc\r\n" + atBound + "\r\n", {"abc", atBound}, nullptr},
        {"at the bound, last line", atBound, {atBound}, nullptr},
        {"one over, third line", "a\rb\r\n" + atBound + "y\r\n", {"a", "b"},
         "Line 3 of the test file is longer than 70000 bytes"},
        {"one over, no line end", "a\r\n" + atBound + "y", {"a"},
         "Line 2 of the test file is longer than 70000 bytes"},
        {"line feeds are no line ends", std::string(35'000, '\n') + std::string(35'001, '\n'), {},
         "Line 1 of the test file is longer than 70000 bytes"},
    };
    // clang-format on
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool streamed : {false, true}) {
            TextReader reader = TextReader::fromBytes(c.bytes);
            reader.limitLines(70'000, "test file");
            std::vector<std::string> lines;
            const auto readAll = [&] {
                std::string storage;
                std::string_view line;
                while (streamed ? reader.nextLine(line, storage) : !reader.atEnd())
                    lines.emplace_back(streamed ? std::string(line) : reader.readLine());
            };
            if (c.message)
                EXPECT_THROW_MSG(readAll(), LineLengthError, c.message);
            else
                readAll();
            EXPECT_EQ(lines, c.lines);
        }
    }
}

TEST(TextReader, BoundsTheLineOfAnItem)
{
    TextReader fits = TextReader::fromBytes("\r\n\r\n  12345 rest\r\nname\r\n");
    fits.limitLines(12, "list");
    EXPECT_EQ(fits.readItem(32), "12345");
    EXPECT_EQ(fits.lineNumber(), 3u);
    fits.skipLine();
    EXPECT_EQ(fits.readLine(), "name");
    EXPECT_EQ(fits.lineNumber(), 5u);

    const std::pair<std::string, const char*> cases[] = {
        {"\r\n" + std::string(13, ' ') + "5\r\n", "Line 2 of the list is longer than 12 bytes"},
        {"5" + std::string(12, '\0'), "Line 1 of the list is longer than 12 bytes"},
        {"12345 rest of it\r\n", "Line 1 of the list is longer than 12 bytes"},
    };
    for (const auto& [bytes, message] : cases) {
        TextReader reader = TextReader::fromBytes(bytes);
        reader.limitLines(12, "list");
        EXPECT_THROW_MSG(
            {
                reader.readItem(32);
                reader.skipLine();
            },
            LineLengthError, message);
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

TEST_F(TextFileTest, ShowsItsBufferWhereItLiesInTheFile)
{
    // Lines of 10 bytes over several buffers, then a byte 26: runs of whole lines are taken
    // straight from the buffer between lines read one by one, and from the middle of a buffer on
    // larger blocks are read, by the reader or by its thread one block ahead. What the buffer
    // shows is the file's bytes from the reader's position on, up to the byte 26, and the lines
    // after a run are read on with their numbers.
    std::string bytes;
    for (int i = 0; i < 30'000; ++i) {
        const std::string number = std::to_string(1'000'000 + i);
        bytes += "l" + number + "\r\n";
    }
    const std::string path = writeFile("lines.txt", bytes + "\x1a" + "after\r\n");
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "read ahead" : "read when needed");
        TextReader reader(path);
        ASSERT_NE(reader.sourceFile(), nullptr);
        std::string storage;
        std::string_view line;
        for (bool take = false;; take = !take) {
            if (reader.lineNumber() == 1001) {
                if (ahead)
                    reader.readAheadInBlocksOf(100'000);
                else
                    reader.readInBlocksOf(100'000);
                ASSERT_NE(reader.sourceFile(), nullptr);
            }
            const std::uint64_t position = reader.position();
            EXPECT_EQ(position, (reader.lineNumber() - 1) * 10);
            const std::string_view buffered = reader.buffered();
            ASSERT_EQ(buffered, std::string_view(bytes).substr(position, buffered.size()));
            if (take && buffered.size() >= 70) {
                reader.skipLines(70, 7);
                continue;
            }
            if (!reader.nextLine(line, storage))
                break;
            EXPECT_EQ(line, bytes.substr(position, 8));
        }
        EXPECT_EQ(reader.lineNumber(), 30'001u);
        EXPECT_EQ(reader.position(), bytes.size());
        EXPECT_FALSE(reader.lineFeedsWithoutCarriageReturn());
        EXPECT_TRUE(reader.isSameFile(path));
    }

    // Positions count from where the reading began: only a file opened by the reader itself
    // is known to be read from its start.
    EXPECT_EQ(TextReader::fromBytes(bytes).sourceFile(), nullptr);
    EXPECT_EQ(TextReader(File::openForReading(path)).sourceFile(), nullptr);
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
    for (const MessageCase& c : cases) {
        EXPECT_EQ(inOutMessage(c.error, c.folderMissing), c.message) << c.error;
        // The number comes back out of a message that has no text of its own, and only there.
        const std::optional<unsigned long> number = otherInOutNumber(c.message);
        EXPECT_EQ(number, std::string_view(c.message).starts_with("I/O error")
                              ? std::optional<unsigned long>(static_cast<unsigned long>(c.error))
                              : std::nullopt)
            << c.message;
    }
    for (const char* other : {"I/O error ", "I/O error 5x", "I/O error 12345678901", "error 5"})
        EXPECT_EQ(otherInOutNumber(other), std::nullopt) << other;
}

TEST(TextReader, TellsAFileOfLineFeedsWithoutCarriageReturns)
{
    struct Case {
        std::string bytes;
        bool lineFeedsOnly;
    };
    // clang-format off
    const Case cases[] = {
        {"", false},
        {"one line", false},
        {"a\nb\n", true},
        {"a\nb\r\n", false},       // one carriage return is enough
        {"a\r\nb\nc", false},
        {"a\x1A\nb\n", false},     // a byte 26 ends the file before the line feed
        {"\n\n\n", true},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Every way of reading notes them: whole lines, streamed lines, items and skipped lines.
        TextReader lines = TextReader::fromBytes(c.bytes);
        readAllLines(lines);
        TextReader streamed = TextReader::fromBytes(c.bytes);
        streamAllLines(streamed);
        TextReader items = TextReader::fromBytes(c.bytes);
        items.readItem(32);
        items.skipLine();
        while (!items.atEnd())
            items.skipLine();
        for (const TextReader* reader : {&lines, &streamed, &items})
            EXPECT_EQ(reader->lineFeedsWithoutCarriageReturn(), c.lineFeedsOnly) << c.bytes;
    }
}

} // namespace
} // namespace vondrel
