/*
 * Writes placement lines as raw bytes into memory sized beforehand for the longest case. setAngle
 * builds the text after Y once for all lines that use the writer's angle, while a line with its
 * own angle is put together piece by piece. Both forms of line share one buffer, so a view from
 * either is overwritten by the next call to either.
 */
#include "placement/PlacementLine.h"

#include "core/PlacementLayout.h"
#include "placement/CoordinateFormat.h"

#include <cstring>

namespace vondrel {
namespace {
using layout::kAfterAngle;
using layout::kBeforeAngle;
using layout::kBetweenXAndY;
using layout::kHead;
constexpr std::string_view kLineEnd = "\r\n";
// The text after Y, padded to a fixed size so that its copy into every line needs no call.
constexpr std::size_t kAfterYRoom = 64;
// setAngle's resize to this room would cut the text short if it could be longer.
static_assert(kAfterYRoom >= kBeforeAngle.size() + kMaxCoordinateLength + kAfterAngle.size());
} // namespace

PlacementLineWriter::PlacementLineWriter(double angle, std::string_view decimalSeparator,
                                         LineEnd lineEnd)
    : m_separator(decimalSeparator), m_carriageReturn(lineEnd == LineEnd::crLf ? 1 : 0)
{
    // Runs in the body because setAngle formats with m_separator, which must be set first.
    setAngle(angle);
}

void PlacementLineWriter::setAngle(double angle)
{
    m_afterY = kBeforeAngle;
    m_afterY += formatCoordinate(angle, m_separator);
    m_afterY += kAfterAngle;
    // Taken before the padding goes on: write copies the whole room but steps on by this length
    // only.
    m_afterYLength = m_afterY.size();
    m_afterY.resize(kAfterYRoom, ' ');
}

// The header adds these sizes up as plain numbers, 137 in all; a layout change that alters the sum
// stops the build here.
static_assert(PlacementLineWriter::room(0) == kHead.size() + 2 * kMaxCoordinateLength +
                                                  kBetweenXAndY.size() + kAfterYRoom +
                                                  kLineEnd.size());

char* PlacementLineWriter::write(char* out, double x, double y, std::string_view name) const
{
    std::memcpy(out, kHead.data(), kHead.size());
    out = writeCoordinate(out + kHead.size(), x, m_separator);
    static_assert(kBetweenXAndY.size() == 1);
    *out++ = kBetweenXAndY[0];
    out = writeCoordinate(out, y, m_separator);
    std::memcpy(out, m_afterY.data(), kAfterYRoom);
    // The name then starts over the padding, which is why room counts all 64 bytes.
    out += m_afterYLength;
    if (!name.empty()) { // an empty view may carry a null pointer, which memcpy must not see
        std::memcpy(out, name.data(), name.size());
        out += name.size();
    }
    // Without a branch: the carriage return is written either way and kept or overwritten.
    *out = kLineEnd[0];
    out += m_carriageReturn;
    *out++ = kLineEnd[1];
    return out;
}

std::string_view PlacementLineWriter::line(double x, double y, std::string_view name)
{
    const std::size_t longest = room(name.size());
    if (m_buffer.size() < longest)
        m_buffer.resize(longest);
    char* const begin = m_buffer.data();
    return {begin, static_cast<std::size_t>(write(begin, x, y, name) - begin)};
}

// Leaves m_afterY alone, so the writer's own angle still holds for later lines.
std::string_view PlacementLineWriter::line(double x, double y, double angle, std::string_view name)
{
    const std::size_t longest = kHead.size() + 3 * kMaxCoordinateLength + kBetweenXAndY.size() +
                                kBeforeAngle.size() + kAfterAngle.size() + name.size() +
                                kLineEnd.size();
    if (m_buffer.size() < longest)
        m_buffer.resize(longest);
    char* const begin = m_buffer.data();
    char* out = begin;
    const auto put = [&out](std::string_view text) {
        std::memcpy(out, text.data(), text.size());
        out += text.size();
    };
    put(kHead);
    out = writeCoordinate(out, x, m_separator);
    put(kBetweenXAndY);
    out = writeCoordinate(out, y, m_separator);
    put(kBeforeAngle);
    out = writeCoordinate(out, angle, m_separator);
    put(kAfterAngle);
    if (!name.empty())
        put(name);
    // With m_carriageReturn at 1 this puts both bytes; at 0 it starts from the second, the line
    // feed.
    put(kLineEnd.substr(1 - m_carriageReturn));
    return {begin, static_cast<std::size_t>(out - begin)};
}

std::string placementLine(double x, double y, double angle, std::string_view name,
                          std::string_view decimalSeparator)
{
    PlacementLineWriter writer(angle, decimalSeparator);
    const std::string_view line = writer.line(x, y, name);
    // The writer ends its lines in CR LF by default, hence two bytes off; the copy outlives the
    // writer's buffer.
    return std::string(line.substr(0, line.size() - kLineEnd.size()));
}

} // namespace vondrel
