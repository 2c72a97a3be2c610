// The panels beside the preview's plot: the settings made from the settings' table, and the names
// of a shape with their weights and footprints, edited by the keyboard alone.

#include "core/Errors.h"
#include "shapes/Parameters.h"
#include "ui/preview/NamesPanel.h"
#include "ui/preview/ShapeSettings.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include <memory>
#include <string>
#include <vector>

using vondrel::NameTraits;
using vondrel::ParameterKind;
using vondrel::RangeTexts;
using vondrel::ShapeKind;
using vondrel::ShapeTexts;

namespace {

QString qText(std::string_view view)
{
    return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
}

/// The text beside a field in its box's form: its label, or the radio button or check box there.
QString labelBeside(QWidget* field)
{
    auto* box = qobject_cast<QGroupBox*>(field->parentWidget());
    auto* form = box ? qobject_cast<QFormLayout*>(box->layout()) : nullptr;
    if (!form)
        return {};
    QWidget* label = form->labelForField(field);
    if (auto* text = qobject_cast<QLabel*>(label))
        return text->text();
    if (auto* button = qobject_cast<QAbstractButton*>(label))
        return button->text();
    return {};
}

QString cellText(QTableWidget* table, int row, int column)
{
    const QTableWidgetItem* item = table->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

class PanelsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ShapeSettings> settings;
    std::unique_ptr<NamesPanel> names;

    QLineEdit* edit(std::string_view key) const
    {
        return qobject_cast<QLineEdit*>(settings->field(key));
    }
    QCheckBox* check(std::string_view key) const
    {
        return qobject_cast<QCheckBox*>(settings->field(key));
    }

    /// Typed as a user types: the first key into a cell opens its editor, which takes the rest.
    void type(const QString& keys)
    {
        for (const QChar key : keys)
            QTest::keyClicks(QApplication::focusWidget(), QString(key));
    }
    /// A key, and what it queued: the editor of a cell commits on Return by a posted call.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        QCoreApplication::processEvents();
    }

    QStringList column(int index) const
    {
        QStringList texts;
        for (int row = 0; row < names->table()->rowCount(); ++row)
            texts << cellText(names->table(), row, index);
        return texts;
    }

private slots:
    void init()
    {
        QLocale::setDefault(QLocale::c());
        settings = std::make_unique<ShapeSettings>();
        names = std::make_unique<NamesPanel>();
    }

    void cleanup()
    {
        names.reset();
        settings.reset();
    }

    void settingsFieldsAreTheTablesRows()
    {
        for (const vondrel::Parameter& parameter : vondrel::shapeParameters()) {
            const QByteArray key(parameter.key.data(),
                                 static_cast<qsizetype>(parameter.key.size()));
            QWidget* field = settings->field(parameter.key);
            QVERIFY2(field, key);
            QVERIFY2(!field->toolTip().isEmpty(), key);
            auto* box = qobject_cast<QGroupBox*>(field->parentWidget());
            QVERIFY2(box, key);
            const char* title = parameter.group == vondrel::ParameterGroup::path   ? "Path"
                                : parameter.group == vondrel::ParameterGroup::area ? "Area"
                                                                                   : "Objects";
            QCOMPARE(box->title(), QString(title));
            const QString label = qText(parameter.label);
            // A field starts with its default, else with the table's start text.
            const QString shown =
                qText(parameter.defaultText.empty() ? parameter.startText : parameter.defaultText);
            switch (parameter.kind) {
            case ParameterKind::real:
            case ParameterKind::integer:
                QVERIFY2(qobject_cast<QLineEdit*>(field), key);
                QCOMPARE(labelBeside(field), label);
                QCOMPARE(field->accessibleName(), label);
                QCOMPARE(edit(parameter.key)->text(), shown);
                break;
            case ParameterKind::flag:
                QVERIFY2(qobject_cast<QCheckBox*>(field), key);
                QCOMPARE(check(parameter.key)->text(), label);
                QVERIFY(!check(parameter.key)->isChecked());
                QCOMPARE(settings->flagField(parameter.key), check(parameter.key));
                break;
            case ParameterKind::range: {
                QVERIFY2(qobject_cast<QCheckBox*>(field), key);
                QCOMPARE(check(parameter.key)->text(), label);
                const auto [from, to] = settings->rangeFields(parameter.key);
                QVERIFY(from && to);
                QCOMPARE(from->text() + ":" + to->text(), shown);
                QCOMPARE(from->accessibleName(), label + " from");
                QCOMPARE(to->accessibleName(), label + " to");
                QVERIFY(!from->isEnabled() && !to->isEnabled());
                break;
            }
            }
        }
        QVERIFY(!settings->field("spacing"));
        QCOMPARE(settings->rangeFields("angle"), (std::pair<QLineEdit*, QLineEdit*>()));
        QVERIFY(!settings->flagField("angle-random"));
        // A fresh panel gives an interval and the start texts and defaults that are in use.
        QCOMPARE(settings->texts(),
                 (ShapeTexts{
                     {"interval", "10"}, {"offset", "0"}, {"min-distance", "10"}, {"angle", "0"}}));
        // The field of the spacing not chosen waits, greyed, with its start text.
        QVERIFY(edit("interval")->isEnabled());
        QVERIFY(!edit("number")->isEnabled());
        settings->byNumber->setChecked(true);
        QVERIFY(!edit("interval")->isEnabled() && !check("fit")->isEnabled());
        QCOMPARE(settings->texts().at("number"), vondrel::SettingText{"10"});
        QVERIFY(!settings->texts().contains("interval"));
    }

    void settingsShowAShapesTexts_data()
    {
        QTest::addColumn<ShapeTexts>("given");
        QTest::addColumn<ShapeTexts>("shown");
        const ShapeTexts defaults = {{"offset", "0"}, {"angle", "0"}};
        const ShapeTexts everyKind{{"number", "7"},
                                   {"offset", "2"},
                                   {"closed", ""},
                                   {"displace", "5"},
                                   {"angle", "15"},
                                   {"angle-along", ""},
                                   {"angle-random", RangeTexts{"-10", "10"}}};
        QTest::newRow("a path by number, every kind of setting") << everyKind << everyKind;
        QTest::newRow("fitted to the end, texts kept as typed")
            << ShapeTexts{{"interval", "2,5"}, {"fit", ""}, {"offset", " 1"}, {"angle", "x"}}
            << ShapeTexts{{"interval", "2,5"}, {"fit", ""}, {"offset", " 1"}, {"angle", "x"}};
        QTest::newRow("an area") << ShapeTexts{{"min-distance", "3"}, {"count", "50"}}
                                 << ShapeTexts{{"interval", ""},
                                               {"min-distance", "3"},
                                               {"count", "50"},
                                               {"offset", "0"},
                                               {"angle", "0"}};
        QTest::newRow("nothing: the defaults, all off")
            << ShapeTexts{} << ShapeTexts{{"interval", ""}, {"offset", "0"}, {"angle", "0"}};
        QTest::newRow("a key outside the table is passed over")
            << ShapeTexts{{"spacing", "3"}, {"number", "4"}}
            << ShapeTexts{{"number", "4"}, {"offset", "0"}, {"angle", "0"}};
    }

    void settingsShowAShapesTexts()
    {
        QFETCH(ShapeTexts, given);
        QFETCH(ShapeTexts, shown);
        // Over settings that are all different, so that whatever is not given must be reset.
        settings->setTexts({{"interval", "9"},
                            {"offset", "8"},
                            {"closed", ""},
                            {"min-distance", "7"},
                            {"count", "6"},
                            {"displace", "4"},
                            {"angle", "3"},
                            {"angle-random", RangeTexts{"1", "2"}}});
        QSignalSpy changed(settings.get(), &ShapeSettings::changed);
        settings->setTexts(given);
        QCOMPARE(settings->texts(), shown);
        QCOMPARE(changed.count(), 1);
        settings->setTexts(settings->texts());
        QCOMPARE(settings->texts(), shown);
        QCOMPARE(changed.count(), 1);
        // A range that is off keeps its start texts ready in its greyed fields.
        if (!shown.contains("angle-random")) {
            const auto [from, to] = settings->rangeFields("angle-random");
            QCOMPARE(from->text() + ":" + to->text(), QString("0:360"));
            QVERIFY(!from->isEnabled());
        }
    }

    void settingsShowASeed()
    {
        QSignalSpy changed(settings.get(), &ShapeSettings::changed);
        settings->setSeed(4294967295u);
        QCOMPARE(settings->seed(), 4294967295u);
        QCOMPARE(changed.count(), 1);
        settings->setSeed(4294967295u);
        QCOMPARE(changed.count(), 1);
        settings->setSeed(0);
        QCOMPARE(settings->seedField->text(), QString("0"));
        QCOMPARE(changed.count(), 2);
    }

    void settingsEnabledByTheKind()
    {
        struct Case {
            ShapeKind kind;
            std::vector<std::string_view> enabled;
            std::vector<std::string_view> disabled;
        };
        const std::vector<Case> cases = {
            {ShapeKind::path,
             {"interval", "fit", "offset", "closed", "displace", "angle", "angle-along"},
             {"min-distance", "count"}},
            {ShapeKind::area,
             {"min-distance", "count", "displace", "angle", "angle-random"},
             {"interval", "number", "offset", "closed", "angle-along"}},
            {ShapeKind::none,
             {"interval", "offset", "min-distance", "count", "angle", "angle-along"},
             {"number"}},
        };
        for (const Case& test : cases) {
            settings->setKind(test.kind);
            for (const std::string_view key : test.enabled)
                QVERIFY2(settings->field(key)->isEnabled(), key.data());
            for (const std::string_view key : test.disabled)
                QVERIFY2(!settings->field(key)->isEnabled(), key.data());
            QVERIFY(settings->seedField->isEnabled());
        }
        // The spacing chosen still decides within the kind; a range's fields follow its box.
        settings->setKind(ShapeKind::path);
        settings->byNumber->setChecked(true);
        QVERIFY(edit("number")->isEnabled() && !edit("interval")->isEnabled());
        check("angle-random")->setChecked(true);
        QVERIFY(settings->rangeFields("angle-random").first->isEnabled());
        settings->setKind(ShapeKind::area);
        QVERIFY(!edit("number")->isEnabled());
        QVERIFY(settings->rangeFields("angle-random").first->isEnabled());
    }

    void namesEditedByKeyboardOnly()
    {
        names->show();
        names->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(names.get()));
        QSignalSpy changed(names.get(), &NamesPanel::changed);
        QTableWidget* table = names->table();
        QCOMPARE(table->accessibleName(), QString("Names table"));
        QCOMPARE(names->accessibleName(), QString("Names"));

        // The objects list's names, each once: their weights and footprints are typed, not them.
        names->setObjectsListNames({"pine", "oak", "pine"});
        QCOMPARE(column(0), QStringList({"pine", "oak"}));
        QVERIFY(!names->addButton()->isEnabled() && !names->removeButton()->isEnabled());
        table->setFocus();
        table->setCurrentCell(0, 0);
        press(Qt::Key_Down);
        type("elm"); // a name of the list stays the list's
        QCOMPARE(column(0), QStringList({"pine", "oak"}));
        press(Qt::Key_Right);
        type("2");
        press(Qt::Key_Return);
        QCOMPARE(column(1), QStringList({"", "2"}));
        press(Qt::Key_Insert);
        press(Qt::Key_Delete);
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(names->choice(), (NamesChoice{true, {{"pine", {}, {}}, {"oak", 2.0, {}}}}));

        // Own names, chosen by the arrow key among the two sources: they start from the list's.
        const qsizetype before = changed.count();
        names->objectsListButton()->setFocus();
        press(Qt::Key_Right);
        QVERIFY(names->ownNamesButton()->isChecked());
        QCOMPARE(changed.count(), before + 1);
        QCOMPARE(column(0), QStringList({"pine", "oak"}));
        QVERIFY(names->addButton()->isEnabled());

        // Insert adds a name after the current one and edits it; Tab goes on to its weight and
        // footprint, F2 edits a cell, Delete removes a name.
        table->setFocus();
        table->setCurrentCell(1, 1);
        press(Qt::Key_Insert);
        type("birch");
        press(Qt::Key_Tab);
        type("0.5");
        press(Qt::Key_Tab);
        type("3");
        press(Qt::Key_Return);
        QCOMPARE(column(0), QStringList({"pine", "oak", "birch"}));
        table->setCurrentCell(0, 0);
        press(Qt::Key_F2);
        press(Qt::Key_End);
        type(" tree");
        press(Qt::Key_Return);
        QCOMPARE(cellText(table, 0, 0), QString("pine tree"));
        press(Qt::Key_Delete);
        QCOMPARE(column(0), QStringList({"oak", "birch"}));
        QCOMPARE(names->choice(), (NamesChoice{false, {{"oak", 2.0, {}}, {"birch", 0.5, 3.0}}}));

        // Tab leaves the table after its last cell, on to "Add name", which adds by Space.
        table->setCurrentCell(1, 2);
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(names->addButton()));
        press(Qt::Key_Space);
        type("fir");
        press(Qt::Key_Return);
        QCOMPARE(column(0), QStringList({"oak", "birch", "fir"}));

        // A weight that is not a number is refused, naming its row and column.
        table->setFocus();
        table->setCurrentCell(1, 1);
        type("lots");
        press(Qt::Key_Return);
        QString message;
        try {
            names->choice();
        } catch (const vondrel::CommandError& error) {
            message = QString::fromUtf8(error.what());
        }
        QCOMPARE(message, QString("Weight of birch: 'lots' is not a valid floating point value"));
        table->setCurrentCell(1, 1);
        type("1");
        press(Qt::Key_Return);

        // Back to the objects list: its rows as they were left, and the own ones on return.
        const NamesChoice own = names->choice();
        names->objectsListButton()->setFocus();
        press(Qt::Key_Space);
        QVERIFY(names->objectsListButton()->isChecked());
        QCOMPARE(names->choice(), (NamesChoice{true, {{"pine", {}, {}}, {"oak", 2.0, {}}}}));
        QVERIFY(!(table->item(0, 0)->flags() & Qt::ItemIsEditable));
        names->ownNamesButton()->setFocus();
        press(Qt::Key_Space);
        QCOMPARE(names->choice(), own);
    }

    void namesShowAChoiceAndFollowTheList()
    {
        QSignalSpy changed(names.get(), &NamesPanel::changed);
        const NamesChoice own{false, {{"oak", 2.5, std::nullopt}, {"fir", std::nullopt, 0.25}}};
        names->setChoice(own);
        QVERIFY(names->ownNamesButton()->isChecked());
        QCOMPARE(names->choice(), own);
        QCOMPARE(column(1), QStringList({"2.5", ""}));
        QCOMPARE(changed.count(), 1);
        names->setChoice(own);
        QCOMPARE(changed.count(), 1);

        // The list's names change out of sight while own names show.
        names->setObjectsListNames({"oak", "pine"});
        QCOMPARE(changed.count(), 1);
        const NamesChoice list{true, {{"oak", 3.0, std::nullopt}, {"pine", std::nullopt, 1.0}}};
        names->setChoice(list);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(names->choice(), list);
        // Names that stay keep what was typed for them; a new one comes empty.
        names->setObjectsListNames({"fir", "oak"});
        QCOMPARE(changed.count(), 3);
        QCOMPARE(names->choice(),
                 (NamesChoice{true, {{"fir", std::nullopt, std::nullopt}, {"oak", 3.0, {}}}}));
        names->setObjectsListNames({"fir", "oak"});
        QCOMPARE(changed.count(), 3);
    }
};

QTEST_MAIN(PanelsTest)
#include "PanelsTest.moc"
