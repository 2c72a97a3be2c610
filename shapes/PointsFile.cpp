/*
 * Reads rings of points from a text file and writes them back in the same form: a line holds X and
 * Y, a blank line ends a ring and "#" starts a comment. Reading feeds numbered lines to a
 * RingCollector, which gathers the open ring and closes it at a blank line or at the end, then
 * gives up its results. The first line may also record the kind of shape, as the writer puts it
 * there.
 */
#include "shapes/PointsFile.h"

#include "core/Conversions.h"
#include "core/OutputFile.h"

#include <charconv>
#include <cstring>
#include <string_view>
#include <utility>

namespace vondrel {
namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

/// A UTF-8 byte-order mark, which editors on Windows put before the first line.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

/// The first line's record of the kind, each with the words that follow "# vondrel ".
constexpr std::pair<PointsKind, std::string_view> kKindWords[] = {
    {PointsKind::path, "path"},
    {PointsKind::closedPath, "closed path"},
    {PointsKind::area, "area"}};
constexpr std::string_view kKindPrefix = "# vondrel ";

/// The kind a first line records; blanks after the words are allowed, as an editor may leave.
std::optional<PointsKind> kindOfLine(std::string_view text)
{
    if (!text.starts_with(kKindPrefix))
        return std::nullopt;
    text.remove_prefix(kKindPrefix.size());
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    for (const auto& [kind, words] : kKindWords)
        if (text == words)
            return kind;
    return std::nullopt;
}

// Keeps two lists in step: m_lines[i][j] is the file line of point j of ring i. Feed it the lines
// in order, then call finish() before lines(), as finish() closes the last ring and files its line
// numbers.
class RingCollector {
public:
    void line(std::string_view text, std::size_t number)
    {
        // Looked at before the comment is cut off, since the record is itself a comment. On later
        // lines the same words are a plain comment.
        if (number == 1)
            m_kind = kindOfLine(text);
        const std::size_t comment = text.find('#');
        const bool commented = comment != std::string_view::npos;
        text = text.substr(0, comment);
        std::string_view fields[2];
        std::size_t found = 0;
        std::size_t at = 0;
        while (true) {
            while (at < text.size() && isBlank(text[at]))
                ++at;
            if (at == text.size())
                break;
            std::size_t end = at;
            while (end < text.size() && !isBlank(text[end]))
                ++end;
            // Refused before a third word is stored, as fields has room for two.
            if (found == 2)
                fail(number, "more than X and Y");
            fields[found++] = text.substr(at, end - at);
            at = end;
        }
        if (found == 0) {
            // A line with nothing but a comment does not end the ring, so "# note" may stand
            // between two points of one ring; an empty line there would split it in two.
            if (!commented)
                endRing();
            return;
        }
        if (found == 1)
            fail(number, "a point needs X and Y");
        // Braces evaluate from left to right, so where both values are wrong the error names X.
        m_ring.push_back({value(fields[0], number), value(fields[1], number)});
        m_ringLines.push_back(number);
    }

    std::vector<Ring> finish()
    {
        endRing();
        return std::move(m_rings);
    }

    // Moves the numbers out, as finish() does the rings, so each is to be called once.
    std::vector<std::vector<std::size_t>> lines() { return std::move(m_lines); }

    std::optional<PointsKind> kind() const { return m_kind; }

private:
    [[noreturn]] static void fail(std::size_t number, const std::string& what)
    {
        throw ShapeError("Line " + std::to_string(number) + " of the points file: " + what);
    }

    static double value(std::string_view text, std::size_t number)
    {
        const RealResult result = parseReal(text, ".");
        if (result.status == RealStatus::overflow)
            fail(number, messages::kOverflow);
        if (result.status != RealStatus::ok)
            fail(number, "'" + std::string(text) + "' is not a valid floating point value");
        return result.value;
    }

    void endRing()
    {
        // Several blank lines in a row, or blank lines at the start or end of the file, therefore
        // make no empty rings.
        if (!m_ring.empty()) {
            m_rings.push_back(std::move(m_ring));
            m_lines.push_back(std::move(m_ringLines));
        }
        // A vector moved from holds unspecified contents; clearing makes both ready for the next
        // ring.
        m_ring.clear();
        m_ringLines.clear();
    }

    std::vector<Ring> m_rings;
    std::vector<std::vector<std::size_t>> m_lines;
    Ring m_ring;
    std::vector<std::size_t> m_ringLines;
    std::optional<PointsKind> m_kind;
};

} // namespace

PointsShape readPointsShape(TextReader& file)
{
    // Each line as the file has it, whatever its line ends, is held to the bound.
    file.endLinesAtLineFeeds();
    file.limitLines(kPointsLineLimit, "points file");
    RingCollector rings;
    std::size_t number = 0;
    std::string storage;
    std::string_view line;
    while (file.nextLine(line, storage)) {
        // Left in place, the mark would hide the kind's record or become part of the first X,
        // which would then not be read as a number.
        if (number == 0 && line.starts_with(kByteOrderMark))
            line.remove_prefix(kByteOrderMark.size());
        // Counted up before the call, so the first line is number 1, which the collector relies on
        // to look for the kind.
        rings.line(line, ++number);
    }
    PointsShape shape;
    shape.rings = rings.finish();
    shape.lines = rings.lines();
    shape.kind = rings.kind();
    return shape;
}

PointsShape readPointsShape(const std::string& path)
{
    TextReader file(path);
    return readPointsShape(file);
}

std::vector<Ring> readPointsFile(TextReader& file)
{
    return readPointsShape(file).rings;
}

std::vector<Ring> readPointsFile(const std::string& path)
{
    return readPointsShape(path).rings;
}

std::string pointsFileText(const std::vector<Ring>& rings, std::optional<PointsKind> kind)
{
    std::string text;
    if (kind) {
        for (const auto& [each, words] : kKindWords)
            if (each == *kind)
                text.append(kKindPrefix).append(words).append("\r\n");
    }
    // Where the rings begin: the blank line that parts two rings is added only once something
    // stands after the head, so none follows the kind's record.
    const std::size_t head = text.size();
    // The shortest form that reads back exactly: a double needs at most 24 characters.
    char number[32];
    // std::to_chars writes a point as the decimal separator whatever the locale, which is what the
    // reader expects.
    const auto append = [&](double value) {
        text.append(number, std::to_chars(number, number + sizeof number, value).ptr);
    };
    for (const Ring& ring : rings) {
        // Skipped before the separator is added, so an empty ring leaves no extra blank line.
        // Rings of (1, 2) and (3, 4) come out as "1 2", a blank line and "3 4".
        if (ring.empty())
            continue;
        if (text.size() > head)
            text += "\r\n";
        for (const Point& point : ring) {
            append(point.x);
            text += ' ';
            append(point.y);
            text += "\r\n";
        }
    }
    return text;
}

void writePointsFile(const std::string& path, const std::vector<Ring>& rings,
                     std::optional<PointsKind> kind)
{
    // The whole text is made before the file is opened, so its size is known and one block of room
    // takes it all.
    const std::string text = pointsFileText(rings, kind);
    OutputFile file(path);
    char* room = file.room(text.size());
    std::memcpy(room, text.data(), text.size());
    file.commit(room + text.size());
    file.close();
}

} // namespace vondrel
