#pragma once
// The plan's shapes in their order, as a table: each shape's name (its label, which the user edits
// in place, with a check box that shows or hides it), its kind, and how many objects it places or
// leaves out for standing too close. Selecting a row selects the shape in the drawing; "Move up",
// "Move down" (also Ctrl+Up and Ctrl+Down) and "Delete shape" (also Delete) change the plan, each
// one step that Ctrl+Z takes back.

#include <QWidget>

class PlanDocument;
class QPushButton;
class QTableWidget;

class ShapesList : public QWidget {
    Q_OBJECT
public:
    explicit ShapesList(PlanDocument* document, QWidget* parent = nullptr);

    QTableWidget* table() const { return m_table; }
    QPushButton* upButton() const { return m_up; }
    QPushButton* downButton() const { return m_down; }
    QPushButton* deleteButton() const { return m_delete; }

    void moveSelected(int by);
    void deleteSelected();

private:
    /// Rows from the plan and its objects; edits of the table during it are not the user's.
    void refresh();
    void showSelection();
    void itemChanged(int row, int column);

    PlanDocument* m_document;
    QTableWidget* m_table;
    QPushButton* m_up;
    QPushButton* m_down;
    QPushButton* m_delete;
    bool m_refreshing = false;
};
