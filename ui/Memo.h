#pragma once
// A multi-line text box built for a million lines: a view over vondrel::TextModel, which holds the
// text, the cursor and the undo history. Only the lines in view are laid out and drawn. Long lines
// wrap at the box's width for display only; the view keeps how many rows each line took once it
// was laid out, so scrolling counts rows, and a line never laid out counts as one row (a line that
// cannot be wider than the box is never laid out just to count it).
//
// It behaves as the desktop's text boxes do: a context menu, undo and redo, word and line
// selection with the mouse, word moves and deletes, the X11 primary selection where the platform
// has one, input methods, and an accessible text interface.

#include "placement/ResultList.h"
#include "text/RowIndex.h"
#include "text/TextModel.h"
#include "ui/ResultList.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QElapsedTimer>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QMenu;
class QTextLayout;

class TMemo : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent = nullptr);
    ~TMemo() override;

    /// The whole text, each line followed by its line end.
    QString text() const;
    /// The whole text as UTF-8, without a copy; valid until the next change.
    std::string_view utf8View() const { return m_model.text(); }
    /// Replaces the text; the undo history starts again.
    void setText(const QString& text);
    /// Empties the box in one step that Undo takes back.
    void clear();

    /// Appends lines that already end in CR LF, in one undoable step. When the text does not end
    /// in a line break, one goes first. Raises vondrel::ResultListError, and adds nothing, when
    /// the text would pass the bound.
    void appendLines(std::string_view linesWithEnds);
    void appendLines(std::string&& linesWithEnds);
    /// Appends one line and its CR LF by the same rule, but with no bound: the objects list holds
    /// whatever its file holds.
    void appendLine(const QString& line);
    /// The most bytes that appendLines may bring the text to; tests set a small one.
    void setResultListLimit(std::size_t bytes) { m_resultListLimit = bytes; }
    /// The box as a result list, for writers that need no more of it; it goes with the box.
    ResultList* resultList() const { return m_resultList.get(); }
    /// What the last change of the text did, as changed() tells it.
    const std::optional<vondrel::TextEdit>& lastEdit() const { return m_lastEdit; }

    void selectAll();
    /// Selects the logical line (0-based) without its line end and scrolls it into view.
    void selectLine(std::size_t line);
    QString selectedText() const;
    bool hasSelection() const { return m_model.hasSelection(); }
    /// Puts the selection on the clipboard as plain text; with no selection nothing changes.
    void copy() const;
    void cut();
    void paste();
    void deleteSelection();
    void undo();
    void redo();
    bool canUndo() const { return m_model.canUndo(); }
    bool canRedo() const { return m_model.canRedo(); }

    /// Logical lines: line ends counted plus one.
    std::size_t lineCount() const { return m_model.lineCount(); }
    const vondrel::TextModel& model() const { return m_model; }

    /// The menu a right click opens: the editing commands, then the box's own actions.
    QMenu* createContextMenu();
    /// Where the character at `position` (a byte offset) is drawn, in viewport coordinates;
    /// empty when it is not in view.
    QRect characterRect(std::size_t position);
    /// The byte offset of the character under a viewport point.
    std::size_t positionAt(const QPoint& point);
    QRect cursorRect();
    /// Text between two byte offsets as UTF-16 offsets and back, for the accessible interface.
    int utf16Offset(std::size_t position) const;
    std::size_t positionOfUtf16(int offset) const;
    void setCursorPosition(std::size_t position, bool extend = false);
    void select(std::size_t anchor, std::size_t cursor);
    /// An edit from outside the keyboard (the accessible interface): one undoable step.
    void replaceRange(std::size_t from, std::size_t to, std::string_view replacement);

signals:
    /// After every change of the text: typing, append, clear, undo, redo, setText.
    void changed();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    enum class Unit { Character, Word, Line };

    // Edits and what follows each.
    /// Raises vondrel::ResultListError when adding bytes would take the text past the bound.
    void checkRoom(std::size_t adding) const;
    void afterEdit(std::size_t oldLineCount);
    void afterSelection();
    void typeText(const QString& typed);
    void moveCursor(std::size_t position, bool extend);
    void ownPrimarySelection();

    // The row index.
    void resetRows();
    std::uint32_t measure(std::size_t line);
    /// Puts the row at the top of the view.
    void setTopRow(std::size_t row);
    void measureTail();
    int pageRows() const;
    int rowHeight() const;
    qreal wrapWidth() const;

    // Layout of one line.
    void layOut(std::size_t line, QTextLayout& layout) const;
    int utf16InLine(std::size_t line, std::size_t position) const;
    std::size_t positionInLineOfUtf16(std::size_t line, int index) const;
    void cursorRow(std::size_t& line, int& row, qreal& x);
    std::size_t positionAtRow(std::size_t line, int row, qreal x);
    std::size_t verticalMove(std::size_t position, int rows);

    // Scrolling.
    void updateScrollBar();
    void scrollToRow(std::size_t row);
    void ensureCursorVisible();
    void restartBlink();
    void selectByUnit(std::size_t position);

    vondrel::TextModel m_model;
    std::optional<vondrel::TextEdit> m_lastEdit;
    std::uint64_t m_toldRevision = 0; ///< the model's revision when changed() was last emitted
    std::size_t m_resultListLimit = vondrel::kResultListLimit;
    std::unique_ptr<ResultList> m_resultList;

    /// Rows of each logical line at m_wrapWidth.
    vondrel::RowIndex m_rowIndex;
    qreal m_wrapWidth = -1;

    std::size_t m_topLine = 0;
    std::size_t m_topRow = 0;
    qreal m_goalX = -1; ///< the column Up and Down keep, in pixels
    bool m_cursorShown = false;
    bool m_updatingScrollBar = false;
    QBasicTimer m_blink;
    QBasicTimer m_dragScroll;
    QPoint m_dragPoint;
    QElapsedTimer m_lastTyping;
    QElapsedTimer m_lastDoubleClick;
    QPoint m_doubleClickPoint;
    Unit m_unit = Unit::Character;
    vondrel::TextRange m_unitOrigin;
    QString m_preedit;
};
