#pragma once
// The settings of the drawn shape's objects, as the command line's path and scatter options:
// spacing along a path, minimum distance over an area, and each object's look, with the seed
// that makes the same settings give the same objects.

#include "shapes/ShapeTexts.h"

#include <QWidget>

#include <cstdint>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

/// Errors of a setting's text name the setting by its table's label ("Interval: ...").
vondrel::Naming settingsNaming();

class ShapeSettings : public QWidget {
    Q_OBJECT
public:
    explicit ShapeSettings(QWidget* parent = nullptr);

    /// The settings as typed, by the table's keys: those that are off or empty left out.
    vondrel::ShapeTexts texts() const;
    /// Raises a CommandError for a seed that is not a whole number from 0 to 4294967295.
    std::uint32_t seed() const;
    /// A seed drawn from the clock, as "Make" draws its own.
    void newSeed();

    QRadioButton* byInterval;
    QLineEdit* interval;
    QCheckBox* fit;
    QRadioButton* byNumber;
    QLineEdit* number;
    QLineEdit* offset;
    QCheckBox* closed;
    QLineEdit* minDistance;
    QLineEdit* count;
    QCheckBox* displace;
    QLineEdit* displaceWidth;
    QLineEdit* angle;
    QCheckBox* alongPath;
    QCheckBox* randomAngle;
    QLineEdit* randomFrom;
    QLineEdit* randomTo;
    QLineEdit* seedField;
    QPushButton* newSeedButton;

signals:
    /// After any change of a setting.
    void changed();

private:
    void showEnabled();
};
