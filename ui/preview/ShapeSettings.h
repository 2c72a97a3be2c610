#pragma once
// The settings of the drawn shape's objects, as the command line's path and scatter options:
// spacing along a path, minimum distance over an area, and each object's look, with the seed
// that makes the same settings give the same objects.
//
// The fields are made from the settings' table (shapes/Parameters.h), one a row, in its order
// and its groups: a new setting there is a new field here. Only the choice between an interval
// and a number, and the seed, are the panel's own.

#include "shapes/ShapeEditor.h"
#include "shapes/ShapeTexts.h"

#include <QWidget>

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

/// Errors of a setting's text name the setting by its table's label ("Interval: ...").
vondrel::Naming settingsNaming();

class ShapeSettings : public QWidget {
    Q_OBJECT
public:
    explicit ShapeSettings(QWidget* parent = nullptr);

    /// The settings as typed, by the table's keys: the interval or the number as chosen, a
    /// setting with a default always, any other when it is on or its field is not empty.
    vondrel::ShapeTexts texts() const;
    /// Shows a shape's settings: a key not in `texts` shows its default, or is off. Emits
    /// changed() once if texts() changes, else not at all. Keys outside the table are ignored.
    void setTexts(const vondrel::ShapeTexts& texts);
    /// Raises a CommandError for a seed that is not a whole number from 0 to 4294967295.
    std::uint32_t seed() const;
    /// Shows a shape's seed; emits changed() once if it differs from the one shown.
    void setSeed(std::uint32_t seed);
    /// A seed drawn from the clock, as "Make" draws its own.
    void newSeed();
    /// Enables only the settings that the kind of shape takes; all of them for none.
    void setKind(vondrel::ShapeKind kind);

    /// A setting's field: a QLineEdit for a real or an integer, a QCheckBox for a flag and for a
    /// range (the box that turns its two fields on); nullptr for a key outside the table.
    QWidget* field(std::string_view key) const;
    /// A flag's check box; nullptr for any other key.
    QCheckBox* flagField(std::string_view key) const;
    /// A range's "from" and "to" fields; two nullptr for any other key.
    std::pair<QLineEdit*, QLineEdit*> rangeFields(std::string_view key) const;

    QRadioButton* byInterval;
    QRadioButton* byNumber;
    QLineEdit* seedField;
    QPushButton* newSeedButton;

signals:
    /// After any change of a setting.
    void changed();

private:
    struct Row {
        const vondrel::Parameter* parameter;
        QWidget* label;   ///< its label, radio button or check box beside the field
        QWidget* field;   ///< see field()
        QLineEdit* from;  ///< a range's
        QLineEdit* to;    ///< a range's
        QLineEdit* edit;  ///< a real's or an integer's
        QCheckBox* check; ///< a flag's or a range's
        QGroupBox* box;
    };

    const Row* rowOf(std::string_view key) const;
    bool takes(const vondrel::Parameter& parameter) const;
    void showEnabled();
    void settingChanged();

    std::vector<Row> m_rows;
    vondrel::ShapeKind m_kind = vondrel::ShapeKind::none;
    bool m_quiet = false; ///< while a shape's settings are being shown: one changed() after
};
