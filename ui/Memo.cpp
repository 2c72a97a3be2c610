#include "ui/Memo.h"

#include "core/Utf8.h"
#include "ui/AccessibleText.h"
#include "ui/MemoAccessible.h"
#include "ui/Utf8.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>
#include <climits>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

constexpr int kMargin = 2;
/// Edits that move this many bytes leave freed buffers behind in the allocator's heap.
constexpr std::size_t kLargeEdit = std::size_t{16} << 20;

/// A million lines are made through buffers that grow by doubling; glibc keeps the freed ones
/// below its mapping threshold in the heap, tens of megabytes that the system never gets back
/// unless asked.
void returnFreedMemory(std::size_t bytesMoved)
{
#ifdef __GLIBC__
    if (bytesMoved >= kLargeEdit)
        malloc_trim(0);
#else
    (void)bytesMoved;
#endif
}

/// Typing after a pause this long starts a new undo step.
constexpr qint64 kTypingPauseMs = 1000;
constexpr int kDragScrollMs = 50;

/// UTF-16 units of UTF-8 bytes, as Qt counts them in an int.
int utf16Units(std::string_view bytes)
{
    return static_cast<int>(std::min<std::size_t>(vondrel::utf16Length(bytes), INT_MAX));
}

std::size_t bytesOfUtf16Units(std::string_view bytes, int units)
{
    return vondrel::bytesOfUtf16(bytes, static_cast<std::size_t>(std::max(units, 0)));
}

/// The box speaks for the result list, whose text() is UTF-8 where the box's is a QString.
class MemoResultList final : public ResultList {
public:
    explicit MemoResultList(TMemo& memo) : m_memo(memo) {}
    std::string_view text() const override { return m_memo.utf8View(); }
    void appendLines(std::string lines) override { m_memo.appendLines(std::move(lines)); }
    void selectLine(std::size_t line) override { m_memo.selectLine(line); }
    std::optional<vondrel::TextEdit> lastEdit() const override { return m_memo.lastEdit(); }

private:
    TMemo& m_memo;
};

} // namespace

TMemo::TMemo(QWidget* parent)
    : QAbstractScrollArea(parent), m_resultList(std::make_unique<MemoResultList>(*this))
{
    connect(this, &TMemo::changed, m_resultList.get(), &ResultList::changed);
    installAccessibleInterfaces();
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setFocusProxy(this);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    m_model.setRecordRemoved(QAccessible::isActive());
    resetRows();
    updateScrollBar();
}

TMemo::~TMemo() = default;

QString TMemo::text() const
{
    return fromUtf8(m_model.text());
}

void TMemo::setText(const QString& text)
{
    const std::size_t lines = lineCount();
    m_model.setText(toUtf8(text));
    m_topLine = m_topRow = 0;
    afterEdit(lines);
}

void TMemo::clear()
{
    const std::size_t lines = lineCount();
    m_model.clear();
    afterEdit(lines);
    returnFreedMemory(m_model.lastChange().removed);
}

void TMemo::checkRoom(std::size_t adding) const
{
    // A text that does not end in a line break gets one before the lines.
    const std::string_view held = utf8View();
    const std::size_t lineBreak = !held.empty() && !held.ends_with('\n') ? 2 : 0;
    vondrel::checkResultListRoom(held.size() + lineBreak, adding, m_resultListLimit);
}

void TMemo::appendLines(std::string_view linesWithEnds)
{
    checkRoom(linesWithEnds.size());
    const std::size_t lines = lineCount();
    m_model.append(linesWithEnds);
    afterEdit(lines);
}

void TMemo::appendLines(std::string&& linesWithEnds)
{
    checkRoom(linesWithEnds.size());
    const std::size_t lines = lineCount();
    m_model.append(std::move(linesWithEnds));
    afterEdit(lines);
    returnFreedMemory(m_model.lastChange().inserted);
}

void TMemo::appendLine(const QString& line)
{
    std::string bytes = toUtf8(line);
    bytes += "\r\n";
    const std::size_t lines = lineCount();
    m_model.append(std::string_view(bytes));
    afterEdit(lines);
}

void TMemo::selectAll()
{
    m_model.selectAll();
    afterSelection();
}

void TMemo::selectLine(std::size_t line)
{
    line = std::min(line, lineCount() - 1);
    // The cursor goes to the line's start, so that the start is what comes into view.
    m_model.select(m_model.lineEnd(line), m_model.lineStart(line));
    m_model.closeTypingGroup();
    ensureCursorVisible();
    afterSelection();
}

QString TMemo::selectedText() const
{
    return fromUtf8(m_model.selectedText());
}

void TMemo::copy() const
{
    if (hasSelection())
        QGuiApplication::clipboard()->setText(selectedText());
}

void TMemo::cut()
{
    if (!hasSelection())
        return;
    copy();
    deleteSelection();
}

void TMemo::deleteSelection()
{
    if (!hasSelection())
        return;
    const std::size_t lines = lineCount();
    m_model.replaceSelection({});
    afterEdit(lines);
    ensureCursorVisible();
}

void TMemo::paste()
{
    const QString pasted = QGuiApplication::clipboard()->text();
    if (pasted.isEmpty())
        return;
    const std::size_t lines = lineCount();
    m_model.replaceSelection(toUtf8(pasted));
    afterEdit(lines);
    ensureCursorVisible();
}

void TMemo::undo()
{
    const std::size_t lines = lineCount();
    m_model.undo();
    afterEdit(lines);
    ensureCursorVisible();
}

void TMemo::redo()
{
    const std::size_t lines = lineCount();
    m_model.redo();
    afterEdit(lines);
    ensureCursorVisible();
}

void TMemo::replaceRange(std::size_t from, std::size_t to, std::string_view replacement)
{
    const std::size_t lines = lineCount();
    m_model.replace({from, to}, replacement);
    afterEdit(lines);
}

void TMemo::setCursorPosition(std::size_t position, bool extend)
{
    moveCursor(position, extend);
}

void TMemo::select(std::size_t anchor, std::size_t cursor)
{
    m_model.select(anchor, cursor);
    m_model.closeTypingGroup();
    ensureCursorVisible();
    afterSelection();
}

int TMemo::utf16Offset(std::size_t position) const
{
    return static_cast<int>(std::min<std::size_t>(m_model.utf16Offset(position), INT_MAX));
}

std::size_t TMemo::positionOfUtf16(int offset) const
{
    return m_model.positionOfUtf16(static_cast<std::size_t>(std::max(offset, 0)));
}

// ---- after a change -------------------------------------------------------------------------

void TMemo::afterEdit(std::size_t oldLineCount)
{
    const vondrel::TextModel::Change& change = m_model.lastChange();
    const std::size_t newLineCount = lineCount();
    const std::size_t first = m_model.lineOf(change.at);
    const std::size_t newLast = m_model.lineOf(change.at + change.inserted);
    // Lines first..oldLast were replaced by first..newLast: their rows must be laid out again.
    const auto oldLastSigned = static_cast<std::ptrdiff_t>(newLast) +
                               static_cast<std::ptrdiff_t>(oldLineCount) -
                               static_cast<std::ptrdiff_t>(newLineCount);
    const auto oldLast = static_cast<std::size_t>(std::max<std::ptrdiff_t>(oldLastSigned, 0));
    if (m_rowIndex.lineCount() != oldLineCount ||
        oldLastSigned < static_cast<std::ptrdiff_t>(first) || oldLast >= oldLineCount)
        m_rowIndex.reset(newLineCount);
    else
        m_rowIndex.replaceLines(first, oldLast - first + 1, newLast - first + 1);
    // Keep the same text at the top when lines change above it.
    if (first < m_topLine) {
        if (m_topLine > oldLast)
            m_topLine = m_topLine + newLineCount - oldLineCount;
        else
            m_topLine = first, m_topRow = 0;
    }
    if (m_topLine >= newLineCount)
        m_topLine = newLineCount - 1, m_topRow = 0;
    m_goalX = -1;
    updateScrollBar();
    viewport()->update();
    if (QAccessible::isActive())
        TMemoAccessible::textChanged(this, change.at, m_model.lastRemoved(),
                                     m_model.text().substr(change.at, change.inserted));
    m_model.setRecordRemoved(QAccessible::isActive());
    // Every change of the model comes through here, so one revision on is the change described;
    // none is an edit that changed nothing.
    const std::uint64_t revision = m_model.revision();
    if (revision == m_toldRevision)
        m_lastEdit = vondrel::TextEdit{};
    else if (revision == m_toldRevision + 1)
        m_lastEdit = vondrel::TextEdit{change.at, change.removed, change.inserted,
                                       static_cast<std::ptrdiff_t>(newLineCount) -
                                           static_cast<std::ptrdiff_t>(oldLineCount)};
    else
        m_lastEdit.reset();
    m_toldRevision = revision;
    emit changed();
}

void TMemo::afterSelection()
{
    m_goalX = -1;
    restartBlink();
    viewport()->update();
    if (QAccessible::isActive())
        TMemoAccessible::cursorMoved(this);
}

void TMemo::moveCursor(std::size_t position, bool extend)
{
    const qreal goal = m_goalX;
    m_model.setCursor(position, extend);
    m_model.closeTypingGroup();
    ensureCursorVisible();
    afterSelection();
    m_goalX = goal;
}

void TMemo::typeText(const QString& typed)
{
    if (!m_lastTyping.isValid() || m_lastTyping.elapsed() > kTypingPauseMs)
        m_model.closeTypingGroup();
    m_lastTyping.start();
    const std::size_t lines = lineCount();
    m_model.type(toUtf8(typed));
    afterEdit(lines);
    ensureCursorVisible();
    restartBlink();
}

void TMemo::ownPrimarySelection()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection() && hasSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

// ---- rows -----------------------------------------------------------------------------------

int TMemo::rowHeight() const
{
    return std::max(1, fontMetrics().lineSpacing());
}

int TMemo::pageRows() const
{
    return std::max(1, (viewport()->height() - kMargin) / rowHeight());
}

qreal TMemo::wrapWidth() const
{
    return std::max(1, viewport()->width() - 2 * kMargin);
}

void TMemo::resetRows()
{
    m_rowIndex.reset(lineCount());
    m_wrapWidth = wrapWidth();
}

std::uint32_t TMemo::measure(std::size_t line)
{
    if (m_rowIndex.isMeasured(line))
        return static_cast<std::uint32_t>(m_rowIndex.rowsOf(line));
    std::uint32_t rows = 1;
    const std::string_view text = m_model.lineText(line);
    // No character is wider than the font's widest: a line that cannot reach the edge needs
    // no layout to know it takes one row.
    if (static_cast<qreal>(text.size()) * fontMetrics().maxWidth() > m_wrapWidth) {
        QTextLayout layout;
        layOut(line, layout);
        rows = static_cast<std::uint32_t>(std::max(1, layout.lineCount()));
    }
    m_rowIndex.setRows(line, rows);
    return rows;
}

void TMemo::setTopRow(std::size_t row)
{
    const vondrel::RowIndex::RowPlace place = m_rowIndex.lineAtRow(row);
    m_topLine = place.line;
    m_topRow = place.rowInLine;
}

void TMemo::measureTail()
{
    // The last page is laid out for real, so that the scroll bar's end shows the last row.
    std::size_t rows = 0;
    const auto page = static_cast<std::size_t>(pageRows());
    for (std::size_t line = lineCount(); line > 0 && rows < page; --line)
        rows += measure(line - 1);
}

void TMemo::updateScrollBar()
{
    if (m_wrapWidth != wrapWidth())
        resetRows();
    measureTail();
    const std::size_t total = m_rowIndex.totalRows();
    const auto page = static_cast<std::size_t>(pageRows());
    const std::size_t maximum = total > page ? total - page : 0;
    std::size_t top = m_rowIndex.rowStart(m_topLine) + m_topRow;
    if (top > maximum) {
        top = maximum;
        setTopRow(top);
    }
    QScrollBar* bar = verticalScrollBar();
    const QSignalBlocker blocker(bar);
    bar->setRange(0, static_cast<int>(std::min<std::size_t>(maximum, INT_MAX)));
    bar->setPageStep(static_cast<int>(page));
    bar->setSingleStep(1);
    bar->setValue(static_cast<int>(std::min<std::size_t>(top, INT_MAX)));
}

void TMemo::scrollToRow(std::size_t row)
{
    QScrollBar* bar = verticalScrollBar();
    const auto value = static_cast<int>(std::min<std::size_t>(row, INT_MAX));
    if (bar->value() == value)
        return;
    bar->setValue(value); // scrollContentsBy follows
}

void TMemo::scrollContentsBy(int, int)
{
    setTopRow(static_cast<std::size_t>(verticalScrollBar()->value()));
    viewport()->update();
}

void TMemo::ensureCursorVisible()
{
    std::size_t line = 0;
    int row = 0;
    qreal x = 0;
    cursorRow(line, row, x);
    const auto page = static_cast<std::size_t>(pageRows());
    std::size_t target = m_rowIndex.rowStart(line) + static_cast<std::size_t>(row);
    const std::size_t top = m_rowIndex.rowStart(m_topLine) + m_topRow;
    if (target < top) {
        scrollToRow(target);
    } else if (target >= top + page) {
        // Lay out the page above the cursor, so that the rows counted are the rows drawn.
        std::size_t rows = static_cast<std::size_t>(row) + 1;
        for (std::size_t above = line; above > 0 && rows < page; --above)
            rows += measure(above - 1);
        updateScrollBar();
        target = m_rowIndex.rowStart(line) + static_cast<std::size_t>(row);
        scrollToRow(target + 1 - page);
    }
}

// ---- layout ---------------------------------------------------------------------------------

void TMemo::layOut(std::size_t line, QTextLayout& layout) const
{
    layout.clearLayout();
    layout.setText(fromUtf8(m_model.lineText(line)));
    layout.setFont(font());
    if (!m_preedit.isEmpty() && m_model.lineOf(m_model.cursor()) == line)
        layout.setPreeditArea(utf16InLine(line, m_model.cursor()), m_preedit);
    else
        layout.setPreeditArea(-1, QString());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const qreal width = wrapWidth();
    const int height = rowHeight();
    int rows = 0;
    layout.beginLayout();
    for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
        row.setLineWidth(width);
        row.setPosition(QPointF(0, rows++ * height));
    }
    layout.endLayout();
}

int TMemo::utf16InLine(std::size_t line, std::size_t position) const
{
    const std::size_t start = m_model.lineStart(line);
    return utf16Units(m_model.text().substr(start, position - start));
}

std::size_t TMemo::positionInLineOfUtf16(std::size_t line, int index) const
{
    return m_model.lineStart(line) + bytesOfUtf16Units(m_model.lineText(line), index);
}

void TMemo::cursorRow(std::size_t& line, int& row, qreal& x)
{
    line = m_model.lineOf(m_model.cursor());
    QTextLayout layout;
    layOut(line, layout);
    m_rowIndex.setRows(line, static_cast<std::uint32_t>(std::max(1, layout.lineCount())));
    const int index = utf16InLine(line, m_model.cursor());
    const QTextLine textLine = layout.lineForTextPosition(index);
    row = textLine.isValid() ? textLine.lineNumber() : 0;
    x = textLine.isValid() ? textLine.cursorToX(index) : 0;
}

std::size_t TMemo::positionAtRow(std::size_t line, int row, qreal x)
{
    QTextLayout layout;
    layOut(line, layout);
    if (layout.lineCount() == 0)
        return m_model.lineStart(line);
    const QTextLine textLine = layout.lineAt(std::clamp(row, 0, layout.lineCount() - 1));
    int index = textLine.xToCursor(x);
    // At the end of a wrapped row the index is the next row's start: stay on this row.
    if (textLine.lineNumber() + 1 < layout.lineCount() &&
        index >= textLine.textStart() + textLine.textLength())
        index = std::max(textLine.textStart(), textLine.textStart() + textLine.textLength() - 1);
    return positionInLineOfUtf16(line, index);
}

std::size_t TMemo::verticalMove(std::size_t position, int rows)
{
    m_model.setCursor(position, true);
    std::size_t line = 0;
    int row = 0;
    qreal x = 0;
    cursorRow(line, row, x);
    if (m_goalX < 0)
        m_goalX = x;
    for (; rows < 0; ++rows) {
        if (row > 0) {
            --row;
        } else if (line > 0) {
            --line;
            row = static_cast<int>(measure(line)) - 1;
        } else {
            break;
        }
    }
    for (; rows > 0; --rows) {
        if (static_cast<std::uint32_t>(row) + 1 < measure(line)) {
            ++row;
        } else if (line + 1 < lineCount()) {
            ++line;
            row = 0;
        } else {
            break;
        }
    }
    return positionAtRow(line, row, m_goalX);
}

std::size_t TMemo::positionAt(const QPoint& point)
{
    const int height = rowHeight();
    const int offset = point.y() - kMargin;
    auto row = static_cast<std::ptrdiff_t>(m_topRow) +
               (offset >= 0 ? offset / height : -((-offset + height - 1) / height));
    std::size_t line = m_topLine;
    while (row < 0 && line > 0)
        row += measure(--line);
    if (row < 0)
        return 0;
    while (line < lineCount() && static_cast<std::size_t>(row) >= measure(line))
        row -= measure(line++);
    if (line >= lineCount())
        return m_model.size();
    return positionAtRow(line, static_cast<int>(row), point.x() - kMargin);
}

QRect TMemo::characterRect(std::size_t position)
{
    position = m_model.snap(position);
    const std::size_t line = m_model.lineOf(position);
    if (line < m_topLine)
        return {};
    const int height = rowHeight();
    qreal y = kMargin - static_cast<qreal>(m_topRow) * height;
    for (std::size_t l = m_topLine; l < line; ++l) {
        y += measure(l) * height;
        if (y >= viewport()->height())
            return {};
    }
    QTextLayout layout;
    layOut(line, layout);
    const int index = utf16InLine(line, position);
    const QTextLine textLine = layout.lineForTextPosition(index);
    if (!textLine.isValid())
        return {};
    const qreal x = textLine.cursorToX(index);
    const int next =
        utf16InLine(line, std::min(m_model.nextCharacter(position), m_model.lineEnd(line)));
    const qreal width =
        next > index ? textLine.cursorToX(next) - x : fontMetrics().averageCharWidth();
    return QRectF(kMargin + x, y + textLine.y(), std::max<qreal>(1, width), height).toAlignedRect();
}

QRect TMemo::cursorRect()
{
    QRect rect = characterRect(m_model.cursor());
    if (!rect.isEmpty())
        rect.setWidth(std::max(1, style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this)));
    return rect;
}

// ---- painting -------------------------------------------------------------------------------

void TMemo::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const vondrel::TextRange selection = m_model.selection();
    const int height = viewport()->height();
    const int rowHeightPx = rowHeight();
    const std::size_t cursorLine = m_model.lineOf(m_model.cursor());
    const int cursorWidth = style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this);
    qreal y = kMargin - static_cast<qreal>(m_topRow) * rowHeightPx;
    bool rowsChanged = false;
    QTextLayout layout;
    for (std::size_t line = m_topLine; line < lineCount() && y < height; ++line) {
        layOut(line, layout);
        const auto rows = static_cast<std::uint32_t>(std::max(1, layout.lineCount()));
        if (!m_rowIndex.isMeasured(line) || m_rowIndex.rowsOf(line) != rows) {
            rowsChanged = rowsChanged || m_rowIndex.rowsOf(line) != rows;
            m_rowIndex.setRows(line, rows);
        }
        QList<QTextLayout::FormatRange> selections;
        const std::size_t start = m_model.lineStart(line);
        const std::size_t end = m_model.lineEnd(line);
        if (selection.from < selection.to && selection.from <= end && selection.to > start) {
            QTextLayout::FormatRange range;
            const int from = utf16InLine(line, std::max(selection.from, start));
            range.start = from;
            range.length = utf16InLine(line, std::min(selection.to, end)) - from;
            range.format.setBackground(palette().brush(QPalette::Highlight));
            range.format.setForeground(palette().brush(QPalette::HighlightedText));
            selections.append(range);
        }
        const QPointF origin(kMargin, y);
        layout.draw(&painter, origin, selections);
        if (m_cursorShown && line == cursorLine)
            layout.drawCursor(&painter, origin,
                              utf16InLine(line, m_model.cursor()) +
                                  static_cast<int>(m_preedit.size()),
                              cursorWidth);
        y += static_cast<qreal>(rows) * rowHeightPx;
    }
    if (rowsChanged)
        updateScrollBar();
}

void TMemo::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBar();
}

void TMemo::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        resetRows();
        updateScrollBar();
    }
}

void TMemo::wheelEvent(QWheelEvent* event)
{
    QAbstractScrollArea::wheelEvent(event); // the scroll bar steps by rows
}

// ---- keys -----------------------------------------------------------------------------------

bool TMemo::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Editing keys belong to the box while it has the focus.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
            key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut) ||
            key->matches(QKeySequence::Paste) || key->matches(QKeySequence::SelectAll) ||
            (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_Y)) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void TMemo::keyPressEvent(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    const std::size_t cursor = m_model.cursor();
    const auto select = [this, shift](std::size_t position) {
        moveCursor(position, shift);
        if (shift)
            ownPrimarySelection();
    };
    const auto vertical = [&](int rows) {
        const std::size_t anchor = m_model.anchor();
        const std::size_t target = verticalMove(cursor, rows);
        m_model.select(anchor, cursor);
        select(target);
    };
    if (event->matches(QKeySequence::Undo)) {
        undo();
    } else if (event->matches(QKeySequence::Redo) ||
               (control && !shift && event->key() == Qt::Key_Y)) {
        redo();
    } else if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        ownPrimarySelection();
    } else if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (event->matches(QKeySequence::Cut)) {
        cut();
    } else if (event->matches(QKeySequence::Paste)) {
        paste();
    } else {
        switch (event->key()) {
        case Qt::Key_Left:
            select(control ? m_model.previousWord(cursor) : m_model.previousCharacter(cursor));
            break;
        case Qt::Key_Right:
            select(control ? m_model.nextWord(cursor) : m_model.nextCharacter(cursor));
            break;
        case Qt::Key_Up:
            vertical(-1);
            break;
        case Qt::Key_Down:
            vertical(1);
            break;
        case Qt::Key_PageUp:
            vertical(-pageRows());
            break;
        case Qt::Key_PageDown:
            vertical(pageRows());
            break;
        case Qt::Key_Home:
            select(control ? 0 : m_model.lineStart(m_model.lineOf(cursor)));
            break;
        case Qt::Key_End:
            select(control ? m_model.size() : m_model.lineEnd(m_model.lineOf(cursor)));
            break;
        case Qt::Key_Backspace:
        case Qt::Key_Delete: {
            if (!m_lastTyping.isValid() || m_lastTyping.elapsed() > kTypingPauseMs)
                m_model.closeTypingGroup();
            m_lastTyping.start();
            const std::size_t lines = lineCount();
            if (event->key() == Qt::Key_Backspace)
                m_model.deleteBackward(control);
            else
                m_model.deleteForward(control);
            afterEdit(lines);
            ensureCursorVisible();
            break;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
            typeText(QStringLiteral("\r\n"));
            break;
        default: {
            const QString typed = event->text();
            // Control with a letter is a shortcut; with Alt too (AltGr) it types a character.
            const bool shortcut = control && !(event->modifiers() & Qt::AltModifier);
            if (typed.isEmpty() || typed.at(0).category() == QChar::Other_Control || shortcut) {
                QAbstractScrollArea::keyPressEvent(event);
                return;
            }
            typeText(typed);
        }
        }
    }
    restartBlink();
    event->accept();
}

// ---- mouse ----------------------------------------------------------------------------------

void TMemo::selectByUnit(std::size_t position)
{
    if (m_unit == Unit::Character) {
        moveCursor(position, true);
        return;
    }
    const vondrel::TextRange range =
        m_unit == Unit::Word ? m_model.wordAt(position) : m_model.lineAt(position);
    if (range.from < m_unitOrigin.from)
        m_model.select(m_unitOrigin.to, range.from);
    else
        m_model.select(m_unitOrigin.from, std::max(range.to, m_unitOrigin.to));
    m_model.closeTypingGroup();
    ensureCursorVisible();
    afterSelection();
}

void TMemo::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::MiddleButton) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard->supportsSelection())
            return;
        const QString pasted = clipboard->text(QClipboard::Selection);
        moveCursor(positionAt(point), false);
        if (!pasted.isEmpty()) {
            const std::size_t lines = lineCount();
            m_model.replaceSelection(toUtf8(pasted));
            afterEdit(lines);
            ensureCursorVisible();
        }
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const std::size_t position = positionAt(point);
    if (m_lastDoubleClick.isValid() &&
        m_lastDoubleClick.elapsed() < QApplication::doubleClickInterval() &&
        (point - m_doubleClickPoint).manhattanLength() < QApplication::startDragDistance()) {
        m_unit = Unit::Line;
        m_unitOrigin = m_model.lineAt(position);
        m_model.select(m_unitOrigin.from, m_unitOrigin.to);
        m_model.closeTypingGroup();
        m_lastDoubleClick.invalidate();
        afterSelection();
        return;
    }
    m_unit = Unit::Character;
    moveCursor(position, event->modifiers() & Qt::ShiftModifier);
}

void TMemo::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    m_lastDoubleClick.start();
    m_doubleClickPoint = event->position().toPoint();
    m_unit = Unit::Word;
    m_unitOrigin = m_model.wordAt(positionAt(m_doubleClickPoint));
    m_model.select(m_unitOrigin.from, m_unitOrigin.to);
    m_model.closeTypingGroup();
    afterSelection();
}

void TMemo::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    m_dragPoint = event->position().toPoint();
    if (m_dragPoint.y() < 0 || m_dragPoint.y() >= viewport()->height())
        m_dragScroll.start(kDragScrollMs, this);
    else
        m_dragScroll.stop();
    selectByUnit(positionAt(m_dragPoint));
}

void TMemo::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragScroll.stop();
    if (event->button() == Qt::LeftButton)
        ownPrimarySelection();
}

void TMemo::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

QMenu* TMemo::createContextMenu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName("MemoContextMenu");
    const auto add = [this, menu](const QString& text, const char* name, const QKeySequence& keys,
                                  bool enabled, auto slot) {
        QAction* action = menu->addAction(text);
        action->setObjectName(name);
        action->setShortcut(keys);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, slot);
    };
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    add(tr("&Undo"), "edit-undo", QKeySequence::Undo, canUndo(), [this] { undo(); });
    add(tr("&Redo"), "edit-redo", QKeySequence::Redo, canRedo(), [this] { redo(); });
    menu->addSeparator();
    add(tr("Cu&t"), "edit-cut", QKeySequence::Cut, hasSelection(), [this] { cut(); });
    add(tr("&Copy"), "edit-copy", QKeySequence::Copy, hasSelection(), [this] { copy(); });
    add(tr("&Paste"), "edit-paste", QKeySequence::Paste, clipboard && clipboard->hasText(),
        [this] { paste(); });
    add(tr("Delete"), "edit-delete", QKeySequence(), hasSelection(), [this] { deleteSelection(); });
    menu->addSeparator();
    add(tr("Select All"), "select-all", QKeySequence::SelectAll, !m_model.empty(), [this] {
        selectAll();
        ownPrimarySelection();
    });
    if (!actions().isEmpty()) {
        menu->addSeparator();
        menu->addActions(actions());
    }
    return menu;
}

// ---- input methods --------------------------------------------------------------------------

void TMemo::inputMethodEvent(QInputMethodEvent* event)
{
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
        if (event->replacementLength() > 0) {
            const std::size_t line = m_model.lineOf(m_model.cursor());
            const int at = utf16InLine(line, m_model.cursor()) + event->replacementStart();
            m_model.select(
                positionInLineOfUtf16(line, std::max(0, at)),
                positionInLineOfUtf16(line, std::max(0, at + event->replacementLength())));
        }
        m_preedit.clear();
        typeText(event->commitString());
    }
    m_preedit = event->preeditString();
    viewport()->update();
    event->accept();
}

QVariant TMemo::inputMethodQuery(Qt::InputMethodQuery query) const
{
    auto* self = const_cast<TMemo*>(this);
    const std::size_t line = m_model.lineOf(m_model.cursor());
    switch (query) {
    case Qt::ImEnabled:
        return isEnabled();
    case Qt::ImCursorRectangle:
        return self->cursorRect();
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        return utf16InLine(line, m_model.cursor());
    case Qt::ImAnchorPosition:
        return m_model.lineOf(m_model.anchor()) == line ? utf16InLine(line, m_model.anchor())
                                                        : utf16InLine(line, m_model.cursor());
    case Qt::ImSurroundingText:
        return fromUtf8(m_model.lineText(line));
    case Qt::ImCurrentSelection:
        return m_model.lineOf(m_model.anchor()) == line ? selectedText() : QString();
    case Qt::ImHints:
        return static_cast<int>(Qt::ImhMultiLine);
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// ---- focus and caret ------------------------------------------------------------------------

void TMemo::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    m_model.setRecordRemoved(QAccessible::isActive());
    restartBlink();
}

void TMemo::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    m_blink.stop();
    m_cursorShown = false;
    viewport()->update();
}

void TMemo::restartBlink()
{
    if (!hasFocus())
        return;
    m_cursorShown = true;
    const int flashTime = QApplication::cursorFlashTime();
    if (flashTime > 0)
        m_blink.start(flashTime / 2, this);
    else
        m_blink.stop();
    viewport()->update();
}

void TMemo::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_dragScroll.timerId()) {
        QScrollBar* bar = verticalScrollBar();
        bar->setValue(bar->value() + (m_dragPoint.y() < 0 ? -1 : 1));
        const QPoint inside(m_dragPoint.x(),
                            std::clamp(m_dragPoint.y(), 0, viewport()->height() - 1));
        selectByUnit(positionAt(inside));
        return;
    }
    if (event->timerId() != m_blink.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    m_cursorShown = !m_cursorShown;
    viewport()->update();
}
