#include "ui/Memo.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kMargin = 2;
constexpr std::string_view kLineBreak = "\r\n";

bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

/// Text from outside (typed, pasted, set) with every line break made a CR LF.
std::string withLineBreaks(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::string result;
    result.reserve(static_cast<std::size_t>(bytes.size()));
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            result += kLineBreak;
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            result += c;
        }
    }
    return result;
}

QString fromUtf8(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace

TMemo::TMemo(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setFocusProxy(this);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    updateScrollRange();
}

TMemo::~TMemo() = default;

QString TMemo::text() const
{
    return fromUtf8(m_text);
}

void TMemo::setText(const QString& text)
{
    m_text = withLineBreaks(text);
    m_lineStarts.assign(1, 0);
    indexLineStarts(0);
    m_cursor = m_anchor = 0;
    verticalScrollBar()->setValue(0);
    textChanged();
}

void TMemo::clear()
{
    // Give the memory back: after a million lines the buffers are large.
    std::string().swap(m_text);
    std::vector<std::size_t>{0}.swap(m_lineStarts);
    m_cursor = m_anchor = 0;
    verticalScrollBar()->setValue(0);
    textChanged();
}

void TMemo::appendLines(std::string_view linesWithEnds)
{
    if (!m_text.empty() && m_text.back() != '\n') {
        m_text += kLineBreak;
        m_lineStarts.push_back(m_text.size());
    }
    const std::size_t from = m_text.size();
    m_text += linesWithEnds;
    indexLineStarts(from);
    textChanged();
}

void TMemo::appendLines(std::string&& linesWithEnds)
{
    if (!m_text.empty()) {
        appendLines(std::string_view(linesWithEnds));
        return;
    }
    m_text = std::move(linesWithEnds);
    indexLineStarts(0);
    textChanged();
}

void TMemo::appendLine(const QString& line)
{
    std::string bytes = withLineBreaks(line);
    bytes += kLineBreak;
    appendLines(std::string_view(bytes));
}

void TMemo::selectAll()
{
    m_anchor = 0;
    m_cursor = m_text.size();
    viewport()->update();
}

QString TMemo::selectedText() const
{
    const auto [from, to] = std::minmax(m_cursor, m_anchor);
    return fromUtf8(std::string_view(m_text).substr(from, to - from));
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
    replaceSelection({});
}

void TMemo::paste()
{
    const std::string text = withLineBreaks(QGuiApplication::clipboard()->text());
    replaceSelection(text);
}

std::size_t TMemo::lineOf(std::size_t position) const
{
    const auto after = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), position);
    return static_cast<std::size_t>(after - m_lineStarts.begin()) - 1;
}

std::size_t TMemo::lineEnd(std::size_t line) const
{
    if (line + 1 == m_lineStarts.size())
        return m_text.size();
    std::size_t end = m_lineStarts[line + 1] - 1; // the line feed
    if (end > m_lineStarts[line] && m_text[end - 1] == '\r')
        --end;
    return end;
}

std::string_view TMemo::lineText(std::size_t line) const
{
    const std::size_t start = lineStart(line);
    return std::string_view(m_text).substr(start, lineEnd(line) - start);
}

void TMemo::indexLineStarts(std::size_t from)
{
    const char* const begin = m_text.data();
    const char* const end = begin + m_text.size();
    for (const char* at = begin + from; at < end;) {
        const auto* feed =
            static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
        if (!feed)
            break;
        m_lineStarts.push_back(static_cast<std::size_t>(feed - begin) + 1);
        at = feed + 1;
    }
}

void TMemo::replace(std::size_t from, std::size_t to, std::string_view replacement)
{
    m_text.replace(from, to - from, replacement);
    // Starts after a removed line feed go; the later ones move by the change in length; each
    // inserted line feed adds one.
    const auto first = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), from);
    const auto last = std::upper_bound(first, m_lineStarts.end(), to);
    const auto kept = m_lineStarts.erase(first, last);
    const std::size_t inserted = replacement.size();
    for (auto it = kept; it != m_lineStarts.end(); ++it)
        *it = *it - (to - from) + inserted;
    std::vector<std::size_t> added;
    for (std::size_t i = 0; i < inserted; ++i)
        if (replacement[i] == '\n')
            added.push_back(from + i + 1);
    m_lineStarts.insert(kept, added.begin(), added.end());
}

void TMemo::replaceSelection(std::string_view replacement)
{
    const auto [from, to] = std::minmax(m_cursor, m_anchor);
    replace(from, to, replacement);
    m_cursor = m_anchor = from + replacement.size();
    textChanged();
    ensureCursorVisible();
}

std::size_t TMemo::nextPosition(std::size_t position) const
{
    if (position >= m_text.size())
        return m_text.size();
    if (m_text.compare(position, 2, kLineBreak) == 0)
        return position + 2;
    ++position;
    while (position < m_text.size() && isContinuationByte(m_text[position]))
        ++position;
    return position;
}

std::size_t TMemo::previousPosition(std::size_t position) const
{
    if (position == 0)
        return 0;
    if (position >= 2 && m_text.compare(position - 2, 2, kLineBreak) == 0)
        return position - 2;
    --position;
    while (position > 0 && isContinuationByte(m_text[position]))
        --position;
    return position;
}

std::size_t TMemo::positionInLine(std::size_t line, std::size_t characters) const
{
    std::size_t position = lineStart(line);
    const std::size_t end = lineEnd(line);
    for (; characters > 0 && position < end; --characters)
        position = std::min(nextPosition(position), end);
    return position;
}

void TMemo::setCursor(std::size_t position, bool extendSelection)
{
    m_cursor = position;
    if (!extendSelection)
        m_anchor = position;
    restartBlink();
    ensureCursorVisible();
    viewport()->update();
}

int TMemo::visibleRows() const
{
    return std::max(1, viewport()->height() / std::max(1, fontMetrics().lineSpacing()));
}

void TMemo::updateScrollRange()
{
    const auto rows = static_cast<std::size_t>(visibleRows());
    const std::size_t lines = lineCount();
    const std::size_t maximum = lines > rows ? lines - rows : 0;
    verticalScrollBar()->setRange(0, static_cast<int>(std::min<std::size_t>(maximum, INT32_MAX)));
    verticalScrollBar()->setPageStep(static_cast<int>(rows));
    verticalScrollBar()->setSingleStep(1);
}

void TMemo::ensureCursorVisible()
{
    const auto line = static_cast<int>(std::min<std::size_t>(lineOf(m_cursor), INT32_MAX));
    QScrollBar* bar = verticalScrollBar();
    if (line < bar->value())
        bar->setValue(line);
    else if (line >= bar->value() + visibleRows())
        bar->setValue(line - visibleRows() + 1);
}

void TMemo::textChanged()
{
    m_cursor = std::min(m_cursor, m_text.size());
    m_anchor = std::min(m_anchor, m_text.size());
    updateScrollRange();
    viewport()->update();
    emit changed();
}

void TMemo::selectLine(std::size_t line)
{
    if (line >= lineCount())
        return;
    m_anchor = lineStart(line);
    setCursor(lineEnd(line), true);
}

qreal TMemo::layOut(std::size_t line, QTextLayout& layout) const
{
    layout.setText(fromUtf8(lineText(line)));
    layout.setFont(font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const qreal width = std::max(1, viewport()->width() - 2 * kMargin);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
        row.setLineWidth(width);
        row.setPosition(QPointF(0, height));
        height += row.height();
    }
    layout.endLayout();
    return std::max<qreal>(height, fontMetrics().lineSpacing());
}

int TMemo::utf16Index(std::size_t line, std::size_t position) const
{
    const std::size_t start = lineStart(line);
    return static_cast<int>(
        fromUtf8(std::string_view(m_text).substr(start, position - start)).size());
}

void TMemo::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const auto [selectionFrom, selectionTo] = std::minmax(m_cursor, m_anchor);
    const int height = viewport()->height();
    qreal y = kMargin;
    QTextLayout layout;
    for (auto line = static_cast<std::size_t>(verticalScrollBar()->value());
         line < lineCount() && y < height; ++line) {
        const qreal lineHeight = layOut(line, layout);
        QList<QTextLayout::FormatRange> selections;
        const std::size_t start = lineStart(line);
        const std::size_t end = lineEnd(line);
        if (selectionFrom < selectionTo && selectionFrom <= end && selectionTo > start) {
            QTextLayout::FormatRange range;
            const int from = utf16Index(line, std::max(selectionFrom, start));
            const int to = utf16Index(line, std::min(selectionTo, end));
            range.start = from;
            range.length = to - from;
            range.format.setBackground(palette().brush(QPalette::Highlight));
            range.format.setForeground(palette().brush(QPalette::HighlightedText));
            selections.append(range);
        }
        const QPointF origin(kMargin, y);
        layout.draw(&painter, origin, selections);
        if (m_cursorShown && lineOf(m_cursor) == line)
            layout.drawCursor(&painter, origin, utf16Index(line, m_cursor));
        y += lineHeight;
    }
}

std::size_t TMemo::positionAt(const QPoint& point) const
{
    qreal y = kMargin;
    QTextLayout layout;
    std::size_t line = static_cast<std::size_t>(verticalScrollBar()->value());
    for (; line < lineCount(); ++line) {
        const qreal lineHeight = layOut(line, layout);
        if (point.y() < y + lineHeight || line + 1 == lineCount()) {
            auto index = static_cast<int>(layout.text().size());
            for (int i = 0; i < layout.lineCount(); ++i) {
                const QTextLine row = layout.lineAt(i);
                if (point.y() < y + row.y() + row.height() || i + 1 == layout.lineCount()) {
                    index = row.xToCursor(point.x() - kMargin);
                    break;
                }
            }
            const auto bytes = layout.text().left(index).toUtf8().size();
            return lineStart(line) + static_cast<std::size_t>(bytes);
        }
        y += lineHeight;
    }
    return m_text.size();
}

void TMemo::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
}

void TMemo::scrollContentsBy(int, int)
{
    viewport()->update();
}

void TMemo::keyPressEvent(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (event->matches(QKeySequence::Cut)) {
        cut();
    } else if (event->matches(QKeySequence::Paste)) {
        paste();
    } else {
        const std::size_t line = lineOf(m_cursor);
        const auto column = static_cast<std::size_t>(utf16Index(line, m_cursor));
        const auto rows = static_cast<std::size_t>(visibleRows());
        const bool control = event->modifiers() & Qt::ControlModifier;
        switch (event->key()) {
        case Qt::Key_Left:
            setCursor(previousPosition(m_cursor), shift);
            break;
        case Qt::Key_Right:
            setCursor(nextPosition(m_cursor), shift);
            break;
        case Qt::Key_Up:
            if (line > 0)
                setCursor(positionInLine(line - 1, column), shift);
            break;
        case Qt::Key_Down:
            if (line + 1 < lineCount())
                setCursor(positionInLine(line + 1, column), shift);
            break;
        case Qt::Key_PageUp:
            setCursor(positionInLine(line > rows ? line - rows : 0, column), shift);
            break;
        case Qt::Key_PageDown:
            setCursor(positionInLine(std::min(line + rows, lineCount() - 1), column), shift);
            break;
        case Qt::Key_Home:
            setCursor(control ? 0 : lineStart(line), shift);
            break;
        case Qt::Key_End:
            setCursor(control ? m_text.size() : lineEnd(line), shift);
            break;
        case Qt::Key_Backspace:
            if (!hasSelection())
                m_anchor = previousPosition(m_cursor);
            replaceSelection({});
            break;
        case Qt::Key_Delete:
            if (!hasSelection())
                m_anchor = nextPosition(m_cursor);
            replaceSelection({});
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            replaceSelection(kLineBreak);
            break;
        default: {
            const QString typed = event->text();
            // Control with a letter is a shortcut; with Alt too (AltGr) it types a character.
            const bool shortcut = control && !(event->modifiers() & Qt::AltModifier);
            if (typed.isEmpty() || typed.at(0).category() == QChar::Other_Control || shortcut) {
                QAbstractScrollArea::keyPressEvent(event);
                return;
            }
            replaceSelection(withLineBreaks(typed));
        }
        }
    }
    restartBlink();
    event->accept();
}

void TMemo::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    setCursor(positionAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
}

void TMemo::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        setCursor(positionAt(event->position().toPoint()), true);
}

void TMemo::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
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
    if (event->timerId() != m_blink.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    m_cursorShown = !m_cursorShown;
    viewport()->update();
}

void TMemo::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateScrollRange();
}
