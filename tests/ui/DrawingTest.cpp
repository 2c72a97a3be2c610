// Drawing in the preview on the offscreen platform: the tools with the mouse, the points table
// with the keyboard, the ghost, "Place" and its undo in the result box, the points file and the
// background scene.
#include "objects/ObjectsListCommands.h"
#include "plan/PlanFile.h"
#include "shapes/ShapeTexts.h"
#include "shapes/Snapping.h"
#include "ui/ErrorBox.h"
#include "ui/Memo.h"
#include "ui/Unit1.h"
#include "ui/preview/DrawnShape.h"
#include "ui/preview/GhostWorker.h"
#include "ui/preview/NamesPanel.h"
#include "ui/preview/PlanDocument.h"
#include "ui/preview/PointsTable.h"
#include "ui/preview/PreviewWindow.h"
#include "ui/preview/ShapeSettings.h"
#include "ui/preview/ShapesList.h"

#include <QTableWidget>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <QUndoStack>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

using vondrel::Point;
using vondrel::PointRef;
using vondrel::ShapeKind;

namespace {
Point shifted(Point point, double dx, double dy)
{
    return {point.x + dx, point.y + dy};
}
} // namespace

class DrawingTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TForm1> form;
    QStringList errors;
    PreviewWindow* preview = nullptr;
    PreviewCanvas* canvas = nullptr;

    const vondrel::ShapeState& state() const { return preview->shape()->state(); }

    void useTool(vondrel::Tool tool) { preview->toolAction(tool)->trigger(); }

    /// A pixel of the plot at a share of its width and height, from its top left.
    QPoint spot(double across, double down) const
    {
        const QRect plot = canvas->plotRect();
        return {plot.left() + static_cast<int>(plot.width() * across),
                plot.top() + static_cast<int>(plot.height() * down)};
    }

    void press(QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QTest::mousePress(canvas, Qt::LeftButton, keys, at);
    }
    void release(QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QTest::mouseRelease(canvas, Qt::LeftButton, keys, at);
    }
    void click(QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QTest::mouseClick(canvas, Qt::LeftButton, keys, at);
    }
    void moveHeld(QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QMouseEvent move(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, keys);
        QApplication::sendEvent(canvas, &move);
    }
    /// A handle dragged to `to` in a few moves, the keys held throughout.
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        press(from, keys);
        for (int i = 1; i <= 4; ++i)
            moveHeld(from + (to - from) * i / 4, keys);
        release(to, keys);
    }
    /// As a real double click arrives: a click, then the second press as a double click.
    void doubleClick(QPoint at)
    {
        click(at);
        QMouseEvent twice(QEvent::MouseButtonDblClick, at, canvas->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &twice);
        release(at);
    }

    /// Three points of a path with the mouse, the last one a double click that finishes it.
    std::vector<Point> drawPath()
    {
        useTool(vondrel::Tool::path);
        const std::vector<QPoint> spots{spot(0.1, 0.8), spot(0.5, 0.2), spot(0.9, 0.7)};
        std::vector<Point> expected;
        for (const QPoint& at : spots)
            expected.push_back(canvas->sceneAt(at));
        click(spots[0]);
        click(spots[1]);
        doubleClick(spots[2]);
        return expected;
    }

    void waitForGhost() { QTRY_VERIFY(!preview->ghostPending()); }
    /// The selected shape's objects, once they are in.
    const ShapeGhost* ghost() const { return preview->document()->selectedGhost(); }

    QLabel* info() const { return preview->findChild<QLabel*>("PreviewInfo"); }

    /// A points file of the text, read into the window.
    void openPointsText(const QTemporaryDir& folder, const QByteArray& text)
    {
        const QString path = folder.filePath("shape.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        preview->openPoints(path);
    }

    void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    static QStringList lines(const QString& text)
    {
        QStringList split = text.split("\r\n");
        if (split.last().isEmpty())
            split.removeLast();
        return split;
    }

    /// A setting's field, by the table's key.
    QLineEdit* edit(std::string_view key)
    {
        return qobject_cast<QLineEdit*>(preview->settings()->field(key));
    }
    QCheckBox* check(std::string_view key)
    {
        return qobject_cast<QCheckBox*>(preview->settings()->field(key));
    }

    /// What the core gives for the shape as it stands, with the window's settings.
    std::string expectedLines()
    {
        const ShapeSettings* settings = preview->settings();
        return vondrel::linesOfShape(state(), settings->texts(),
                                     vondrel::namesForLines(form->objectsList()), settings->seed(),
                                     ".", settingsNaming())
            .lines;
    }

private slots:
    void init()
    {
        errors.clear();
        ErrorBox::setHook([this](const QString&, const QString& text) { errors << text; });
        QLocale::setDefault(QLocale::c());
        form = std::make_unique<TForm1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTest::mouseClick(form->Button8, Qt::LeftButton);
        preview = form->preview();
        QVERIFY(preview);
        QVERIFY(QTest::qWaitForWindowExposed(preview));
        preview->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(preview));
        canvas = preview->canvas();
        preview->settings()->seedField->setText("4242");
    }

    void cleanup()
    {
        form.reset();
        ErrorBox::setHook({});
        QToolTip::hideText();
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(" | ")));
    }

    void toolsAndPanelsAreNamed()
    {
        QStringList texts;
        for (const vondrel::Tool tool : {vondrel::Tool::select, vondrel::Tool::path,
                                         vondrel::Tool::area, vondrel::Tool::hole}) {
            QAction* action = preview->toolAction(tool);
            QVERIFY(action->isCheckable());
            texts << action->text();
            QWidget* button =
                preview->findChild<QToolBar*>("PreviewTools")->widgetForAction(action);
            QVERIFY(button);
            QCOMPARE(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name),
                     action->text());
            QVERIFY(button->focusPolicy() & Qt::TabFocus);
        }
        QCOMPARE(texts, QStringList({"Select", "Path", "Area", "Hole"}));
        QVERIFY(preview->toolAction(vondrel::Tool::select)->isChecked());
        useTool(vondrel::Tool::area);
        QVERIFY(!preview->toolAction(vondrel::Tool::select)->isChecked());
        QCOMPARE(canvas->tool(), vondrel::Tool::area);

        QTableView* table = preview->points()->view();
        QCOMPARE(QAccessible::queryAccessibleInterface(table)->text(QAccessible::Name),
                 QString("Points"));
        // Every setting has a name for a screen reader.
        for (QWidget* field : preview->settings()->findChildren<QWidget*>()) {
            if (!qobject_cast<QLineEdit*>(field) && !qobject_cast<QAbstractButton*>(field))
                continue;
            QVERIFY2(
                !QAccessible::queryAccessibleInterface(field)->text(QAccessible::Name).isEmpty(),
                qPrintable(field->objectName()));
        }
        QCOMPARE(preview->placeButton()->text(), QString("Place"));
    }

    void aPlanOfShapesEditedInTheWindow()
    {
        QTemporaryDir folder;
        QTableWidget* shapes = preview->shapesList()->table();
        // A wood, a pond kept out of it, a lane across both: three shapes in the list, with some
        // hundreds of objects whatever the scale of the view.
        const double across = canvas->sceneAt(spot(0.9, 0.1)).x - canvas->sceneAt(spot(0.1, 0.1)).x;
        const QString distance = QString::number(std::round(across / 25));
        const double footprint = std::round(across / 40);
        edit("min-distance")->setText(distance);
        edit("interval")->setText(QString::number(std::round(across / 50)));
        useTool(vondrel::Tool::area);
        for (const QPoint& at : {spot(0.1, 0.1), spot(0.9, 0.1), spot(0.9, 0.9)})
            click(at);
        doubleClick(spot(0.1, 0.9));
        useTool(vondrel::Tool::keepOut);
        const std::vector<QPoint> pond{spot(0.4, 0.4), spot(0.6, 0.4), spot(0.6, 0.6)};
        for (const QPoint& at : pond)
            click(at);
        doubleClick(spot(0.4, 0.6));
        useTool(vondrel::Tool::path);
        click(spot(0.05, 0.5));
        doubleClick(spot(0.95, 0.5));
        QCOMPARE(shapes->rowCount(), 3);
        QCOMPARE(shapes->item(1, 1)->text(), QString("keep-out area"));
        QCOMPARE(shapes->currentRow(), 2);
        QVERIFY(preview->windowTitle().startsWith("Preview - Untitled plan"));

        // Selecting a shape in the list shows its points and its settings.
        shapes->setFocus();
        shapes->setCurrentCell(0, 0);
        QCOMPARE(state().kind, ShapeKind::area);
        QCOMPARE(edit("min-distance")->text(), distance);
        // The wood's oaks keep a footprint of their own, given by the names panel's keys.
        NamesPanel* names = preview->namesPanel();
        names->ownNamesButton()->click();
        QTableWidget* table = names->table();
        table->setFocus();
        QTest::keyClick(table, Qt::Key_Insert); // a new name, its cell being edited
        for (const auto& [column, text] :
             {std::pair{0, QString("oak")}, {1, QString("2")}, {2, QString::number(footprint)}}) {
            if (column > 0) {
                table->setCurrentCell(0, column);
                QTest::keyClick(table, Qt::Key_F2);
            }
            QApplication::focusWidget()->setProperty("text", text);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // The editor hands its text over once back in the event loop, as between two keys.
            QCoreApplication::processEvents();
        }
        waitForGhost();
        QTRY_COMPARE(preview->document()->plan().names,
                     (vondrel::NameTable{{"oak", 2.0, footprint}}));
        waitForGhost();
        const GhostResult* ghosts = canvas->ghost();
        QVERIFY(ghosts && ghosts->shapes[0].placed && ghosts->shapes[2].placed);
        QVERIFY(ghosts->shapes[2].outcome.leftOut > 0); // the lane crosses the wood
        QVERIFY(QString(shapes->item(2, 3)->text()).toInt() > 0);

        // Place all: every shape's objects in one step of the result list, none in the pond and
        // none closer than their footprints allow.
        QTest::mouseClick(preview->placeAllButton(), Qt::LeftButton);
        const vondrel::PlacementScan placed =
            vondrel::scanPlacements(form->Memo1->text().toStdString());
        QCOMPARE(placed.objects.size(),
                 ghosts->shapes[0].scan.objects.size() + ghosts->shapes[2].scan.objects.size());
        const vondrel::Ring ring{canvas->sceneAt(pond[0]), canvas->sceneAt(pond[1]),
                                 canvas->sceneAt(pond[2]), canvas->sceneAt(spot(0.4, 0.6))};
        double closest = std::numeric_limits<double>::infinity(); // distance less footprints
        std::size_t inPond = 0;
        for (std::size_t i = 0; i < placed.objects.size(); ++i) {
            const vondrel::PlacedObject& a = placed.objects[i];
            inPond += vondrel::sideOfRing(ring, {a.x, a.y}) == vondrel::RingSide::inside;
            const double fa = placed.names[a.name] == "oak" ? footprint : 0.0;
            for (std::size_t k = i + 1; k < placed.objects.size(); ++k) {
                const vondrel::PlacedObject& b = placed.objects[k];
                const double fb = placed.names[b.name] == "oak" ? footprint : 0.0;
                closest = std::min(closest, std::hypot(a.x - b.x, a.y - b.y) - fa - fb);
            }
        }
        QCOMPARE(inPond, std::size_t{0});
        // Written with two decimals: each coordinate may be a half hundredth off.
        QVERIFY2(closest >= -0.015, qPrintable(QString::number(closest)));
        form->Memo1->undo();
        QCOMPARE(form->Memo1->text(), QString());

        // The list's keys: Ctrl+Down moves the wood down, F2 renames it, Delete takes it away;
        // Ctrl+Z takes each back.
        shapes->setFocus();
        shapes->setCurrentCell(0, 0);
        QTest::keyClick(shapes, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(shapes->item(1, 1)->text(), QString("area"));
        QCOMPARE(shapes->currentRow(), 1);
        QTest::keyClick(shapes, Qt::Key_F2);
        QApplication::focusWidget()->setProperty("text", QString("wood"));
        // The objects worked out again while the name is typed leave the typing alone.
        preview->document()->mainListChanged();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The editor hands its text over once back in the event loop.
        QTRY_COMPARE(shapes->item(1, 0)->text(), QString("wood"));
        shapes->item(1, 0)->setCheckState(Qt::Unchecked);
        QVERIFY(preview->document()->plan().shapes[1].hidden);
        shapes->setFocus();
        QTest::keyClick(shapes, Qt::Key_Delete);
        QCOMPARE(shapes->rowCount(), 2);
        QUndoStack* undo = preview->shape()->undoStack();
        undo->undo();
        QCOMPARE(shapes->rowCount(), 3);
        undo->undo();
        QVERIFY(!preview->document()->plan().shapes[1].hidden);
        undo->undo();
        QCOMPARE(shapes->item(1, 0)->text(), QString("Shape 2"));
        undo->undo();
        QCOMPARE(shapes->item(0, 1)->text(), QString("area"));

        // Saved, the title names the plan; a change marks it, and the program's end asks.
        const QString path = folder.filePath("wood.qvp");
        preview->savePlan(path);
        QVERIFY(preview->windowTitle().startsWith("Preview - wood.qvp"));
        QVERIFY(!preview->isWindowModified());
        shapes->setCurrentCell(2, 0);
        QTest::keyClick(shapes, Qt::Key_Delete);
        QVERIFY(preview->isWindowModified());
        QStringList asked;
        const auto answer = [&asked](QMessageBox::StandardButton button) {
            QTimer::singleShot(0, [&asked, button] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box)
                    return;
                asked << box->text();
                box->button(button)->click();
            });
        };
        answer(QMessageBox::Cancel);
        QVERIFY(!form->close()); // kept open for the changes
        QCOMPARE(asked, QStringList{"Save the changes to the plan?"});
        answer(QMessageBox::Save);
        QVERIFY(form->close());
        QCOMPARE(vondrel::readPlan(path.toStdString(), "wood.qvp").shapes.size(), std::size_t{2});
    }

    void sceneFootprintsByName()
    {
        // Two scene files drawn beneath as one scene; the houses' room is given by name.
        QTemporaryDir folder;
        const QString houses = folder.filePath("houses.txt");
        const QString barns = folder.filePath("barns.txt");
        for (const auto& [path, text] :
             {std::pair{houses, QByteArray("obj 3 10.00 10.00 0.01 0.00 0.0 0.0 0.0 house\r\n")},
              {barns, QByteArray("obj 3 50.00 10.00 0.01 0.00 0.0 0.0 0.0 barn\r\n"
                                 "obj 3 60.00 10.00 0.01 0.00 0.0 0.0 0.0 house\r\n")}}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text);
        }
        preview->openBackground(houses);
        preview->openBackground(barns);
        QCOMPARE(preview->document()->sceneScan().objects.size(), std::size_t{3});
        QCOMPARE(preview->document()->sceneScan().names,
                 (std::vector<std::string>{"house", "barn"}));
        QVERIFY2(info()->text().contains("Background houses.txt, barns.txt: 3 objects"),
                 qPrintable(info()->text()));

        QStringList shown;
        QTimer::singleShot(0, [&shown] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            auto* panel = dialog->findChild<NamesPanel*>();
            QTableWidget* table = panel->table();
            for (int row = 0; row < table->rowCount(); ++row)
                shown << table->item(row, 0)->text();
            table->item(0, 2)->setText("12");
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        preview->findChild<QPushButton*>("SceneFootprints")->click();
        QCOMPARE(shown, (QStringList{"house", "barn"}));
        QCOMPARE(preview->document()->plan().names,
                 (vondrel::NameTable{{"house", std::nullopt, 12.0}}));
        preview->shape()->undoStack()->undo();
        QVERIFY(preview->document()->plan().names.empty());
    }

    void fitsTheScreen()
    {
        const QRect area = preview->screen()->availableGeometry();
        QVERIFY2(preview->width() <= area.width() && preview->height() <= area.height(),
                 qPrintable(QString("%1x%2").arg(preview->width()).arg(preview->height())));
        // Everything stays within the window: the tools, the plot, the table and "Place".
        QToolBar* tools = preview->findChild<QToolBar*>("PreviewTools");
        for (QWidget* widget : {static_cast<QWidget*>(tools), static_cast<QWidget*>(canvas),
                                static_cast<QWidget*>(preview->points()->view()),
                                static_cast<QWidget*>(preview->placeButton())}) {
            const QRect inWindow(widget->mapTo(preview, QPoint(0, 0)), widget->size());
            QVERIFY2(widget->isVisible() && preview->rect().contains(inWindow),
                     qPrintable(widget->objectName()));
        }
        if (!qEnvironmentVariableIsEmpty("VONDREL_SCREENSHOT"))
            preview->grab().save(qEnvironmentVariable("VONDREL_SCREENSHOT"));
    }

    void drawnPathPlacesItsGhostAsOneUndoStep()
    {
        const std::vector<Point> expected = drawPath();
        QCOMPARE(state().kind, ShapeKind::path);
        QVERIFY(!state().drawing);
        QCOMPARE(state().rings, std::vector<vondrel::Ring>{expected});

        waitForGhost();
        const std::string wanted = expectedLines();
        QVERIFY(!wanted.empty());
        QVERIFY(preview->canvas()->ghost());
        QCOMPARE(ghost()->lines, wanted);
        const std::size_t count = lines(QString::fromStdString(wanted)).size();
        QCOMPARE(ghost()->scan.objects.size(), count);
        QVERIFY(preview->infoText().contains(QString("%1 objects to place").arg(count)));

        form->Memo1->appendLine("a line of my own");
        QTest::mouseClick(preview->placeButton(), Qt::LeftButton);
        const QString placed = "a line of my own\r\n" + QString::fromStdString(wanted);
        QCOMPARE(form->Memo1->text(), placed);
        QTRY_COMPARE(canvas->scan().objects.size(), count);

        // The same objects are not placed twice: Place waits for a change, by click or by key.
        QVERIFY(!preview->placeButton()->isEnabled());
        QTest::mouseClick(preview->placeButton(), Qt::LeftButton);
        canvas->setFocus();
        QTest::keyClick(canvas, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(form->Memo1->text(), placed);

        // One Ctrl+Z in the result box takes the whole placement back, and Place is offered again.
        form->Memo1->setFocus();
        QTest::keyClick(form->Memo1, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(form->Memo1->text(), QString("a line of my own\r\n"));
        QTRY_COMPARE(canvas->scan().objects.size(), std::size_t{0});
        QVERIFY(preview->placeButton()->isEnabled());
        QTest::mouseClick(preview->placeButton(), Qt::LeftButton);
        QCOMPARE(form->Memo1->text(), placed);

        // A change of a setting offers it too.
        QVERIFY(!preview->placeButton()->isEnabled());
        edit("offset")->setText("1");
        QVERIFY(preview->placeButton()->isEnabled());
    }

    void settingsChangeTheGhostAndNameTheirErrors()
    {
        drawPath();
        waitForGhost();
        const std::size_t byInterval = ghost()->scan.objects.size();
        preview->settings()->byNumber->setChecked(true);
        edit("number")->setText("7");
        waitForGhost();
        QCOMPARE(ghost()->scan.objects.size(), std::size_t{7});
        QVERIFY(byInterval != 7);

        // The same seed gives the same objects; a new seed others, once names are drawn.
        QTemporaryDir folder;
        QFile list(folder.filePath("trees.qvl"));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("3\r\npine\r\nyoung birch\r\noak\r\n");
        list.close();
        form->openObjectsList(list.fileName());
        QCOMPARE(form->objectsList().count(), std::size_t{3});
        edit("displace")->setText("5");
        waitForGhost();
        const std::string first = ghost()->lines;
        QCOMPARE(first, expectedLines());
        preview->settings()->seedField->setText("4243");
        waitForGhost();
        QVERIFY(ghost()->lines != first);
        preview->settings()->seedField->setText("4242");
        waitForGhost();
        QCOMPARE(ghost()->lines, first);

        edit("number")->setText("many");
        waitForGhost();
        QVERIFY2(preview->infoText().contains("Nothing to place: Number: 'many' is not a valid"),
                 qPrintable(preview->infoText()));
        QTest::mouseClick(preview->placeButton(), Qt::LeftButton);
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors.takeFirst().startsWith("Number: 'many' is not a valid"));
        QCOMPARE(form->Memo1->text(), QString());

        // Each field of the random angle is converted as typed, and quoted as typed.
        edit("number")->setText("7");
        check("angle-random")->setChecked(true);
        preview->settings()->rangeFields("angle-random").first->setText("0:5");
        waitForGhost();
        QVERIFY2(
            preview->infoText().contains("Random angle: '0:5' is not a valid floating point value"),
            qPrintable(preview->infoText()));
    }

    void selectToolMovesInsertsAndRemovesPoints()
    {
        const std::vector<Point> drawn = drawPath();
        useTool(vondrel::Tool::select);
        QUndoStack* undo = preview->shape()->undoStack();
        const int steps = undo->count();

        // A drag of the middle handle is one step, however many moves it takes.
        const QPoint handle = canvas->positionOf(drawn[1]).toPoint();
        press(handle);
        QCOMPARE(state().selected, std::optional(PointRef{0, 1}));
        const QPoint to = spot(0.5, 0.5);
        for (int i = 1; i <= 5; ++i)
            moveHeld(handle + (to - handle) * i / 5);
        release(to);
        QCOMPARE(state().rings[0][1], canvas->sceneAt(to));
        QCOMPARE(undo->count(), steps + 1);
        canvas->setFocus();
        QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(state().rings[0][1], drawn[1]);
        QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(state().rings[0][1], canvas->sceneAt(to));

        // A click on a segment inserts a point there; Delete removes the selected point.
        const QPointF a = canvas->positionOf(state().rings[0][0]);
        const QPointF b = canvas->positionOf(state().rings[0][1]);
        const QPoint middle = ((a + b) / 2).toPoint();
        click(middle);
        QCOMPARE(state().rings[0].size(), std::size_t{4});
        QCOMPARE(state().selected, std::optional(PointRef{0, 1}));
        QCOMPARE(state().rings[0][1], canvas->sceneAt(middle));
        QTest::keyClick(canvas, Qt::Key_Delete);
        QCOMPARE(state().rings[0].size(), std::size_t{3});

        // Away from the shape a click still selects an object's line in the result box.
        form->Edit2->setText("20");
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        QTRY_COMPARE(canvas->scan().objects.size(), std::size_t{3});
        canvas->repaint();
        const QPoint object = canvas->positionOf(std::size_t{2}).toPoint();
        QVERIFY(!vondrel::segmentNear(state(), canvas->sceneAt(object),
                                      8 / canvas->mapping().scale(), false));
        click(object);
        QCOMPARE(form->Memo1->selectedText(), QString("obj 3 20.00 10.00 0.01 0.00 0.0 0.0 0.0 "));
        QVERIFY(!state().selected);
    }

    void areaWithAHoleAndTheKeys()
    {
        // The hole tool needs an area first.
        useTool(vondrel::Tool::hole);
        click(spot(0.5, 0.5));
        QCOMPARE(errors, QStringList({"Draw the area's outline first."}));
        errors.clear();

        useTool(vondrel::Tool::area);
        for (const QPoint& at : {spot(0.1, 0.1), spot(0.9, 0.1), spot(0.9, 0.9)})
            click(at);
        click(spot(0.1, 0.9));
        canvas->setFocus();
        QTest::keyClick(canvas, Qt::Key_Return);
        QCOMPARE(state().kind, ShapeKind::area);
        QVERIFY(!state().drawing);

        useTool(vondrel::Tool::hole);
        for (const QPoint& at : {spot(0.4, 0.4), spot(0.6, 0.4)})
            click(at);
        // Esc drops the hole being drawn, not the area, nor the window.
        QTest::keyClick(canvas, Qt::Key_Escape);
        QCOMPARE(state().rings.size(), std::size_t{1});
        QVERIFY(preview->isVisible());
        for (const QPoint& at : {spot(0.4, 0.4), spot(0.6, 0.4)})
            click(at);
        doubleClick(spot(0.5, 0.6));
        QCOMPARE(state().rings.size(), std::size_t{2});
        QCOMPARE(state().rings[1].size(), std::size_t{3});

        waitForGhost();
        QCOMPARE(ghost()->lines, expectedLines());
        // No ghost object stands strictly inside the hole.
        const vondrel::Area area(state().rings);
        for (const vondrel::PlacedObject& object : ghost()->scan.objects)
            QVERIFY(vondrel::sideOfRing(state().rings[1], {object.x, object.y}) !=
                    vondrel::RingSide::inside);
        QVERIFY(!ghost()->scan.objects.empty());

        // With nothing being drawn, Esc closes the window as before.
        QTest::keyClick(canvas, Qt::Key_Escape);
        QTRY_VERIFY(!preview->isVisible());
    }

    void pointsTableByKeyboard()
    {
        QTableView* table = preview->points()->view();
        // An empty shape: "Add point" starts a path at (0, 0).
        QTest::mouseClick(preview->points()->addButton(), Qt::LeftButton);
        QTest::mouseClick(preview->points()->addButton(), Qt::LeftButton);
        QCOMPARE(state().kind, ShapeKind::path);
        QCOMPARE(table->model()->rowCount(), 2);
        QCOMPARE(state().rings[0], (vondrel::Ring{{0, 0}, {10, 0}}));

        // A value typed into a cell moves its point, as one undo step.
        table->setFocus();
        table->setCurrentIndex(table->model()->index(1, 1));
        QCOMPARE(state().selected, std::optional(PointRef{0, 1}));
        QTest::keyClick(table, Qt::Key_1); // opens the cell's editor
        QTest::keyClicks(QApplication::focusWidget(), "2.5");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The view commits a cell's editor on its next turn of the event loop.
        QTRY_COMPARE(state().rings[0][1], (Point{10, 12.5}));
        QCOMPARE(table->model()->index(1, 1).data().toString(), QString("12.5"));
        table->setFocus();
        QTest::keyClick(table, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(state().rings[0][1], (Point{10, 0}));

        // X and then Y of one point are two steps, each value taken back on its own.
        table->setCurrentIndex(table->model()->index(1, 0));
        QTest::keyClick(table, Qt::Key_3);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(state().rings[0][1], (Point{3, 0}));
        table->setFocus();
        table->setCurrentIndex(table->model()->index(1, 1));
        QTest::keyClick(table, Qt::Key_4);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(state().rings[0][1], (Point{3, 4}));
        table->setFocus();
        QTest::keyClick(table, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(state().rings[0][1], (Point{3, 0}));
        QTest::keyClick(table, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(state().rings[0][1], (Point{10, 0}));

        // A value that is no number is refused in the error box and moves nothing.
        table->setCurrentIndex(table->model()->index(0, 0));
        QTest::keyClick(table, Qt::Key_F);
        QTest::keyClicks(QApplication::focusWidget(), "ar");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(errors.size(), 1);
        QVERIFY(errors.takeFirst().startsWith("'far' is not a valid floating point value"));
        QCOMPARE(state().rings[0][0], (Point{0, 0}));

        // Esc in a cell's editor drops the typing, not the window.
        table->setFocus();
        table->setCurrentIndex(table->model()->index(0, 1));
        QTest::keyClick(table, Qt::Key_7);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTest::qWait(50);
        QVERIFY(preview->isVisible());
        QCOMPARE(state().rings[0][0], (Point{0, 0}));

        // Home goes to the row's first cell, Ctrl+Home to the first row; neither fits the view.
        canvas->zoomBy(2.0);
        const double zoomed = canvas->mapping().scale();
        table->setCurrentIndex(table->model()->index(1, 1));
        QTest::keyClick(table, Qt::Key_Home);
        QCOMPARE(table->currentIndex(), table->model()->index(1, 0));
        QTest::keyClick(table, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(table->currentIndex(), table->model()->index(0, 0));
        QCOMPARE(canvas->mapping().scale(), zoomed);
        QVERIFY(canvas->userMoved());

        QTest::mouseClick(preview->points()->removeButton(), Qt::LeftButton);
        QCOMPARE(table->model()->rowCount(), 1);
    }

    void pointsFileAndBackground()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        useTool(vondrel::Tool::area);
        for (const QPoint& at : {spot(0.1, 0.1), spot(0.9, 0.1), spot(0.5, 0.9)})
            click(at);
        QTest::keyClick(canvas, Qt::Key_Return);
        const std::vector<vondrel::Ring> drawn = state().rings;
        const QString points = folder.filePath("outline.txt");
        preview->savePoints(points);
        QWidget* clear = preview->findChild<QToolBar*>()->widgetForAction(
            preview->findChild<QAction*>("ClearShape"));
        QTest::mouseClick(clear, Qt::LeftButton);
        QCOMPARE(state().kind, ShapeKind::none);
        const int steps = preview->shape()->undoStack()->count();
        QTest::mouseClick(clear, Qt::LeftButton);
        QCOMPARE(preview->shape()->undoStack()->count(), steps); // nothing left to clear
        // The file says what it holds, whatever tool is in hand when it is opened.
        useTool(vondrel::Tool::path);
        preview->openPoints(points);
        QCOMPARE(state().rings, drawn);
        QCOMPARE(state().kind, ShapeKind::area);

        // A closed path comes back closed, an open one open, with the Area tool in hand.
        QCheckBox* closed = check("closed");
        for (const bool wasClosed : {true, false}) {
            useTool(vondrel::Tool::path);
            click(spot(0.2, 0.2));
            doubleClick(spot(0.8, 0.3));
            closed->setChecked(wasClosed);
            const std::vector<vondrel::Ring> path = state().rings;
            preview->savePoints(points);
            closed->setChecked(!wasClosed);
            useTool(vondrel::Tool::area);
            preview->openPoints(points);
            QCOMPARE(state().kind, ShapeKind::path);
            QCOMPARE(state().rings, path);
            QCOMPARE(closed->isChecked(), wasClosed);
        }

        const QString scene = folder.filePath("scene.txt");
        QFile file(scene);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("# houses\r\nobj 3 100.00 5.00 0.01 0.00 0.0 0.0 0.0 house\r\n"
                   "obj 3 400.00 8.00 0.01 90.00 0.0 0.0 0.0 house\r\nlight 1 2 3\r\n");
        file.close();
        preview->openBackground(scene);
        QCOMPARE(canvas->background().objects.size(), std::size_t{2});
        QVERIFY2(
            preview->infoText().contains("Background scene.txt: 2 objects, 2 other lines ignored"),
            qPrintable(preview->infoText()));
        // Beneath the drawing only: the result list and the placed objects stay as they were.
        QCOMPARE(form->Memo1->text(), QString());
        QCOMPARE(canvas->scan().objects.size(), std::size_t{0});

        // A folder is refused as any file the tool reads.
        QVERIFY(!ErrorBox::run(preview, [&] { preview->openBackground(folder.path()); }));
        QCOMPARE(errors.size(), 1);
        errors.clear();
    }

    void redoByBothKeys()
    {
        QStringList warnings;
        static QStringList* seen = nullptr;
        seen = &warnings;
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { *seen << text; });
        QTest::mouseClick(preview->points()->addButton(), Qt::LeftButton);
        QTest::mouseClick(preview->points()->addButton(), Qt::LeftButton);
        for (QWidget* focus :
             {static_cast<QWidget*>(canvas), static_cast<QWidget*>(preview->points()->view())}) {
            focus->setFocus();
            for (const QKeyCombination redo :
                 {Qt::CTRL | Qt::SHIFT | Qt::Key_Z, Qt::CTRL | Qt::Key_Y}) {
                QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier);
                QCOMPARE(vondrel::pointCount(state()), std::size_t{1});
                QTest::keyClick(focus, redo.key(), redo.keyboardModifiers());
                QCOMPARE(vondrel::pointCount(state()), std::size_t{2});
            }
        }
        qInstallMessageHandler(previous);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(" | ")));
        // Whatever the platform's own keys: none given twice, which would make them ambiguous.
        const QList<QKeySequence> keys = preview->findChild<QAction*>("ShapeRedo")->shortcuts();
        QCOMPARE(QSet<QKeySequence>(keys.begin(), keys.end()).size(), keys.size());
    }

    void refusedSeedMakesAResultOnItsWayStale()
    {
        QTemporaryDir folder;
        edit("min-distance")->setText("1");
        openPointsText(folder, "0 0\n120 0\n120 120\n0 120\n");
        QLineEdit* seed = preview->settings()->seedField;
        seed->setText("429496729");
        // One more digit is refused before it reaches the worker, while the request before it
        // is still on its way: no event is handled between them.
        seed->setFocus();
        seed->end(false);
        QTest::keyClick(seed, Qt::Key_6);
        QCOMPARE(seed->text(), QString("4294967296"));
        QTRY_VERIFY(!preview->ghostWorker()->busy());
        QCoreApplication::processEvents(); // whatever it posted arrives
        QVERIFY2(info()->text().contains("Nothing to place: Seed"), qPrintable(info()->text()));
        QVERIFY(!ghost());
        QTest::mouseClick(preview->placeButton(), Qt::LeftButton);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.takeFirst().startsWith("Seed"), "the seed is refused");
        QCOMPARE(form->Memo1->text(), QString());
    }

    void wholeJobByKeyboard()
    {
        // From the plot, Tab goes through the tools, the points and Place, then the settings,
        // and comes back: every stop a control one can see and use. With a point, to remove and
        // undo.
        QTest::mouseClick(preview->points()->addButton(), Qt::LeftButton);
        canvas->setFocus();
        QStringList stops;
        QWidget* focus = canvas;
        for (int i = 0; i < 60; ++i) {
            pressKey(Qt::Key_Tab);
            focus = QApplication::focusWidget();
            if (focus == canvas)
                break;
            QVERIFY2(focus && focus->isVisible(), "a visible stop");
            const bool control =
                qobject_cast<QAbstractButton*>(focus) || qobject_cast<QLineEdit*>(focus) ||
                focus == preview->points()->view() || focus == preview->shapesList()->table() ||
                focus == preview->namesPanel()->table();
            QVERIFY2(control,
                     qPrintable(QString("not a control: %1 %2")
                                    .arg(focus->metaObject()->className(), focus->objectName())));
            const auto* button = qobject_cast<QAbstractButton*>(focus);
            stops << (button ? button->text() : focus->objectName());
        }
        QCOMPARE(focus, canvas);
        // The tools the bar shows, in its order: where the window is narrow, as with Windows'
        // wider fonts, the last ones wait behind the bar's extension button.
        // The keep-out tools and the grid's controls come after the older ones, which keep
        // their places.
        QStringList start;
        QStringList late;
        const QStringList lateNames{"Keep out", "Keep off", "Snap to grid", "GridStep"};
        QToolBar* tools = preview->findChild<QToolBar*>("PreviewTools");
        for (QAction* action : tools->actions()) {
            QWidget* widget = tools->widgetForAction(action);
            const auto* tool = qobject_cast<QAbstractButton*>(widget);
            const auto* field = qobject_cast<QLineEdit*>(widget);
            if (action->isSeparator() || !(tool || field) || !widget->isVisible() ||
                !widget->isEnabled())
                continue;
            const QString name = tool ? tool->text() : field->objectName();
            (lateNames.contains(name) ? late : start) << name;
        }
        QVERIFY(start.size() >= 6);
        QCOMPARE(start.mid(0, 6),
                 QStringList({"Select", "Path", "Area", "Hole", "Clear shape", "Undo"}));
        start << late;
        start << "Points"
              << "Add point"
              << "Remove point"
              << "Place"
              << "Interval";
        QCOMPARE(stops.mid(0, start.size()), start);
        QVERIFY(stops.contains("New seed"));
        // The plan's controls come after all the older ones, "Save image..." last of those.
        // With one shape, there is nothing to move it past.
        const QStringList plan{"Save image\u2026",       "ShapesTable",
                               "Delete shape",           "Keep clear of the scene",
                               "Scene footprints\u2026", "Place all"};
        const qsizetype saveImage = stops.indexOf(plan.front());
        QCOMPARE(stops.mid(saveImage, plan.size()), plan);

        // Draw by keys: a tool, the hint, Enter and Space on focused buttons, Insert, Ctrl+Return.
        QTest::keyClick(canvas, Qt::Key_2, Qt::ControlModifier);
        QCOMPARE(canvas->tool(), vondrel::Tool::path);
        QVERIFY2(info()->text().startsWith("Click to add points; double-click or Enter to finish"),
                 qPrintable(info()->text()));
        QPushButton* add = preview->points()->addButton();
        add->setFocus();
        pressKey(Qt::Key_Return);
        pressKey(Qt::Key_Space);
        pressKey(Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(state().rings, (std::vector<vondrel::Ring>{{{0, 0}, {10, 0}, {20, 0}, {30, 0}}}));
        QTableView* table = preview->points()->view();
        table->setFocus();
        table->setCurrentIndex(table->model()->index(0, 0));
        pressKey(Qt::Key_Insert);
        QCOMPARE(state().rings,
                 (std::vector<vondrel::Ring>{{{0, 0}, {5, 0}, {10, 0}, {20, 0}, {30, 0}}}));
        QCOMPARE(state().selected, std::optional(PointRef{0, 1}));
        waitForGhost();
        const QString lines = QString::fromStdString(expectedLines());
        QVERIFY(!lines.isEmpty());
        pressKey(Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(form->Memo1->text(), lines);
        form->Memo1->clear();
        edit("offset")->setText("2");
        waitForGhost();
        preview->placeButton()->setFocus();
        pressKey(Qt::Key_Return);
        QCOMPARE(form->Memo1->text(), QString::fromStdString(expectedLines()));
    }

    void keepOutAndKeepOffTools()
    {
        const std::pair<vondrel::Tool, const char*> tools[] = {
            {vondrel::Tool::keepOut, "ToolKeepOut"}, {vondrel::Tool::keepOff, "ToolKeepOff"}};
        QStringList texts;
        for (const auto& [tool, name] : tools) {
            QAction* action = preview->toolAction(tool);
            QCOMPARE(action->objectName(), QString(name));
            QVERIFY(action->isCheckable());
            texts << action->toolTip();
        }
        QCOMPARE(texts, QStringList({"Keep out (Ctrl+5)", "Keep off (Ctrl+6)"}));

        // A keep-out area with a hole, drawn as an area is.
        QTest::keyClick(canvas, Qt::Key_5, Qt::ControlModifier);
        QCOMPARE(canvas->tool(), vondrel::Tool::keepOut);
        QVERIFY(preview->toolAction(vondrel::Tool::keepOut)->isChecked());
        const std::vector<QPoint> outline{spot(0.1, 0.1), spot(0.9, 0.1), spot(0.9, 0.9)};
        for (const QPoint& at : outline)
            click(at);
        doubleClick(spot(0.1, 0.9));
        QCOMPARE(state().kind, ShapeKind::area);
        QVERIFY(!state().drawing);
        QCOMPARE(state().rings.size(), std::size_t{1});
        QCOMPARE(state().rings[0].size(), std::size_t{4});
        QCOMPARE(state().rings[0][0], canvas->sceneAt(outline[0]));
        useTool(vondrel::Tool::hole);
        for (const QPoint& at : {spot(0.4, 0.4), spot(0.6, 0.4)})
            click(at);
        doubleClick(spot(0.5, 0.6));
        QCOMPARE(state().rings.size(), std::size_t{2});

        // A keep-off path, drawn as a path is, as a shape of its own.
        QTest::keyClick(canvas, Qt::Key_6, Qt::ControlModifier);
        QCOMPARE(canvas->tool(), vondrel::Tool::keepOff);
        QVERIFY2(info()->text().startsWith("Click to add points"), qPrintable(info()->text()));
        click(spot(0.2, 0.5));
        click(spot(0.5, 0.3));
        canvas->setFocus();
        QTest::keyClick(canvas, Qt::Key_Return);
        QCOMPARE(state().kind, ShapeKind::path);
        QCOMPARE(state().rings, (std::vector<vondrel::Ring>{{canvas->sceneAt(spot(0.2, 0.5)),
                                                             canvas->sceneAt(spot(0.5, 0.3))}}));
        QVERIFY(!state().drawing);
        QVERIFY(errors.isEmpty());

        // They are the plan's keep-out shapes; "Add point" with nothing drawn starts one too.
        const vondrel::EditedPlan& plan = preview->document()->plan();
        QCOMPARE(plan.shapes.size(), std::size_t{2});
        QCOMPARE(plan.shapes[0].kind, vondrel::PlanShapeKind::keepOutArea);
        QCOMPARE(plan.shapes[1].kind, vondrel::PlanShapeKind::keepOutPath);
        preview->document()->select(std::nullopt);
        useTool(vondrel::Tool::keepOut);
        QTest::mouseClick(preview->points()->addButton(), Qt::LeftButton);
        QCOMPARE(plan.shapes.size(), std::size_t{3});
        QCOMPARE(plan.shapes[2].kind, vondrel::PlanShapeKind::keepOutArea);
    }

    void starterRunsOncePerNewShape()
    {
        std::vector<vondrel::Tool> started;
        DrawnShape* shape = preview->shape();
        // As a plan would, the starter puts a fresh shape in hand: the point goes on that.
        canvas->setShapeStarter([&started, shape](vondrel::Tool tool) {
            started.push_back(tool);
            shape->apply(vondrel::clearShape(shape->state()));
        });
        useTool(vondrel::Tool::area);
        for (const QPoint& at : {spot(0.1, 0.1), spot(0.9, 0.1), spot(0.9, 0.9)})
            click(at);
        doubleClick(spot(0.1, 0.9));
        QCOMPARE(started, std::vector<vondrel::Tool>{vondrel::Tool::area});
        useTool(vondrel::Tool::hole);
        for (const QPoint& at : {spot(0.4, 0.4), spot(0.6, 0.4)})
            click(at);
        doubleClick(spot(0.5, 0.6));
        QCOMPARE(started, std::vector<vondrel::Tool>{vondrel::Tool::area});
        const vondrel::ShapeState area = state();

        useTool(vondrel::Tool::keepOff);
        click(spot(0.3, 0.3));
        QCOMPARE(started,
                 (std::vector<vondrel::Tool>{vondrel::Tool::area, vondrel::Tool::keepOff}));
        QCOMPARE(state().kind, ShapeKind::path);
        QCOMPARE(state().rings, (std::vector<vondrel::Ring>{{canvas->sceneAt(spot(0.3, 0.3))}}));
        click(spot(0.6, 0.3));
        QCOMPARE(started.size(), std::size_t{2});
        // The point went on the starter's shape: its undo gives that, the next the area.
        QUndoStack* undo = preview->shape()->undoStack();
        undo->undo();
        undo->undo();
        QCOMPARE(state(), vondrel::ShapeState{});
        undo->undo();
        QCOMPARE(state(), area);
        QVERIFY(errors.isEmpty());
    }

    void ctrlSnapsToAPointWithinReach()
    {
        // The candidates a plan would give, and the shape's own points.
        const QPoint target = spot(0.7, 0.6);
        const Point candidate = shifted(canvas->sceneAt(target), 0.001, 0.001);
        canvas->setSnapCandidates([candidate] { return std::vector<Point>{candidate}; });
        useTool(vondrel::Tool::path);
        const QPoint first = spot(0.2, 0.5);
        click(first);
        struct Case {
            const char* what;
            QPoint at;
            Qt::KeyboardModifiers keys;
            std::optional<Point> snapped; ///< else where the pointer is
        };
        const Case cases[] = {
            {"a candidate within reach", target + QPoint(5, -3), Qt::ControlModifier, candidate},
            {"without Ctrl", target + QPoint(5, -3), Qt::NoModifier, std::nullopt},
            {"beyond reach", target + QPoint(0, 12), Qt::ControlModifier, std::nullopt},
            {"the shape's own point", first + QPoint(0, 6), Qt::ControlModifier,
             canvas->sceneAt(first)},
        };
        for (const Case& c : cases) {
            click(c.at, c.keys);
            QVERIFY2(state().rings[0].back() == c.snapped.value_or(canvas->sceneAt(c.at)), c.what);
        }

        // A dragged point: not onto where it was, onto a point within reach.
        preview->shape()->apply(vondrel::clearShape(state()));
        click(spot(0.2, 0.2));
        doubleClick(spot(0.4, 0.9));
        useTool(vondrel::Tool::select);
        const std::size_t moved = 1;
        const QPoint handle = canvas->positionOf(state().rings[0][moved]).toPoint();
        drag(handle, handle + QPoint(6, 0), Qt::ControlModifier);
        QCOMPARE(state().rings[0][moved], canvas->sceneAt(handle + QPoint(6, 0)));
        drag(handle + QPoint(6, 0), target + QPoint(-4, 4), Qt::ControlModifier);
        QCOMPARE(state().rings[0][moved], candidate);
        const QPoint near = canvas->positionOf(candidate).toPoint();
        drag(near, target + QPoint(0, 11), Qt::ControlModifier);
        QCOMPARE(state().rings[0][moved], canvas->sceneAt(target + QPoint(0, 11)));

        // By default a scene object is a candidate.
        canvas->setSnapCandidates({});
        QTemporaryDir folder;
        const QString scene = folder.filePath("scene.txt");
        QFile file(scene);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const Point written = shifted(canvas->sceneAt(spot(0.4, 0.2)), 0.003, 0);
        file.write(QString("obj 3 %1 %2 0.01 0.00 0.0 0.0 0.0 house\r\n")
                       .arg(written.x, 0, 'f', 3)
                       .arg(written.y, 0, 'f', 3)
                       .toUtf8());
        file.close();
        preview->openBackground(scene);
        QCOMPARE(canvas->background().objects.size(), std::size_t{1});
        const Point house{canvas->background().objects[0].x, canvas->background().objects[0].y};
        const QPoint onHouse = canvas->positionOf(house).toPoint() + QPoint(3, 3);
        drag(canvas->positionOf(state().rings[0][moved]).toPoint(), onHouse, Qt::ControlModifier);
        QCOMPARE(state().rings[0][moved], house);
        QVERIFY(errors.isEmpty());
    }

    void snapToGridWithTheStepTypedOrDrawn()
    {
        QAction* snap = preview->findChild<QAction*>("SnapToGrid");
        auto* step = preview->findChild<QLineEdit*>("GridStep");
        QVERIFY(snap && step);
        QVERIFY(snap->isCheckable());
        QCOMPARE(QAccessible::queryAccessibleInterface(step)->text(QAccessible::Name),
                 QString("Grid"));
        const auto onGrid = [](Point p, double by) {
            return std::remainder(p.x, by) == 0 && std::remainder(p.y, by) == 0;
        };
        const QPoint at = spot(0.33, 0.47);
        const Point free = canvas->sceneAt(at);
        QVERIFY(!onGrid(free, 5));
        useTool(vondrel::Tool::path);

        const QRect corner(canvas->plotRect().bottomLeft() - QPoint(0, 40), QSize(120, 40));
        const QImage before = canvas->grab(corner).toImage();
        step->setText("5");
        snap->trigger();
        QCOMPARE(canvas->snapStep(), std::optional(5.0));
        QVERIFY(canvas->grab(corner).toImage() != before); // "Grid 5" in the corner
        click(at);
        QCOMPARE(state().rings[0].back(), vondrel::snapToGrid(free, 5));

        // Empty: the grid drawn. Ctrl snapping to a point wins over the grid.
        step->clear();
        const std::optional<double> drawn = canvas->gridLineStep();
        QVERIFY(drawn);
        QCOMPARE(canvas->snapStep(), drawn);
        click(spot(0.6, 0.47));
        QVERIFY(onGrid(state().rings[0].back(), *drawn));
        const Point candidate = shifted(free, 0.01, 0);
        canvas->setSnapCandidates([candidate] { return std::vector<Point>{candidate}; });
        click(at, Qt::ControlModifier);
        QCOMPARE(state().rings[0].back(), candidate);

        // A bad step is told, and snapping waits for a good one.
        struct Bad {
            const char* text;
            const char* message;
        };
        for (const Bad& bad : {Bad{"0", "Grid: the step must be above 0"},
                               Bad{"five", "Grid: 'five' is not a valid floating point value"}}) {
            step->setText(bad.text);
            QVERIFY2(info()->text().contains(bad.message), qPrintable(info()->text()));
            QCOMPARE(canvas->snapStep(), std::nullopt);
            click(at);
            QCOMPARE(state().rings[0].back(), free);
        }
        step->setText("2.5");
        QVERIFY2(!info()->text().contains("Grid:"), qPrintable(info()->text()));
        doubleClick(at + QPoint(30, 0));
        QVERIFY(onGrid(state().rings[0].back(), 2.5));

        // A dragged point snaps too; off, nothing does.
        useTool(vondrel::Tool::select);
        const std::size_t last = state().rings[0].size() - 1;
        const QPoint handle = canvas->positionOf(state().rings[0][last]).toPoint();
        drag(handle, spot(0.45, 0.3));
        QCOMPARE(state().rings[0][last],
                 vondrel::snapToGrid(canvas->sceneAt(spot(0.45, 0.3)), 2.5));
        snap->trigger();
        QCOMPARE(canvas->snapStep(), std::nullopt);
        const QPoint again = canvas->positionOf(state().rings[0][last]).toPoint();
        drag(again, spot(0.41, 0.33));
        QCOMPARE(state().rings[0][last], canvas->sceneAt(spot(0.41, 0.33)));
        QVERIFY(errors.isEmpty());
    }

    void statusLineMeasuresAndWarns()
    {
        QTemporaryDir folder;
        QTest::mouseClick(preview->points()->addButton(), Qt::LeftButton);
        QTest::mouseClick(preview->points()->addButton(), Qt::LeftButton);
        waitForGhost();
        QVERIFY2(info()->text().contains("Length 10.00"), qPrintable(info()->text()));
        const QString empty = "The objects list is empty: every line ends in an empty name.";
        QVERIFY(info()->text().contains(empty));
        check("closed")->setChecked(true);
        QVERIFY2(info()->text().contains("Length 20.00"), qPrintable(info()->text()));

        // An area less its pond; a count that does not fit is told.
        edit("min-distance")->setText("10");
        edit("count")->setText("100");
        openPointsText(folder, "0 0\n40 0\n40 40\n0 40\n\n10 10\n20 10\n20 20\n10 20\n");
        waitForGhost();
        QVERIFY2(info()->text().contains("Size 1500.00 without the holes"),
                 qPrintable(info()->text()));
        const std::string note = ghost()->outcome.note;
        QVERIFY(note.starts_with("Only ") && note.ends_with(" of 100 objects fit."));
        QVERIFY2(info()->text().contains(QString::fromStdString(note)), qPrintable(info()->text()));

        // With names to draw from, the lines end in them and the warning goes.
        QFile list(folder.filePath("trees.qvl"));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("1\r\npine\r\n");
        list.close();
        form->openObjectsList(list.fileName());
        QCOMPARE(form->objectsList().count(), std::size_t{1});
        waitForGhost();
        QVERIFY2(!info()->text().contains(empty), qPrintable(info()->text()));
    }
};

QTEST_MAIN(DrawingTest)
#include "DrawingTest.moc"
