#include "preview/PlacementReader.h"

#include "core/FileSystem.h"
#include "core/PlacementLayout.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <unordered_map>

namespace vondrel {
namespace {

constexpr char kEndOfFileByte = 26;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isDigit(char c)
{
    return static_cast<unsigned>(c - '0') <= 9;
}

/// The end of the number that starts at `at`, or nullptr when none does; `separator` is where
/// its decimal separator stands (nullptr for none).
const char* numberEnd(const char* at, const char* end, const char** separator)
{
    *separator = nullptr;
    if (at < end && (*at == '-' || *at == '+'))
        ++at;
    const char* const mantissa = at;
    bool digits = false;
    for (; at < end; ++at) {
        if (isDigit(*at)) {
            digits = true;
        } else if ((*at == '.' || *at == ',') && !*separator) {
            *separator = at;
        } else {
            break;
        }
    }
    if (!digits || at == mantissa)
        return nullptr;
    if (at < end && (*at == 'E' || *at == 'e')) {
        ++at;
        if (at < end && (*at == '-' || *at == '+'))
            ++at;
        if (at == end || !isDigit(*at))
            return nullptr;
        while (at < end && isDigit(*at))
            ++at;
    }
    return at;
}

/// The value of a number whose syntax numberEnd has checked; empty when the double cannot hold
/// it (beyond its range, or so small that it would read as 0).
std::optional<double> numberValue(const char* begin, const char* end, const char* separator)
{
    if (*begin == '+') // from_chars takes no plus sign
        ++begin;
    // The generator's fixed form ("-1234.56") has at most 15 digits: as a whole number it is
    // exact in a double, and so is the power of ten, so one division rounds the value
    // correctly, as from_chars would, at a fraction of the cost.
    {
        const bool negative = *begin == '-';
        std::uint64_t digits = 0;
        int count = 0;
        int decimals = 0;
        const char* at = begin + (negative ? 1 : 0);
        for (; at < end && count <= 15; ++at) {
            if (isDigit(*at)) {
                digits = digits * 10 + static_cast<unsigned>(*at - '0');
                ++count;
                if (separator && at > separator)
                    ++decimals;
            } else if (at != separator) {
                break;
            }
        }
        if (at == end && count <= 15) {
            constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
            const double value = static_cast<double>(digits) / kPowers[decimals];
            return negative ? -value : value;
        }
    }
    const auto length = static_cast<std::size_t>(end - begin);
    std::string copy; // only for a comma, which from_chars does not take
    if (separator && *separator == ',') {
        copy.assign(begin, length);
        copy[static_cast<std::size_t>(separator - begin)] = '.';
        begin = copy.data();
        end = begin + length;
    }
    double value = 0.0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

/// What the writer puts after Y when the angle is 0, up to the blank before the name: the
/// fields after Y of most lines, checked with one comparison.
constexpr std::string_view kZeroAngle = "0.00";
constexpr auto kUsualTailText = [] {
    constexpr std::string_view after =
        layout::kAfterAngle.substr(0, layout::kAfterAngle.size() - 1);
    std::array<char, layout::kBeforeAngle.size() + kZeroAngle.size() + after.size()> text{};
    std::size_t at = 0;
    for (const std::string_view piece : {layout::kBeforeAngle, kZeroAngle, after})
        for (const char c : piece)
            text[at++] = c;
    return text;
}();
constexpr std::string_view kUsualTail(kUsualTailText.data(), kUsualTailText.size());

} // namespace

std::optional<PlacementFields> readPlacementLine(std::string_view line)
{
    const char* at = line.data();
    const char* const end = at + line.size();
    if (line.size() < layout::kKeyword.size() ||
        std::memcmp(at, layout::kKeyword.data(), layout::kKeyword.size()) != 0)
        return std::nullopt;
    at += layout::kKeyword.size();
    PlacementFields fields;
    for (int field = 0; field < layout::kNumbers; ++field) {
        if (field == layout::kYField + 1 &&
            static_cast<std::size_t>(end - at) >= kUsualTail.size() &&
            std::memcmp(at, kUsualTail.data(), kUsualTail.size()) == 0 &&
            (end - at == kUsualTail.size() || isBlank(at[kUsualTail.size()]))) {
            at += kUsualTail.size();
            break;
        }
        if (at == end || !isBlank(*at))
            return std::nullopt;
        while (at < end && isBlank(*at))
            ++at;
        const char* separator = nullptr;
        const char* const numberStop = numberEnd(at, end, &separator);
        if (!numberStop || (numberStop < end && !isBlank(*numberStop)))
            return std::nullopt;
        double* const target = field == layout::kXField       ? &fields.x
                               : field == layout::kYField     ? &fields.y
                               : field == layout::kAngleField ? &fields.angle
                                                              : nullptr;
        if (target) {
            const std::optional<double> value = numberValue(at, numberStop, separator);
            if (!value)
                return std::nullopt;
            *target = *value;
        }
        at = numberStop;
    }
    if (at < end)
        fields.name = std::string_view(at + 1, static_cast<std::size_t>(end - at - 1));
    return fields;
}

PlacementScan scanPlacements(std::string_view text)
{
    PlacementScan scan;
    // An objects list holds at most 50 names: looking through the first few is quicker than
    // hashing; the map takes any further ones, from lines typed by hand.
    constexpr std::size_t kListedNames = 64;
    std::unordered_map<std::string_view, std::uint32_t> nameIndex;
    const auto indexOfName = [&](std::string_view name) {
        const std::size_t listed = std::min(scan.names.size(), kListedNames);
        for (std::size_t i = 0; i < listed; ++i)
            if (scan.names[i] == name)
                return static_cast<std::uint32_t>(i);
        if (scan.names.size() > kListedNames)
            if (const auto found = nameIndex.find(name); found != nameIndex.end())
                return found->second;
        const auto index = static_cast<std::uint32_t>(scan.names.size());
        scan.names.emplace_back(name);
        scan.nameCounts.push_back(0);
        if (index >= kListedNames)
            nameIndex.emplace(name, index); // the view into the text, which stays put
        return index;
    };
    // Rows are drawn from a short objects list, so the name is most often one of the last few.
    std::string_view lastName;
    std::uint32_t lastIndex = 0;
    bool haveLast = false;

    const char* at = text.data();
    const char* const end = at + text.size();
    // One pass to count the lines costs less than the copies of a growing vector, and leaves no
    // spare room behind.
    std::size_t lines = 0;
    for (const char* feed = at; feed < end; ++lines) {
        feed =
            static_cast<const char*>(std::memchr(feed, '\n', static_cast<std::size_t>(end - feed)));
        if (!feed)
            break;
        ++feed;
    }
    scan.objects.reserve(lines + 1);
    scan.checkpoints.reserve(lines / PlacementScan::kLinesPerCheckpoint + 1);

    std::uint32_t lineNumber = 0;
    while (at < end) {
        if (lineNumber % PlacementScan::kLinesPerCheckpoint == 0)
            scan.checkpoints.push_back(static_cast<std::size_t>(at - text.data()));
        const auto* feed =
            static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
        const char* lineEnd = feed ? feed : end;
        const char* const next = feed ? feed + 1 : end;
        if (lineEnd > at && lineEnd[-1] == '\r')
            --lineEnd;
        const std::optional<PlacementFields> fields =
            readPlacementLine(std::string_view(at, static_cast<std::size_t>(lineEnd - at)));
        if (fields) {
            std::uint32_t index = lastIndex;
            if (!haveLast || fields->name != lastName) {
                index = indexOfName(fields->name);
                lastName = fields->name;
                lastIndex = index;
                haveLast = true;
            }
            ++scan.nameCounts[index];
            if (scan.objects.empty()) {
                scan.minX = scan.maxX = fields->x;
                scan.minY = scan.maxY = fields->y;
            } else {
                scan.minX = std::min(scan.minX, fields->x);
                scan.maxX = std::max(scan.maxX, fields->x);
                scan.minY = std::min(scan.minY, fields->y);
                scan.maxY = std::max(scan.maxY, fields->y);
            }
            scan.objects.push_back({fields->x, fields->y, fields->angle, lineNumber, index});
        } else {
            ++scan.otherLines;
        }
        ++lineNumber;
        at = next;
    }
    return scan;
}

std::string_view lineOfScan(std::string_view text, const PlacementScan& scan, std::uint32_t line)
{
    const std::size_t checkpoint = line / PlacementScan::kLinesPerCheckpoint;
    if (checkpoint >= scan.checkpoints.size())
        return {};
    std::size_t start = scan.checkpoints[checkpoint];
    for (std::uint32_t skip = line % PlacementScan::kLinesPerCheckpoint; skip > 0; --skip) {
        const std::size_t feed = text.find('\n', start);
        if (feed == std::string_view::npos)
            return {};
        start = feed + 1;
    }
    if (start >= text.size())
        return {};
    std::size_t end = std::min(text.find('\n', start), text.size());
    if (end > start && text[end - 1] == '\r')
        --end;
    return text.substr(start, end - start);
}

PlacementScan scanPlacementFile(const std::string& path, std::size_t limit)
{
    File file = File::openForReading(path);
    std::string text;
    // One byte past the bound tells a file of exactly the bound from a larger one.
    constexpr std::size_t kChunk = std::size_t{1} << 20;
    while (true) {
        const std::size_t held = text.size();
        const std::size_t want = std::min(kChunk, limit - held + 1);
        text.resize(held + want);
        const std::size_t got = file.read(text.data() + held, want);
        text.resize(held + got);
        // A byte 26 ends the file, as it ends every file the tool reads.
        const std::size_t end = text.find(kEndOfFileByte, held);
        if (end != std::string::npos) {
            text.resize(end);
            break;
        }
        if (text.size() > limit)
            throw PlacementFileSizeError("The file is larger than " + std::to_string(limit) +
                                         " bytes");
        if (got == 0)
            break;
    }
    file.close();
    return scanPlacements(text);
}

} // namespace vondrel
