/*
 * Checks how rows of text cells (name, weight, footprint) turn into name traits and back.
 * namesOfTexts parses the rows with a given decimal separator, and its source argument decides
 * what an empty or repeated name means. textsOfNames writes the cells that namesOfTexts must read
 * back to an equal table. Bad cells must end in a CommandError whose text names the column and the
 * row.
 */
#include "shapes/NameTexts.h"

#include "core/Errors.h"
#include "tests/ErrorAssertions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vondrel {
namespace {

TEST(NameTexts, CellsBecomeTraits)
{
    struct Case {
        const char* what;
        NameRowTexts row;
        std::string separator;
        NameTraits traits;
    };
    const std::vector<Case> cases = {
        {"empty cells: the defaults", {"oak", "", ""}, ".", {"oak", std::nullopt, std::nullopt}},
        {"blanks are empty", {"oak", "  ", " "}, ".", {"oak", std::nullopt, std::nullopt}},
        {"both given", {"oak", "2.5", "4"}, ".", {"oak", 2.5, 4.0}},
        {"the separator given", {"oak", "0,5", "1,25"}, ",", {"oak", 0.5, 1.25}},
        {"0 is a weight, as for a name never drawn", {"oak", "0", ""}, ".", {"oak", 0.0, {}}},
        {"spaces around a number", {"oak", " 3 ", ""}, ".", {"oak", 3.0, std::nullopt}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Both sources must agree here because each case is a single row with a name; they differ
        // only over empty and repeated names.
        for (const NameRows source : {NameRows::objectsList, NameRows::own})
            EXPECT_EQ(namesOfTexts(std::vector{test.row}, test.separator, source),
                      NameTable{test.traits});
    }
}

TEST(NameTexts, ErrorsNameTheRowAndTheColumn)
{
    struct Case {
        const char* what;
        std::vector<NameRowTexts> rows;
        NameRows source;
        std::string message;
    };
    // A message calls the row by its name, or by its number counted from 1 when the name is empty.
    // A repeated name is reported by number at its second place, here row 3.
    const std::vector<Case> cases = {
        {"a weight that is not a number",
         {{"pine", "", ""}, {"oak", "x", ""}},
         NameRows::objectsList,
         "Weight of oak: 'x' is not a valid floating point value"},
        {"a footprint below 0",
         {{"oak", "1", "-2"}},
         NameRows::own,
         "Footprint of oak: '-2' is below 0"},
        {"the other separator",
         {{"oak", "1.5", ""}},
         NameRows::own,
         "Weight of oak: '1.5' is not a valid floating point value"},
        {"beyond a double",
         {{"oak", "", "1e400"}},
         NameRows::own,
         "Footprint of oak: Floating point overflow"},
        {"an objects list's empty name by its row",
         {{"pine", "", ""}, {"", "-1", ""}},
         NameRows::objectsList,
         "Weight of row 2: '-1' is below 0"},
        {"an own name missing",
         {{"pine", "", ""}, {"", "", "3"}},
         NameRows::own,
         "Name of row 2: a weight or footprint needs a name"},
        {"an own name twice",
         {{"oak", "", ""}, {"pine", "", ""}, {"oak", "2", ""}},
         NameRows::own,
         "Name of row 3: 'oak' is given twice"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // The comma is the separator for all cases, which is why '1.5' is refused here.
        EXPECT_THROW_MSG(namesOfTexts(test.rows, ",", test.source), CommandError, test.message);
    }
}

TEST(NameTexts, OwnRowsLeftEmptyArePassedOverListRowsKept)
{
    // The middle row counts as empty although its footprint holds a blank. With a 3 there it would
    // be an error instead.
    const std::vector<NameRowTexts> rows = {{"oak", "", ""}, {"", "", " "}, {"pine", "2", ""}};
    EXPECT_EQ(namesOfTexts(rows, ".", NameRows::own),
              (NameTable{{"oak", std::nullopt, std::nullopt}, {"pine", 2.0, std::nullopt}}));
    // An objects list may hold an empty name and a name twice: it is the list's, not typed.
    const std::vector<NameRowTexts> list = {{"oak", "", ""}, {"", "", ""}, {"oak", "", ""}};
    EXPECT_EQ(namesOfTexts(list, ".", NameRows::objectsList).size(), 3u);
}

TEST(NameTexts, TextsOfNamesReadBack)
{
    // An absent weight and a weight of 0 must stay distinct, and 0.1, which has no exact binary
    // form, must come back as the same double.
    const NameTable table = {{"oak", 2.5, 0.1}, {"pine", std::nullopt, 3.0}, {"birch", 0.0, {}}};
    for (const std::string separator : {".", ","}) {
        const std::vector<NameRowTexts> texts = textsOfNames(table, separator);
        EXPECT_EQ(texts[0], (NameRowTexts{"oak", "2" + separator + "5", "0" + separator + "1"}));
        EXPECT_EQ(texts[1], (NameRowTexts{"pine", "", "3"}));
        EXPECT_EQ(namesOfTexts(texts, separator, NameRows::own), table);
    }
}

} // namespace
} // namespace vondrel
