#pragma once
// Following edits of a text with its scan of placement lines (PlacementReader.h), so that a key
// typed into a million lines reads again the line it changed rather than all of them.
//
// An edit is told by where it replaced bytes, how many it took out and put in, and how many line
// feeds it added less those it took out: with the text after it, that is all a reader needs, the
// text before is never asked for. Edits made one after the other join into one edit of the text
// before the first, so that a burst of them is followed in one step.

#include "preview/PlacementReader.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace vondrel {

struct TextEdit {
    std::size_t at = 0;
    std::size_t removed = 0;  ///< bytes taken out at `at`
    std::size_t inserted = 0; ///< bytes put in their place
    /// Line feeds put in less line feeds taken out.
    std::ptrdiff_t lineFeeds = 0;

    bool changesNothing() const { return removed == 0 && inserted == 0; }
};

/// `first` followed by `second`, whose offsets are into the text that `first` left, as one edit
/// of the text before `first`.
TextEdit joinEdits(const TextEdit& first, const TextEdit& second);

/// What updatePlacements changed in the scan's objects.
struct ScanUpdate {
    /// The text was read whole: any object may have changed, and the rest of this says nothing.
    bool whole = false;
    /// Objects [first, first + removed.size()) of the scan before gave way to objects
    /// [first, first + inserted) of the scan after; the objects after them are the same but for
    /// their line numbers.
    std::size_t first = 0;
    std::vector<PlacedObject> removed; ///< with their names as numbered before
    std::size_t inserted = 0;
};

/// Brings a scan of a text up to date with an edit of that text; `text` is the text after the
/// edit, which must be told right. The lines the edit touched are read again, and the rest of
/// the scan is moved along; when those lines are a large share of the text, or the edit reaches
/// past the text, the whole text is read. Either way the scan is then what scanPlacements(text)
/// gives.
ScanUpdate updatePlacements(PlacementScan& scan, std::string_view text, const TextEdit& edit);

} // namespace vondrel
