#include "ui/LineEditAccessible.h"

#include <QFontMetrics>
#include <QLineEdit>

#include <algorithm>

TLineEditAccessible::TLineEditAccessible(QLineEdit* lineEdit)
    : QAccessibleWidget(lineEdit, QAccessible::EditableText)
{
}

QLineEdit* TLineEditAccessible::lineEdit() const
{
    return static_cast<QLineEdit*>(widget());
}

QString TLineEditAccessible::shownText() const
{
    return lineEdit()->echoMode() == QLineEdit::Normal ? lineEdit()->text()
                                                       : lineEdit()->displayText();
}

QAccessible::State TLineEditAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !lineEdit()->isReadOnly();
    state.readOnly = lineEdit()->isReadOnly();
    state.passwordEdit = lineEdit()->echoMode() != QLineEdit::Normal;
    state.selectableText = true;
    return state;
}

QString TLineEditAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return shownText();
    return QAccessibleWidget::text(t);
}

void TLineEditAccessible::setText(QAccessible::Text t, const QString& text)
{
    if (t == QAccessible::Value)
        lineEdit()->setText(text);
    else
        QAccessibleWidget::setText(t, text);
}

void* TLineEditAccessible::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (t == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

void TLineEditAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !lineEdit()->hasSelectedText())
        return;
    *startOffset = lineEdit()->selectionStart();
    *endOffset = lineEdit()->selectionEnd();
}

int TLineEditAccessible::selectionCount() const
{
    return lineEdit()->hasSelectedText() ? 1 : 0;
}

void TLineEditAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void TLineEditAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        lineEdit()->deselect();
}

void TLineEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        lineEdit()->setSelection(startOffset, endOffset - startOffset);
}

int TLineEditAccessible::cursorPosition() const
{
    return lineEdit()->cursorPosition();
}

void TLineEditAccessible::setCursorPosition(int position)
{
    lineEdit()->setCursorPosition(position);
}

QString TLineEditAccessible::text(int startOffset, int endOffset) const
{
    if (startOffset > endOffset)
        return {};
    return shownText().mid(startOffset, endOffset - startOffset);
}

QString TLineEditAccessible::piece(int offset, QAccessible::TextBoundaryType boundaryType,
                                   PieceSide side, int* startOffset, int* endOffset) const
{
    if (offset == -2)
        offset = cursorPosition();
    return accessiblePiece(shownText(), offset, boundaryType, side, startOffset, endOffset);
}

QString TLineEditAccessible::textBeforeOffset(int offset,
                                              QAccessible::TextBoundaryType boundaryType,
                                              int* startOffset, int* endOffset) const
{
    return piece(offset, boundaryType, PieceSide::Before, startOffset, endOffset);
}

QString TLineEditAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int* startOffset, int* endOffset) const
{
    return piece(offset, boundaryType, PieceSide::After, startOffset, endOffset);
}

QString TLineEditAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                          int* startOffset, int* endOffset) const
{
    return piece(offset, boundaryType, PieceSide::At, startOffset, endOffset);
}

int TLineEditAccessible::characterCount() const
{
    return static_cast<int>(shownText().size());
}

QRect TLineEditAccessible::characterRect(int offset) const
{
    // The field scrolls its text: measure from where it draws the cursor. The rectangle it gives
    // input methods starts 5 pixels left of the cursor's line.
    constexpr int kCursorRectInset = 5;
    const QString shown = shownText();
    if (offset < 0 || offset >= shown.size())
        return {};
    const QFontMetrics metrics(lineEdit()->font());
    const QRect cursor = lineEdit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const int cursorX = metrics.horizontalAdvance(shown.left(lineEdit()->cursorPosition()));
    const int x =
        cursor.x() + kCursorRectInset + metrics.horizontalAdvance(shown.left(offset)) - cursorX;
    const QRect local(x, cursor.y(), metrics.horizontalAdvance(shown.mid(offset, 1)),
                      cursor.height());
    return QRect(lineEdit()->mapToGlobal(local.topLeft()), local.size());
}

int TLineEditAccessible::offsetAtPoint(const QPoint& point) const
{
    const QPoint local = lineEdit()->mapFromGlobal(point);
    if (!lineEdit()->rect().contains(local))
        return -1;
    return lineEdit()->cursorPositionAt(local);
}

void TLineEditAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    lineEdit()->setCursorPosition(endIndex);
    lineEdit()->setCursorPosition(startIndex);
}

QString TLineEditAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    (void)offset;
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

void TLineEditAccessible::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, {});
}

void TLineEditAccessible::insertText(int offset, const QString& text)
{
    replaceText(offset, offset, text);
}

void TLineEditAccessible::replaceText(int startOffset, int endOffset, const QString& text)
{
    const int size = static_cast<int>(lineEdit()->text().size());
    const int from = std::clamp(startOffset, 0, size);
    const int to = std::clamp(endOffset, from, size);
    lineEdit()->setText(lineEdit()->text().replace(from, to - from, text));
}
