#pragma once
// A multi-line text box built for a million lines: the text is kept as one UTF-8 buffer with an
// index of line starts, and only the lines in view are laid out and drawn. Long lines wrap at the
// box's width for display only. The user can type, select with the mouse or the keyboard, and
// cut, copy and paste; Enter inserts a carriage return and a line feed.

#include <QAbstractScrollArea>
#include <QBasicTimer>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class QTextLayout;

class TMemo : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent = nullptr);
    ~TMemo() override;

    /// The whole text, each line followed by its line end.
    QString text() const;
    void setText(const QString& text);
    void clear();

    /// Appends lines that already end in CR LF, in one step. When the text does not end in a
    /// line break, one goes first.
    void appendLines(std::string_view linesWithEnds);
    void appendLines(std::string&& linesWithEnds);
    /// Appends one line and its CR LF by the same rule.
    void appendLine(const QString& line);

    void selectAll();
    QString selectedText() const;
    bool hasSelection() const { return m_cursor != m_anchor; }
    /// Puts the selection on the clipboard as plain text; with no selection nothing changes.
    void copy() const;
    void cut();
    void paste();

    /// Logical lines: line ends counted plus one.
    std::size_t lineCount() const { return m_lineStarts.size(); }

    /// The whole text as UTF-8, without a copy; valid until the next change.
    std::string_view utf8View() const { return m_text; }
    /// Selects a logical line (counted from 0) without its line end and scrolls it into view.
    void selectLine(std::size_t line);

signals:
    /// After every change of the text: typing, appending, clearing, setting.
    void changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    std::size_t lineOf(std::size_t position) const;
    std::size_t lineStart(std::size_t line) const { return m_lineStarts[line]; }
    /// End of the line's text, before its line end.
    std::size_t lineEnd(std::size_t line) const;
    std::string_view lineText(std::size_t line) const;

    void replaceSelection(std::string_view replacement);
    void replace(std::size_t from, std::size_t to, std::string_view replacement);
    void indexLineStarts(std::size_t from);
    void setCursor(std::size_t position, bool extendSelection);
    std::size_t nextPosition(std::size_t position) const;
    std::size_t previousPosition(std::size_t position) const;
    std::size_t positionInLine(std::size_t line, std::size_t characters) const;
    std::size_t positionAt(const QPoint& point) const;
    /// Lays out one logical line at the box's width; returns its height.
    qreal layOut(std::size_t line, QTextLayout& layout) const;
    int utf16Index(std::size_t line, std::size_t position) const;

    void textChanged();
    void updateScrollRange();
    void ensureCursorVisible();
    int visibleRows() const;
    void restartBlink();

    std::string m_text;
    std::vector<std::size_t> m_lineStarts{0};
    std::size_t m_cursor = 0; ///< byte offset, always at a character boundary
    std::size_t m_anchor = 0; ///< the other end of the selection
    bool m_cursorShown = false;
    QBasicTimer m_blink;
};
