/*
 * Shows and edits the points of a DrawnShape in a two-column table. The shape alone holds the
 * values: the model keeps only the row order, as pairs of ring and index, and reads coordinates
 * from the shape when asked. A typed cell or a button press builds a new state and hands it to the
 * shape's apply(), whose changed signal then brings the model up to date. Selection runs both
 * ways, from the current row to the shape and back, and m_showing keeps the two from answering
 * each other.
 */
#include "ui/preview/PointsTable.h"

#include "core/Conversions.h"
#include "ui/ErrorBox.h"
#include "ui/Utf8.h"
#include "ui/preview/DrawnShape.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QString decimalSeparator()
{
    // data() writes with this separator and setData() reads with it, so both must take it from
    // here.
    return QLocale::system().decimalPoint();
}

/// The shortest text that reads back to the same value, with the regional decimal separator that
/// the fields of the window take.
QString shortest(double value)
{
    // The C locale writes '.' for the decimal point alone, so the swap below cannot hit a group
    // separator. With a comma as the separator, 0.1 shows as 0,1.
    QString text = QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest);
    text.replace('.', decimalSeparator());
    return text;
}

} // namespace

PointsModel::PointsModel(DrawnShape* shape, QObject* parent)
    : QAbstractTableModel(parent), m_shape(shape)
{
    // Filled before the connection, so that the first change has an order to compare with.
    reload();
    connect(shape, &DrawnShape::changed, this, [this] {
        // Moves keep the rows: a value typed into a cell must not lose the cell's editor and
        // place while it is being committed.
        if (vondrel::pointsInOrder(m_shape->state()) == m_order) {
            // Without rows the last index would be row -1, which is no valid range to report.
            if (!m_order.empty())
                emit dataChanged(index(0, 0), index(rowCount() - 1, 1));
            return;
        }
        // The rows now stand for other points. Views drop their indexes and selection at a reset,
        // so PointsTable shows the shape's selection again on modelReset.
        beginResetModel();
        reload();
        endResetModel();
    });
}

void PointsModel::reload()
{
    m_order = vondrel::pointsInOrder(m_shape->state());
}

int PointsModel::rowOf(vondrel::PointRef point) const
{
    const auto found = std::find(m_order.begin(), m_order.end(), point);
    // -1 tells showSelection() that the point has no row.
    return found == m_order.end() ? -1 : static_cast<int>(found - m_order.begin());
}

int PointsModel::rowCount(const QModelIndex& parent) const
{
    // Only the invisible root has rows; a valid parent is a cell, and the cells of a table have no
    // children.
    return parent.isValid() ? 0 : static_cast<int>(m_order.size());
}

int PointsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant PointsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const vondrel::PointRef ref = pointAt(index.row());
    const vondrel::Point& point = m_shape->state().rings[ref.ring][ref.index];
    return shortest(index.column() == 0 ? point.x : point.y);
}

bool PointsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const vondrel::PointRef ref = pointAt(index.row());
    // The editor commits from inside Qt's own frames: nothing may unwind through them.
    return ErrorBox::run(nullptr, [&] {
        // The point is copied so that the other column's coordinate goes back unchanged. The shape
        // changes only in apply(), so a conversion that throws leaves it as it was.
        vondrel::Point to = m_shape->state().rings[ref.ring][ref.index];
        const double typed =
            vondrel::convertReal(toUtf8(value.toString()), toUtf8(decimalSeparator()));
        (index.column() == 0 ? to.x : to.y) = typed;
        m_shape->apply(vondrel::setPoint(m_shape->state(), ref, to));
    });
}

Qt::ItemFlags PointsModel::flags(const QModelIndex& index) const
{
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

QVariant PointsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section == 0 ? QString("X") : QString("Y");
    if (section < 0 || section >= rowCount())
        return {};
    const vondrel::PointRef ref = pointAt(section);
    // Points of ring 0 carry just their number, counted from 1. Ring 2, index 0 reads "Hole 2: 1".
    if (ref.ring == 0)
        return QString::number(ref.index + 1);
    return QString("Hole %1: %2").arg(ref.ring).arg(ref.index + 1);
}

PointsTable::PointsTable(DrawnShape* shape, std::function<vondrel::ShapeKind()> kindForAdd,
                         QWidget* parent)
    : QWidget(parent), m_shape(shape), m_kindForAdd(std::move(kindForAdd)),
      m_model(new PointsModel(shape, this)), m_view(new QTableView(this)),
      m_add(new QPushButton("Add point", this)), m_remove(new QPushButton("Remove point", this))
{
    setObjectName("PointsPanel");
    m_view->setObjectName("Points");
    m_view->setAccessibleName("Points");
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    // Tab moves on to the next widget instead of from cell to cell, so the keyboard can leave the
    // table.
    m_view->setTabKeyNavigation(false);
    m_view->installEventFilter(this);
    m_add->setObjectName("PointsAdd");
    m_remove->setObjectName("PointsRemove");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_remove);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view, 1);
    layout->addLayout(buttons);

    connect(m_add, &QPushButton::clicked, this,
            [this] { ErrorBox::run(this, [this] { addPoint(); }); });
    connect(m_remove, &QPushButton::clicked, this,
            [this] { ErrorBox::run(this, [this] { removePoint(); }); });
    // setModel() gives the view a new selection model, so this connection has to come after it.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &PointsTable::selectionMoved);
    connect(m_model, &QAbstractItemModel::modelReset, this, &PointsTable::showSelection);
    connect(shape, &DrawnShape::selectionChanged, this, &PointsTable::showSelection);
    showSelection();
}

bool PointsTable::eventFilter(QObject* watched, QEvent* event)
{
    // Home is the window's key to fit the view; in the table it goes to the first cell, as a
    // keyboard user expects there.
    if (watched == m_view && event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Home) {
            // Accepting the override makes Qt send the key to the table as a plain key press
            // instead of firing the shortcut.
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PointsTable::addPoint()
{
    // The kind is asked for at each press, so it follows the choice in force at that moment.
    m_shape->apply(
        vondrel::addPointAfter(m_shape->state(), m_shape->state().selected, m_kindForAdd()));
}

void PointsTable::removePoint()
{
    // The button is disabled without a selection, but the method is public and can be called then
    // too.
    if (const std::optional<vondrel::PointRef> selected = m_shape->state().selected)
        m_shape->apply(vondrel::removePoint(m_shape->state(), *selected));
}

void PointsTable::selectionMoved()
{
    // The row was moved by showSelection(), so the shape already has this selection.
    if (m_showing)
        return;
    const QModelIndex current = m_view->currentIndex();
    m_shape->select(current.isValid() ? std::optional(m_model->pointAt(current.row()))
                                      : std::nullopt);
}

void PointsTable::showSelection()
{
    m_showing = true;
    const std::optional<vondrel::PointRef> selected = m_shape->state().selected;
    const int row = selected ? m_model->rowOf(*selected) : -1;
    m_remove->setEnabled(row >= 0);
    if (row < 0) {
        // This takes away the highlight only; the current cell stays, and the keyboard keeps its
        // place.
        m_view->selectionModel()->clearSelection();
    } else {
        // Keeps the column the user is in. Without a current cell the column is -1, and the first
        // one is taken.
        const int column = std::max(0, m_view->currentIndex().column());
        m_view->selectionModel()->setCurrentIndex(m_model->index(row, column),
                                                  QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
        m_view->scrollTo(m_model->index(row, column));
    }
    m_showing = false;
}
