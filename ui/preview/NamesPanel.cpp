/*
 * Edits a shape's names, with their weights and footprints, in one table that serves two sources:
 * the objects list and the shape's own names. m_showingList tells whose rows the cells hold, while
 * m_listRows and m_ownRows store texts for the source not shown. showRows() fills the cells,
 * shownRows() reads them back as texts, and choice() converts those with the system's decimal
 * separator. While m_showing is set, the panel itself is changing the widgets, and the handlers of
 * the table and the radio buttons hold back.
 */
#include "ui/preview/NamesPanel.h"

#include "core/Errors.h"
#include "ui/Utf8.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace {

// The order must match the header labels and the order in which shownRows() fills a row.
// columnCount comes last and so equals 3.
enum Column { nameColumn, weightColumn, footprintColumn, columnCount };

std::string separator()
{
    // Read each time, as "Make" reads it, so that a change of regional settings takes effect.
    return toUtf8(QLocale::system().decimalPoint());
}

QTableWidgetItem* cell(const std::string& text, bool editable)
{
    auto* item = new QTableWidgetItem(fromUtf8(text));
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

NamesPanel::NamesPanel(QWidget* parent)
    : QWidget(parent), m_objectsList(new QRadioButton("The objects list", this)),
      m_own(new QRadioButton("Own names", this)), m_table(new QTableWidget(0, columnCount, this)),
      m_add(new QPushButton("Add name", this)), m_remove(new QPushButton("Remove name", this))
{
    setObjectName("NamesPanel");
    setAccessibleName("Names");
    m_objectsList->setObjectName("NamesObjectsList");
    m_objectsList->setToolTip("The names of the main window's objects list, as \"Make\" draws");
    m_own->setObjectName("NamesOwn");
    m_own->setToolTip("Names of this shape's own");
    // Checked before the connections are made, so sourceToggled() does not run for it.
    m_objectsList->setChecked(true);
    m_table->setObjectName("NamesTable");
    m_table->setAccessibleName("Names table");
    m_table->setHorizontalHeaderLabels({"Name", "Weight", "Footprint"});
    // The header items exist only once the labels above are set; before that this call returns
    // null.
    m_table->horizontalHeaderItem(weightColumn)
        ->setToolTip("How often the name is drawn against the others; empty: 1");
    m_table->horizontalHeaderItem(footprintColumn)
        ->setToolTip("The room the object keeps around it; empty: the shape's own");
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->verticalHeader()->setVisible(false);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    m_table->installEventFilter(this);
    m_add->setObjectName("NamesAdd");
    m_remove->setObjectName("NamesRemove");

    auto* source = new QHBoxLayout;
    source->addWidget(m_objectsList);
    source->addWidget(m_own);
    source->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_remove);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(source);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);
    setTabOrder(m_objectsList, m_own);
    setTabOrder(m_own, m_table);
    setTabOrder(m_table, m_add);
    setTabOrder(m_add, m_remove);

    // One connection is enough: radio buttons with the same parent exclude each other, so this one
    // toggles whichever of the two is clicked.
    connect(m_objectsList, &QRadioButton::toggled, this, &NamesPanel::sourceToggled);
    connect(m_table, &QTableWidget::itemChanged, this, [this] {
        if (!m_showing)
            emit changed();
    });
    connect(m_table, &QTableWidget::currentCellChanged, this, &NamesPanel::showEnabled);
    connect(m_add, &QPushButton::clicked, this, &NamesPanel::addName);
    connect(m_remove, &QPushButton::clicked, this, &NamesPanel::removeName);
    showEnabled();
}

std::vector<vondrel::NameRowTexts> NamesPanel::shownRows() const
{
    std::vector<vondrel::NameRowTexts> rows(static_cast<std::size_t>(m_table->rowCount()));
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const auto text = [&](int column) {
            const QTableWidgetItem* item = m_table->item(row, column);
            // A cell without an item gives null and counts as empty text.
            return item ? toUtf8(item->text()) : std::string();
        };
        rows[static_cast<std::size_t>(row)] = {text(nameColumn), text(weightColumn),
                                               text(footprintColumn)};
    }
    return rows;
}

void NamesPanel::showRows(const std::vector<vondrel::NameRowTexts>& rows, bool objectsList)
{
    m_showing = true;
    // Read before the rows go, since emptying the table also loses the current cell. With none
    // current the column is -1, raised to 0.
    const int column = std::max(0, m_table->currentColumn());
    m_showingList = objectsList;
    m_table->setRowCount(0);
    m_table->setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const vondrel::NameRowTexts& texts = rows[static_cast<std::size_t>(row)];
        // The objects list's names are the list's: only their traits are the shape's.
        m_table->setItem(row, nameColumn, cell(texts.name, !objectsList));
        m_table->setItem(row, weightColumn, cell(texts.weight, true));
        m_table->setItem(row, footprintColumn, cell(texts.footprint, true));
    }
    if (!rows.empty())
        m_table->setCurrentCell(0, column);
    m_showing = false;
    showEnabled();
}

void NamesPanel::showEnabled()
{
    m_add->setEnabled(!m_showingList);
    m_remove->setEnabled(!m_showingList && m_table->currentRow() >= 0);
}

void NamesPanel::sourceToggled()
{
    const bool objectsList = m_objectsList->isChecked();
    // While m_showing is set, setChoice() is switching the buttons and fills the table itself.
    // When both values agree, the table already shows this source, and saving and refilling would
    // gain nothing.
    if (m_showing || objectsList == m_showingList)
        return;
    (m_showingList ? m_listRows : m_ownRows) = shownRows();
    // Own names start from the list's, the names one most often keeps or renames.
    const std::vector<vondrel::NameRowTexts>& rows =
        objectsList || m_ownRows.empty() ? m_listRows : m_ownRows;
    // `rows` refers to one of the two stored members, so showRows() must not change either of them
    // while it reads.
    showRows(rows, objectsList);
    emit changed();
}

void NamesPanel::setChoice(const NamesChoice& choice)
{
    try {
        // An equal choice leaves the table alone, which keeps the current cell and emits no
        // changed().
        if (this->choice() == choice)
            return;
    } catch (const vondrel::CommandError&) {
        // Cells that do not convert are not the choice: it is shown over them.
    }
    // Must come before showRows(), which overwrites both the cells and m_showingList. The list's
    // texts are kept for a later return to them.
    if (m_showingList)
        m_listRows = shownRows();
    // Own names of an earlier choice are forgotten, so switching to own names later starts from
    // the list's again.
    if (choice.objectsList)
        m_ownRows.clear();
    // Without the flag, setChecked() would reach sourceToggled(), which would store the old rows,
    // refill the table and emit a changed() of its own.
    m_showing = true;
    (choice.objectsList ? m_objectsList : m_own)->setChecked(true);
    m_showing = false;
    showRows(vondrel::textsOfNames(choice.rows, separator()), choice.objectsList);
    emit changed();
}

// Throws CommandError when a cell does not convert, which setChoice() catches; other callers must
// be ready for it.
NamesChoice NamesPanel::choice() const
{
    const std::vector<vondrel::NameRowTexts> rows = shownRows();
    return {m_showingList, vondrel::namesOfTexts(rows, separator(),
                                                 m_showingList ? vondrel::NameRows::objectsList
                                                               : vondrel::NameRows::own)};
}

void NamesPanel::setObjectsListNames(std::vector<std::string> names)
{
    // The cells are newer than m_listRows while the list is shown, as edits are stored only on a
    // switch.
    const std::vector<vondrel::NameRowTexts> before = m_showingList ? shownRows() : m_listRows;
    std::vector<vondrel::NameRowTexts> rows;
    std::set<std::string> seen;
    for (std::string& name : names) {
        if (!seen.insert(name).second)
            continue;
        // Rows are matched by name, not by position. With A and B shown, B at weight 2, the names
        // {C, B, C} give C with empty traits and B still at 2; the second C is skipped above and
        // A's traits are lost.
        const auto kept = std::find_if(before.begin(), before.end(),
                                       [&](const auto& row) { return row.name == name; });
        rows.push_back(kept == before.end() ? vondrel::NameRowTexts{std::move(name), {}, {}}
                                            : *kept);
    }
    // With own names in force the list's rows are only stored: the choice is unaffected, so no
    // changed() is emitted.
    if (!m_showingList) {
        m_listRows = std::move(rows);
        return;
    }
    if (rows == before)
        return;
    showRows(rows, true);
    emit changed();
}

void NamesPanel::addName()
{
    // The Insert key gets here through eventFilter() even while the button is disabled, so the
    // source is checked again.
    if (m_showingList)
        return;
    // The new row goes below the current one: with row 1 current it becomes row 2. Without a
    // current row it goes to the end.
    const int row = m_table->currentRow() >= 0 ? m_table->currentRow() + 1 : m_table->rowCount();
    // Setting the blank cells would emit changed() through itemChanged. The flag is lowered again
    // before editing starts, so that the typed name does emit it.
    m_showing = true;
    m_table->insertRow(row);
    for (int column = 0; column < columnCount; ++column)
        m_table->setItem(row, column, cell({}, true));
    m_showing = false;
    m_table->setCurrentCell(row, nameColumn);
    m_table->editItem(m_table->item(row, nameColumn));
    showEnabled();
    // An empty row is passed over: the names are the same until a name is typed into it.
}

void NamesPanel::removeName()
{
    const int row = m_table->currentRow();
    if (m_showingList || row < 0)
        return;
    // Read before the row is removed, which can move the current cell.
    const int column = m_table->currentColumn();
    m_table->removeRow(row);
    // Removing row 2 of three leaves two rows, and min(2, 1) selects row 1, the new last one;
    // otherwise the row that moved up is selected.
    if (m_table->rowCount() > 0)
        m_table->setCurrentCell(std::min(row, m_table->rowCount() - 1), std::max(0, column));
    showEnabled();
    // Removing a row does not emit itemChanged, so the change is announced here.
    emit changed();
}

bool NamesPanel::eventFilter(QObject* watched, QEvent* event)
{
    // While a cell is edited its editor has the keys: these are the table's own.
    if (watched != m_table)
        return QWidget::eventFilter(watched, event);
    // The cast holds for key events only, so the lambda is to be called after the event's type is
    // tested.
    const auto keyOf = [event] { return static_cast<QKeyEvent*>(event)->key(); };
    // Insert and Delete are the table's own while it has the focus, whatever the window binds
    // them to.
    if (event->type() == QEvent::ShortcutOverride &&
        (keyOf() == Qt::Key_Insert || keyOf() == Qt::Key_Delete)) {
        // Accepting the override makes Qt deliver the key as an ordinary KeyPress, which the
        // branches below handle, instead of triggering a shortcut.
        event->accept();
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() == Qt::NoModifier && key->key() == Qt::Key_Insert) {
        addName();
        return true;
    }
    if (key->modifiers() == Qt::NoModifier && key->key() == Qt::Key_Delete) {
        removeName();
        return true;
    }
    // Tab goes from cell to cell, and on out of the table after the last one (back out before
    // the first), rather than round it for ever.
    const int row = m_table->currentRow();
    const int column = m_table->currentColumn();
    // Without a current cell the row and column are -1, so `last` and `first` both hold and either
    // key leaves the table. With three rows the last cell is row 2, column 2.
    const bool last = row < 0 || (row == m_table->rowCount() - 1 && column == columnCount - 1);
    const bool first = row <= 0 && column <= 0;
    if ((key->key() == Qt::Key_Tab && last) || (key->key() == Qt::Key_Backtab && first)) {
        focusNextPrevChild(key->key() == Qt::Key_Tab);
        return true;
    }
    // Other keys, Tab between inner cells among them, are not consumed here and go on to the
    // table.
    return QWidget::eventFilter(watched, event);
}
