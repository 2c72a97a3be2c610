#include "preview/PlacementUpdate.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace vondrel {
namespace {

constexpr std::size_t kPerCheckpoint = PlacementScan::kLinesPerCheckpoint;

/// The start of the line `count` lines after the line that starts at `at`.
std::size_t linesAfter(std::string_view text, std::size_t at, std::size_t count)
{
    for (; count > 0; --count)
        at = text.find('\n', at) + 1;
    return at;
}

/// The start of the line `count` lines before the line that starts at `at`.
std::size_t linesBefore(std::string_view text, std::size_t at, std::size_t count)
{
    for (; count > 0; --count) {
        // The line feed that ends the line before is at `at - 1`; the one before it ends the
        // line before that, or there is none and the line starts the text.
        const std::size_t feed = at >= 2 ? text.rfind('\n', at - 2) : std::string_view::npos;
        at = feed == std::string_view::npos ? 0 : feed + 1;
    }
    return at;
}

/// The extent of the objects along one axis, taken in order as scanPlacements takes them.
template <double PlacedObject::*axis>
void measureExtent(const std::vector<PlacedObject>& objects, double& least, double& most)
{
    double low = 0.0, high = 0.0;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const double value = objects[i].*axis;
        if (i == 0) {
            low = high = value;
            continue;
        }
        low = std::min(low, value);
        high = std::max(high, value);
    }
    least = low;
    most = high;
}

/// Brings the extent along one axis up to date with the objects taken out and those put in at
/// `first`, measuring it again only where it must be. Of values that tie on an edge the one met
/// first gives it (0 or -0), so an edge stays as it was while an object before `first` holds it;
/// a removed object on an edge that none before holds, or a new one that ties with one, has the
/// extent measured again.
template <double PlacedObject::*axis>
void updateExtent(const std::vector<PlacedObject>& objects,
                  const std::vector<PlacedObject>& removed, std::size_t first, std::size_t inserted,
                  bool hadObjects, double& least, double& most)
{
    if (!hadObjects || objects.empty()) {
        measureExtent<axis>(objects, least, most);
        return;
    }
    // Whether an object before the edit holds the edge: -1 not known yet, then 0 or 1.
    int leastHeld = -1, mostHeld = -1;
    const auto held = [&](double edge, int& known) {
        if (known < 0) {
            known = 0;
            for (std::size_t i = 0; i < first && !known; ++i)
                known = objects[i].*axis == edge;
        }
        return known == 1;
    };
    const double oldLeast = least, oldMost = most;
    bool kept = true;
    for (std::size_t i = 0; kept && i < removed.size(); ++i) {
        const double value = removed[i].*axis;
        kept = (value != oldLeast || held(oldLeast, leastHeld)) &&
               (value != oldMost || held(oldMost, mostHeld));
    }
    for (std::size_t i = first; kept && i < first + inserted; ++i) {
        const double value = objects[i].*axis;
        if (value == least)
            kept = least == oldLeast && held(oldLeast, leastHeld);
        else
            least = std::min(least, value);
        if (value == most)
            kept = kept && most == oldMost && held(oldMost, mostHeld);
        else
            most = std::max(most, value);
    }
    if (!kept)
        measureExtent<axis>(objects, least, most);
}

/// Numbers the names again in the order they are first met, and drops those no object has.
void renumberNames(PlacementScan& scan)
{
    constexpr auto kUnmet = static_cast<std::uint32_t>(-1);
    std::vector<std::uint32_t> renumbered(scan.names.size(), kUnmet);
    std::uint32_t met = 0;
    for (const PlacedObject& object : scan.objects)
        if (renumbered[object.name] == kUnmet)
            renumbered[object.name] = met++;
    bool same = met == scan.names.size();
    for (std::size_t i = 0; same && i < renumbered.size(); ++i)
        same = renumbered[i] == i;
    if (same)
        return;
    for (PlacedObject& object : scan.objects)
        object.name = renumbered[object.name];
    std::vector<std::string> names(met);
    std::vector<std::size_t> counts(met);
    for (std::size_t i = 0; i < renumbered.size(); ++i) {
        if (renumbered[i] == kUnmet)
            continue;
        names[renumbered[i]] = std::move(scan.names[i]);
        counts[renumbered[i]] = scan.nameCounts[i];
    }
    scan.names = std::move(names);
    scan.nameCounts = std::move(counts);
}

} // namespace

TextEdit joinEdits(const TextEdit& first, const TextEdit& second)
{
    if (first.changesNothing())
        return {second.at, second.removed, second.inserted, first.lineFeeds + second.lineFeeds};
    if (second.changesNothing())
        return {first.at, first.removed, first.inserted, first.lineFeeds + second.lineFeeds};
    // The end of both in the text between them, taken back before the first and on after the
    // second: each end lies past what the other edit changed.
    const std::size_t at = std::min(first.at, second.at);
    const std::size_t between = std::max(first.at + first.inserted, second.at + second.removed);
    const std::size_t before = between - first.inserted + first.removed;
    const std::size_t after = between - second.removed + second.inserted;
    return {at, before - at, after - at, first.lineFeeds + second.lineFeeds};
}

ScanUpdate updatePlacements(PlacementScan& scan, std::string_view text, const TextEdit& edit)
{
    const auto readWhole = [&scan, text] {
        scan = {}; // the old objects go first, as when the preview reads the text
        scan = scanPlacements(text);
        ScanUpdate whole;
        whole.whole = true;
        return whole;
    };
    const std::size_t oldLines = scan.objects.size() + scan.otherLines;
    if (edit.inserted > text.size() || edit.at > text.size() - edit.inserted)
        return readWhole();

    // The line the edit starts in: the text before the edit is as it was, and so are the
    // checkpoints in it.
    std::size_t firstLine = 0;
    std::size_t start = 0;
    if (!scan.checkpoints.empty()) {
        const auto checkpoint =
            std::upper_bound(scan.checkpoints.begin(), scan.checkpoints.end(), edit.at) - 1;
        firstLine =
            static_cast<std::size_t>(checkpoint - scan.checkpoints.begin()) * kPerCheckpoint;
        start = *checkpoint;
        while (const auto* feed = static_cast<const char*>(
                   std::memchr(text.data() + start, '\n', edit.at - start))) {
            start = static_cast<std::size_t>(feed - text.data()) + 1;
            ++firstLine;
        }
    } else if (edit.at > 0) {
        return readWhole();
    }
    // The lines touched end with the first line feed after what the edit put in: from there on
    // the text is as it was after what the edit took out.
    const std::size_t editEnd = edit.at + edit.inserted;
    const std::size_t feedAfter = text.find('\n', editEnd);
    const std::size_t end = feedAfter == std::string_view::npos ? text.size() : feedAfter + 1;
    // A large share of the text is read whole, which also leaves no room to spare.
    const std::size_t oldSize = text.size() - edit.inserted + edit.removed;
    if (firstLine > oldLines || end - start > text.size() / 4 ||
        end - start - edit.inserted + edit.removed > oldSize / 4)
        return readWhole();

    // The touched lines as they are now, named by the scan's names and any new ones.
    std::vector<PlacedObject> fresh;
    std::vector<std::string_view> newNames;
    std::vector<std::size_t> regionCheckpoints;
    std::unordered_map<std::string_view, std::uint32_t> nameIndex;
    constexpr std::size_t kListedNames = 64;
    if (scan.names.size() > kListedNames)
        for (std::size_t i = 0; i < scan.names.size(); ++i)
            nameIndex.emplace(scan.names[i], static_cast<std::uint32_t>(i));
    const auto indexOfName = [&](std::string_view name) {
        if (scan.names.size() > kListedNames) {
            if (const auto found = nameIndex.find(name); found != nameIndex.end())
                return found->second;
        } else {
            for (std::size_t i = 0; i < scan.names.size(); ++i)
                if (scan.names[i] == name)
                    return static_cast<std::uint32_t>(i);
        }
        for (std::size_t i = 0; i < newNames.size(); ++i)
            if (newNames[i] == name)
                return static_cast<std::uint32_t>(scan.names.size() + i);
        newNames.push_back(name);
        return static_cast<std::uint32_t>(scan.names.size() + newNames.size() - 1);
    };
    std::size_t regionLines = 0;
    for (std::size_t at = start; at < end; ++regionLines) {
        const std::size_t line = firstLine + regionLines;
        if (line % kPerCheckpoint == 0)
            regionCheckpoints.push_back(at);
        const std::size_t feed = text.find('\n', at);
        std::size_t lineEnd = std::min(feed, end);
        const std::size_t next = feed < end ? feed + 1 : end;
        if (lineEnd > at && text[lineEnd - 1] == '\r')
            --lineEnd;
        if (const std::optional<PlacementFields> fields =
                readPlacementLine(text.substr(at, lineEnd - at)))
            fresh.push_back({fields->x, fields->y, fields->angle, static_cast<std::uint32_t>(line),
                             indexOfName(fields->name)});
        at = next;
    }
    // As many lines were there before as are now less the line feeds added, unless the lines
    // touched run to the text's end, where the last line need not have ended in one.
    const auto oldRegionSigned = end == text.size()
                                     ? static_cast<std::ptrdiff_t>(oldLines - firstLine)
                                     : static_cast<std::ptrdiff_t>(regionLines) - edit.lineFeeds;
    if (oldRegionSigned < 0 || static_cast<std::size_t>(oldRegionSigned) > oldLines - firstLine)
        return readWhole();
    const auto oldRegionLines = static_cast<std::size_t>(oldRegionSigned);
    const std::size_t oldSuffixLine = firstLine + oldRegionLines;
    const std::size_t newSuffixLine = firstLine + regionLines;
    const std::size_t newLines = oldLines - oldRegionLines + regionLines;

    // The objects of the lines before give way to those of the lines now.
    const auto byLine = [](const PlacedObject& object, std::size_t line) {
        return object.line < line;
    };
    const auto firstObject = static_cast<std::size_t>(
        std::lower_bound(scan.objects.begin(), scan.objects.end(), firstLine, byLine) -
        scan.objects.begin());
    const auto lastObject = static_cast<std::size_t>(
        std::lower_bound(scan.objects.begin(), scan.objects.end(), oldSuffixLine, byLine) -
        scan.objects.begin());
    ScanUpdate update;
    update.first = firstObject;
    update.inserted = fresh.size();
    const auto objectAt = [&scan](std::size_t i) {
        return scan.objects.begin() + static_cast<std::ptrdiff_t>(i);
    };
    update.removed.assign(objectAt(firstObject), objectAt(lastObject));
    const bool hadObjects = !scan.objects.empty();
    scan.otherLines =
        scan.otherLines - (oldRegionLines - update.removed.size()) + (regionLines - fresh.size());
    for (const PlacedObject& object : update.removed)
        --scan.nameCounts[object.name];
    for (const std::string_view name : newNames) {
        scan.names.emplace_back(name);
        scan.nameCounts.push_back(0);
    }
    for (const PlacedObject& object : fresh)
        ++scan.nameCounts[object.name];
    // The objects after move to their new places and lines in one pass: for an edit in the
    // middle of a million lines, a pass through memory costs more than any other step here.
    const std::size_t oldCount = scan.objects.size();
    const std::size_t newEnd = firstObject + fresh.size();
    const auto moveTo = [&scan, oldRegionLines, regionLines](std::size_t from, std::size_t to) {
        PlacedObject object = scan.objects[from];
        object.line = static_cast<std::uint32_t>(object.line - oldRegionLines + regionLines);
        scan.objects[to] = object;
    };
    if (newEnd <= lastObject) {
        if (newEnd != lastObject || regionLines != oldRegionLines) {
            for (std::size_t from = lastObject; from < oldCount; ++from)
                moveTo(from, from - lastObject + newEnd);
            scan.objects.resize(oldCount - (lastObject - newEnd));
        }
    } else {
        const std::size_t size = oldCount + (newEnd - lastObject);
        // A little room beyond, so that lines typed one by one do not copy a million objects
        // each.
        if (size > scan.objects.capacity())
            scan.objects.reserve(size + size / 64);
        scan.objects.resize(size);
        for (std::size_t from = oldCount; from-- > lastObject;)
            moveTo(from, from - lastObject + newEnd);
    }
    std::copy(fresh.begin(), fresh.end(), objectAt(firstObject));

    // The names keep their order unless one of those taken out or put in is first met at the
    // lines touched or after them.
    std::vector<char> touched(scan.names.size(), 0);
    std::size_t unseen = 0;
    for (const std::vector<PlacedObject>* objects : {&update.removed, &fresh})
        for (const PlacedObject& object : *objects)
            if (!touched[object.name]) {
                touched[object.name] = 1;
                ++unseen;
            }
    for (std::size_t i = 0; i < firstObject && unseen > 0; ++i)
        if (touched[scan.objects[i].name] == 1) {
            touched[scan.objects[i].name] = 2;
            --unseen;
        }
    if (unseen > 0)
        renumberNames(scan);
    updateExtent<&PlacedObject::x>(scan.objects, update.removed, firstObject, fresh.size(),
                                   hadObjects, scan.minX, scan.maxX);
    updateExtent<&PlacedObject::y>(scan.objects, update.removed, firstObject, fresh.size(),
                                   hadObjects, scan.minY, scan.maxY);

    // Checkpoints: those before stay, those of the touched lines were taken as they were read,
    // and those after are found from the old ones moved along, a few lines away at most when a
    // few lines came or went.
    std::vector<std::size_t> checkpoints(
        scan.checkpoints.begin(),
        scan.checkpoints.begin() +
            static_cast<std::ptrdiff_t>((firstLine + kPerCheckpoint - 1) / kPerCheckpoint));
    checkpoints.insert(checkpoints.end(), regionCheckpoints.begin(), regionCheckpoints.end());
    checkpoints.reserve((newLines + kPerCheckpoint - 1) / kPerCheckpoint);
    const auto moved = [&](std::size_t checkpoint) {
        return scan.checkpoints[checkpoint] - edit.removed + edit.inserted;
    };
    for (std::size_t line = checkpoints.size() * kPerCheckpoint; line < newLines;
         line += kPerCheckpoint) {
        const std::size_t oldLine = line - newSuffixLine + oldSuffixLine;
        const std::size_t before = oldLine / kPerCheckpoint;
        const std::size_t past = oldLine % kPerCheckpoint;
        std::size_t at = 0;
        if (before + 1 < scan.checkpoints.size() && kPerCheckpoint - past < past)
            at = linesBefore(text, moved(before + 1), kPerCheckpoint - past);
        else if (before * kPerCheckpoint >= oldSuffixLine)
            at = linesAfter(text, moved(before), past);
        else
            at = linesAfter(text, end, line - newSuffixLine);
        checkpoints.push_back(at);
    }
    scan.checkpoints = std::move(checkpoints);
    return update;
}

} // namespace vondrel
