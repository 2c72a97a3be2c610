#include "ui/AccessibleText.h"

#include "core/Utf8.h"
#include "text/TextBoundaries.h"
#include "ui/LineEditAccessible.h"
#include "ui/Memo.h"
#include "ui/MemoAccessible.h"
#include "ui/Utf8.h"

#include <QLineEdit>

namespace {

QAccessibleInterface* textFactory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("TMemo"))
        return new TMemoAccessible(static_cast<TMemo*>(object));
    // Asked with each class name from the most derived one up, so the spin edits come here too.
    if (className == QLatin1String("QLineEdit"))
        return new TLineEditAccessible(static_cast<QLineEdit*>(object));
    return nullptr;
}

vondrel::TextBoundary boundaryOf(QAccessible::TextBoundaryType type)
{
    switch (type) {
    case QAccessible::CharBoundary:
        return vondrel::TextBoundary::Char;
    case QAccessible::WordBoundary:
        return vondrel::TextBoundary::Word;
    case QAccessible::SentenceBoundary:
        return vondrel::TextBoundary::Sentence;
    case QAccessible::LineBoundary:
        return vondrel::TextBoundary::Line;
    case QAccessible::ParagraphBoundary:
        return vondrel::TextBoundary::Paragraph;
    case QAccessible::NoBoundary:
        break;
    }
    return vondrel::TextBoundary::None;
}

} // namespace

void installAccessibleInterfaces()
{
    static const bool installed = [] {
        QAccessible::installFactory(textFactory);
        return true;
    }();
    (void)installed;
}

namespace {

/// `toPosition` maps UTF-16 units to a byte offset of the text, `toUnits` a byte offset back.
template <class ToPosition, class ToUnits>
QString pieceOf(std::string_view text, int offset, QAccessible::TextBoundaryType boundary,
                PieceSide side, int* start, int* end, ToPosition toPosition, ToUnits toUnits)
{
    *start = *end = -1;
    if (offset < 0)
        return {};
    const auto units = static_cast<std::size_t>(offset);
    const std::size_t position = toPosition(units);
    if (position == text.size() && toUnits(text.size()) < units)
        return {};
    const vondrel::TextBoundary kind = boundaryOf(boundary);
    const std::optional<vondrel::TextRange> piece =
        side == PieceSide::At       ? vondrel::pieceAt(text, position, kind)
        : side == PieceSide::Before ? vondrel::pieceBefore(text, position, kind)
                                    : vondrel::pieceAfter(text, position, kind);
    if (!piece)
        return {};
    *start = static_cast<int>(toUnits(piece->from));
    *end = static_cast<int>(toUnits(piece->to));
    return fromUtf8(text.substr(piece->from, piece->to - piece->from));
}

} // namespace

QString accessiblePiece(std::string_view text, int offset, QAccessible::TextBoundaryType boundary,
                        PieceSide side, int* start, int* end)
{
    return pieceOf(
        text, offset, boundary, side, start, end,
        [text](std::size_t units) { return vondrel::bytesOfUtf16(text, units); },
        [text](std::size_t at) { return vondrel::utf16Length(text.substr(0, at)); });
}

QString accessiblePiece(const vondrel::TextModel& model, int offset,
                        QAccessible::TextBoundaryType boundary, PieceSide side, int* start,
                        int* end)
{
    return pieceOf(
        model.text(), offset, boundary, side, start, end,
        [&model](std::size_t units) { return model.positionOfUtf16(units); },
        [&model](std::size_t at) { return model.utf16Offset(at); });
}

QString accessiblePiece(const QString& text, int offset, QAccessible::TextBoundaryType boundary,
                        PieceSide side, int* start, int* end)
{
    return accessiblePiece(toUtf8(text), offset, boundary, side, start, end);
}
