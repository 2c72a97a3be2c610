// The preview of the result list on the offscreen platform: opened from the button and the
// result box's menu, following "Make", "Clear" and typing, clicked, zoomed and panned, saved.
#include "placement/ResultList.h"
#include "ui/ErrorBox.h"
#include "ui/Memo.h"
#include "ui/ResultList.h"
#include "ui/SpinEdit.h"
#include "ui/Unit1.h"
#include "ui/preview/DrawnShape.h"
#include "ui/preview/GhostWorker.h"
#include "ui/preview/PlanDocument.h"
#include "ui/preview/PreviewWindow.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolTip>
#include <QWheelEvent>
#include <QtTest>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

/// A result list without a box: the text as a string, every append kept apart, a small bound.
class FakeResultList final : public ResultList {
public:
    explicit FakeResultList(std::string text, std::size_t limit)
        : held(std::move(text)), bound(limit)
    {
    }

    std::string_view text() const override { return held; }
    void appendLines(std::string lines) override
    {
        vondrel::checkResultListRoom(held.size(), lines.size(), bound);
        held += lines;
        appends.push_back(std::move(lines));
        emit changed();
    }
    void selectLine(std::size_t line) override { selected = line; }

    std::string held;
    std::size_t bound;
    std::vector<std::string> appends;
    std::optional<std::size_t> selected;
};

/// The message of the error the command raises; empty when it raises none.
template <class Command> QString errorOf(Command command)
{
    try {
        command();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

} // namespace

class PreviewTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TForm1> form;
    QStringList errors;

    PreviewWindow* openPreview()
    {
        QTest::mouseClick(form->Button8, Qt::LeftButton);
        PreviewWindow* preview = form->preview();
        if (preview && !QTest::qWaitForWindowExposed(preview))
            return nullptr;
        return preview;
    }

    static QStringList lines(const QString& text)
    {
        QStringList split = text.split("\r\n");
        if (split.last().isEmpty())
            split.removeLast();
        return split;
    }

    static QList<PreviewWindow*> previews()
    {
        QList<PreviewWindow*> found;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* preview = qobject_cast<PreviewWindow*>(window))
                found << preview;
        return found;
    }

    /// A move of the pointer without a button: QTest would only move the cursor, which the
    /// offscreen platform does not report.
    static void hover(QWidget* widget, QPoint at)
    {
        QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }

    /// The object a click picks at every pixel of the plot.
    static std::vector<std::optional<std::size_t>> pickEverywhere(const PreviewCanvas* canvas)
    {
        std::vector<std::optional<std::size_t>> picked;
        const QRect plot = canvas->plotRect();
        for (int y = plot.top(); y <= plot.bottom(); ++y)
            for (int x = plot.left(); x <= plot.right(); ++x)
                picked.push_back(canvas->objectAt(QPointF(x + 0.5, y + 0.5)));
        return picked;
    }

    /// Waits until the canvas has read the text and drawn it.
    static void settle(PreviewWindow* preview)
    {
        QTRY_VERIFY(!preview->refreshPending());
        preview->canvas()->repaint();
    }

private slots:
    void init()
    {
        errors.clear();
        ErrorBox::setHook([this](const QString&, const QString& text) { errors << text; });
        form = std::make_unique<TForm1>();
        form->random() = vondrel::PlacementRandom([] { return 12345u; });
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

    void cleanup()
    {
        form.reset();
        ErrorBox::setHook({});
        QVERIFY(errors.isEmpty());
        // A tooltip left by the pointer fades on its own time.
        QToolTip::hideText();
        for (QWidget* window : QApplication::topLevelWidgets())
            QTRY_VERIFY2(!window->isVisible(), qPrintable("stray window " + window->objectName()));
    }

    void buttonBesideCopy()
    {
        QCOMPARE(form->Button8->objectName(), QString("Button8"));
        QCOMPARE(form->Button8->text(), QString("Preview"));
        QCOMPARE(form->Button8->geometry(), QRect(336, 600, 121, 25));
        QCOMPARE(form->Button8->parentWidget(), form->Button6->parentWidget());
        QVERIFY(form->Button8->isVisible() && form->Button8->isEnabled());
        // Last in the chain: after "Copy to Clipboard", before the chain starts over.
        QCOMPARE(form->Button6->nextInFocusChain(), form->Button8);
    }

    void oneWindowOpenedOrRaised()
    {
        QVERIFY(!form->preview());
        PreviewWindow* preview = openPreview();
        QVERIFY(preview);
        QVERIFY(preview->isWindow());
        QCOMPARE(preview->windowTitle(), QString("Preview"));
        QVERIFY(!preview->isModal());
        QCOMPARE(preview->windowModality(), Qt::NonModal);
        QVERIFY(preview->minimumSize() != preview->maximumSize()); // resizable
        QTRY_COMPARE(QApplication::activeWindow(), preview);

        // The main window stays usable, and a second click brings back the same window.
        form->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), form.get());
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        QTest::mouseClick(form->Button8, Qt::LeftButton);
        QCOMPARE(form->preview(), preview);
        QTRY_COMPARE(QApplication::activeWindow(), preview);
        QCOMPARE(previews().size(), 1);

        // The result box's menu entry does the same, and reopens it after a close.
        QAction* entry = nullptr;
        for (QAction* action : form->Memo1->actions())
            if (action->text() == "Preview")
                entry = action;
        QVERIFY(entry);
        preview->close();
        QVERIFY(!preview->isVisible());
        entry->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(preview));
        QCOMPARE(form->preview(), preview);
        QCOMPARE(previews().size(), 1);
        QCOMPARE(preview->canvas()->scan().objects.size(), std::size_t{101});

        // What changed while it was closed shows when it opens again.
        preview->close();
        QTest::mouseClick(form->Button2, Qt::LeftButton);
        QTest::mouseClick(form->Button8, Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowExposed(preview));
        QCOMPARE(preview->canvas()->scan().objects.size(), std::size_t{0});
    }

    void followsMakeAndClear()
    {
        PreviewWindow* preview = openPreview();
        QVERIFY(preview);
        const PreviewCanvas* canvas = preview->canvas();
        QCOMPARE(canvas->scan().objects.size(), std::size_t{0});
        QCOMPARE(preview->statusText(), QString("0 objects, 0 other lines"));

        QTest::mouseClick(form->Button1, Qt::LeftButton);
        QTRY_COMPARE(canvas->scan().objects.size(), std::size_t{101});
        QCOMPARE(preview->statusText(),
                 QString("101 objects, 0 other lines; X from 0 to 1000, Y from 0 to 10"));
        QCOMPARE(preview->findChild<QLabel*>("PreviewStatus")->text(), preview->statusText());
        // Fitted: the row spans the plot's width, one scale for both axes.
        settle(preview);
        const QPointF first = canvas->positionOf(0);
        const QPointF last = canvas->positionOf(100);
        const QRect plot = canvas->plotRect();
        QVERIFY(first.x() > plot.left() && first.x() < plot.left() + 20);
        QVERIFY(last.x() < plot.right() && last.x() > plot.right() - 20);
        QVERIFY(last.y() < first.y()); // Y up
        QCOMPARE(canvas->objectAt(canvas->positionOf(37)), std::optional<std::size_t>(37));

        QTest::mouseClick(form->Button2, Qt::LeftButton);
        QTRY_COMPARE(canvas->scan().objects.size(), std::size_t{0});
        QCOMPARE(preview->statusText(), QString("0 objects, 0 other lines"));
    }

    void aBurstIsDrawnOnce()
    {
        PreviewWindow* preview = openPreview();
        QVERIFY(preview);
        int readings = 0;
        connect(preview->canvas(), &PreviewCanvas::refreshed, this, [&readings] { ++readings; });
        for (int i = 0; i < 50; ++i)
            form->Memo1->appendLine(QString("obj 3 %1.00 0.00 0.01 0.00 0.0 0.0 0.0 a").arg(i));
        form->Memo1->appendLine("a note");
        QTRY_COMPARE(preview->canvas()->scan().objects.size(), std::size_t{50});
        QCOMPARE(readings, 1);
        QCOMPARE(preview->canvas()->scan().otherLines, std::size_t{1});
    }

    void handEditedLineMovesItsPoint()
    {
        PreviewWindow* preview = openPreview();
        QVERIFY(preview);
        const PreviewCanvas* canvas = preview->canvas();
        form->Edit2->setText("20"); // three lines: X 0, 10 and 20, Y 0, 5 and 10
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        QTRY_COMPARE(canvas->scan().objects.size(), std::size_t{3});
        QCOMPARE(canvas->scan().objects[1].x, 10.0);

        // Typed over the middle line, with a comma as the separator.
        form->Memo1->setFocus();
        form->Memo1->selectLine(1);
        QTest::keyClicks(form->Memo1, "obj 3 15,50 -4,00 0.01 0.00 0.0 0.0 0.0 moved");
        QTRY_COMPARE(canvas->scan().objects[1].x, 15.5);
        QCOMPARE(canvas->scan().objects[1].y, -4.0);
        QCOMPARE(canvas->scan().objects[1].line, 1u);
        QCOMPARE(canvas->scan().names.back(), std::string("moved"));
        QCOMPARE(preview->statusText(),
                 QString("3 objects, 0 other lines; X from 0 to 20, Y from -4 to 10"));

        // Spoilt by a typed letter, the line is an other line, and its point goes.
        form->Memo1->selectLine(1);
        QTest::keyClicks(form->Memo1, "obj 3 15,50 -4,00 0.01 0.00 0.0 0.0 x0.0 moved");
        QTRY_COMPARE(canvas->scan().objects.size(), std::size_t{2});
        QCOMPARE(canvas->scan().otherLines, std::size_t{1});
        QCOMPARE(preview->statusText(),
                 QString("2 objects, 1 other line; X from 0 to 20, Y from 0 to 10"));
    }

    // An edit of the result box is followed where it is: the lines it touched are read again,
    // and the points drawn again only where they were and are. What shows, and which object a
    // pixel picks, must be what reading and drawing everything gives.
    void followsEditsWhereTheyAre()
    {
        // Objects close enough for their dots and marks to overlap, between two corners that
        // hold the extent, so that the view stays as it is.
        QString text = "obj 3 0.00 0.00 0.01 0.00 0.0 0.0 0.0 corner\r\n"
                       "obj 3 30.00 20.00 0.01 0.00 0.0 0.0 0.0 corner\r\n";
        static const char* const names[] = {"pine", "oak", "birch", "elm", "ash"};
        for (int i = 0; i < 400; ++i)
            text += i % 29 == 28 ? QString("a note\r\n")
                                 : QString("obj 3 %1 %2 0.01 %3.00 0.0 0.0 0.0 %4\r\n")
                                       .arg(5 + (i * 7) % 50 * 0.4, 0, 'f', 2)
                                       .arg(5 + (i * 13) % 30 * 0.4, 0, 'f', 2)
                                       .arg(i * 37 % 360)
                                       .arg(names[i % 5]);
        form->Memo1->setText(text);
        PreviewWindow* preview = openPreview();
        QVERIFY(preview);
        PreviewCanvas* canvas = preview->canvas();
        settle(preview);
        TMemo* memo = form->Memo1;
        memo->setFocus();
        const vondrel::TextModel& model = memo->model();
        const struct {
            const char* what;
            std::function<void()> edit;
        } edits[] = {
            {"a digit typed into an X",
             [&] {
                 memo->setCursorPosition(model.lineStart(150) + model.lineText(150).find('.') + 1);
                 QTest::keyClick(memo, Qt::Key_9);
             }},
            {"Return inside an object's line",
             [&] {
                 memo->setCursorPosition(model.lineStart(200) + 10);
                 QTest::keyClick(memo, Qt::Key_Return);
             }},
            {"the lines joined again", [&] { QTest::keyClick(memo, Qt::Key_Backspace); }},
            {"a line typed over, with a new name",
             [&] {
                 memo->selectLine(120);
                 QTest::keyClicks(memo, "obj 3 14 9 0.01 45 0 0 0 yew");
             }},
            {"a line taken out",
             [&] {
                 memo->selectLine(90);
                 QTest::keyClick(memo, Qt::Key_Delete);
                 QTest::keyClick(memo, Qt::Key_Delete); // and its line break
             }},
            {"lines pasted",
             [&] {
                 QGuiApplication::clipboard()->setText("obj 3 12 12 0.01 10 0 0 0 ash\r\n"
                                                       "obj 3 13 12 0.01 200 0 0 0 fir\r\n");
                 memo->setCursorPosition(model.lineStart(300));
                 memo->paste();
             }},
            {"the paste undone", [&] { QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier); }},
        };
        for (const auto& [what, edit] : edits) {
            const std::size_t patched = canvas->readings().patched;
            edit();
            settle(preview);
            QVERIFY2(canvas->readings().patched == patched + 1, what);
            const QImage followed = canvas->grab().toImage();
            const std::vector<std::optional<std::size_t>> picked = pickEverywhere(canvas);
            canvas->refresh();
            canvas->repaint();
            QVERIFY2(canvas->grab().toImage() == followed, what);
            QVERIFY2(pickEverywhere(canvas) == picked, what);
        }
    }

    void clickSelectsTheLineAndHoverDescribesIt()
    {
        PreviewWindow* preview = openPreview();
        QVERIFY(preview);
        PreviewCanvas* canvas = preview->canvas();
        form->Memo1->appendLine("a note first");
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        QTRY_COMPARE(canvas->scan().objects.size(), std::size_t{101});
        settle(preview);
        const QStringList text = lines(form->Memo1->text());

        const QPoint at = canvas->positionOf(70).toPoint();
        QCOMPARE(canvas->describe(70), "Line 72: " + text[71]);
        hover(canvas, at);
        QTRY_COMPARE(QToolTip::text(), "Line 72: " + text[71]);
        hover(canvas, canvas->plotRect().topLeft() + QPoint(3, 3));
        QTRY_VERIFY(!QToolTip::isVisible());
        QTest::mouseClick(canvas, Qt::LeftButton, {}, at);
        QCOMPARE(form->Memo1->selectedText(), text[71]);
        QCOMPARE(text[71], QString("obj 3 700.00 7.00 0.01 0.00 0.0 0.0 0.0 "));

        // Beside every point nothing is selected anew.
        QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->plotRect().topLeft() + QPoint(3, 3));
        QCOMPARE(form->Memo1->selectedText(), text[71]);
    }

    void zoomPanAndFit()
    {
        PreviewWindow* preview = openPreview();
        QVERIFY(preview);
        PreviewCanvas* canvas = preview->canvas();
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        QTRY_COMPARE(canvas->scan().objects.size(), std::size_t{101});
        settle(preview);
        const double fitted = canvas->mapping().scale();

        // The wheel zooms at the pointer: the point under it stays there.
        const QPointF pointer = canvas->positionOf(30);
        QWheelEvent wheel(pointer, canvas->mapToGlobal(pointer), {}, {0, 240}, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &wheel);
        QVERIFY(canvas->userMoved());
        QCOMPARE(canvas->mapping().scale(), fitted * 1.25 * 1.25);
        QVERIFY(QLineF(canvas->positionOf(30), pointer).length() < 1e-6);

        // A drag pans by as much as the pointer moved and selects nothing.
        form->Memo1->selectLine(0);
        const QPointF before = canvas->positionOf(30);
        const QPoint from = canvas->plotRect().center();
        QTest::mousePress(canvas, Qt::LeftButton, {}, from);
        QTest::mouseMove(canvas, from + QPoint(20, 0));
        QTest::mouseMove(canvas, from + QPoint(40, 30));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, from + QPoint(40, 30));
        QVERIFY(QLineF(canvas->positionOf(30), before + QPointF(40, 30)).length() < 1e-6);
        QCOMPARE(form->Memo1->selectedText(), lines(form->Memo1->text())[0]);

        // Moved by the user, the view stays where it is when the list changes...
        const QPointF kept = canvas->positionOf(30);
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        QTRY_COMPARE(canvas->scan().objects.size(), std::size_t{202});
        QCOMPARE(canvas->positionOf(30), kept);
        // ...until Home fits everything again, and from then on each change fits.
        canvas->setFocus();
        QTest::keyClick(canvas, Qt::Key_Home);
        QVERIFY(!canvas->userMoved());
        QCOMPARE(canvas->mapping().scale(), fitted);
        form->Edit1->setText("1000");
        form->Edit2->setText("3000");
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        QTRY_COMPARE(canvas->scan().objects.size(), std::size_t{403});
        QCOMPARE(canvas->mapping().scale(), fitted / 3);

        // A double click fits too.
        QApplication::sendEvent(canvas, &wheel);
        QVERIFY(canvas->userMoved());
        QTest::mouseDClick(canvas, Qt::LeftButton, {}, from);
        QVERIFY(!canvas->userMoved());
        QCOMPARE(canvas->mapping().scale(), fitted / 3);
    }

    void keysZoomPanFitAndClose()
    {
        PreviewWindow* preview = openPreview();
        QVERIFY(preview);
        PreviewCanvas* canvas = preview->canvas();
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        QTRY_COMPARE(canvas->scan().objects.size(), std::size_t{101});
        settle(preview);
        preview->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(preview));
        QCOMPARE(QApplication::focusWidget(), canvas);
        const double fitted = canvas->mapping().scale();
        const auto centre = [canvas] { return canvas->mapping().centre(); };

        struct Key {
            int key;
            Qt::KeyboardModifiers modifiers;
            double scale;  // times the fitted scale
            double across; // the centre's move in pixels: right, up
            double up;
        };
        const double stepX = canvas->plotRect().width() * 0.1;
        const double stepY = canvas->plotRect().height() * 0.1;
        const Key keys[] = {
            {Qt::Key_Plus, Qt::NoModifier, 1.25, 0, 0},
            {Qt::Key_Equal, Qt::NoModifier, 1.25 * 1.25, 0, 0},
            {Qt::Key_Minus, Qt::NoModifier, 1.25, 0, 0},
            {Qt::Key_Minus, Qt::KeypadModifier, 1, 0, 0},
            {Qt::Key_Plus, Qt::KeypadModifier, 1.25, 0, 0},
            {Qt::Key_Right, Qt::NoModifier, 1.25, stepX, 0},
            {Qt::Key_Left, Qt::NoModifier, 1.25, 0, 0},
            {Qt::Key_Up, Qt::NoModifier, 1.25, 0, stepY},
            {Qt::Key_Down, Qt::NoModifier, 1.25, 0, 0},
            {Qt::Key_Down, Qt::NoModifier, 1.25, 0, -stepY},
        };
        const vondrel::WorldPoint start = centre();
        for (const Key& key : keys) {
            QTest::keyClick(canvas, static_cast<Qt::Key>(key.key), key.modifiers);
            const double scale = canvas->mapping().scale();
            QVERIFY2(std::abs(scale / (fitted * key.scale) - 1) < 1e-9,
                     qPrintable(QString("key %1: scale %2").arg(key.key).arg(scale / fitted)));
            QVERIFY(std::abs((centre().x - start.x) * scale - key.across) < 1e-6);
            QVERIFY(std::abs((centre().y - start.y) * scale - key.up) < 1e-6);
            QVERIFY(canvas->userMoved());
        }
        QTest::keyClick(canvas, Qt::Key_Home);
        QVERIFY(!canvas->userMoved());
        QCOMPARE(canvas->mapping().scale(), fitted);

        // Esc closes, and so does Ctrl+W when the focus is on the window's button.
        QTest::keyClick(canvas, Qt::Key_Escape);
        QTRY_VERIFY(!preview->isVisible());
        QVERIFY(openPreview());
        preview->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(preview));
        preview->findChild<QPushButton*>("PreviewSave")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier);
        QTRY_VERIFY(!preview->isVisible());
        QVERIFY(form->isVisible());
    }

    void drawingDescribedForAssistiveTechnology()
    {
        form->Edit5->setText("pine");
        form->SpinEdit1->setText("2");
        QTest::mouseClick(form->Button5, Qt::LeftButton);
        PreviewWindow* preview = openPreview();
        QVERIFY(preview);
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        QTRY_COMPARE(preview->canvas()->scan().objects.size(), std::size_t{101});
        settle(preview);
        QAccessibleInterface* drawing = QAccessible::queryAccessibleInterface(preview->canvas());
        QCOMPARE(drawing->role(), QAccessible::Chart);
        QVERIFY(!drawing->text(QAccessible::Name).isEmpty());
        const QString status = preview->findChild<QLabel*>("PreviewStatus")->text();
        QVERIFY(status.startsWith("101 objects, 0 other lines; X from 0 to 1000"));
        QCOMPARE(drawing->text(QAccessible::Description), status);

        // The legend read as text, one line a name, most frequent first.
        const std::vector<vondrel::LegendEntry> legend = preview->canvas()->legend();
        QCOMPARE(legend.size(), std::size_t{2});
        QStringList entries;
        for (const vondrel::LegendEntry& entry : legend)
            entries << QString::fromStdString(entry.name) + ": " + QString::number(entry.count);
        const QString expected = entries.join('\n');
        QAccessibleTextInterface* text = drawing->textInterface();
        QVERIFY(text);
        QCOMPARE(text->text(0, text->characterCount()), expected);
        int start = -1, end = -1;
        QCOMPARE(
            text->textAtOffset(text->characterCount(), QAccessible::LineBoundary, &start, &end),
            expected.mid(expected.indexOf('\n') + 1));
        QCOMPARE(end, text->characterCount());
        QCOMPARE(text->textAtOffset(0, QAccessible::WordBoundary, &start, &end),
                 QString::fromStdString(legend[0].name));

        // It follows the list: after "Clear" nothing is left to describe.
        QTest::mouseClick(form->Button2, Qt::LeftButton);
        QTRY_COMPARE(drawing->text(QAccessible::Description), QString("0 objects, 0 other lines"));
        QCOMPARE(text->characterCount(), 0);
    }

    void legendOfThreeNamesWithDisplacement()
    {
        form->Edit5->setText("pine");
        form->SpinEdit1->setText("3");
        form->SpinEdit2->setText("0");
        QTest::mouseClick(form->Button5, Qt::LeftButton);
        QTest::mouseClick(form->CheckBox1, Qt::LeftButton);
        PreviewWindow* preview = openPreview();
        QVERIFY(preview);
        const PreviewCanvas* canvas = preview->canvas();
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        QTRY_COMPARE(canvas->scan().objects.size(), std::size_t{101});

        // The counts as the result list holds them, independently of the preview's reading.
        std::map<QString, std::size_t> counted;
        for (const QString& line : lines(form->Memo1->text()))
            ++counted[line.section(' ', 9)];
        QCOMPARE(counted.size(), std::size_t{3});
        const std::vector<vondrel::LegendEntry> legend = canvas->legend();
        QCOMPARE(legend.size(), std::size_t{3});
        for (std::size_t i = 0; i < legend.size(); ++i) {
            QVERIFY(!legend[i].others);
            QCOMPARE(legend[i].count, counted[QString::fromStdString(legend[i].name)]);
            if (i > 0)
                QVERIFY(legend[i - 1].count >= legend[i].count);
        }
        // Displaced by up to a metre either way, never further.
        const vondrel::PlacementScan& scan = canvas->scan();
        QVERIFY(scan.minX > -1 && scan.maxX <= 1001 && scan.minY > -1 && scan.maxY <= 11);
        QVERIFY(scan.minX != 0 || scan.maxX != 1000);
    }

    void marksEachObjectsAngle()
    {
        // A path turning from east to north, as "vondrel path --angle-along" writes it; flatter
        // than the plot, so that the legend in its top corner covers neither.
        form->Memo1->setText("obj 3 0.00 0.00 0.01 0.00 0.0 0.0 0.0 post\r\n"
                             "obj 3 100.00 30.00 0.01 90.00 0.0 0.0 0.0 post\r\n");
        PreviewWindow* preview = openPreview();
        QVERIFY(preview);
        PreviewCanvas* canvas = preview->canvas();
        QTRY_COMPARE(canvas->scan().objects.size(), std::size_t{2});
        QCOMPARE(canvas->scan().objects[1].angle, 90.0);
        settle(preview);
        const QImage image = canvas->grab().toImage();
        const qreal ratio = canvas->devicePixelRatio();
        const vondrel::Rgb post = vondrel::nameColour("post");
        const QColor colour(post.red, post.green, post.blue);
        // Past the dot, the mark shows on the side the angle points to, and nowhere else.
        const int reach = static_cast<int>(std::lround(5 * ratio));
        for (std::size_t object = 0; object < 2; ++object) {
            // The pixel a dot is centred on holds its position, as drawn: rounded down.
            const QPointF at = canvas->positionOf(object) * ratio;
            const QPoint centre(static_cast<int>(std::floor(at.x())),
                                static_cast<int>(std::floor(at.y())));
            const QPoint east = centre + QPoint(reach, 0);
            const QPoint north = centre + QPoint(0, -reach);
            QCOMPARE(QColor(image.pixel(object == 0 ? east : north)), colour);
            QVERIFY(QColor(image.pixel(object == 0 ? north : east)) != colour);
        }
    }

    void savesWhatItShows()
    {
        PreviewWindow* preview = openPreview();
        QVERIFY(preview);
        const PreviewCanvas* canvas = preview->canvas();
        form->Edit5->setText("oak");
        form->SpinEdit1->setText("1");
        QTest::mouseClick(form->Button5, Qt::LeftButton);
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        QTRY_COMPARE(canvas->scan().objects.size(), std::size_t{101});
        settle(preview);
        QTemporaryDir folder;
        const QString path = folder.filePath("preview.png");
        QVERIFY(preview->saveImage(path));
        QImage image(path);
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), canvas->size() * canvas->devicePixelRatio());
        const vondrel::Rgb oak = vondrel::nameColour("oak0");
        const QPoint at = (canvas->positionOf(40) * canvas->devicePixelRatio()).toPoint();
        QCOMPARE(QColor(image.pixel(at)), QColor(oak.red, oak.green, oak.blue));
        QCOMPARE(QColor(image.pixel(2, 2)), QColor(Qt::white));
        QVERIFY(!preview->saveImage(folder.filePath("missing/preview.png")));

        // SVG where the build has it, and then with the points as they are drawn; never PNG
        // bytes under an SVG name.
        const QString svgPath = folder.filePath("preview.svg");
        QCOMPARE(preview->saveImage(svgPath), PreviewWindow::canSaveSvg());
        if (PreviewWindow::canSaveSvg()) {
            QFile svg(svgPath);
            QVERIFY(svg.open(QIODevice::ReadOnly));
            const QByteArray content = svg.readAll();
            QVERIFY(content.startsWith("<?xml"));
            QVERIFY(content.contains("<svg"));
            QVERIFY(content.contains("<image")); // the points
            QVERIFY(content.contains(">oak0<")); // the legend
        } else {
            QVERIFY(!QFile::exists(svgPath));
        }
    }
    void worksAgainstAnyResultList()
    {
        auto list =
            std::make_unique<FakeResultList>("obj 3 0.00 0.00 0.01 0.00 0.0 0.0 0.0 oak\r\n"
                                             "obj 3 500.00 300.00 0.01 0.00 0.0 0.0 0.0 pine\r\n",
                                             4000);
        auto preview = std::make_unique<PreviewWindow>(list.get());
        preview->setNames([] { return std::vector<std::string>{"birch"}; });
        preview->show();
        QVERIFY(QTest::qWaitForWindowExposed(preview.get()));
        PreviewCanvas* canvas = preview->canvas();
        settle(preview.get());

        // Its lines are drawn, and a click on one selects its line there.
        QCOMPARE(canvas->scan().objects.size(), std::size_t{2});
        QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->positionOf(1).toPoint());
        QCOMPARE(list->selected, std::optional<std::size_t>(1));

        // Each Place is one append of the ghost's lines, which the plot then shows.
        preview->shape()->apply(vondrel::replaceShape(
            preview->shape()->state(), {{{0, 100}, {500, 100}}}, vondrel::ShapeKind::path));
        QTRY_VERIFY(!preview->ghostPending());
        const ShapeGhost* shown = preview->document()->selectedGhost();
        QVERIFY(shown);
        const std::string ghost = shown->lines;
        QVERIFY(ghost.find(" birch\r\n") != std::string::npos);
        QTest::mouseClick(preview->placeButton(), Qt::LeftButton);
        QCOMPARE(list->appends, std::vector<std::string>{ghost});
        QTRY_COMPARE(canvas->scan().objects.size(), 2 + shown->scan.objects.size());
        QVERIFY(!preview->placeButton()->isEnabled());
        // A change of the list from elsewhere offers Place again.
        list->held.clear();
        emit list->changed();
        QVERIFY(preview->placeButton()->isEnabled());
        QTest::mouseClick(preview->placeButton(), Qt::LeftButton);
        QCOMPARE(list->appends.size(), std::size_t{2});

        // A list without room refuses as the main window's box does, keeps its text and still
        // offers Place.
        list->bound = list->held.size() + ghost.size() - 1;
        emit list->changed(); // as typing there would
        TMemo box;
        box.setResultListLimit(list->bound);
        const QString refused = errorOf([&] { box.appendLines(std::string(ghost) + ghost); });
        QCOMPARE(refused, QString("The result list would exceed %1 bytes; copy and clear it first")
                              .arg(list->bound));
        const std::string before = list->held;
        QCOMPARE(errorOf([&] { preview->place(); }), refused);
        QCOMPARE(list->held, before);
        QCOMPARE(list->appends.size(), std::size_t{2});
        QVERIFY(preview->placeButton()->isEnabled());

        // A list that goes before the window leaves it drawing nothing, and Place adds nowhere.
        list.reset();
        canvas->refresh();
        QCOMPARE(canvas->scan().objects.size(), std::size_t{0});
        QCOMPARE(errorOf([&] { preview->place(); }), QString());
    }
};

QTEST_MAIN(PreviewTest)
#include "PreviewTest.moc"
