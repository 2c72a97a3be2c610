// The main window on the offscreen platform: its controls at start, the small commands, "Make",
// the error box and the spin edit.
#include "ui/Unit1.h"
#include "core/Version.h"
#include "ui/ErrorBox.h"
#include "ui/Memo.h"
#include "ui/OpenDialog.h"
#include "ui/SpinEdit.h"
#include "ui/preview/PlanDocument.h"
#include "ui/preview/PreviewWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <map>
#include <memory>

namespace {

// Reads the visible text of a widget whatever its kind, so that one table row can check any
// control. A TSpinEdit is a QLineEdit and is read as one. A kind with no branch, such as the
// QFrame "Bevel1", gives an empty string, which is what its row expects.
QString captionOf(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text();
    if (const auto* group = qobject_cast<const QGroupBox*>(widget))
        return group->title();
    if (const auto* memo = qobject_cast<const TMemo*>(widget))
        return memo->text();
    return {};
}

/// Meets the next modal window of type Window: act runs on it once the window's own event loop
/// is running (the second poll that sees it), so that closing it really ends that loop. A window
/// still up after ten seconds is closed, so a broken test fails instead of hanging.
template <typename Window> class ModalAnswer {
public:
    // Polling starts here, so the object must exist before the click that opens the window: that
    // click returns only after the window has closed. The timer fires inside the modal loop and
    // reaches this object through its captured pointer; being a member, it stops when the object
    // goes.
    explicit ModalAnswer(std::function<void(Window*)> act) : m_act(std::move(act))
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { poll(); });
        m_poll.start(20);
        m_deadline.start();
    }
    bool answered() const { return m_answered; }

private:
    void poll()
    {
        auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
        // The first poll that finds a window only remembers it; the next one, about 20 ms later,
        // acts if the same window is still the active modal one.
        if (window && window == m_seen) {
            // Stopped before act runs, because act may process events itself and a further poll
            // would run it a second time on the same window.
            m_poll.stop();
            m_answered = true;
            m_act(window);
            return;
        }
        m_seen = window;
        // The ten seconds count from construction, not from the window's appearance. A modal
        // window of another type is closed too, since it would block the test just the same, and
        // polling goes on for the next one.
        if (m_deadline.hasExpired(10'000) && QApplication::activeModalWidget())
            QApplication::activeModalWidget()->close();
    }

    std::function<void(Window*)> m_act;
    QTimer m_poll;
    QElapsedTimer m_deadline;
    // A QPointer turns null when its window is destroyed, so a later window that happens to get
    // the same address is not taken for one already seen.
    QPointer<Window> m_seen;
    bool m_answered = false;
};

// One error box as the hook in init() saw it. The line count is taken at that moment, so a test
// can tell whether lines were listed before the box or after it.
struct BoxSeen {
    QString caption;
    QString text;
    qsizetype resultLines = -1; ///< lines in the result list when the box came up
};

} // namespace

// QtTest calls init() before and cleanup() after each test function and data row, so a test starts
// from a newly built window. Error boxes land in boxes and open dialogs are answered through
// hooks, so neither blocks; the realErrorBox() and realOpenDialog() tests leave the hook out and
// meet the real window. The tests drive the window through its controls and compare what it then
// shows.
class TForm1Test : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TForm1> form;
    // Boxes raised since the last init(), oldest first. Tests check the size before they index it,
    // because QCOMPARE leaves the test function when it fails.
    std::vector<BoxSeen> boxes;

    // Finds a control by object name at any depth below the form. A wrong name ends the whole run
    // with qFatal, so callers may use the result without a null check.
    template <typename T = QWidget> T* control(const char* name) const
    {
        auto* widget = form->findChild<T*>(name);
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }

    // The result list as lines without their breaks. Text ending in a break splits into one empty
    // string too many, so "a\r\n" gives "a" and "", and the last is dropped. Empty text splits
    // into a single empty string, so last() is valid and the result is an empty list.
    QStringList resultLines() const
    {
        QStringList lines = form->Memo1->text().split("\r\n");
        if (lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    // Sends a real press and release, so the button reacts as it does to a user.
    void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // One folder for the whole run, since the test object lives that long: files written by one
    // test are still there for the next. A name meant to be missing must therefore not be written
    // by any test.
    QTemporaryDir files;
    QStringList offered; ///< what the open dialog offered at each call

    /// Answers the next open dialogs with these paths (an empty one cancels).
    void answerDialog(QStringList answers)
    {
        // The hook owns its copy of the answers and uses up one per call. With {"", walls} the
        // first dialog is cancelled and the second returns walls. Once the list has run out,
        // further dialogs are cancelled.
        TOpenDialog::setHook(
            [this, answers](const QString& offer) mutable -> std::optional<QString> {
                // Recorded before the answer is chosen, so a cancelled dialog counts as well.
                offered << offer;
                if (answers.isEmpty() || answers.first().isEmpty()) {
                    // An empty list reaches this branch too, and removeFirst() needs an element to
                    // remove.
                    if (!answers.isEmpty())
                        answers.removeFirst();
                    return std::nullopt;
                }
                return answers.takeFirst();
            });
    }

    // Writes the bytes unchanged, with no text mode to alter the line breaks, and replaces a file
    // of the same name. The file is closed when this returns, so the form can open it at once. The
    // folder part of the name must exist already.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = files.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    /// The names that "Make" put at the ends of its lines.
    QSet<QString> namesMade()
    {
        // Cleared first, so that lines from an earlier run do not add their names.
        form->Button2->click();
        form->Button1->click();
        QSet<QString> names;
        // The marker is 13 characters long: three times " 0.0" and a closing space. It cannot
        // match earlier in the line, because the numbers before it have two decimals. What follows
        // is the name, or an empty string for a line without one. The set drops repeats and order.
        for (const QString& line : resultLines())
            names << line.mid(line.indexOf(" 0.0 0.0 0.0 ") + 13);
        return names;
    }

    // Fills base name, count and first number and presses "Make list". The texts go in unchecked,
    // so a test can pass "abc" as a count. It shares its name with the makeList() test but is not
    // a slot, so QtTest does not run it.
    void makeList(const char* base, const char* count, const char* start)
    {
        form->Edit5->setText(base);
        form->SpinEdit1->setText(count);
        form->SpinEdit2->setText(start);
        click(form->Button5);
    }

private slots:
    // Also called directly by listNamedAtStart() to get a second window within one test; it
    // empties boxes, so whatever is still needed from them must be copied first.
    void init()
    {
        boxes.clear();
        ErrorBox::setHook([this](const QString& caption, const QString& text) {
            // Counts line breaks rather than lines, so an unfinished last line is left out.
            boxes.push_back({caption, text, form->Memo1->text().count("\r\n")});
        });
        // The new window is built before the assignment destroys the old one, so for a moment both
        // exist when init() is called a second time.
        form = std::make_unique<TForm1>();
        // Replaces the form's random source with one fed a fixed number, before any line is made,
        // so that the names picked do not change from run to run.
        form->random() = vondrel::PlacementRandom([] { return 12345u; });
        form->show();
        // Focus and key events need an active window; without this wait the focus checks could run
        // too early.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

    // The form goes first, while both hooks are still in place. Empty hooks then bring back the
    // real windows.
    void cleanup()
    {
        form.reset();
        ErrorBox::setHook({});
        TOpenDialog::setHook({});
        offered.clear();
        // Blames a window left open on the test that opened it, instead of letting it disturb a
        // later one.
        for (QWidget* window : QApplication::topLevelWidgets())
            QVERIFY2(!window->isVisible(), qPrintable("stray window " + window->objectName()));
    }

    // A row's name is the object name by which startState() finds the control. Geometry is x, y,
    // width and height relative to the parent, so controls in different group boxes may share a
    // position.
    void startState_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QRect>("geometry"); // for labels only the position counts
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("enabled");
        // Most controls start shown and enabled, so only the exceptions spell out the last two
        // arguments.
        const auto row = [](const char* name, const char* kind, QRect geometry, const char* caption,
                            bool visible = true, bool enabled = true) {
            QTest::newRow(name) << kind << geometry << caption << visible << enabled;
        };
        row("GroupBox1", "QGroupBox", {16, 16, 817, 225}, " Settings ");
        row("GroupBox3", "QGroupBox", {16, 256, 817, 337}, " Result ");
        row("Bevel1", "QFrame", {369, 8, 2, 209}, "");
        row("Label1", "QLabel", {72, 16, 0, 0}, "From");
        row("Label2", "QLabel", {232, 16, 0, 0}, "To");
        row("Label3", "QLabel", {32, 40, 0, 0}, "Dist");
        row("Edit1", "QLineEdit", {72, 32, 121, 21}, "0");
        row("Edit2", "QLineEdit", {232, 32, 121, 21}, "1000");
        row("Label14", "QLabel", {32, 72, 0, 0}, "Side");
        row("Edit9", "QLineEdit", {72, 64, 121, 21}, "0");
        row("Edit10", "QLineEdit", {232, 64, 121, 21}, "10");
        // Spans both pairs of fields, From/To at y 32 and Side at y 64, because one press carries
        // both over; see carryOver().
        row("Button7", "QPushButton", {200, 32, 25, 57}, "<");
        row("RadioButton1", "QRadioButton", {24, 104, 113, 17}, "Fix interval");
        row("Label4", "QLabel", {184, 104, 0, 0}, "Interval");
        row("Edit3", "QLineEdit", {232, 96, 97, 21}, "10");
        row("Label15", "QLabel", {336, 104, 0, 0}, "m.");
        row("RadioButton2", "QRadioButton", {24, 128, 113, 17}, "Fix number");
        // Hidden at start together with Edit4, since "Fix interval" is the checked mode and these
        // two belong to "Fix number".
        row("Label5", "QLabel", {184, 128, 0, 0}, "Number of objects", false);
        row("Edit4", "QLineEdit", {280, 120, 73, 21}, "50", false);
        row("RadioButton3", "QRadioButton", {24, 168, 113, 17}, "Fix angle", true, false);
        row("Label8", "QLabel", {184, 168, 0, 0}, "Side");
        row("Edit7", "QLineEdit", {232, 160, 121, 21}, "-9", true, false);
        row("RadioButton4", "QRadioButton", {24, 192, 113, 17}, "Random angle", true, false);
        row("Label9", "QLabel", {184, 200, 0, 0}, "Angle");
        row("Edit8", "QLineEdit", {232, 192, 121, 21}, "0", true, false);
        row("Label6", "QLabel", {416, 16, 0, 0}, "Object name");
        row("Edit5", "QLineEdit", {416, 32, 121, 21}, "Enter name");
        row("Label7", "QLabel", {552, 16, 0, 0}, "Count");
        row("SpinEdit1", "TSpinEdit", {552, 32, 121, 22}, "0");
        row("Label11", "QLabel", {680, 16, 0, 0}, "Start from");
        row("SpinEdit2", "TSpinEdit", {680, 32, 121, 22}, "0");
        row("Button5", "QPushButton", {680, 56, 121, 25}, "Make list");
        row("Button4", "QPushButton", {416, 96, 257, 25}, "Make list from file");
        row("Label12", "QLabel", {416, 128, 0, 0}, "File name");
        row("CheckBox1", "QCheckBox", {416, 152, 97, 17}, "Displace");
        // Hidden with Label10 until "Displace" is checked.
        row("Edit6", "QLineEdit", {552, 152, 121, 21}, "2", false);
        row("Label10", "QLabel", {680, 160, 0, 0}, "m", false);
        row("Button1", "QPushButton", {600, 184, 75, 25}, "Make");
        row("Button2", "QPushButton", {712, 184, 75, 25}, "Clear");
        row("Memo1", "TMemo", {8, 16, 585, 313}, "");
        row("Label13", "QLabel", {608, 16, 0, 0}, "Objects list");
        row("Memo2", "TMemo", {608, 32, 193, 297}, "Memo2\r\n");
        row("Button3", "QPushButton", {16, 600, 145, 25}, "Wall clearer", true, false);
        row("Button6", "QPushButton", {168, 600, 161, 25}, "Copy to Clipboard");
    }

    void startState()
    {
        QFETCH(QString, kind);
        QFETCH(QRect, geometry);
        QFETCH(QString, caption);
        QFETCH(bool, visible);
        QFETCH(bool, enabled);
        const QWidget* widget = control(QTest::currentDataTag());
        // Goes by class name and accepts derived classes too, so a control may be of a more
        // special type than the table says.
        QVERIFY(widget->inherits(qPrintable(kind)));
        if (kind == "QLabel") {
            QCOMPARE(widget->pos(), geometry.topLeft());
            // Auto-sized: the caption shows whole, whatever face stands in for the font.
            QVERIFY(widget->width() >= widget->fontMetrics().horizontalAdvance(caption));
        } else {
            QCOMPARE(widget->geometry(), geometry);
        }
        QCOMPARE(captionOf(widget), caption);
        // Asks whether the control would show if the form does, so a hidden parent counts but the
        // state of the window itself does not.
        QCOMPARE(widget->isVisibleTo(form.get()), visible);
        QCOMPARE(widget->isEnabled(), enabled);
    }

    // Checks the frame's place, the font, the default choices and the first focus. The first field
    // also has its text selected, so typing replaces it.
    void windowAndFocus()
    {
        QCOMPARE(form->windowTitle(),
                 "Quelvane - Vondrel - " + QString::fromUtf8(vondrel::kVersion));
        QCOMPARE(form->objectName(), QString("Form1"));
        QCOMPARE(form->frameGeometry(), QRect(232, 187, 870, 670));
        QCOMPARE(form->font().families().first(), QString("MS Sans Serif"));
        QCOMPARE(form->font().pointSize(), 8);
        QVERIFY(form->RadioButton1->isChecked());
        QVERIFY(!form->CheckBox1->isChecked());
        QCOMPARE(QApplication::focusWidget(), form->Edit1);
        QCOMPARE(form->Edit1->selectedText(), QString("0"));
        // The result list shows its scroll bar even while empty; the objects list, holding one
        // line, does not.
        QVERIFY(qobject_cast<QAbstractScrollArea*>(form->Memo1)->verticalScrollBar()->isVisible());
        QVERIFY(!qobject_cast<QAbstractScrollArea*>(form->Memo2)->verticalScrollBar()->isVisible());

        // A window smaller than its contents scrolls rather than squeezing them.
        form->resize(400, 300);
        // The scroll bar appears only after the resize has been processed, so this check is
        // retried while events run.
        QTRY_VERIFY(form->findChild<QScrollArea*>()->verticalScrollBar()->isVisible());
        // The position is relative to the scrolled contents, so it is the same as in the large
        // window.
        QCOMPARE(form->Button6->geometry(), QRect(168, 600, 161, 25));
    }

    // Focus starts in Edit1, so the first Tab lands on Edit2. Edit1 closes the list to show that
    // the order wraps round after 19 steps, and both memos must pass Tab on instead of typing it.
    void tabOrder()
    {
        // Hidden, disabled and unchecked radio controls take no focus. "Preview", added to the
        // window, comes after every control the window has always had.
        const QStringList expected = {
            "Edit2",   "RadioButton1", "Edit3",   "Edit5",   "SpinEdit1", "CheckBox1", "Button1",
            "Button2", "SpinEdit2",    "Button4", "Button5", "Edit9",     "Edit10",    "Button7",
            "Memo1",   "Memo2",        "Button6", "Button8", "Edit1"};
        QStringList seen;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            // The key goes to whichever control has the focus at that moment, so one wrong step
            // shifts the names after it; the whole list is compared at the end to show where.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            seen << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(seen, expected);
    }

    // The two radio buttons swap which fields are shown. The interval typed before the switch must
    // still be there afterwards: hiding a field does not reset it.
    void spacingModes()
    {
        form->Edit3->setText("25");
        click(form->RadioButton2);
        QVERIFY(form->Label5->isVisible() && form->Edit4->isVisible());
        QVERIFY(!form->Label4->isVisible() && !form->Edit3->isVisible() &&
                !form->Label15->isVisible());
        click(form->RadioButton1);
        QVERIFY(!form->Label5->isVisible() && !form->Edit4->isVisible());
        QVERIFY(form->Label4->isVisible() && form->Label15->isVisible());
        QCOMPARE(form->Edit3->text(), QString("25"));

        // A click on the checked one runs nothing: what the handler would hide stays shown.
        form->Label5->show();
        click(form->RadioButton1);
        QVERIFY(form->Label5->isVisible());
    }

    // The checkbox shows and hides the distance and its unit together, and the typed 7 survives
    // being hidden.
    void displaceSwitch()
    {
        form->Edit6->setText("7");
        click(form->CheckBox1);
        QVERIFY(form->Edit6->isVisible() && form->Label10->isVisible());
        click(form->CheckBox1);
        QVERIFY(!form->Edit6->isVisible() && !form->Label10->isVisible());
        QCOMPARE(form->Edit6->text(), QString("7"));
    }

    // The button copies To over From in both rows. The text is carried as it stands, without being
    // read as a number, so "abc" passes and raises no box; the source field keeps its text.
    void carryOver()
    {
        form->Edit2->setText("abc");
        form->Edit10->setText("10");
        click(form->Button7);
        QCOMPARE(form->Edit1->text(), QString("abc"));
        QCOMPARE(form->Edit9->text(), QString("10"));
        QCOMPARE(form->Edit2->text(), QString("abc"));
    }

    void makeClearAndCopy()
    {
        click(form->Button1);
        QStringList lines = resultLines();
        // From 0 to 1000 at interval 10 is 100 steps, and both ends get a line.
        QCOMPARE(lines.size(), 101);
        // The side value runs from 0 to 10 along with the distance. The line ends in a space
        // because the name would follow it, and the objects list is still empty.
        QCOMPARE(lines.first(), QString("obj 3 0.00 0.00 0.01 0.00 0.0 0.0 0.0 "));
        QCOMPARE(lines.last(), QString("obj 3 1000.00 10.00 0.01 0.00 0.0 0.0 0.0 "));
        QVERIFY(boxes.empty());

        click(form->Button6);
        const QString copied = QGuiApplication::clipboard()->text();
        QCOMPARE(copied.count("\r\n"), 101);
        QVERIFY(copied.endsWith("0.0 0.0 0.0 \r\n"));
        QCOMPARE(copied, form->Memo1->text());
        QCOMPARE(form->Memo1->selectedText(), copied); // left selected

        click(form->Button1); // the second run's lines follow the first's
        QCOMPARE(resultLines().size(), 202);

        click(form->Button2);
        // Clear empties the result list alone: the objects list and the typed settings stay.
        QCOMPARE(form->Memo1->text(), QString());
        QCOMPARE(form->Memo2->text(), QString("Memo2\r\n"));
        QCOMPARE(form->Edit2->text(), QString("1000"));

        QGuiApplication::clipboard()->setText("kept");
        click(form->Button6); // an empty list copies nothing
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("kept"));
    }

    void typedTextAndAppending()
    {
        form->Memo1->setFocus();
        QTest::keyClicks(form->Memo1, "abc");
        QTest::keyClick(form->Memo1, Qt::Key_Return);
        QTest::keyClicks(form->Memo1, "dx");
        QTest::keyClick(form->Memo1, Qt::Key_Backspace);
        QCOMPARE(form->Memo1->text(), QString("abc\r\nd"));
        // To is now shorter than the interval of 10, so the run makes just the line at 0.
        form->Edit2->setText("5");
        click(form->Button1);
        // The text did not end in a line break, so one goes before the new line.
        QCOMPARE(form->Memo1->text(),
                 QString("abc\r\nd\r\nobj 3 0.00 0.00 0.01 0.00 0.0 0.0 0.0 \r\n"));
        form->Memo1->selectAll();
        // Copying by keyboard must give the same "\r\n" breaks as the copy button does.
        QTest::keyClick(form->Memo1, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), form->Memo1->text());
    }

    // Rows name a field, the text to put in it and the message "Make" then shows; the other fields
    // keep their defaults.
    void errorBoxes_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // clang-format off
        QTest::newRow("From") << "Edit1" << "abc" << "'abc' is not a valid floating point value.";
        // From is 0 as well, so the distance between the two is zero.
        QTest::newRow("From equal to To")
            << "Edit2" << "0" << "Floating point division by zero.";
        // "Make" converts the count although that field serves the objects list, so a bad text
        // there stops it too.
        QTest::newRow("empty Count") << "SpinEdit1" << "" << "'' is not a valid integer value.";
        QTest::newRow("zero interval") << "Edit3" << "0" << "Interval must be above 0.";
        // A long text is quoted in part, so that the box stays readable.
        QTest::newRow("From of 200 characters") << "Edit1" << QString(200, 'x')
            << "'" + QString(200, 'x') + "' is not a valid floating point value.";
        // The limit is 200 characters: exactly 200 are quoted whole, while 201 give the first 200
        // and an ellipsis in place of the rest.
        QTest::newRow("From of 201 characters") << "Edit1" << QString(200, 'x') + "y"
            << "'" + QString(200, 'x') + QChar(0x2026) + "' is not a valid floating point value.";
        // clang-format on
    }

    void errorBoxes()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        // Asking for a QLineEdit also finds SpinEdit1, because TSpinEdit derives from it.
        control<QLineEdit>(qPrintable(field))->setText(text);
        click(form->Button1);
        QCOMPARE(boxes.size(), std::size_t{1});
        QCOMPARE(boxes[0].text, shown);
        QCOMPARE(boxes[0].caption,
                 ErrorBox::titleForProgram(QCoreApplication::applicationFilePath()));
        // These texts fail before the first line is made, so nothing is listed.
        QCOMPARE(form->Memo1->text(), QString());
    }

    // Interval 100 asks for eleven lines, and side values close to the largest double, about
    // 1.8e308, overflow on the way. The ten lines finished by then must already be in the list
    // when the box comes up, which the count taken by the hook shows.
    void linesBeforeAnErrorAreListedFirst()
    {
        form->Edit3->setText("100");
        form->Edit9->setText("1.7e308");
        form->Edit10->setText("1.79e308");
        click(form->Button1);
        QCOMPARE(boxes.size(), std::size_t{1});
        QCOMPARE(boxes[0].text, QString("Floating point overflow."));
        QCOMPARE(boxes[0].resultLines, 10);
    }

    void makeStopsAtTheResultListBound()
    {
        // The defaults make 101 lines: 4,233 bytes in all.
        form->setResultListLimit(9000);
        click(form->Button1);
        const QString once = form->Memo1->text();
        // The first line takes 40 bytes with its break, and 101 times 40 is 4040. Longer distances
        // add 9 for 10 to 90, 180 for 100 to 990 and 3 for 1000.00, and the side value 10.00 adds
        // 1, which makes 4233. The text is plain ASCII, so characters and bytes agree.
        QCOMPARE(once.size(), 4233);
        click(form->Button1); // 8,466 bytes: within the bound
        QVERIFY(boxes.empty());
        const QString twice = form->Memo1->text();
        click(form->Button1); // would be 12,699
        QCOMPARE(boxes.size(), std::size_t{1});
        QCOMPARE(boxes[0].text,
                 QString("The result list would exceed 9000 bytes; copy and clear it first."));
        // The refused run adds nothing at all, not even the lines that would still have fitted.
        QCOMPARE(form->Memo1->text(), twice);

        // The ten lines made before an overflow are not added past the bound either.
        form->setResultListLimit(8500);
        // The list holds 8,466 bytes, so 34 are left under the new bound, less than a single line
        // needs. The message is therefore the one about the bound and not the one about the
        // overflow.
        form->Edit3->setText("100");
        form->Edit9->setText("1.7e308");
        form->Edit10->setText("1.79e308");
        click(form->Button1);
        QCOMPARE(boxes.back().text,
                 QString("The result list would exceed 8500 bytes; copy and clear it first."));
        QCOMPARE(form->Memo1->text(), twice);
        // Back to the defaults, so that the run after Clear can be compared with the very first
        // one.
        form->Edit3->setText("10");
        form->Edit9->setText("0");
        form->Edit10->setText("10");

        // Clear makes room again.
        click(form->Button2);
        click(form->Button1);
        QCOMPARE(form->Memo1->text(), once);
    }

    // A full stop is added after a letter or digit, as in "abc" and "5". The other endings listed
    // here, the trailing space among them, stay as they are, and so does an empty message.
    void errorBoxRules()
    {
        // clang-format off
        const std::pair<QString, QString> shown[] = {
            {"abc", "abc."}, {"5", "5."}, {"x.", "x."}, {"x!", "x!"}, {"x)", "x)"},
            {"x-", "x-"},   {"x,", "x,"}, {"x'", "x'"}, {"x ", "x "}, {"", ""},
        };
        // clang-format on
        for (const auto& [message, text] : shown)
            QCOMPARE(ErrorBox::displayedText(message), text);
        QCOMPARE(ErrorBox::titleForProgram("/opt/vondrel/vondrel"), QString("vondrel"));
        // The folder goes, and so does everything from the first dot. The name in capitals comes
        // out as "Trees", while the lower-case one above is left alone.
        QCOMPARE(ErrorBox::titleForProgram("/tools/TREES.V2.EXE"), QString("Trees"));
    }

    void realErrorBox()
    {
        // An empty hook makes the form show its real message box, which blocks until it is
        // answered.
        ErrorBox::setHook({});
        QString title;
        QString text;
        bool modal = false;
        int buttons = 0;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // Built before the click below, which does not return until the box is closed. The box's
        // properties are copied out here because it may no longer exist afterwards.
        ModalAnswer<QMessageBox> answer([&](QMessageBox* box) {
            title = box->windowTitle();
            text = box->text();
            modal = box->windowModality() == Qt::ApplicationModal;
            buttons = static_cast<int>(box->buttons().size());
            icon = box->icon();
            box->button(QMessageBox::Ok)->click();
        });
        form->Edit1->setText("abc");
        click(form->Button1);
        QVERIFY(answer.answered());
        QCOMPARE(text, QString("'abc' is not a valid floating point value."));
        QCOMPARE(title, ErrorBox::applicationTitle());
        QVERIFY(modal);
        QCOMPARE(buttons, 1);
        QCOMPARE(icon, QMessageBox::Critical);
        // Usable after "OK".
        form->Edit1->setText("0");
        click(form->Button1);
        QCOMPARE(resultLines().size(), 101);
    }

    // A step reads the text, adds or subtracts one and writes the result. Text that is no number
    // counts as 0, so "abc" goes to 1 or -1, and so does "5 " with its trailing space. "$10" is
    // hexadecimal 16 and steps down to 15. At either end of the 32-bit range the value wraps to
    // the other end.
    void spinEditSteps()
    {
        struct Step {
            const char* text;
            bool up;
            const char* result;
        };
        // clang-format off
        const Step steps[] = {
            {"abc", true, "1"},           {"abc", false, "-1"},          {"5", true, "6"},
            {"$10", false, "15"},         {"2147483647", true, "-2147483648"},
            {"-2147483648", false, "2147483647"}, {"5 ", true, "1"},
        };
        // clang-format on
        TSpinEdit* spin = form->SpinEdit1;
        for (const Step& step : steps) {
            spin->setText(step.text);
            QToolButton* button = step.up ? spin->upButton() : spin->downButton();
            QTest::mousePress(button, Qt::LeftButton);
            QCOMPARE(spin->text(), QString(step.text)); // nothing yet: it steps on release
            QTest::mouseRelease(button, Qt::LeftButton);
            QCOMPARE(spin->text(), QString(step.result));
        }
        // The arrow keys step on the press, without waiting for a release: 7, 8, 9 and back to 8.
        spin->setText("7");
        spin->setFocus();
        QTest::keyClick(spin, Qt::Key_Up);
        QTest::keyClick(spin, Qt::Key_Up);
        QTest::keyClick(spin, Qt::Key_Down);
        QCOMPARE(spin->text(), QString("8"));
    }

    // Holding the button steps repeatedly. The times are taken from the field's text changes, and
    // only lower limits are checked, so a slow machine does not fail the test.
    void spinEditHeldButtonRepeats()
    {
        TSpinEdit* spin = form->SpinEdit2;
        spin->setText("0");
        QElapsedTimer held;
        QList<qint64> steppedAt;
        // Context object of the connection below. Declared after the clock and the list, it is
        // destroyed before them, which cuts the connection while what the lambda refers to still
        // exists.
        QObject listening;
        connect(spin, &QLineEdit::textChanged, &listening, [&] { steppedAt << held.elapsed(); });
        // Started before the press, so the measured times can only come out longer than the real
        // wait, never shorter.
        held.start();
        QTest::mousePress(spin->upButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(steppedAt.size() >= 2, 5000);
        QTest::mouseRelease(spin->upButton(), Qt::LeftButton);
        // The first repeat comes 400 ms after the press, the next 100 ms after that; the
        // button's coarse timer may fire up to 5 % early, never more.
        QVERIFY2(steppedAt[0] >= 380, qPrintable(QString::number(steppedAt[0])));
        QVERIFY2(steppedAt[1] - steppedAt[0] >= 95, qPrintable(QString::number(steppedAt[1])));
        // The field began at 0, so a value equal to the number of changes means that each change
        // added exactly one.
        QCOMPARE(spin->text().toInt(), steppedAt.size());
    }

    // The filter works on single typed characters, not on the number as a whole: digits, both
    // signs and the decimal separator pass, letters and spaces do not. That is why "12+-" may
    // stand although it is no number.
    void spinEditKeyFilter()
    {
        TSpinEdit* spin = form->SpinEdit1;
        spin->setFocus();
        spin->clear();
        // Taken from the system's locale, since a fixed dot would be filtered out where the
        // separator is a comma.
        const QString separator = QLocale::system().decimalPoint();
        QTest::keyClicks(spin, "1a2+ -x" + separator + "3");
        QCOMPARE(spin->text(), "12+-" + separator + "3");
        // Return adds nothing to the text, and Backspace still deletes: the 3 goes.
        QTest::keyClick(spin, Qt::Key_Return);
        QTest::keyClick(spin, Qt::Key_Backspace);
        QCOMPARE(spin->text(), "12+-" + separator);

        // Paste is not filtered, and leaving the field corrects nothing.
        QGuiApplication::clipboard()->setText("abc");
        spin->selectAll();
        QTest::keyClick(spin, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(spin->text(), QString("abc"));
        form->Edit1->setFocus();
        QCOMPARE(spin->text(), QString("abc"));
    }

    void windowFitsTheScreen();

    // QtTest pairs a function with the one named the same plus "_data" and runs it once for each
    // row. This goes by name alone, so the two must be renamed together.
    void makeList_data();
    void makeList();
    void makeListLowersTheCount();
    void makeListFailures();
    void makeListFromFile();
    void makeListFromFileCancelled();
    void makeListFromFileErrors_data();
    void makeListFromFileErrors();
    void realOpenDialog();
    void listNamedAtStart_data();
    void listNamedAtStart();
    void planNamedAtStart_data();
    void planNamedAtStart();
    void wallClearer();
};

// Run on screens of several sizes (the tests register it for each): the window keeps its place
// where the screen has room, and otherwise moves, and shrinks only where it must, to show whole.
void TForm1Test::windowFitsTheScreen()
{
    const QRect area = form->screen()->availableGeometry();
    const QRect frame = form->frameGeometry();
    QVERIFY2(area.contains(frame), qPrintable(QString("%1x%2+%3+%4 is cut off")
                                                  .arg(frame.width())
                                                  .arg(frame.height())
                                                  .arg(frame.x())
                                                  .arg(frame.y())));
    // At 768 high the frame would end at 187 + 670 = 857, so it moves up to 768 - 670 = 98;
    // across, 232 + 870 = 1102 still fits in 1366. A screen of 800 by 600 is smaller than the
    // frame both ways, so the window starts at its corner and shrinks to its size.
    const std::map<std::pair<int, int>, QRect> expected = {
        {{1280, 1024}, QRect(232, 187, 870, 670)},
        {{1366, 768}, QRect(232, 98, 870, 670)},
        {{800, 600}, QRect(0, 0, 800, 600)},
    };
    const auto found = expected.find({area.width(), area.height()});
    // Screens of other sizes have still been checked above for showing the whole window; only the
    // exact place goes unchecked.
    if (found == expected.end())
        QSKIP("no expected place for this screen");
    QCOMPARE(frame, found->second);
}

void TForm1Test::makeList_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("shown");
    // clang-format off
    QTest::newRow("oak 2 from 0") << "oak" << "2" << "0" << "oak0\r\noak1\r\n";
    // Numbers are kept to one byte: 300 - 256 is 44, and -1 in the next row becomes 255.
    QTest::newRow("start 300") << "oak" << "2" << "300" << "oak44\r\noak45\r\n";
    QTest::newRow("start -1") << "oak" << "1" << "-1" << "oak255\r\n";
    QTest::newRow("empty base") << "" << "2" << "0" << "0\r\n1\r\n";
    // A count of 0 leaves the list empty, and the text the memo held at start goes as well.
    QTest::newRow("defaults") << "Enter name" << "0" << "0" << "";
    // clang-format on
}

void TForm1Test::makeList()
{
    QFETCH(QString, base);
    QFETCH(QString, count);
    QFETCH(QString, start);
    QFETCH(QString, shown);
    makeList(qPrintable(base), qPrintable(count), qPrintable(start));
    QVERIFY(boxes.empty());
    QCOMPARE(form->Memo2->text(), shown);
    QCOMPARE(form->Label13->text(), "Objects list - " + count);
    QCOMPARE(form->objectsList().count(), static_cast<std::size_t>(count.toInt()));
}

// The shorter list overwrites slots 0 to 4 only, so slots 5 to 7 still hold pine names. "Make"
// must draw from the first count() slots, not from all the filled ones.
void TForm1Test::makeListLowersTheCount()
{
    makeList("pine", "8", "0");
    makeList("oak", "5", "0");
    QCOMPARE(form->Label13->text(), QString("Objects list - 5"));
    QCOMPARE(form->Memo2->text().count("\r\n"), 5);
    QCOMPARE(form->objectsList().slot(7), std::string("pine7")); // kept, but not drawn
    QCOMPARE(namesMade(), (QSet<QString>{"oak0", "oak1", "oak2", "oak3", "oak4"}));
}

// The three failures come at different stages, and the order of the steps decides what remains:
// the display is emptied, the count is converted and checked, then stored and shown, and only then
// is the start converted and are names written.
void TForm1Test::makeListFailures()
{
    makeList("oak", "2", "0");
    makeList("pine", "abc", "0"); // fails at once: nothing but the display changes
    QCOMPARE(boxes.back().text, QString("'abc' is not a valid integer value."));
    QCOMPARE(form->Memo2->text(), QString());
    QCOMPARE(form->Label13->text(), QString("Objects list - 2"));

    makeList("pine", "60", "0"); // above the slots: refused before anything is written
    QCOMPARE(boxes.back().text, QString("Count 60 is above 50, the most the objects list holds."));
    QCOMPARE(form->Label13->text(), QString("Objects list - 2"));
    QCOMPARE(form->objectsList().count(), std::size_t{2});

    makeList("pine", "3", "x"); // fails after the count is stored and shown
    QCOMPARE(boxes.back().text, QString("'x' is not a valid integer value."));
    QCOMPARE(form->Label13->text(), QString("Objects list - 3"));
    QCOMPARE(form->Memo2->text(), QString());
    form->SpinEdit2->setText("0"); // "Make" converts it too
    // The count is already 3 but no name was written: slots 0 and 1 keep the oaks, and slot 2,
    // never filled, gives lines without a name.
    QCOMPARE(namesMade(), (QSet<QString>{"oak0", "oak1", ""}));
}

// The first line of the file holds the count and the names follow, one to a line. Here the count
// is 2, so the third name is not read.
void TForm1Test::makeListFromFile()
{
    const QString path = writeFile("trees.qvl", "2\r\npine\r\nyoung birch\r\n\xC6r\xF8\r\n");
    answerDialog({path});
    click(form->Button4);
    QVERIFY(boxes.empty());
    QCOMPARE(form->Label12->text(), path);
    QCOMPARE(form->Label13->text(), QString("Objects list - 2"));
    QCOMPARE(form->Memo2->text(), QString("pine\r\nyoung birch\r\n"));
    QCOMPARE(namesMade(), (QSet<QString>{"pine", "young birch"}));

    // Windows-1252 names show as their authors wrote them.
    answerDialog({writeFile("danish.qvl", "1\r\n\xC6r\xF8 \x80\r\n")});
    click(form->Button4);
    QCOMPARE(form->Memo2->text(), QString::fromUtf8("\xC3\x86r\xC3\xB8 \xE2\x82\xAC\r\n"));
    // The name must come out right in the made lines too, not only in the list of names. Byte C6
    // is Æ, F8 is ø and 80 is the euro sign.
    QCOMPARE(namesMade(), (QSet<QString>{QString::fromUtf8("\xC3\x86r\xC3\xB8 \xE2\x82\xAC")}));
}

// The first dialog offers no path, because none has been picked yet. The cancelled second one must
// leave the count, the names and the path label as the first load set them.
void TForm1Test::makeListFromFileCancelled()
{
    const QString path = writeFile("trees.qvl", "1\r\npine\r\n");
    answerDialog({path, ""});
    click(form->Button4);
    click(form->Button4);                       // cancelled: the display empties, the list stays
    QCOMPARE(offered, (QStringList{"", path})); // the last path is offered again
    QCOMPARE(form->Memo2->text(), QString());
    QCOMPARE(form->Label13->text(), QString("Objects list - 1"));
    QCOMPARE(form->Label12->text(), path);
    QCOMPARE(namesMade(), QSet<QString>{"pine"});
}

void TForm1Test::makeListFromFileErrors_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // empty: no file is written
    QTest::addColumn<QString>("shown");
    // clang-format off
    QTest::newRow("missing file") << "missing.qvl" << QByteArray() << "File not found.";
    // A folder that does not exist gives another message than a file missing from an existing
    // folder.
    QTest::newRow("missing folder") << "none/list.qvl" << QByteArray() << "Invalid filename.";
    // The count line must be a number as a whole; its leading 3 is not taken alone.
    QTest::newRow("3names") << "bad.qvl" << QByteArray("3names\r\na\r\n") << "Invalid numeric input.";
    // The count is held in one byte, so -1 is read as 255 and then refused as above the 50 slots.
    QTest::newRow("count 255") << "many.qvl" << QByteArray("-1\r\n")
                               << "Count 255 is above 50, the most the objects list holds.";
    // clang-format on
}

// A failed load shows the path that was tried and empties the display but leaves the list itself
// alone. The one name made beforehand proves it: it is still counted and still drawn.
void TForm1Test::makeListFromFileErrors()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    makeList("oak", "1", "0");
    const QString path = bytes.isEmpty() ? files.filePath(name) : writeFile(name, bytes);
    answerDialog({path});
    click(form->Button4);
    QCOMPARE(boxes.size(), std::size_t{1});
    QCOMPARE(boxes[0].text, shown);
    QCOMPARE(form->Label12->text(), path);
    QCOMPARE(form->Memo2->text(), QString());
    QCOMPARE(form->Label13->text(), QString("Objects list - 1"));
    QCOMPARE(namesMade(), QSet<QString>{"oak0"});
}

// No hook is set here, since init() sets none for the open dialog, so the real one appears.
void TForm1Test::realOpenDialog()
{
    const QString path = writeFile("real.qvl", "1\r\nbirch\r\n");
    QStringList filters;
    bool modal = false;
    QPoint position;
    QSize size;
    // Runs while the dialog is open. Its place and size are stored here and checked after the
    // click, when the dialog has closed.
    ModalAnswer<QFileDialog> answer([&](QFileDialog* dialog) {
        filters = dialog->nameFilters();
        modal = dialog->windowModality() == Qt::ApplicationModal;
        position = dialog->pos();
        size = dialog->size();
        // As a user does: type the name, press Enter.
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        QVERIFY(name);
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
    });
    click(form->Button4);
    QVERIFY(answer.answered());
    QCOMPARE(filters, QStringList{"qvl - quelvane file (*.qvl)"});
    QVERIFY(modal);
    const QRect area = form->screen()->availableGeometry();
    // Centred across the screen's free area, with a third of the spare height above it and two
    // thirds below.
    QCOMPARE(position.x(), area.x() + (area.width() - size.width()) / 2);
    QCOMPARE(position.y(), area.y() + (area.height() - size.height()) / 3);
    QVERIFY(boxes.empty());
    QCOMPARE(form->Memo2->text(), QString("birch\r\n"));
    QCOMPARE(form->OpenDialog1->fileName(), path);
}

void TForm1Test::listNamedAtStart_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // empty: no file is written
    QTest::newRow("a list") << "trees.qvl" << QByteArray("2\r\npine\r\nyoung birch\r\n");
    QTest::newRow("missing file") << "missing.qvl" << QByteArray();
    QTest::newRow("3names") << "bad.qvl" << QByteArray("3names\r\na\r\n");
    // Only a plan's extension is set apart: any other name is an objects list.
    QTest::newRow("a list named .txt") << "trees.txt" << QByteArray("2\r\npine\r\nyoung birch\r\n");
    QTest::newRow("a plan's name in another word")
        << "trees.qvp.txt" << QByteArray("1\r\npine\r\n");
}

// A file named when the program starts (a double click on it, say) is read as "Make list from
// file" reads the file picked in its dialog: the same labels, names and messages, and the dialog
// offers it next.
void TForm1Test::listNamedAtStart()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const QString path = bytes.isEmpty() ? files.filePath(name) : writeFile(name, bytes);
    struct Seen {
        QString label12, label13, memo2, dialogPath;
        QStringList boxes;
    };
    // Copies the texts out, because init() destroys the window and empties boxes before the two
    // results are compared.
    const auto seen = [this] {
        Seen result{form->Label12->text(),
                    form->Label13->text(),
                    form->Memo2->text(),
                    form->OpenDialog1->fileName(),
                    {}};
        for (const BoxSeen& box : boxes)
            result.boxes << box.text;
        return result;
    };

    answerDialog({path});
    click(form->Button4);
    const Seen picked = seen();
    init(); // a new window, as at start
    // Named relative to the working directory, as from a shell.
    const QString folder = QDir::currentPath();
    // The working directory belongs to the whole process, so it is changed only around the call
    // and then put back.
    QDir::setCurrent(files.path());
    form->openFile(name);
    QDir::setCurrent(folder);
    const Seen named = seen();
    // The label shows the full path although only the bare name was passed in.
    QCOMPARE(named.label12, path);
    QCOMPARE(named.label13, picked.label13);
    QCOMPARE(named.memo2, picked.memo2);
    QCOMPARE(named.boxes, picked.boxes);
    QCOMPARE(named.dialogPath, picked.dialogPath);
    // Keeps the comparison from passing for the wrong reason: the two bad files must raise a box
    // in both runs, and the good ones must not.
    QVERIFY(named.boxes.isEmpty() == (name != "missing.qvl" && name != "bad.qvl"));
}

void TForm1Test::planNamedAtStart_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // empty: no file is written
    QTest::addColumn<QString>("error");    // the error box's start; empty for none
    const QByteArray plan = R"({"vondrel-plan": 1, "shapes": []})";
    QTest::newRow("a plan") << "village.qvp" << plan << QString();
    QTest::newRow("in capitals") << "VILLAGE.QVP" << plan << QString();
    // Read as a list it would be a good one: the name alone decides.
    QTest::newRow("list bytes") << "trees.qvp" << QByteArray("1\r\npine\r\n")
                                << "trees.qvp: Line 2, column 1: not JSON";
    QTest::newRow("missing") << "missing.qvp" << QByteArray() << "missing.qvp: File not found";
}

// A plan handed over at start opens in the preview, shown; one that cannot be read is said in an
// error box naming the file. Either way the main window and the names made before stay.
void TForm1Test::planNamedAtStart()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    const QString path = bytes.isEmpty() ? files.filePath(name) : writeFile(name, bytes);
    // Gives the main window a known state to compare with afterwards: the two names pine1 and
    // pine2.
    makeList("pine", "2", "1");
    const QString label12 = form->Label12->text();
    const QString label13 = form->Label13->text();
    const QString memo2 = form->Memo2->text();
    const QString dialogPath = form->OpenDialog1->fileName();
    form->openFile(path);
    QCOMPARE(form->Label12->text(), label12);
    QCOMPARE(form->Label13->text(), label13);
    QCOMPARE(form->Memo2->text(), memo2);
    QCOMPARE(memo2, QString("pine1\r\npine2\r\n"));
    QCOMPARE(form->OpenDialog1->fileName(), dialogPath);
    // The preview opens whether or not the plan could be read.
    QVERIFY(form->preview() && form->preview()->isVisible());
    if (error.isEmpty()) {
        // front() must not be called on an empty vector, so the message checks for that itself.
        QVERIFY2(boxes.empty(), qPrintable(boxes.empty() ? QString() : boxes.front().text));
        QCOMPARE(QFileInfo(form->preview()->document()->filePath()).fileName(), name);
        QVERIFY(form->preview()->windowTitle().startsWith("Preview - " + name));
    } else {
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.front().text.startsWith(error), qPrintable(boxes.front().text));
        // A plan that failed to load leaves no path behind in the document.
        QVERIFY(form->preview()->document()->filePath().isEmpty());
        boxes.clear();
    }
}

// The command reads the picked file and writes wall2.txt beside it. Of the two lines, the one with
// 2049 has its last field changed from 0 to 131072, and the one with 2050 stays as it was. The
// input's last line has no break, but the output's has one.
void TForm1Test::wallClearer()
{
    const QString walls =
        writeFile("walls.txt", "1,a,b,2049,3,c,d,e,f,g,0\r\n1,a,b,2050,3,c,d,e,f,g,0");
    const QString output = files.filePath("wall2.txt");
    // The folder is shared by the whole run, and the check after the cancelled dialog needs the
    // file to be absent.
    QFile::remove(output);
    answerDialog({"", walls});
    // Called directly, because a disabled button does not react to a click.
    form->Button3Click(); // cancelled: nothing happens
    QVERIFY(!QFile::exists(output));
    // The button stays disabled for the run, but a click on it runs the command.
    QVERIFY(!form->Button3->isEnabled());
    form->Button3->setEnabled(true);
    click(form->Button3);
    QVERIFY(boxes.empty());
    QFile result(output);
    QVERIFY(result.open(QIODevice::ReadOnly));
    QCOMPARE(result.readAll(),
             QByteArray("1,a,b,2049,3,c,d,e,f,g,131072\r\n1,a,b,2050,3,c,d,e,f,g,0\r\n"));

    // Reading and writing would here be the same file, so the command must refuse.
    answerDialog({output}); // the output itself: refused, left as it is
    click(form->Button3);
    QCOMPARE(boxes.back().text, QString("File access denied."));
}

// Makes the main function with a QApplication and a single test object. The include after it
// brings in the code moc generates for the class, which is needed here because the class is
// declared in a source file and not in a header.
QTEST_MAIN(TForm1Test)
#include "Unit1Test.moc"
