#pragma once
// The result list as its readers and writers need it, apart from the box that shows it: the
// preview draws its text, selects a clicked object's line and places objects into it, and never
// needs the box itself. The bound of the list is kept by the list, so that no writer checks room
// before it appends and every writer is refused alike.
//
// A small QObject, so that a change is told through a signal connected with type checks and a
// QPointer to the list turns null when the list goes. The main window's box cannot be this
// QObject itself (it is a widget already, and its text() is the box's QString), so it owns one
// that speaks for it: TMemo::resultList().

#include "preview/PlacementUpdate.h"

#include <QObject>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class ResultList : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    /// The whole text as UTF-8, each line followed by its line end; valid until the next change.
    virtual std::string_view text() const = 0;
    /// Appends lines that each end in CR LF, in one step that undo takes back; a line break goes
    /// first when the text does not end in one. Raises vondrel::ResultListError, and adds
    /// nothing, when the text would pass the list's bound.
    virtual void appendLines(std::string lines) = 0;
    /// Selects the line (0-based) and brings it into view.
    virtual void selectLine(std::size_t line) = 0;
    /// What the change last told did to the text, for a reader that follows the text rather than
    /// read it again; nullopt from a list that cannot tell.
    virtual std::optional<vondrel::TextEdit> lastEdit() const { return std::nullopt; }

signals:
    /// After every change of the text, whoever made it.
    void changed();
};
