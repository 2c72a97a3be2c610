#include "ui/preview/ShapeSettings.h"

#include "core/Errors.h"
#include "placement/PlacementRandom.h"
#include "shapes/Parameters.h"
#include "ui/Utf8.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <string>

namespace {

/// The window's label of a setting, from the settings' table.
QString label(std::string_view key)
{
    const vondrel::Parameter* parameter = vondrel::findParameter(key);
    return parameter ? QString::fromUtf8(parameter->label) : QString();
}

/// A setting's default as its field first shows it.
QString defaultText(std::string_view key)
{
    const vondrel::Parameter* parameter = vondrel::findParameter(key);
    return parameter ? QString::fromUtf8(parameter->defaultText) : QString();
}

QLineEdit* field(QWidget* parent, const char* name, const QString& label, const QString& text)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    edit->setAccessibleName(label);
    return edit;
}

template <class Button> Button* button(QWidget* parent, const char* name, const QString& text)
{
    auto* made = new Button(text, parent);
    made->setObjectName(name);
    return made;
}

std::string textOf(const QLineEdit* edit)
{
    return toUtf8(edit->text());
}

} // namespace

vondrel::Naming settingsNaming()
{
    return [](std::string_view key, const std::function<void()>& convert) {
        try {
            convert();
        } catch (const vondrel::CommandError& error) {
            const vondrel::Parameter* parameter = vondrel::findParameter(key);
            if (!parameter)
                throw;
            throw vondrel::CommandError(std::string(parameter->label) + ": " + error.what());
        }
    };
}

ShapeSettings::ShapeSettings(QWidget* parent) : QWidget(parent)
{
    setObjectName("ShapeSettings");
    auto* path = new QGroupBox("Path", this);
    byInterval = button<QRadioButton>(path, "ShapeByInterval", label("interval"));
    byInterval->setChecked(true);
    interval = field(path, "ShapeInterval", label("interval"), "10");
    fit = button<QCheckBox>(path, "ShapeFit", label("fit"));
    byNumber = button<QRadioButton>(path, "ShapeByNumber", label("number"));
    number = field(path, "ShapeNumber", label("number"), "10");
    offset = field(path, "ShapeOffset", label("offset"), defaultText("offset"));
    closed = button<QCheckBox>(path, "ShapeClosed", label("closed"));
    auto* pathForm = new QFormLayout(path);
    pathForm->addRow(byInterval, interval);
    pathForm->addRow(QString(), fit);
    pathForm->addRow(byNumber, number);
    pathForm->addRow(label("offset"), offset);
    pathForm->addRow(QString(), closed);

    auto* area = new QGroupBox("Area", this);
    minDistance = field(area, "ShapeMinDistance", label("min-distance"), "10");
    count = field(area, "ShapeCount", label("count"), QString());
    count->setPlaceholderText("no limit");
    auto* areaForm = new QFormLayout(area);
    areaForm->addRow(label("min-distance"), minDistance);
    areaForm->addRow(label("count"), count);

    auto* objects = new QGroupBox("Objects", this);
    displace = button<QCheckBox>(objects, "ShapeDisplace", label("displace"));
    displaceWidth = field(objects, "ShapeDisplaceWidth", label("displace"), "5");
    angle = field(objects, "ShapeAngle", label("angle"), defaultText("angle"));
    alongPath = button<QCheckBox>(objects, "ShapeAlongPath", label("angle-along"));
    randomAngle = button<QCheckBox>(objects, "ShapeRandomAngle", label("angle-random"));
    randomFrom = field(objects, "ShapeRandomFrom", label("angle-random") + " from", "0");
    randomTo = field(objects, "ShapeRandomTo", label("angle-random") + " to", "360");
    auto* randomRange = new QHBoxLayout;
    randomRange->setContentsMargins(0, 0, 0, 0);
    randomRange->addWidget(randomFrom);
    randomRange->addWidget(new QLabel("to", objects));
    randomRange->addWidget(randomTo);
    seedField = field(objects, "ShapeSeed", "Seed", QString());
    seedField->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9]{0,10}"), seedField));
    newSeedButton = button<QPushButton>(objects, "ShapeNewSeed", "New seed");
    auto* seedRow = new QHBoxLayout;
    seedRow->setContentsMargins(0, 0, 0, 0);
    seedRow->addWidget(seedField, 1);
    seedRow->addWidget(newSeedButton);
    auto* objectsForm = new QFormLayout(objects);
    objectsForm->addRow(displace, displaceWidth);
    objectsForm->addRow(label("angle"), angle);
    objectsForm->addRow(QString(), alongPath);
    objectsForm->addRow(randomAngle, randomRange);
    objectsForm->addRow("Seed", seedRow);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(path);
    layout->addWidget(area);
    layout->addWidget(objects);

    newSeed();
    showEnabled();
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        connect(edit, &QLineEdit::textChanged, this, &ShapeSettings::changed);
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
        if (button != newSeedButton)
            connect(button, &QAbstractButton::toggled, this, [this] {
                showEnabled();
                emit changed();
            });
    }
    connect(newSeedButton, &QPushButton::clicked, this, &ShapeSettings::newSeed);
}

void ShapeSettings::showEnabled()
{
    interval->setEnabled(byInterval->isChecked());
    fit->setEnabled(byInterval->isChecked());
    number->setEnabled(byNumber->isChecked());
    displaceWidth->setEnabled(displace->isChecked());
    randomFrom->setEnabled(randomAngle->isChecked());
    randomTo->setEnabled(randomAngle->isChecked());
}

void ShapeSettings::newSeed()
{
    seedField->setText(QString::number(vondrel::millisecondsSinceMidnightUtc()));
}

std::uint32_t ShapeSettings::seed() const
{
    bool ok = false;
    const qulonglong value = seedField->text().toULongLong(&ok);
    if (!ok || value > 0xFFFF'FFFFu)
        throw vondrel::CommandError("Seed: give a whole number from 0 to 4294967295");
    return static_cast<std::uint32_t>(value);
}

vondrel::ShapeTexts ShapeSettings::texts() const
{
    vondrel::ShapeTexts texts;
    if (byNumber->isChecked()) {
        texts["number"] = textOf(number);
    } else {
        texts["interval"] = textOf(interval);
        if (fit->isChecked())
            texts["fit"] = std::string();
    }
    texts["offset"] = textOf(offset);
    if (closed->isChecked())
        texts["closed"] = std::string();
    texts["min-distance"] = textOf(minDistance);
    if (!count->text().isEmpty())
        texts["count"] = textOf(count);
    if (displace->isChecked())
        texts["displace"] = textOf(displaceWidth);
    texts["angle"] = textOf(angle);
    if (alongPath->isChecked())
        texts["angle-along"] = std::string();
    // The two fields' texts as they stand, each converted on its own.
    if (randomAngle->isChecked())
        texts["angle-random"] = vondrel::RangeTexts{textOf(randomFrom), textOf(randomTo)};
    return texts;
}
