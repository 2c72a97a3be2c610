/*
 * Mirrors the document's shapes in a table and turns what the user does there into edits of the
 * document. Data flows one way: signals from the document lead to refresh() or showSelection(),
 * which write the cells, while itemChanged(), moveSelected() and deleteSelected() hand a changed
 * plan to the document rather than keep one here. Row k stands for shape k, so rows and shape
 * indices convert by a plain cast. The table sends the same signals for its own updates as for the
 * user's, and m_refreshing tells them apart.
 */
#include "ui/preview/ShapesList.h"

#include "plan/PlanRun.h"
#include "ui/ErrorBox.h"
#include "ui/Utf8.h"
#include "ui/preview/PlanDocument.h"

#include <QAction>
#include <QGridLayout>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The order is shared with the header labels and with texts in refresh(), which is indexed by
// these values; kColumns is their count.
enum Column { kName, kKind, kObjects, kLeftOut, kColumns };

/// Sets what differs only: a change of the cell being edited would put its old text back into
/// the editor, under the user's typing.
void put(QTableWidgetItem* item, int role, const QVariant& value)
{
    if (item->data(role) != value)
        item->setData(role, value);
}

QString count(std::uint64_t value)
{
    // The C locale keeps the digits the same whatever the user's settings. The cast names one
    // overload, as std::uint64_t may be a type that matches none exactly.
    return QLocale::c().toString(static_cast<qulonglong>(value));
}

} // namespace

// The document must not be null: its signals are connected and its plan is read before the
// constructor returns. It is not owned, unlike the widgets, which are children of the list.
ShapesList::ShapesList(PlanDocument* document, QWidget* parent)
    : QWidget(parent), m_document(document), m_table(new QTableWidget(0, kColumns, this)),
      m_up(new QPushButton("Move up", this)), m_down(new QPushButton("Move down", this)),
      m_delete(new QPushButton("Delete shape", this))
{
    setObjectName("ShapesList");
    m_table->setObjectName("ShapesTable");
    m_table->setAccessibleName("Shapes");
    m_table->setHorizontalHeaderLabels({"Shape", "Kind", "Objects", "Left out"});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    m_table->verticalHeader()->hide();
    m_table->setMinimumWidth(120);
    // The name takes what the counts leave; the kind, long as "keep-out path", may be cut.
    QHeaderView* header = m_table->horizontalHeader();
    header->setMinimumSectionSize(36);
    header->setSectionResizeMode(kName, QHeaderView::Stretch);
    header->setSectionResizeMode(kKind, QHeaderView::Interactive);
    header->resizeSection(kKind, 80);
    for (int column : {kObjects, kLeftOut})
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    // Tab then moves the focus on to the next widget instead of from cell to cell.
    m_table->setTabKeyNavigation(false);
    m_up->setObjectName("ShapeUp");
    m_down->setObjectName("ShapeDown");
    m_delete->setObjectName("ShapeDelete");

    // Two rows, so that the list stays narrow beside the plot on a small screen.
    auto* buttons = new QGridLayout;
    buttons->addWidget(m_up, 0, 0);
    buttons->addWidget(m_down, 0, 1);
    buttons->addWidget(m_delete, 1, 0, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);

    // The keys work while the table has the focus; elsewhere they are the fields' own.
    const std::pair<QKeySequence, std::function<void()>> keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Up), [this] { moveSelected(-1); }},
        {QKeySequence(Qt::CTRL | Qt::Key_Down), [this] { moveSelected(+1); }},
        {QKeySequence(Qt::Key_Delete), [this] { deleteSelected(); }},
    };
    for (const auto& [key, command] : keys) {
        auto* action = new QAction(this);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetShortcut);
        connect(action, &QAction::triggered, this, command);
        // A widget shortcut answers to the focus of the widgets its action was added to; the
        // parent given above only owns the action.
        m_table->addAction(action);
    }
    connect(m_up, &QPushButton::clicked, this, [this] { moveSelected(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { moveSelected(+1); });
    connect(m_delete, &QPushButton::clicked, this, &ShapesList::deleteSelected);
    connect(m_table, &QTableWidget::cellChanged, this, &ShapesList::itemChanged);
    // Only the new row of the signal's four arguments is taken. It is -1 when no cell is current,
    // which clears the document's selection.
    connect(m_table, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!m_refreshing)
            m_document->select(row < 0 ? std::nullopt
                                       : std::optional(static_cast<std::size_t>(row)));
    });
    connect(document, &PlanDocument::changed, this, &ShapesList::refresh);
    connect(document, &PlanDocument::ghostsChanged, this, &ShapesList::refresh);
    connect(document, &PlanDocument::selectionChanged, this, &ShapesList::showSelection);
    refresh();
}

void ShapesList::refresh()
{
    // Set before the row count changes, since removing rows can already move the current cell and
    // send its signal.
    m_refreshing = true;
    const vondrel::EditedPlan& plan = m_document->plan();
    const std::shared_ptr<const GhostResult> ghosts = m_document->ghosts();
    // Counts belong to the plan shown only when no newer result is awaited; otherwise the cells
    // show an ellipsis.
    const bool current = ghosts && !m_document->ghostsPending();
    m_table->setRowCount(static_cast<int>(plan.shapes.size()));
    for (std::size_t k = 0; k < plan.shapes.size(); ++k) {
        const vondrel::EditedShape& shape = plan.shapes[k];
        const int row = static_cast<int>(k);
        QString objects;
        QString leftOut;
        if (vondrel::keepsOut(shape.kind)) {
            objects = "\u2013"; // a zone places nothing
        } else if (current && k < ghosts->shapes.size()) {
            const ShapeGhost& ghost = ghosts->shapes[k];
            // A shape that was not placed and has no error merely lacks points; one with an error
            // was refused.
            objects = ghost.placed          ? count(ghost.outcome.placed)
                      : ghost.error.empty() ? "too few points"
                                            : "refused";
            leftOut = ghost.placed ? count(ghost.outcome.leftOut) : QString();
        } else {
            objects = "\u2026";
        }
        const QString texts[] = {fromUtf8(vondrel::shapeTitle(plan, k)),
                                 fromUtf8(std::string(vondrel::kindName(shape.kind))), objects,
                                 leftOut};
        for (int column = 0; column < kColumns; ++column) {
            QTableWidgetItem* item = m_table->item(row, column);
            // Cells of a new row hold no item yet. Existing items are reused, so an open editor
            // survives a refresh; the table owns those set here.
            if (!item) {
                item = new QTableWidgetItem;
                m_table->setItem(row, column, item);
            }
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            if (column == kName)
                flags |= Qt::ItemIsEditable | Qt::ItemIsUserCheckable;
            if (item->flags() != flags)
                item->setFlags(flags);
            put(item, Qt::DisplayRole, texts[column]);
            put(item, Qt::ToolTipRole,
                column == kName && shape.hidden
                    ? texts[column] + ": hidden, still placed and kept clear of"
                    : texts[column]);
            if (column == kName) {
                const Qt::CheckState shown = shape.hidden ? Qt::Unchecked : Qt::Checked;
                // An item without a check state also reads as Unchecked. For a new row of a hidden
                // shape the two states would compare equal, and without the isValid() test no
                // check box would appear.
                if (item->checkState() != shown || !item->data(Qt::CheckStateRole).isValid())
                    item->setCheckState(shown);
                // The name cell reads as the shape's, its check box as whether it shows.
                put(item, Qt::AccessibleDescriptionRole,
                    QString(shape.hidden ? "hidden" : "shown"));
            }
            put(item, Qt::ForegroundRole,
                QBrush(shape.hidden ? palette().color(QPalette::Disabled, QPalette::Text)
                                    : palette().color(QPalette::Text)));
        }
    }
    // Comes after the last cell is written, and showSelection() sets and clears the flag for
    // itself: the flag does not nest.
    m_refreshing = false;
    showSelection();
}

void ShapesList::showSelection()
{
    m_refreshing = true;
    const std::optional<std::size_t> selected = m_document->plan().selected;
    if (selected && static_cast<int>(*selected) < m_table->rowCount()) {
        // Keeps the column the user was in; with no current cell currentColumn() is -1, which
        // becomes 0.
        const int column = std::max(0, m_table->currentColumn());
        m_table->setCurrentCell(static_cast<int>(*selected), column);
    } else {
        m_table->setCurrentCell(-1, -1);
        m_table->clearSelection();
    }
    const std::size_t rows = m_document->plan().shapes.size();
    m_up->setEnabled(selected && *selected > 0);
    // Adding to the index avoids rows - 1, which would wrap round for an empty plan. With 3 rows,
    // index 1 gives 2 < 3 and can move down, index 2 gives 3 < 3 and cannot.
    m_down->setEnabled(selected && *selected + 1 < rows);
    m_delete->setEnabled(selected.has_value());
    m_refreshing = false;
}

void ShapesList::itemChanged(int row, int column)
{
    if (m_refreshing || column != kName || row < 0)
        return;
    const auto index = static_cast<std::size_t>(row);
    const vondrel::EditedPlan& plan = m_document->plan();
    if (index >= plan.shapes.size())
        return;
    const QTableWidgetItem* item = m_table->item(row, column);
    const bool hidden = item->checkState() == Qt::Unchecked;
    // The signal does not say whether the check box or the text changed, so the box is compared
    // with the plan first; a difference there is the whole edit.
    if (hidden != plan.shapes[index].hidden) {
        m_document->edit(hidden ? "Hide shape" : "Show shape",
                         vondrel::hideShape(plan, index, hidden));
        return;
    }
    // The shown name of a shape without a label is not a label: leaving it so changes nothing.
    std::string label = toUtf8(item->text().trimmed());
    if (label == vondrel::shapeTitle(plan, index))
        return;
    m_document->edit("Rename shape", vondrel::renameShape(plan, index, std::move(label)));
}

// Takes -1 for up and +1 for down. The keys stay active when the buttons are disabled, so Ctrl+Up
// on the first row still arrives here, and the bounds are left to moveShape().
void ShapesList::moveSelected(int by)
{
    const vondrel::EditedPlan& plan = m_document->plan();
    if (!plan.selected)
        return;
    m_document->edit(by < 0 ? "Move shape up" : "Move shape down",
                     vondrel::moveShape(plan, *plan.selected, by));
}

void ShapesList::deleteSelected()
{
    const vondrel::EditedPlan& plan = m_document->plan();
    // The Delete key can arrive with nothing selected, although the button is disabled then.
    if (!plan.selected)
        return;
    m_document->edit("Delete shape", vondrel::removeShape(plan, *plan.selected));
}
