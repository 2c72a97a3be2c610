#include "ui/preview/ShapeSettings.h"

#include "core/Errors.h"
#include "placement/PlacementRandom.h"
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

#include <map>

namespace {

/// The labels by the option each setting stands for.
const std::map<std::string, QString, std::less<>>& labels()
{
    static const std::map<std::string, QString, std::less<>> byKey{
        {"interval", "Interval"}, {"number", "Number"},
        {"offset", "Offset"},     {"min-distance", "Minimum distance"},
        {"count", "Count"},       {"displace", "Displacement"},
        {"angle", "Angle"},       {"angle-random", "Random angle"},
        {"point", "Points"},
    };
    return byKey;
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
            const auto label = labels().find(key);
            if (label == labels().end())
                throw;
            throw vondrel::CommandError(label->second.toStdString() + ": " + error.what());
        }
    };
}

ShapeSettings::ShapeSettings(QWidget* parent) : QWidget(parent)
{
    setObjectName("ShapeSettings");
    auto* path = new QGroupBox("Path", this);
    byInterval = button<QRadioButton>(path, "ShapeByInterval", "Interval");
    byInterval->setChecked(true);
    interval = field(path, "ShapeInterval", "Interval", "10");
    fit = button<QCheckBox>(path, "ShapeFit", "Fit to the end");
    byNumber = button<QRadioButton>(path, "ShapeByNumber", "Number");
    number = field(path, "ShapeNumber", "Number", "10");
    offset = field(path, "ShapeOffset", "Offset", "0");
    closed = button<QCheckBox>(path, "ShapeClosed", "Closed");
    auto* pathForm = new QFormLayout(path);
    pathForm->addRow(byInterval, interval);
    pathForm->addRow(QString(), fit);
    pathForm->addRow(byNumber, number);
    pathForm->addRow("Offset", offset);
    pathForm->addRow(QString(), closed);

    auto* area = new QGroupBox("Area", this);
    minDistance = field(area, "ShapeMinDistance", "Minimum distance", "10");
    count = field(area, "ShapeCount", "Count", QString());
    count->setPlaceholderText("no limit");
    auto* areaForm = new QFormLayout(area);
    areaForm->addRow("Minimum distance", minDistance);
    areaForm->addRow("Count", count);

    auto* objects = new QGroupBox("Objects", this);
    displace = button<QCheckBox>(objects, "ShapeDisplace", "Displacement");
    displaceWidth = field(objects, "ShapeDisplaceWidth", "Displacement", "5");
    angle = field(objects, "ShapeAngle", "Angle", "0");
    alongPath = button<QCheckBox>(objects, "ShapeAlongPath", "Along the path");
    randomAngle = button<QCheckBox>(objects, "ShapeRandomAngle", "Random angle");
    randomFrom = field(objects, "ShapeRandomFrom", "Random angle from", "0");
    randomTo = field(objects, "ShapeRandomTo", "Random angle to", "360");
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
    objectsForm->addRow("Angle", angle);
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

vondrel::LookTexts ShapeSettings::lookTexts() const
{
    vondrel::LookTexts look;
    if (displace->isChecked())
        look.displace = textOf(displaceWidth);
    look.angle = textOf(angle);
    if (randomAngle->isChecked())
        look.angleRandom = textOf(randomFrom) + ":" + textOf(randomTo);
    return look;
}

vondrel::PathTexts ShapeSettings::pathTexts() const
{
    vondrel::PathTexts texts;
    texts.closed = closed->isChecked();
    if (byNumber->isChecked()) {
        texts.number = textOf(number);
    } else {
        texts.interval = textOf(interval);
        texts.fit = fit->isChecked();
    }
    texts.offset = textOf(offset);
    texts.alongPath = alongPath->isChecked();
    texts.look = lookTexts();
    return texts;
}

vondrel::ScatterTexts ShapeSettings::scatterTexts() const
{
    vondrel::ScatterTexts texts;
    texts.minDistance = textOf(minDistance);
    if (!count->text().isEmpty())
        texts.count = textOf(count);
    texts.look = lookTexts();
    return texts;
}
