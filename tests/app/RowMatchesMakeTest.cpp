// "vondrel row" with a seed against "Make" in the window with the same seed in place of its
// clock: the same settings typed into the fields and given as options give byte for byte the
// same lines, and the same message where the row ends with an error.
#include "placement/PlacementRandom.h"
#include "ui/ErrorBox.h"
#include "ui/Memo.h"
#include "ui/OpenDialog.h"
#include "ui/SpinEdit.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Both ways of giving the settings are written by hand and must agree. A setting left out of both
// keeps its default on each side, so the defaults are compared too.
struct Case {
    const char* name;
    std::uint32_t seed;
    QStringList options;                 ///< for the command line, without --seed
    std::function<void(TForm1&)> typeIn; ///< the same settings, as a user gives them the window
};

// Window text is encoded as UTF-8 to fill this, so the program's raw output must be UTF-8 with the
// same line ends to match.
struct Made {
    QByteArray lines;
    QString error; ///< as the error box or standard error shows it, empty without one
};

} // namespace

class RowMatchesMakeTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir files;
    QString listPath;

    // Each call builds a fresh form, so nothing typed for one case carries over to the next. If
    // several boxes appear, the last text is kept.
    Made byWindow(const Case& rowCase)
    {
        QString boxText;
        ErrorBox::setHook([&boxText](const QString&, const QString& text) { boxText = text; });
        TOpenDialog::setHook([this](const QString&) { return std::optional<QString>(listPath); });
        TForm1 form;
        form.random() = vondrel::PlacementRandom([seed = rowCase.seed] { return seed; });
        form.show();
        // qFatal stands here because QVERIFY leaves its function with a bare return, which a
        // function with a result cannot do.
        if (!QTest::qWaitForWindowExposed(&form))
            qFatal("the window did not show");
        rowCase.typeIn(form);
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        // The hooks outlive this call unless cleared, and the first one holds a reference to the
        // local boxText.
        ErrorBox::setHook({});
        TOpenDialog::setHook({});
        return {form.Memo1->text().toUtf8(), boxText};
    }

    static Made byCommandLine(const Case& rowCase)
    {
        QProcess vondrel;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Without these variables the child is not told of any display, so the row has to work
        // without a window system.
        environment.remove("QT_QPA_PLATFORM");
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        vondrel.setProcessEnvironment(environment);
        vondrel.start(VONDREL_PROGRAM, QStringList{"row", "--seed", QString::number(rowCase.seed)} +
                                           rowCase.options);
        // False comes back after 60 seconds and also when the program could not be started.
        if (!vondrel.waitForFinished(60'000))
            qFatal("vondrel did not finish");
        QString error = QString::fromUtf8(vondrel.readAllStandardError());
        // Strips the 9 characters of the prefix and the line feed: "vondrel: Floating point
        // overflow.\n" becomes "Floating point overflow.". Any other failure, or text on standard
        // error despite exit code 0, turns into "exit N: ...", which should match no box text and
        // so fails the case.
        if (vondrel.exitCode() == 1 && error.startsWith("vondrel: ") && error.endsWith('\n'))
            error = error.mid(9).chopped(1);
        else if (vondrel.exitCode() != 0 || !error.isEmpty())
            error = QString("exit %1: %2").arg(vondrel.exitCode()).arg(error);
        return {vondrel.readAllStandardOutput(), error};
    }

private slots:
    // Qt Test runs this once before the test functions, so listPath is set by the time the cases
    // copy it into their options.
    void initTestCase()
    {
        QVERIFY(files.isValid());
        listPath = files.filePath("trees.qvl");
        QFile list(listPath);
        // Opened without the Text flag, so the bytes are written as given. The file is closed when
        // list goes out of scope, before anything reads it.
        QVERIFY(list.open(QIODevice::WriteOnly));
        // A Windows-1252 name among UTF-8 ones, blanks kept.
        list.write("4\r\npine\r\nyoung birch\r\nold\xE9 oak \r\n\xC3\xA9rable\r\n");
    }

    void sameLinesAsMake()
    {
        const auto set = [](QLineEdit* field, const char* text) { field->setText(text); };
        const auto click = [](QAbstractButton* button) {
            QTest::mouseClick(button, Qt::LeftButton);
        };
        // The checks after the loop pick cases by index (1, 3 and 4), so a new case belongs at the
        // end.
        const Case cases[] = {
            {"defaults", 12345, {}, [](TForm1&) {}},
            {"interval, displacement and a list file",
             987654321,
             {"--from", "-20.5", "--to", "300", "--interval", "7.5", "--side-from", "-4",
              "--side-to", "12.25", "--displace", "3", "--list", listPath},
             [&](TForm1& form) {
                 set(form.Edit1, "-20.5");
                 set(form.Edit2, "300");
                 set(form.Edit3, "7.5");
                 set(form.Edit9, "-4");
                 set(form.Edit10, "12.25");
                 click(form.CheckBox1);
                 set(form.Edit6, "3");
                 // The file dialog is answered by the hook in byWindow with listPath, the
                 // counterpart of --list.
                 click(form.Button4);
             }},
            {"fix number and names from Make list",
             4294967295u,
             {"--number", "13", "--from", "2", "--to", "50", "--displace", "$A", "--name",
              "spruce7", "--name", "spruce8", "--name", "spruce9"},
             [&](TForm1& form) {
                 click(form.RadioButton2);
                 set(form.Edit4, "13");
                 set(form.Edit1, "2");
                 set(form.Edit2, "50");
                 click(form.CheckBox1);
                 set(form.Edit6, "$A");
                 set(form.Edit5, "spruce");
                 // Three names counted from 7 on the stem "spruce" give spruce7, spruce8 and
                 // spruce9, the names passed with --name.
                 form.SpinEdit1->setText("3");
                 form.SpinEdit2->setText("7");
                 click(form.Button5);
             }},
            {"lines before an overflow",
             1,
             {"--interval", "100", "--side-from", "1.7e308", "--side-to", "1.79e308", "--list",
              listPath},
             [&](TForm1& form) {
                 set(form.Edit3, "100");
                 set(form.Edit9, "1.7e308");
                 set(form.Edit10, "1.79e308");
                 click(form.Button4);
             }},
            {"a field that does not convert",
             1,
             {"--to", "1000,5"},
             [&](TForm1& form) { set(form.Edit2, "1000,5"); }},
        };
        // A failed QVERIFY2 ends the whole test function, so later cases do not run.
        for (const Case& rowCase : cases) {
            const Made window = byWindow(rowCase);
            const Made commandLine = byCommandLine(rowCase);
            QVERIFY2(window.lines == commandLine.lines, rowCase.name);
            // The command line names the option a field's message is about ahead of the box's
            // text; the text itself is the same.
            const bool sameText = commandLine.error == window.error ||
                                  (commandLine.error.startsWith("--") &&
                                   commandLine.error.endsWith(": " + window.error));
            QVERIFY2(sameText, qPrintable(QString(rowCase.name) + ": " + window.error + " / " +
                                          commandLine.error));
        }
        // The cases do reach what they compare.
        const Made overflow = byCommandLine(cases[3]);
        QCOMPARE(overflow.error, QString("Floating point overflow."));
        // Both side bounds fit in a double, whose largest value is about 1.797e308, but leave
        // little room above them. The ten lines finished before the error must still reach
        // standard output.
        QCOMPARE(overflow.lines.count("\r\n"), 10);
        // The list's single byte E9 comes out as the UTF-8 pair C3 A9, with the blank after "oak"
        // kept. The fixed seed makes the drawn names repeatable, so this name turns up on every
        // run.
        QVERIFY(byCommandLine(cases[1]).lines.contains("old\xC3\xA9 oak \r\n"));
        QCOMPARE(byCommandLine(cases[4]).error,
                 QString("--to: '1000,5' is not a valid floating point value."));
    }
};

// Supplies main with a QApplication, which the form needs. The moc include follows because the
// Q_OBJECT class is defined in a source file.
QTEST_MAIN(RowMatchesMakeTest)
#include "RowMatchesMakeTest.moc"
