#pragma once
// What the window's text fields tell assistive technology. One factory hands out our own text
// interfaces for the result box and for every single-line field, so that no question about the
// text reaches Qt's default boundary search, which never returns at the end of a text.

#include "text/TextModel.h"

#include <QAccessible>
#include <QString>

#include <string_view>

/// Registers the factory; once per process, after the QApplication exists.
void installAccessibleInterfaces();

/// Which piece a text interface is asked for.
enum class PieceSide { At, Before, After };

/// The answer to textAtOffset, textBeforeOffset or textAfterOffset for UTF-8 `text`, offsets in
/// UTF-16 units as the accessibility bridges count them: the piece's text, and its offsets in
/// `*start` and `*end`. An offset outside the text gives an empty text and -1 for both, as Qt's
/// own interfaces do.
QString accessiblePiece(std::string_view text, int offset, QAccessible::TextBoundaryType boundary,
                        PieceSide side, int* start, int* end);
/// The same for a text model's text, its offsets found through the model's line index.
QString accessiblePiece(const vondrel::TextModel& model, int offset,
                        QAccessible::TextBoundaryType boundary, PieceSide side, int* start,
                        int* end);
QString accessiblePiece(const QString& text, int offset, QAccessible::TextBoundaryType boundary,
                        PieceSide side, int* start, int* end);
