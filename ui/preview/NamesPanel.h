#pragma once
// Where the selected shape's names come from, each with its weight and footprint: the main
// window's objects list, as "Make" draws from, or names of the shape's own. The table is the
// way in for the keyboard: typing or F2 edits a cell, Tab and the arrows move, Insert and Delete
// add and remove an own name.
//
// The cells keep the texts as typed; choice() converts them, so that a half-typed value is
// refused with its row and column only when the names are asked for.

#include "shapes/Footprints.h"
#include "shapes/NameTexts.h"

#include <QWidget>

#include <string>
#include <vector>

class QPushButton;
class QRadioButton;
class QTableWidget;

struct NamesChoice {
    bool objectsList = true;
    /// Under the objects list, its names, each once, in its order; else the shape's own.
    std::vector<vondrel::NameTraits> rows;
    friend bool operator==(const NamesChoice&, const NamesChoice&) = default;
};

class NamesPanel : public QWidget {
    Q_OBJECT
public:
    explicit NamesPanel(QWidget* parent = nullptr);

    /// Shows a shape's names; emits changed() once, and not at all for the choice shown.
    void setChoice(const NamesChoice& choice);
    /// The names as the cells hold them. Raises vondrel::CommandError naming the row and column
    /// of a weight or footprint that is not a number not below 0 ("Weight of oak: ..."), and of
    /// an own name missing or given twice.
    NamesChoice choice() const;
    /// The rows shown under "The objects list", each name once: the weights and footprints typed
    /// for names that stay are kept. Emits changed() when the rows shown change.
    void setObjectsListNames(std::vector<std::string> names);

    QRadioButton* objectsListButton() const { return m_objectsList; }
    QRadioButton* ownNamesButton() const { return m_own; }
    QTableWidget* table() const { return m_table; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* removeButton() const { return m_remove; }

    /// An empty own name after the current row, its name cell being edited.
    void addName();
    /// Removes the current own name.
    void removeName();

signals:
    /// After any change of the names, their source, a weight or a footprint.
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<vondrel::NameRowTexts> shownRows() const;
    void showRows(const std::vector<vondrel::NameRowTexts>& rows, bool objectsList);
    void sourceToggled();
    void showEnabled();

    QRadioButton* m_objectsList;
    QRadioButton* m_own;
    QTableWidget* m_table;
    QPushButton* m_add;
    QPushButton* m_remove;
    /// The rows of the source not shown, as they were left, to come back to.
    std::vector<vondrel::NameRowTexts> m_listRows;
    std::vector<vondrel::NameRowTexts> m_ownRows;
    bool m_showingList = true;
    bool m_showing = false; ///< while rows are put into the table: no changed() for each cell
};
