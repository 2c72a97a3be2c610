#pragma once
// What assistive technology and UI automation see of a TMemo: an editable multi-line text with
// the text, caret, selection, character ranges and bounds, and events on every change. Offsets
// are in UTF-16 units, as Qt's accessibility bridges count them.

#include "ui/AccessibleText.h"

#include <QAccessibleWidget>

#include <string_view>

class TMemo;

class TMemoAccessible : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface {
public:
    explicit TMemoAccessible(TMemo* memo);

    /// Tell listeners what an edit removed and inserted at the byte offset `at`.
    static void textChanged(TMemo* memo, std::size_t at, std::string_view removed,
                            std::string_view inserted);
    static void cursorMoved(TMemo* memo);

    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    void* interface_cast(QAccessible::InterfaceType t) override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    TMemo* memo() const;
    std::size_t position(int offset) const;
    QString piece(int offset, QAccessible::TextBoundaryType boundaryType, PieceSide side,
                  int* startOffset, int* endOffset) const;
};
