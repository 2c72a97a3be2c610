#pragma once
// The names table as the window's cells hold it: a name, its weight and its footprint as typed,
// converted by the settings' number rules, each error naming the row's name and the column.

#include "shapes/Footprints.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vondrel {

struct NameRowTexts {
    std::string name;
    std::string weight;    ///< empty (or blanks): 1
    std::string footprint; ///< empty (or blanks): the shape's own
    friend bool operator==(const NameRowTexts&, const NameRowTexts&) = default;
};

/// Where the rows' names come from: the objects list, whose names are given and may be anything
/// it holds, or names of the shape's own, typed by the user.
enum class NameRows { objectsList, own };

/// The traits of each row, in order. A weight or a footprint is a real not below 0; an error
/// names it as "Weight of oak: ..." ("Weight of row 3: ..." for an empty name). Own names: a row
/// left wholly empty is passed over, as a row just added; an empty name with a weight or a
/// footprint, and a name given twice, are refused. Raises CommandError.
NameTable namesOfTexts(std::span<const NameRowTexts> rows, std::string_view separator,
                       NameRows source);

/// The cells of a table, each value in the shortest text that namesOfTexts reads back the same.
std::vector<NameRowTexts> textsOfNames(const NameTable& table, std::string_view separator);

} // namespace vondrel
