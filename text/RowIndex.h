#pragma once
// How many display rows each line of a wrapped text takes, and the row where each line starts.
//
// A line that has not been measured yet counts as one row; the view measures the lines it lays
// out and tells the index. Sums are kept per chunk of lines, so that finding the row of a line,
// or the line of a row, costs a chunk's worth of additions and one addition per chunk at most,
// even for a million lines. An edit marks only the lines it replaced as unmeasured.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vondrel {

class RowIndex {
public:
    static constexpr std::size_t kDefaultChunk = 4096;

    explicit RowIndex(std::size_t chunk = kDefaultChunk) : m_chunk(chunk) {}

    /// `lines` lines, none measured.
    void reset(std::size_t lines);
    /// Lines from `first` on, `removed` of them, are replaced by `inserted` unmeasured ones.
    void replaceLines(std::size_t first, std::size_t removed, std::size_t inserted);

    std::size_t lineCount() const { return m_rows.size(); }
    bool isMeasured(std::size_t line) const { return m_rows[line] != 0; }
    /// The line's rows: 1 until it is measured.
    std::size_t rowsOf(std::size_t line) const { return m_rows[line] ? m_rows[line] : 1; }
    /// `rows` is at least 1.
    void setRows(std::size_t line, std::uint32_t rows);

    /// The row where the line starts: the rows of all lines before it.
    std::size_t rowStart(std::size_t line);
    std::size_t totalRows();

    struct RowPlace {
        std::size_t line = 0;
        std::size_t rowInLine = 0;
        bool operator==(const RowPlace&) const = default;
    };
    /// The line that holds the row; a row past the end is the last row of the last line.
    RowPlace lineAtRow(std::size_t row);

private:
    void cleanChunks();

    std::size_t m_chunk;
    std::vector<std::uint32_t> m_rows; ///< 0 while not measured
    std::vector<std::size_t> m_chunkRows;
    std::size_t m_cleanChunks = 0; ///< chunks before this one hold their sums
};

} // namespace vondrel
