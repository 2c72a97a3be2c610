#include "text/RowIndex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <utility>
#include <vector>

namespace vondrel {

std::ostream& operator<<(std::ostream& out, const RowIndex::RowPlace& place)
{
    return out << "line " << place.line << " row " << place.rowInLine;
}

namespace {

/// Five lines in chunks of two, measured as 3, (unmeasured), 2, 1, 4 rows: the rows start at
/// 0, 3, 4, 6, 7, and there are 11.
RowIndex fiveLines()
{
    RowIndex index(2);
    index.reset(5);
    for (const auto& [line, rows] : std::initializer_list<std::pair<std::size_t, std::uint32_t>>{
             {0, 3}, {2, 2}, {3, 1}, {4, 4}})
        index.setRows(line, rows);
    return index;
}

TEST(RowIndex, RowStartsAndLinesOfRows)
{
    RowIndex index = fiveLines();
    EXPECT_EQ(index.totalRows(), 11u);
    const std::size_t starts[] = {0, 3, 4, 6, 7};
    for (std::size_t line = 0; line < 5; ++line)
        EXPECT_EQ(index.rowStart(line), starts[line]) << "line " << line;

    struct Case {
        std::size_t row;
        RowIndex::RowPlace place;
    };
    // clang-format off
    const Case cases[] = {
        {0,  {0, 0}},
        {2,  {0, 2}},  // the last row of a wrapped line
        {3,  {1, 0}},  // an unmeasured line is one row
        {4,  {2, 0}},  // the first row of the second chunk
        {5,  {2, 1}},
        {6,  {3, 0}},
        {7,  {4, 0}},  // the last chunk, holding one line
        {10, {4, 3}},
        {11, {4, 3}},  // past the end: the last row
        {99, {4, 3}},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(index.lineAtRow(c.row), c.place) << "row " << c.row;
}

TEST(RowIndex, EditsForgetOnlyTheReplacedLines)
{
    struct Case {
        const char* what;
        std::size_t first, removed, inserted;
        std::vector<std::size_t> rows; ///< each line's rows afterwards
    };
    // clang-format off
    const Case cases[] = {
        {"one line changed",       2, 1, 1, {3, 1, 1, 1, 4}},
        {"a line inserted",        1, 1, 2, {3, 1, 1, 2, 1, 4}},
        {"two lines joined",       2, 2, 1, {3, 1, 1, 4}},
        {"everything replaced",    0, 5, 1, {1}},
        {"lines appended",         4, 1, 3, {3, 1, 2, 1, 1, 1, 1}},
        {"the first line removed", 0, 2, 1, {1, 2, 1, 4}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RowIndex index = fiveLines();
        index.rowStart(4); // every chunk's sum is held before the edit
        index.replaceLines(c.first, c.removed, c.inserted);
        ASSERT_EQ(index.lineCount(), c.rows.size());
        std::size_t start = 0;
        for (std::size_t line = 0; line < c.rows.size(); ++line) {
            EXPECT_EQ(index.rowsOf(line), c.rows[line]) << "line " << line;
            EXPECT_EQ(index.rowStart(line), start) << "line " << line;
            start += c.rows[line];
        }
        EXPECT_EQ(index.totalRows(), start);
    }
}

TEST(RowIndex, EmptyAndRemeasured)
{
    RowIndex empty(2);
    empty.reset(0);
    EXPECT_EQ(empty.totalRows(), 0u);
    EXPECT_EQ(empty.lineAtRow(5), RowIndex::RowPlace{});

    // A line that takes fewer rows than before lowers its chunk's sum.
    RowIndex index = fiveLines();
    EXPECT_EQ(index.totalRows(), 11u);
    index.setRows(4, 1);
    index.setRows(0, 5);
    EXPECT_EQ(index.totalRows(), 10u);
    EXPECT_EQ(index.rowStart(4), 9u);
    EXPECT_EQ(index.lineAtRow(9), (RowIndex::RowPlace{4, 0}));
}

// Against a plain list of each line's rows, through measures and edits in any order.
TEST(RowIndex, AgreesWithAPlainList)
{
    std::mt19937 random(18);
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{4096}}) {
        RowIndex index(chunk);
        std::vector<std::size_t> plain(20, 1);
        index.reset(plain.size());
        for (int step = 0; step < 2000; ++step) {
            const std::size_t line = random() % plain.size();
            if (random() % 4 == 0) {
                const std::size_t removed =
                    1 + random() % std::min<std::size_t>(3, plain.size() - line);
                const std::size_t inserted = 1 + random() % 3;
                index.replaceLines(line, removed, inserted);
                const auto at = plain.begin() + static_cast<std::ptrdiff_t>(line);
                plain.erase(at, at + static_cast<std::ptrdiff_t>(removed));
                plain.insert(plain.begin() + static_cast<std::ptrdiff_t>(line), inserted, 1);
            } else {
                const auto rows = static_cast<std::uint32_t>(1 + random() % 5);
                index.setRows(line, rows);
                plain[line] = rows;
            }
            const std::size_t probe = random() % plain.size();
            std::size_t start = 0;
            for (std::size_t l = 0; l < probe; ++l)
                start += plain[l];
            ASSERT_EQ(index.rowStart(probe), start) << "chunk " << chunk << ", step " << step;
            ASSERT_EQ(index.lineAtRow(start + plain[probe] - 1),
                      (RowIndex::RowPlace{probe, plain[probe] - 1}));
        }
    }
}

} // namespace
} // namespace vondrel
