#pragma once
// What the two list commands do to the objects list, without the window.
//
// makeNumberedList: "Make list" from the texts of its fields. Count is converted and stored
// first (its error, or a count above the slots, changes nothing), and reported before Start is
// converted, so that a bad Start leaves the new count in place; then fillNumbered names the slots.
//
// fillNumbered: "Make list" names, the base name followed by Start + k in decimal (Start taken
// as its low 8 bits, the sum a plain integer sum), in slots 0 ... count - 1.
//
// readObjectsList: an objects list file. Its first item is the number of names N: blanks and
// control characters (line ends included) before it are skipped, then the run up to the next
// blank or control character, at most 32 characters, must be a whole number in the integer
// conversion's syntax, hexadecimal forms included, or InOutError "Invalid numeric input" is
// raised with the list unchanged. An empty file, or one of blanks and line ends only, gives 0.
// The rest of N's line is skipped; the next N lines are the names, whole, blanks included; past
// the end of the file every name is empty. A count above 50 raises ListError before anything
// changes. A line (N's or a name) longer than kObjectsListLineLimit bytes raises LineLengthError;
// all names are read before the list changes, so that any error leaves the list as it was.
//
// displayText: names are kept as the file's bytes; shown and copied they are read as UTF-8
// where the bytes are valid UTF-8, and otherwise as Windows-1252.

#include "core/TextReader.h"
#include "objects/ObjectsList.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vondrel {

/// What the window shows while a list command fills the list.
struct ListEvents {
    /// Once the count is stored, before any name is stored.
    std::function<void(std::size_t count)> countStored;
    /// After each name is stored in its slot.
    std::function<void(const std::string& name)> nameRead;
};

/// The longest line an objects list file may have: far beyond any name, and small enough that a
/// file without line ends cannot take the memory.
inline constexpr std::size_t kObjectsListLineLimit = 64 * 1024;

void makeNumberedList(ObjectsList& list, std::string_view countText, std::string_view baseName,
                      std::string_view startText, const ListEvents& events = {});

void fillNumbered(ObjectsList& list, std::string_view baseName, std::int32_t start);

void readObjectsList(TextReader& file, ObjectsList& list, const ListEvents& events = {});

/// The bytes as UTF-8 text: unchanged when they are valid UTF-8, else read as Windows-1252.
std::string displayText(std::string_view bytes);

/// The names as the placement lines carry them: each as the list shows it (see displayText).
std::vector<std::string> namesForLines(const ObjectsList& list);

} // namespace vondrel
