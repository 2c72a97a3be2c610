#pragma once
// The drawn shape's points as a table of X and Y, the way in for the keyboard: a typed value
// moves its point, "Add point" and "Remove point" add and remove rows. Its selection is the
// shape's selected point. Values show in the shortest text that reads back the same.

#include "shapes/ShapeEditor.h"

#include <QAbstractTableModel>
#include <QWidget>

#include <functional>

class DrawnShape;
class QPushButton;
class QTableView;

class PointsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PointsModel(DrawnShape* shape, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    vondrel::PointRef pointAt(int row) const { return m_order.at(static_cast<std::size_t>(row)); }
    int rowOf(vondrel::PointRef point) const;

private:
    void reload();

    DrawnShape* m_shape;
    std::vector<vondrel::PointRef> m_order;
};

class PointsTable : public QWidget {
    Q_OBJECT
public:
    /// kindForAdd: the kind of shape a row added to an empty table starts.
    PointsTable(DrawnShape* shape, std::function<vondrel::ShapeKind()> kindForAdd,
                QWidget* parent = nullptr);

    QTableView* view() const { return m_view; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* removeButton() const { return m_remove; }

    void addPoint();
    void removePoint();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showSelection();
    void selectionMoved();

    DrawnShape* m_shape;
    std::function<vondrel::ShapeKind()> m_kindForAdd;
    PointsModel* m_model;
    QTableView* m_view;
    QPushButton* m_add;
    QPushButton* m_remove;
    bool m_showing = false;
};
