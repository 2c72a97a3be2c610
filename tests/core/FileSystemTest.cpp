/*
 * Exercises the file layer on real files in a temporary folder: opening, creating, identifying,
 * replacing and removing by UTF-8 path, then buffered writing and copying from one file to
 * another. Failures are checked by their message text, which is expected to be the same on each
 * system except where a test branches. Two static switches on File simulate a full disk and a
 * refused system copy; they outlast the call that sets them, so a test must turn them off again.
 * The last test joins the pieces into a safe rewrite: unique file, write, close, then replace.
 */
#include "core/FileSystem.h"
#include "core/OutputFile.h"
#include "core/TextReader.h"
#include "tests/ErrorAssertions.h"
#include "tests/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace vondrel {
namespace {

class FileSystemTest : public TempFolderTest {
protected:
    // Reads from the file's current position, not from its start. A count of 0 means the end; a
    // shorter count than asked does not, so the loop goes on and appends just the bytes it got.
    static std::string readAll(File& file)
    {
        std::string bytes;
        char buffer[7]; // small, so that reads end in the middle of the file
        while (const std::size_t got = file.read(buffer, sizeof buffer))
            bytes.append(buffer, got);
        return bytes;
    }
};

// Greek, Cyrillic, CJK and a letter outside the Basic Multilingual Plane, which UTF-16 writes as
// two units.
const std::string kNonAsciiNames[] = {
    "w\xC3\xA4nde.txt",
    "\xCE\xB4\xCE\xAC\xCF\x83\xCE\xBF\xCF\x82 \xD0\xBB\xD0\xB5\xD1\x81.qvl",
    "\xE6\x9E\x97.qvl",
    "\xF0\x9F\x8C\xB2.qvl",
};

// Which part of the path is at fault decides the message: a missing name in an existing folder is
// "File not found", a missing folder is "Invalid filename", and a folder given as the file is
// "File access denied".
TEST_F(FileSystemTest, RefusesWhatCannotBeReadWithTheSameMessagesEverywhere)
{
    const std::string plain = pathOf("plain.txt");
    write(plain, "x");
    const std::pair<std::string, std::string> cases[] = {
        {pathOf("missing.qvl"), "File not found"},
        {utf8(folder / "no-such-folder" / "list.qvl"), "Invalid filename"},
        {utf8(folder), "File access denied"},
        {pathOf(kNonAsciiNames[0]), "File not found"},
    };
    for (const auto& [path, message] : cases) {
        SCOPED_TRACE(path);
        EXPECT_THROW_MSG(File::openForReading(path), InOutError, message);
    }
    EXPECT_THROW_MSG(File::createForWriting(utf8(folder / "no-such-folder" / "wall2.txt")),
                     InOutError, "Invalid filename");
    EXPECT_THROW_MSG(File::createForWriting(utf8(folder)), InOutError, "File access denied");
}

TEST_F(FileSystemTest, NamesInAnyScriptAreTheNamesTheSystemShows)
{
    for (const std::string& name : kNonAsciiNames) {
        SCOPED_TRACE(name);
        const std::string path = pathOf(name);
        File written = File::createForWriting(path);
        written.write("line\r\n", 6);
        // Closed before the reads below, because on Windows a file still open for writing cannot
        // be opened by a reader.
        written.close();
        // The name the system lists is the one given: no bytes were taken as another encoding.
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / fromUtf8(name)));
        File read = File::openForReading(path);
        EXPECT_EQ(readAll(read), "line\r\n");
        TextReader reader(path);
        EXPECT_EQ(reader.readLine(), "line");
        EXPECT_TRUE(reader.isSameFile(path));
        // The identity looked up by path has to equal the one taken from the open file, or
        // comparing the two would not recognise a file already in use.
        EXPECT_EQ(identityOf(path), read.identity());
    }
}

// The new text is shorter than the old on purpose: without truncation, 9,997 of the old bytes
// would still follow "new".
TEST_F(FileSystemTest, CreatingEmptiesAnExistingFile)
{
    const std::string path = pathOf("wall2.txt");
    write(path, std::string(10'000, 'x'));
    File file = File::createForWriting(path);
    file.write("new", 3);
    file.close();
    EXPECT_EQ(read(path), "new");
}

// A hard link is a second name for one file, so it shares the identity, while a file with equal
// bytes does not: contents play no part. A missing file yields an empty optional instead of an
// exception, so callers can ask about a path that may not exist yet.
TEST_F(FileSystemTest, IdentityFollowsLinksAndTellsFilesApart)
{
    const std::string first = pathOf("first.txt");
    const std::string second = pathOf("second.txt");
    const std::string linked = pathOf("linked.txt");
    write(first, "same bytes");
    write(second, "same bytes");
    std::filesystem::create_hard_link(fromUtf8(first), fromUtf8(linked));

    const File open = File::openForReading(first);
    EXPECT_EQ(identityOf(first), open.identity());
    EXPECT_EQ(identityOf(linked), open.identity());
    EXPECT_NE(identityOf(second), open.identity());
    EXPECT_EQ(identityOf(pathOf("missing.txt")), std::nullopt);
}

// Afterwards the temporary name is gone and the target holds its bytes, whether or not a target
// existed before.
TEST_F(FileSystemTest, ReplacesAFileInOneStep)
{
    const std::string temporary = pathOf("wall2.tmp");
    const std::string target = pathOf(kNonAsciiNames[0]);
    write(temporary, "new");
    write(target, "old");
    replaceFile(temporary, target);
    EXPECT_EQ(read(target), "new");
    EXPECT_FALSE(std::filesystem::exists(fromUtf8(temporary)));

    // With nothing there yet, the same call is a plain rename.
    write(temporary, "newer");
    std::filesystem::remove(fromUtf8(target));
    replaceFile(temporary, target);
    EXPECT_EQ(read(target), "newer");

    // A failed replace leaves the target as it was.
    EXPECT_THROW_MSG(replaceFile(pathOf("missing.tmp"), target), InOutError, "File not found");
    EXPECT_EQ(read(target), "newer");
}

TEST_F(FileSystemTest, RemovesAFile)
{
    const std::string path = pathOf(kNonAsciiNames[3]);
    write(path, "x");
    removeFile(path);
    EXPECT_FALSE(std::filesystem::exists(fromUtf8(path)));
    // Removing a file that is already gone is an error, not a silent success.
    EXPECT_THROW_MSG(removeFile(path), InOutError, "File not found");
}

// createUnique makes the file, returns it open and reports its path through the last argument. The
// name begins with the given prefix, and existing files that share the prefix are left alone.
TEST_F(FileSystemTest, CreatesUniqueFilesBesideOthers)
{
    const std::string existing = pathOf("wall2.txt");
    write(existing, "kept");
    std::set<std::string> paths;
    for (int i = 0; i < 20; ++i) {
        std::string path;
        File file = File::createUnique(utf8(folder), "wall2.", path);
        file.write("x", 1);
        file.close();
        EXPECT_EQ(fromUtf8(path).parent_path(), folder);
        EXPECT_TRUE(fromUtf8(path).filename().u8string().starts_with(u8"wall2."));
        EXPECT_EQ(read(path), "x");
        paths.insert(path);
    }
    // A set drops duplicates, so a size of 20 proves that no name was handed out twice.
    EXPECT_EQ(paths.size(), 20u);
    EXPECT_EQ(read(existing), "kept");

    // In the working directory when no folder is given.
    std::string path;
    // The working directory belongs to the whole process, so it is saved here and put back before
    // the checks. The path comes back without a folder part, which is why the last check joins it
    // to the folder.
    const std::filesystem::path working = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    File here = File::createUnique("", "here.", path);
    here.close();
    std::filesystem::current_path(working);
    EXPECT_EQ(fromUtf8(path).parent_path(), std::filesystem::path());
    EXPECT_TRUE(std::filesystem::exists(folder / fromUtf8(path)));

    EXPECT_THROW_MSG(File::createUnique(utf8(folder / "no-such-folder"), "x.", path), InOutError,
                     "Invalid filename");
}

/// Turns the simulated full disk on for one scope.
struct FullDisk {
    FullDisk() { File::simulateFullDisk(true); }
    // Turning the switch off in the destructor also covers a scope left early, by an exception or
    // a failed assertion.
    ~FullDisk() { File::simulateFullDisk(false); }
};

// A File reports the failure from the write itself. An OutputFile holds small pieces in its
// buffer, so here commit succeeds and the error first shows at close: a caller that skips close
// would miss it.
TEST_F(FileSystemTest, AFullDiskFailsWritesWithTheSystemsMessage)
{
    const std::string path = pathOf("out.txt");
    File file = File::createForWriting(path);
    {
        const FullDisk full;
        EXPECT_THROW_MSG(file.write("x", 1), InOutError, "I/O error 28");
        OutputFile output(pathOf("buffered.txt"));
        char* room = output.room(3);
        output.commit(room + 3);
        EXPECT_THROW_MSG(output.close(), InOutError, "I/O error 28");
    }
    // The same File works again once there is room, and the failed write left nothing behind: the
    // file holds one "x", not two.
    file.write("x", 1);
    file.close();
    EXPECT_EQ(read(path), "x");
}

// The one-byte pieces go through room and commit, the long ones through write. Before a long piece
// goes to the file, the buffered bytes must be flushed, or "a" would land after the run of 'b'.
TEST_F(FileSystemTest, AnOutputFileKeepsTheOrderOfBytesCopiedAndWrittenAtOnce)
{
    // Small pieces go through the buffer, large ones straight to the file after what came before.
    const std::string pieces[] = {"a", std::string(300'000, 'b'),   "c",
                                  "d", std::string(3'000'000, 'e'), "f"};
    std::string expected;
    {
        OutputFile output(pathOf("mixed.txt"));
        for (const std::string& piece : pieces) {
            if (piece.size() == 1) {
                char* room = output.room(1);
                room[0] = piece[0];
                output.commit(room + 1);
            } else {
                output.write(piece.data(), piece.size());
            }
            expected += piece;
        }
        output.write("gh", 2);
        expected += "gh";
        output.close();
    }
    // Compared inside EXPECT_TRUE, so a mismatch does not print two strings of over three million
    // bytes.
    EXPECT_TRUE(read(pathOf("mixed.txt")) == expected);

    const FullDisk full;
    OutputFile output(pathOf("full.txt"));
    const std::string large(1'000'000, 'x');
    // A piece this large does not wait in the buffer, so write itself throws. The failure sticks:
    // failed() reports it and close throws again, so an error caught once cannot end as a file
    // that seems complete.
    EXPECT_THROW_MSG(output.write(large.data(), large.size()), InOutError, "I/O error 28");
    EXPECT_TRUE(output.failed());
    EXPECT_THROW_MSG(output.close(), InOutError, "I/O error 28");
}

TEST_F(FileSystemTest, AppendsRunsOfAnotherFileInTheirPlace)
{
    // Runs shorter than kShortestCopy come from memory, longer ones from the file, copied by the
    // system where it can and through a buffer where it refuses; each lands where it was given,
    // and the source's own reading goes on where it was.
    const std::size_t copied = OutputFile::kShortestCopy;
    // Counting numbers, "0,1,2,", make the text differ from place to place, so a run taken from a
    // wrong offset shows up in the comparison.
    std::string source;
    for (int i = 0; source.size() < 5 * copied; ++i)
        source += std::to_string(i) + ',';
    write(pathOf("source.txt"), source);
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "the system refuses" : "the system copies");
        File::simulateCopyRefused(refused);
        File input = File::openForReading(pathOf("source.txt"));
        char start[5] = {};
        // Moves the source's read position to 4 before the copying, so that the check after it can
        // tell whether the copies disturbed it.
        ASSERT_EQ(input.read(start, 4), 4u);
        OutputFile output(pathOf("out.txt"));
        // The order for buffered bytes: ask for room, fill it, then commit the pointer just past
        // the last byte written.
        const auto text = [&output](std::string_view bytes) {
            char* room = output.room(bytes.size());
            bytes.copy(room, bytes.size());
            output.commit(room + bytes.size());
        };
        // The view and the file with its offset must describe the same bytes, since append may
        // take them from either.
        const auto run = [&](std::size_t offset, std::size_t n) {
            output.append(std::string_view(source).substr(offset, n), &input, offset);
        };
        text("<");
        run(10, copied);
        text("|");
        // One byte below the threshold, so this run comes from memory and is missing from the
        // count of bytes the system copied.
        run(50, copied - 1);
        run(1000, 3 * copied);
        text(">");
        output.close();
        EXPECT_EQ(read(pathOf("out.txt")), "<" + source.substr(10, copied) + "|" +
                                               source.substr(50, copied - 1) +
                                               source.substr(1000, 3 * copied) + ">");
#if defined(__linux__)
        // The runs of copied and 3 * copied bytes add up to 4 * copied; when the system refuses,
        // both go through the buffer and the count stays 0.
        EXPECT_EQ(output.copiedWithinSystem(), refused ? 0 : 4 * copied);
#else
        EXPECT_EQ(output.copiedWithinSystem(), 0u);
#endif
        char next[5] = {};
        ASSERT_EQ(input.read(next, 4), 4u);
        // The reads before and after the copying join without a gap: "0,1," and then "2,3,".
        EXPECT_EQ(std::string(start) + next, source.substr(0, 8));

        // A source that ends before the run does is an error, not a short file.
        File out = File::createForWriting(pathOf("short.txt"));
#if defined(_WIN32)
        EXPECT_THROW_MSG(out.copyFrom(input, source.size() - 10, 20), InOutError, "I/O error 38");
#else
        EXPECT_THROW_MSG(out.copyFrom(input, source.size() - 10, 20), InOutError, "I/O error 5");
#endif
    }
    // The loop ends with the refusal switched on, and it would carry over into later tests.
    File::simulateCopyRefused(false);
}

TEST_F(FileSystemTest, ANewFileReplacesTheOldOnlyWhenWrittenWhole)
{
    // The way to rewrite a file so that it is never seen torn: a new file beside it, written and
    // closed, then renamed over it; on a failure the new file goes and the old one stays.
    const std::string target = pathOf("wall2.txt");
    const auto rewrite = [&](const std::string& bytes) {
        std::string temporary;
        // The new file is made in the target's own folder, so the final step is a rename within
        // one file system. The OutputFile takes over the open file, while its path stays in
        // temporary for the clean-up or the replace.
        OutputFile output(File::createUnique(utf8(folder), "wall2.", temporary));
        try {
            char* room = output.room(bytes.size());
            bytes.copy(room, bytes.size());
            output.commit(room + bytes.size());
            // Has to precede the replace: buffered bytes reach the file here, and a full disk is
            // reported here. Renaming first could put a short file in the target's place.
            output.close();
        } catch (const InOutError&) {
            removeFile(temporary);
            throw;
        }
        replaceFile(temporary, target);
    };
    write(target, "old");
    rewrite("new");
    EXPECT_EQ(read(target), "new");
    {
        const FullDisk full;
        EXPECT_THROW_MSG(rewrite("newer"), InOutError, "I/O error 28");
    }
    EXPECT_EQ(read(target), "new");
    // A single entry is left, the target, so the failed rewrite removed its temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1)
        << "the new file is gone";
}

} // namespace
} // namespace vondrel
