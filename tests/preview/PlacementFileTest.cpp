/*
 * Checks that scanning a placement file gives the same result as scanning its text, and that
 * unusable files are refused. Each test writes small files into a temporary folder and scans them
 * by path. A byte 26 ends the content, both for what is read and for the size bound, and every
 * refusal is checked by error type and message.
 */
#include "preview/PlacementReader.h"

#include "tests/ErrorAssertions.h"
#include "tests/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace vondrel {
namespace {

class ScanPlacementFile : public TempFolderTest {};

TEST_F(ScanPlacementFile, ScansTheFileAsTheTextWouldBe)
{
    // Line ends of both kinds and a last line without its end, cut by a byte 26 as the tool's
    // files are: what the text scan makes of the bytes before it.
    const std::string before = "obj 3 1.00 2.00 0.01 90.00 0.0 0.0 0.0 pine\r\n"
                               "not a placement\n"
                               "\r\n"
                               "obj 3 -5,50 7.25 0.01 0.00 0.0 0.0 0.0 old oak\r\n"
                               "obj 3 3 4 0.01 0 0.0 0.0 0.0 pine";
    write(pathOf("scene.txt"), before + "\x1a" + "obj 3 9 9 0.01 0 0.0 0.0 0.0 fir\r\n");
    const PlacementScan scan = scanPlacementFile(pathOf("scene.txt"));
    const PlacementScan expected = scanPlacements(before);
    // Has to stop the test on a mismatch, since the loop indexes both scans by this size.
    ASSERT_EQ(scan.objects.size(), 3u);
    for (std::size_t i = 0; i < scan.objects.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(scan.objects[i].x, expected.objects[i].x);
        EXPECT_EQ(scan.objects[i].y, expected.objects[i].y);
        EXPECT_EQ(scan.objects[i].angle, expected.objects[i].angle);
        EXPECT_EQ(scan.objects[i].line, expected.objects[i].line);
        EXPECT_EQ(scan.objects[i].name, expected.objects[i].name);
    }
    EXPECT_EQ(scan.names, (std::vector<std::string>{"pine", "old oak"}));
    EXPECT_EQ(scan.nameCounts, (std::vector<std::size_t>{2, 1}));
    // The note and the empty line; the fir after the byte 26 counts nowhere.
    EXPECT_EQ(scan.otherLines, 2u);
    // Comes from "-5,50", so a decimal comma has to reach the bounds too.
    EXPECT_EQ(scan.minX, -5.5);
    EXPECT_EQ(scan.maxY, 7.25);
}

TEST_F(ScanPlacementFile, BoundAndRefusals)
{
    const std::string line = "obj 3 1 2 0.01 0 0.0 0.0 0.0 a\r\n"; // 32 bytes
    write(pathOf("four.txt"), line + line + line + line);
    // The bound is inclusive: 4 * 32 = 128 bytes pass at 128 and are refused at 127.
    EXPECT_EQ(scanPlacementFile(pathOf("four.txt"), 4 * line.size()).objects.size(), 4u);
    EXPECT_THROW_MSG(scanPlacementFile(pathOf("four.txt"), 4 * line.size() - 1),
                     PlacementFileSizeError, "The file is larger than 127 bytes");
    // Bytes after a byte 26 are not read, nor counted against the bound.
    write(pathOf("ended.txt"), line + "\x1a" + line + line + line);
    // The file has 32 + 1 + 96 = 129 bytes against a bound of 64, but only the first 32 count.
    EXPECT_EQ(scanPlacementFile(pathOf("ended.txt"), 2 * line.size()).objects.size(), 1u);
    write(pathOf("empty.txt"), "");
    const PlacementScan empty = scanPlacementFile(pathOf("empty.txt"));
    EXPECT_TRUE(empty.objects.empty());
    EXPECT_EQ(empty.otherLines, 0u);

    EXPECT_THROW_MSG(scanPlacementFile(pathOf("missing.txt")), InOutError, "File not found");
    // A missing folder on the way gives another message than a missing file in an existing folder.
    EXPECT_THROW_MSG(scanPlacementFile(utf8(folder / "no" / "scene.txt")), InOutError,
                     "Invalid filename");
    EXPECT_THROW_MSG(scanPlacementFile(utf8(folder)), InOutError, "File access denied");
}

} // namespace
} // namespace vondrel
