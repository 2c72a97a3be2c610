/*
 * Presents a TMemo to assistive technology as editable text, and tells listeners when its text,
 * cursor or selection changes. The accessible interface counts in UTF-16 units while the box and
 * its model count in UTF-8 bytes, so offsets coming in pass through position() and those going out
 * through utf16Offset(). Queries read the model at the time of the call, and edits go through
 * TMemo::replaceRange, so each is one undoable step. The two notifying functions take the box as
 * an argument and read its cursor from the model, so the model must already hold the new state
 * when they run.
 */
#include "ui/MemoAccessible.h"

#include "ui/Memo.h"
#include "ui/Utf8.h"

#include <QScrollBar>

#include <algorithm>
#include <string>

TMemoAccessible::TMemoAccessible(TMemo* memo) : QAccessibleWidget(memo, QAccessible::EditableText)
{
}

void TMemoAccessible::textChanged(TMemo* memo, std::size_t at, std::string_view removed,
                                  std::string_view inserted)
{
    // Text before the edit is the same in the old and new contents, so one offset serves both
    // events. After "aé", byte 3 becomes offset 2.
    const int offset = memo->utf16Offset(at);
    if (!removed.empty()) {
        QAccessibleTextRemoveEvent event(memo, offset, fromUtf8(removed));
        QAccessible::updateAccessibility(&event);
    }
    // Removal is told before insertion, so a listener that replays both at the same offset arrives
    // at the new text.
    if (!inserted.empty()) {
        QAccessibleTextInsertEvent event(memo, offset, fromUtf8(inserted));
        QAccessible::updateAccessibility(&event);
    }
    // The value is the whole text: listeners that want it ask; a million lines are not copied
    // into every event.
    QAccessibleValueChangeEvent valueChanged(memo, QVariant());
    QAccessible::updateAccessibility(&valueChanged);
    // Comes last, so that listeners hear of the new text before offsets that refer to it.
    cursorMoved(memo);
}

void TMemoAccessible::cursorMoved(TMemo* memo)
{
    QAccessibleTextCursorEvent event(memo, memo->utf16Offset(memo->model().cursor()));
    QAccessible::updateAccessibility(&event);
    const vondrel::TextRange range = memo->model().selection();
    QAccessibleTextSelectionEvent selection(memo, memo->utf16Offset(range.from),
                                            memo->utf16Offset(range.to));
    QAccessible::updateAccessibility(&selection);
}

TMemo* TMemoAccessible::memo() const
{
    // The cast holds because the constructor accepts nothing but a TMemo.
    return static_cast<TMemo*>(widget());
}

std::size_t TMemoAccessible::position(int offset) const
{
    // A negative offset counts as the start of the text.
    return memo()->positionOfUtf16(std::max(0, offset));
}

QAccessible::State TMemoAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.multiLine = true;
    state.selectableText = true;
    state.focusable = true;
    return state;
}

QString TMemoAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return memo()->text();
    return QAccessibleWidget::text(t);
}

void TMemoAccessible::setText(QAccessible::Text t, const QString& text)
{
    // Replaces the full byte range instead of calling TMemo::setText, which would restart the undo
    // history.
    if (t == QAccessible::Value)
        memo()->replaceRange(0, memo()->model().size(), toUtf8(text));
    else
        QAccessibleWidget::setText(t, text);
}

void* TMemoAccessible::interface_cast(QAccessible::InterfaceType t)
{
    // The result travels as a void pointer, so it must first be converted to the exact interface
    // base, whose address can differ from that of this object.
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (t == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

void TMemoAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    // With any other index, or nothing selected, both outputs stay 0.
    if (selectionIndex != 0 || !memo()->hasSelection())
        return;
    const vondrel::TextRange range = memo()->model().selection();
    *startOffset = memo()->utf16Offset(range.from);
    *endOffset = memo()->utf16Offset(range.to);
}

int TMemoAccessible::selectionCount() const
{
    return memo()->hasSelection() ? 1 : 0;
}

void TMemoAccessible::addSelection(int startOffset, int endOffset)
{
    // The box has a single selection, so adding one replaces it.
    setSelection(0, startOffset, endOffset);
}

void TMemoAccessible::removeSelection(int selectionIndex)
{
    // Moving the cursor to where it already stands, without extending, drops the selection and
    // leaves the cursor in place.
    if (selectionIndex == 0)
        memo()->setCursorPosition(memo()->model().cursor());
}

void TMemoAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    // The start becomes the anchor and the end takes the cursor.
    if (selectionIndex == 0)
        memo()->select(position(startOffset), position(endOffset));
}

int TMemoAccessible::cursorPosition() const
{
    return memo()->utf16Offset(memo()->model().cursor());
}

void TMemoAccessible::setCursorPosition(int position)
{
    memo()->setCursorPosition(this->position(position));
}

QString TMemoAccessible::text(int startOffset, int endOffset) const
{
    const std::size_t from = position(startOffset);
    // Keeps the unsigned length from wrapping: in plain ASCII, offsets 5 and 2 give from 5, to 5
    // and an empty string.
    const std::size_t to = std::max(from, position(endOffset));
    return fromUtf8(memo()->utf8View().substr(from, to - from));
}

QString TMemoAccessible::piece(int offset, QAccessible::TextBoundaryType boundaryType,
                               PieceSide side, int* startOffset, int* endOffset) const
{
    // Here -2 stands for the cursor's offset, which is filled in before the text is divided.
    if (offset == -2)
        offset = cursorPosition();
    return accessiblePiece(memo()->model(), offset, boundaryType, side, startOffset, endOffset);
}

QString TMemoAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                          int* startOffset, int* endOffset) const
{
    return piece(offset, boundaryType, PieceSide::Before, startOffset, endOffset);
}

QString TMemoAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int* startOffset, int* endOffset) const
{
    return piece(offset, boundaryType, PieceSide::After, startOffset, endOffset);
}

QString TMemoAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                      int* startOffset, int* endOffset) const
{
    return piece(offset, boundaryType, PieceSide::At, startOffset, endOffset);
}

int TMemoAccessible::characterCount() const
{
    // Counts UTF-16 units, not bytes: "é" takes two bytes but counts as 1.
    return memo()->utf16Offset(memo()->model().size());
}

QRect TMemoAccessible::characterRect(int offset) const
{
    const QRect rect = memo()->characterRect(position(offset));
    if (rect.isEmpty())
        return {};
    // The box answers in viewport coordinates while callers expect screen ones; only the corner
    // needs mapping, as the size stays the same.
    return QRect(memo()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
}

int TMemoAccessible::offsetAtPoint(const QPoint& point) const
{
    const QPoint local = memo()->viewport()->mapFromGlobal(point);
    // Points over the scroll bar or frame lie outside the viewport and give -1 instead of a nearby
    // character.
    if (!memo()->viewport()->rect().contains(local))
        return -1;
    return memo()->utf16Offset(memo()->positionAt(local));
}

void TMemoAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // Selecting brings the range into view, as QPlainTextEdit's interface does.
    memo()->select(position(endIndex), position(startIndex));
}

QString TMemoAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    (void)offset;
    // The text has no formatting, so one run with no attributes covers it all, whatever the
    // offset.
    return QString();
}

void TMemoAccessible::deleteText(int startOffset, int endOffset)
{
    memo()->replaceRange(position(startOffset), position(endOffset), {});
}

void TMemoAccessible::insertText(int offset, const QString& text)
{
    const std::size_t at = position(offset);
    // An empty range removes nothing, so this purely inserts.
    memo()->replaceRange(at, at, toUtf8(text));
}

void TMemoAccessible::replaceText(int startOffset, int endOffset, const QString& text)
{
    // Both offsets are converted before the edit runs, so they refer to the same text.
    memo()->replaceRange(position(startOffset), position(endOffset), toUtf8(text));
}
