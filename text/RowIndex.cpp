/*
 * Converts between lines and display rows by adding up row counts per chunk of lines. Edits lower
 * the number of chunks whose sums still hold, and a row query first sums the remaining chunks
 * again, so even a lookup may write to the index. A new measurement corrects a sum that still
 * holds in place.
 */
#include "text/RowIndex.h"

#include <algorithm>

namespace vondrel {

void RowIndex::reset(std::size_t lines)
{
    m_rows.assign(lines, 0);
    m_chunkRows.clear();
    m_cleanChunks = 0;
}

void RowIndex::replaceLines(std::size_t first, std::size_t removed, std::size_t inserted)
{
    const auto at = [this](std::size_t line) {
        return m_rows.begin() + static_cast<std::ptrdiff_t>(line);
    };
    if (removed == inserted) {
        std::fill(at(first), at(first + removed), 0);
    } else {
        m_rows.erase(at(first), at(first + removed));
        m_rows.insert(at(first), inserted, 0);
    }
    m_cleanChunks = std::min(m_cleanChunks, first / m_chunk);
}

void RowIndex::setRows(std::size_t line, std::uint32_t rows)
{
    // Unsigned arithmetic wraps back to the right sum when a line takes fewer rows than before.
    if (line / m_chunk < m_cleanChunks)
        m_chunkRows[line / m_chunk] += std::size_t{rows} - rowsOf(line);
    // Stored last, because the correction above reads the old count through rowsOf.
    m_rows[line] = rows;
}

void RowIndex::cleanChunks()
{
    const std::size_t chunks = (m_rows.size() + m_chunk - 1) / m_chunk;
    m_chunkRows.resize(chunks);
    for (std::size_t chunk = m_cleanChunks; chunk < chunks; ++chunk) {
        const std::size_t end = std::min(m_rows.size(), (chunk + 1) * m_chunk);
        std::size_t rows = 0;
        for (std::size_t line = chunk * m_chunk; line < end; ++line)
            rows += rowsOf(line);
        m_chunkRows[chunk] = rows;
    }
    m_cleanChunks = chunks;
}

std::size_t RowIndex::rowStart(std::size_t line)
{
    cleanChunks();
    std::size_t row = 0;
    const std::size_t chunk = line / m_chunk;
    for (std::size_t c = 0; c < chunk; ++c)
        row += m_chunkRows[c];
    for (std::size_t l = chunk * m_chunk; l < line; ++l)
        row += rowsOf(l);
    return row;
}

std::size_t RowIndex::totalRows()
{
    cleanChunks();
    std::size_t rows = 0;
    for (const std::size_t chunkRows : m_chunkRows)
        rows += chunkRows;
    return rows;
}

RowIndex::RowPlace RowIndex::lineAtRow(std::size_t row)
{
    cleanChunks();
    std::size_t chunk = 0;
    for (; chunk + 1 < m_chunkRows.size() && row >= m_chunkRows[chunk]; ++chunk)
        row -= m_chunkRows[chunk];
    std::size_t line = chunk * m_chunk;
    for (; line + 1 < m_rows.size() && row >= rowsOf(line); ++line)
        row -= rowsOf(line);
    if (m_rows.empty())
        return {};
    return {line, std::min(row, rowsOf(line) - 1)};
}

} // namespace vondrel
