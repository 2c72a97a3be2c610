// vondrel row's output, which takes the row's lines a block at a time, against the same row's lines
// handed to the output one at a time.
#include "cli/RowCommand.h"
#include "core/Errors.h"
#include "tests/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace vondrel {
namespace {

class RowOutput : public TempFolderTest {
protected:
    /// The file's bytes, or "(none)" when there is none, and the error's text.
    struct Written {
        std::string bytes;
        std::string error;
    };

    Written run(const std::string& name, const std::function<void()>& write) const
    {
        Written written;
        try {
            write();
        } catch (const std::exception& error) {
            written.error = error.what();
        }
        const std::string path = pathOf(name);
        written.bytes = std::filesystem::exists(fromUtf8(path)) ? read(path) : "(none)";
        return written;
    }
};

RowFields withFields(const std::function<void(RowFields&)>& edit)
{
    RowFields fields;
    edit(fields);
    return fields;
}

TEST_F(RowOutput, BlocksWriteWhatLinesOneAtATimeWrite)
{
    // A list file of line feeds alone gives names with line feeds; --lf must take only each line's
    // own carriage return.
    write(pathOf("lf.qvl"), "3\r\npine\noak\r\nelm\rbirch\r\n\r\n");
    struct Case {
        const char* what;
        RowFields fields;
        std::string error; ///< with output, to show that the case is what it says
        bool output = true;
        std::string separator = ".";
    };
    // clang-format off
    const Case cases[] = {
        {"displaced, a long row", withFields([](RowFields& f) { f.distTo = "99999"; f.interval = "1"; f.displace = true; }), ""},
        {"comma separator", withFields([](RowFields& f) { f.distTo = "5000,5"; f.interval = "0,5"; f.angle = "7,25"; }), "", true, ","},
        {"an overflow after 10 lines", withFields([](RowFields& f) { f.interval = "100"; f.sideFrom = "1.7e308"; f.sideTo = "1.79e308"; }), "Floating point overflow"},
        // One object, whose side step leaves the double range before its line: no output is made.
        {"an overflow before the first line", withFields([](RowFields& f) { f.distTo = "1"; f.interval = "10"; f.sideFrom = "1.7e308"; f.sideTo = "1.79e308"; }), "Floating point overflow", false},
        {"no line", withFields([](RowFields& f) { f.distFrom = "2000"; }), ""},
    };
    // clang-format on
    int n = 0;
    for (const Case& c : cases) {
        for (const bool lineFeedOnly : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << (lineFeedOnly ? ", --lf" : ""));
            RowRequest request;
            request.fields = c.fields;
            LinesRequest& lines = request.lines;
            lines.listPath = pathOf("lf.qvl");
            lines.seed = 99;
            lines.decimalSeparator = c.separator;
            lines.lineFeedOnly = lineFeedOnly;
            lines.outputPath = pathOf("blocks" + std::to_string(++n));
            const Written blocks = run("blocks" + std::to_string(n), [&] { writeRow(request); });

            lines.outputPath = pathOf("lines" + std::to_string(n));
            const Written oneByOne = run("lines" + std::to_string(n), [&] {
                writeLines(lines, [&](std::span<const std::string> names, PlacementRandom& random,
                                      const LineSink& sink) {
                    generateRow(request.fields, names, random, c.separator, sink);
                });
            });
            EXPECT_EQ(blocks.error, c.error);
            EXPECT_EQ(oneByOne.error, c.error);
            EXPECT_EQ(blocks.bytes != "(none)", c.output);
            EXPECT_EQ(blocks.bytes.size(), oneByOne.bytes.size());
            EXPECT_TRUE(blocks.bytes == oneByOne.bytes) << "the bytes differ";
        }
    }
}

} // namespace
} // namespace vondrel
