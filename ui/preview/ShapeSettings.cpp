/*
 * Builds a form of settings fields from a parameter table and converts between that form and a map
 * of texts by key. The constructor makes one row per table entry, and the later methods walk those
 * rows to read, show or enable them. User edits pass through settingChanged(), which a quiet flag
 * silences while setTexts() or setSeed() fills fields, so those two emit changed() themselves.
 * Enabling depends on the kind of shape, the interval or number choice and the ticks, and never
 * alters what texts() returns.
 */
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

#include <map>
#include <string>

namespace {

using vondrel::Parameter;
using vondrel::ParameterKind;

// The choice between spacing by an interval and by a number: one of the two is always given,
// and fitting to the end belongs to the interval.
constexpr std::string_view kInterval = "interval";
constexpr std::string_view kFit = "fit";
constexpr std::string_view kNumber = "number";

QString text(std::string_view view)
{
    // The length is passed because a string_view need not end in a null character.
    return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
}

/// "ShapeMinDistance" for "min-distance": the name tests and tools find a field by.
QString nameOf(std::string_view key)
{
    QString name = "Shape";
    bool upper = true;
    for (const char c : key) {
        if (c == '-') {
            upper = true;
            continue;
        }
        name += upper ? QChar::fromLatin1(c).toUpper() : QChar::fromLatin1(c);
        upper = false;
    }
    return name;
}

/// The command line's help as a tool tip: its value's placeholder read as the field's value.
QString tipOf(const Parameter& parameter)
{
    QString tip = text(parameter.help);
    if (parameter.kind == ParameterKind::range) {
        tip.replace("MIN", "from");
        tip.replace("MAX", "to");
    } else if (!parameter.valueName.empty()) {
        // Skipped for an empty value name, since QString::replace with an empty search text would
        // insert "N" around every character.
        tip.replace(text(parameter.valueName), "N");
    }
    // An empty tip has no first character to raise.
    if (!tip.isEmpty())
        tip[0] = tip[0].toUpper();
    return tip;
}

QString boxTitle(vondrel::ParameterGroup group)
{
    switch (group) {
    case vondrel::ParameterGroup::path:
        return "Path";
    case vondrel::ParameterGroup::area:
        return "Area";
    case vondrel::ParameterGroup::objects:
        // Leaves the switch for the return after it, which also gives the function a result on
        // every path.
        break;
    }
    return "Objects";
}

/// What a field shows when its setting is not given: its default; for a field that is not in use
/// until it is chosen or turned on, its start text, ready for that moment.
std::string_view shownText(const Parameter& parameter, bool inUseOnlyWhenChosen)
{
    // A default wins in every case. Without one, a field in plain use shows empty, and only a
    // field waiting to be chosen or turned on falls through to its start text.
    if (!parameter.defaultText.empty() || !inUseOnlyWhenChosen)
        return parameter.defaultText;
    return parameter.startText;
}

QLineEdit* lineEdit(QWidget* parent, const QString& name, const QString& accessibleName,
                    const QString& tip)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAccessibleName(accessibleName);
    edit->setToolTip(tip);
    return edit;
}

/// Sets a field's text without a signal when it is the same, so that showing changes nothing.
void showText(QLineEdit* edit, const QString& shown)
{
    if (edit->text() != shown)
        edit->setText(shown);
}

} // namespace

// The returned function runs the conversion and puts the table's label before the message of a
// CommandError. Other exceptions pass through untouched, as does a CommandError whose key the
// table does not know.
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

// The table has to hold an interval row, a number row and at least one row of the objects group:
// the radio buttons are used right after the loop, and the seed row goes into the objects box.
// Signals are connected last, so filling the fields here reaches no handler.
ShapeSettings::ShapeSettings(QWidget* parent) : QWidget(parent)
{
    setObjectName("ShapeSettings");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    std::map<vondrel::ParameterGroup, std::pair<QGroupBox*, QFormLayout*>> boxes;
    // Boxes in the order their first rows come, fields in the table's order within them.
    for (const Parameter& parameter : vondrel::shapeParameters()) {
        // A group's first visit creates a pair of null pointers, which is how the test below knows
        // to make its box. The layout, not the map's key order, decides where boxes appear.
        auto& [box, form] = boxes[parameter.group];
        if (!box) {
            box = new QGroupBox(boxTitle(parameter.group), this);
            form = new QFormLayout(box);
            layout->addWidget(box);
        }
        const QString label = text(parameter.label);
        const QString tip = tipOf(parameter);
        Row row{&parameter, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, box};
        switch (parameter.kind) {
        case ParameterKind::real:
        case ParameterKind::integer: {
            const bool chosen = parameter.key == kInterval || parameter.key == kNumber;
            // The interval and number rows get a radio button in place of a label. Radio buttons
            // exclude each other only under the same parent, so both settings must stay in one
            // group of the table.
            if (chosen) {
                auto* radio = new QRadioButton(label, box);
                // The radio button becomes "ShapeByInterval" while the field beside it keeps
                // "ShapeInterval", so the two can be found apart.
                radio->setObjectName(nameOf(parameter.key).replace("Shape", "ShapeBy"));
                (parameter.key == kInterval ? byInterval : byNumber) = radio;
                row.label = radio;
            } else {
                row.label = new QLabel(label, box);
            }
            row.edit = lineEdit(box, nameOf(parameter.key), label, tip);
            row.edit->setText(
                text(parameter.defaultText.empty() ? parameter.startText : parameter.defaultText));
            // An empty field without a default is left out of texts(), which the placeholder tells
            // the user. The interval and number fields get none, because the chosen one is always
            // included, even when empty.
            if (!chosen && parameter.defaultText.empty())
                row.edit->setPlaceholderText("not set");
            if (auto* buddy = qobject_cast<QLabel*>(row.label))
                buddy->setBuddy(row.edit);
            row.field = row.edit;
            form->addRow(row.label, row.edit);
            break;
        }
        case ParameterKind::flag:
            row.check = new QCheckBox(label, box);
            row.check->setObjectName(nameOf(parameter.key));
            // The check box is both label and field; showEnabled() recognises flags and ranges by
            // these two pointers being equal.
            row.field = row.label = row.check;
            form->addRow(QString(), row.check);
            break;
        case ParameterKind::range: {
            row.check = new QCheckBox(label, box);
            row.check->setObjectName(nameOf(parameter.key));
            row.field = row.label = row.check;
            // The upper end is optional in a range's text; where it is absent, the "to" field
            // starts empty.
            const vondrel::RangeTexts start = vondrel::rangeOfText(parameter.startText);
            row.from = lineEdit(box, nameOf(parameter.key) + "From", label + " from", tip);
            row.from->setText(QString::fromStdString(start.min));
            row.to = lineEdit(box, nameOf(parameter.key) + "To", label + " to", tip);
            row.to->setText(QString::fromStdString(start.max.value_or(std::string())));
            auto* pair = new QHBoxLayout;
            pair->setContentsMargins(0, 0, 0, 0);
            pair->addWidget(row.from);
            pair->addWidget(new QLabel("to", box));
            pair->addWidget(row.to);
            form->addRow(row.check, pair);
            break;
        }
        }
        row.label->setToolTip(tip);
        m_rows.push_back(row);
    }
    byInterval->setChecked(true);

    QGroupBox* objects = boxes[vondrel::ParameterGroup::objects].first;
    seedField =
        lineEdit(objects, "ShapeSeed", "Seed", "The same settings and seed give the same objects");
    // Limits typing to ten digits, enough for 4294967295, but also lets through an empty text and
    // 9999999999, so seed() still has to check the value.
    seedField->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9]{0,10}"), seedField));
    newSeedButton = new QPushButton("New seed", objects);
    newSeedButton->setObjectName("ShapeNewSeed");
    auto* seedRow = new QHBoxLayout;
    seedRow->setContentsMargins(0, 0, 0, 0);
    seedRow->addWidget(seedField, 1);
    seedRow->addWidget(newSeedButton);
    boxes[vondrel::ParameterGroup::objects].second->addRow("Seed", seedRow);

    newSeed();
    showEnabled();
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        connect(edit, &QLineEdit::textChanged, this, &ShapeSettings::settingChanged);
    // Picking one radio button also unchecks the other, so a single click can run this handler,
    // and emit changed(), twice.
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
        if (button != newSeedButton)
            connect(button, &QAbstractButton::toggled, this, [this] {
                showEnabled();
                settingChanged();
            });
    }
    // Needs no changed() of its own: the new text in the seed field emits it through textChanged.
    connect(newSeedButton, &QPushButton::clicked, this, &ShapeSettings::newSeed);
}

void ShapeSettings::settingChanged()
{
    if (!m_quiet)
        emit changed();
}

// The pointer stays valid for the panel's life, as rows are added only in the constructor.
const ShapeSettings::Row* ShapeSettings::rowOf(std::string_view key) const
{
    for (const Row& row : m_rows)
        if (row.parameter->key == key)
            return &row;
    return nullptr;
}

QWidget* ShapeSettings::field(std::string_view key) const
{
    const Row* row = rowOf(key);
    return row ? row->field : nullptr;
}

QCheckBox* ShapeSettings::flagField(std::string_view key) const
{
    const Row* row = rowOf(key);
    return row && row->parameter->kind == ParameterKind::flag ? row->check : nullptr;
}

std::pair<QLineEdit*, QLineEdit*> ShapeSettings::rangeFields(std::string_view key) const
{
    const Row* row = rowOf(key);
    // No check of the kind is needed: rows other than ranges hold null in both pointers.
    return row ? std::pair(row->from, row->to) : std::pair<QLineEdit*, QLineEdit*>();
}

bool ShapeSettings::takes(const Parameter& parameter) const
{
    switch (m_kind) {
    case vondrel::ShapeKind::path:
        return vondrel::pathTakes(parameter);
    case vondrel::ShapeKind::area:
        return vondrel::areaTakes(parameter);
    case vondrel::ShapeKind::none:
        break;
    }
    return true;
}

// Changes only what is enabled. Values of settings the kind does not take stay in their fields and
// in texts(), so switching kinds back and forth loses nothing and emits no changed().
void ShapeSettings::setKind(vondrel::ShapeKind kind)
{
    m_kind = kind;
    showEnabled();
}

// Has to run after any change of the kind, the radio choice or a range's tick. With a path spaced
// by number, for instance, the interval's radio button stays enabled so that it can be picked
// again, while the interval's field and the fit box are greyed.
void ShapeSettings::showEnabled()
{
    std::map<QGroupBox*, bool> boxTaken;
    for (const Row& row : m_rows) {
        const bool taken = takes(*row.parameter);
        boxTaken[row.box] = boxTaken[row.box] || taken;
        bool inUse = taken;
        if (row.parameter->key == kInterval || row.parameter->key == kFit)
            inUse = taken && byInterval->isChecked();
        else if (row.parameter->key == kNumber)
            inUse = taken && byNumber->isChecked();
        row.label->setEnabled(taken);
        // Must follow the label's line above, since for a check box both act on the same widget
        // and the last call counts. A flag or range box stays enabled whenever the kind takes it,
        // so that it can be ticked; only fit also needs the interval chosen.
        row.field->setEnabled(
            row.field == row.label ? taken && (row.parameter->key != kFit || inUse) : inUse);
        if (row.from) {
            row.from->setEnabled(taken && row.check->isChecked());
            row.to->setEnabled(taken && row.check->isChecked());
        }
    }
    // A box of which the kind takes nothing is greyed as a whole, as the kind has no such part.
    for (const auto& [box, taken] : boxTaken)
        box->setEnabled(taken);
}

void ShapeSettings::newSeed()
{
    seedField->setText(QString::number(vondrel::millisecondsSinceMidnightUtc()));
}

std::uint32_t ShapeSettings::seed() const
{
    return vondrel::seedOfText(seedField->text().toStdString());
}

void ShapeSettings::setSeed(std::uint32_t seed)
{
    // The comparison is by text, not value: a field showing "007" is rewritten as "7" for seed 7,
    // and changed() is emitted.
    const QString shown = QString::number(seed);
    if (seedField->text() == shown)
        return;
    m_quiet = true;
    seedField->setText(shown);
    m_quiet = false;
    emit changed();
}

void ShapeSettings::setTexts(const vondrel::ShapeTexts& texts)
{
    // Taken before any field is touched, to be compared with the result at the end.
    const vondrel::ShapeTexts before = this->texts();
    m_quiet = true;
    // A number in the texts selects spacing by number; otherwise the interval is selected, even if
    // neither key is given.
    const bool byNumberGiven = texts.contains(kNumber);
    (byNumberGiven ? byNumber : byInterval)->setChecked(true);
    for (const Row& row : m_rows) {
        const Parameter& parameter = *row.parameter;
        const auto given = texts.find(parameter.key);
        const bool isGiven = given != texts.end();
        switch (parameter.kind) {
        case ParameterKind::real:
        case ParameterKind::integer: {
            const bool chosen = parameter.key == kInterval || parameter.key == kNumber;
            // True for whichever of the two is not selected. With number "5" given, the interval
            // row is unchosen and shows its default or start text, while the number row shows "5".
            // If both keys are given, the interval's text is dropped.
            const bool unchosen = chosen && (parameter.key == kNumber) != byNumberGiven;
            const std::string* one =
                isGiven && !unchosen ? std::get_if<std::string>(&given->second) : nullptr;
            showText(row.edit,
                     one ? QString::fromStdString(*one) : text(shownText(parameter, unchosen)));
            break;
        }
        case ParameterKind::flag:
            // The key's presence alone turns a flag on; its value is not looked at.
            row.check->setChecked(isGiven);
            break;
        case ParameterKind::range: {
            // A key holding a plain string instead of a range counts as not given: the box is
            // unticked and the fields show the start text.
            const auto* range =
                isGiven ? std::get_if<vondrel::RangeTexts>(&given->second) : nullptr;
            row.check->setChecked(range != nullptr);
            const vondrel::RangeTexts shown =
                range ? *range : vondrel::rangeOfText(shownText(parameter, true));
            showText(row.from, QString::fromStdString(shown.min));
            showText(row.to, QString::fromStdString(shown.max.value_or(std::string())));
            break;
        }
        }
    }
    m_quiet = false;
    showEnabled();
    // Compares what texts() reports, not the fields, so a new text in the unchosen spacing field
    // alone emits nothing.
    if (this->texts() != before)
        emit changed();
}

vondrel::ShapeTexts ShapeSettings::texts() const
{
    vondrel::ShapeTexts texts;
    for (const Row& row : m_rows) {
        const Parameter& parameter = *row.parameter;
        const std::string key(parameter.key);
        switch (parameter.kind) {
        case ParameterKind::real:
        case ParameterKind::integer: {
            const bool chosen = parameter.key == kInterval || parameter.key == kNumber;
            // Exactly one of interval and number passes: with the interval selected, the interval
            // row compares false with false and is kept, and the number row true with false and is
            // left out. Any other setting with a default is written even when its field is empty,
            // so the empty text reaches the caller.
            if (chosen ? (parameter.key == kNumber) == byNumber->isChecked()
                       : !parameter.defaultText.empty() || !row.edit->text().isEmpty())
                texts[key] = toUtf8(row.edit->text());
            break;
        }
        case ParameterKind::flag:
            // Fit is left out while spacing goes by number, though its box keeps its tick and
            // counts again once the interval is chosen.
            if (row.check->isChecked() && (parameter.key != kFit || byInterval->isChecked()))
                texts[key] = std::string();
            break;
        case ParameterKind::range:
            // The two fields' texts as they stand, each converted on its own.
            if (row.check->isChecked())
                texts[key] = vondrel::RangeTexts{toUtf8(row.from->text()), toUtf8(row.to->text())};
            break;
        }
    }
    return texts;
}
