// million_lines: the result box holding a Make of a row of 1,000,000 objects, on the offscreen
// platform, with a screen reader's questions and the preview's redraws timed as the user meets
// them. Reports medians of several runs:
// - each question a screen reader asks of the box's text interface after a key, with the caret
//   near the end and in the middle of the list (offsets in UTF-16 units);
// - what a key typed at the end tells listening assistive technology (the edit's offsets, the
//   caret's and the selection's);
// - from a key typed into the result box to the preview drawn anew, the wait that gathers a burst
//   of changes included: a line typed at the end, a digit typed into an X in the middle (an object
//   moves), and Return in the middle (every later line moves down one).
#include "ui/Memo.h"
#include "ui/MemoAccessible.h"
#include "ui/Unit1.h"
#include "ui/preview/PreviewWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/// Times `measured` after `prepare`, `runs` times; returns the median in milliseconds.
double timeRuns(int runs, const std::function<void()>& prepare,
                const std::function<void()>& measured)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        prepare();
        const auto start = Clock::now();
        measured();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return median(times);
}

constexpr int kRuns = 9;

/// The questions, each asked `kRuns` times at a caret at `offset`; the caret is put there first.
void askAt(QAccessibleTextInterface* text, int offset, const char* where)
{
    std::printf("Caret %s (offset %d):\n", where, offset);
    const auto report = [](const char* question, double ms) {
        std::printf("  %-34s %10.4f ms\n", question, ms);
    };
    report("setCursorPosition", timeRuns(
                                    kRuns, [] {}, [&] { text->setCursorPosition(offset); }));
    int sink = 0;
    report("cursorPosition", timeRuns(
                                 kRuns, [] {}, [&] { sink += text->cursorPosition(); }));
    report("characterCount", timeRuns(
                                 kRuns, [] {}, [&] { sink += text->characterCount(); }));
    const struct {
        const char* name;
        QAccessible::TextBoundaryType boundary;
    } boundaries[] = {
        {"char", QAccessible::CharBoundary},           {"word", QAccessible::WordBoundary},
        {"sentence", QAccessible::SentenceBoundary},   {"line", QAccessible::LineBoundary},
        {"paragraph", QAccessible::ParagraphBoundary},
    };
    using TextAround =
        QString (QAccessibleTextInterface::*)(int, QAccessible::TextBoundaryType, int*, int*) const;
    const struct {
        const char* name;
        TextAround ask;
    } questions[] = {
        {"textAtOffset", &QAccessibleTextInterface::textAtOffset},
        {"textBeforeOffset", &QAccessibleTextInterface::textBeforeOffset},
        {"textAfterOffset", &QAccessibleTextInterface::textAfterOffset},
    };
    for (const auto& [name, boundary] : boundaries) {
        for (const auto& question : questions) {
            int start = 0, end = 0;
            const std::string asked = std::string(question.name) + ", " + name;
            report(asked.c_str(),
                   timeRuns(
                       kRuns, [] {},
                       [&, boundary = boundary] {
                           sink += static_cast<int>(
                               (text->*question.ask)(offset, boundary, &start, &end).size());
                       }));
        }
    }
    report("text(offset - 20, offset + 20)",
           timeRuns(
               kRuns, [] {},
               [&] { sink += static_cast<int>(text->text(offset - 20, offset + 20).size()); }));
    report("characterRect",
           timeRuns(
               kRuns, [] {}, [&] { sink += text->characterRect(offset).width(); }));
    report("setSelection (20 units)",
           timeRuns(
               kRuns, [] {}, [&] { text->setSelection(0, offset - 20, offset); }));
    report("selection", timeRuns(
                            kRuns, [] {},
                            [&] {
                                int start = 0, end = 0;
                                text->selection(0, &start, &end);
                                sink += end - start;
                            }));
    text->setCursorPosition(offset);
    std::printf("  (checksum %d)\n", sink);
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    TForm1 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    form.CheckBox1->click(); // displacement on, as rows are usually made
    form.Edit1->setText("0");
    form.Edit2->setText("999999");
    form.Edit3->setText("1");
    form.Edit10->setText("500");
    form.Button1->click();
    QApplication::processEvents();
    TMemo* memo = form.Memo1;
    const vondrel::TextModel& model = memo->model();
    std::printf("%zu lines, %zu bytes\n", memo->lineCount(), model.size());

    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(memo)->textInterface();
    memo->setFocus();
    // In the second last line, and in line 500,000, after "obj 3 " and two digits.
    askAt(text, memo->utf16Offset(model.lineStart(memo->lineCount() - 3) + 8), "near the end");
    askAt(text, memo->utf16Offset(model.lineStart(500'000) + 8), "in the middle");

    // What an edit tells assistive technology that listens: the offsets of a key typed at the
    // end, of the caret and of the selection (the offscreen platform has no bridge to listen,
    // so the telling is timed itself).
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_X);
    const double told = timeRuns(
        kRuns, [] {}, [&] { TMemoAccessible::textChanged(memo, model.size() - 1, {}, "x"); });
    QTest::keyClick(memo, Qt::Key_Backspace);
    std::printf("A key at the end told to assistive technology  %10.4f ms\n", told);

    form.Button8->click();
    PreviewWindow* preview = form.preview();
    if (!QTest::qWaitForWindowExposed(preview))
        return 1;
    PreviewCanvas* canvas = preview->canvas();
    canvas->repaint();
    bool redrawn = false;
    QObject::connect(canvas, &PreviewCanvas::refreshed, canvas, [&redrawn] { redrawn = true; });
    const auto untilRedrawn = [&redrawn] {
        while (!redrawn)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QApplication::processEvents(); // the user waits for the repaint too
    };
    const auto typeAndWait = [&](Qt::Key key) {
        return [&, key] {
            QTest::keyClick(memo, key);
            untilRedrawn();
        };
    };
    const auto settle = [&] {
        QApplication::processEvents();
        redrawn = false;
    };
    const std::size_t wholeBefore = canvas->readings().whole;
    memo->activateWindow();
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    const double atEnd = timeRuns(kRuns, settle, typeAndWait(Qt::Key_X));
    // After the first decimal digit of line 500,000's X: the object moves a little, within the
    // extent, so the view stays where it is.
    const std::size_t middle = model.lineStart(500'000);
    const std::string_view line = model.lineText(500'000);
    const std::size_t afterDigit = middle + line.find('.', 6) + 2;
    memo->setCursorPosition(afterDigit);
    const double digit = timeRuns(kRuns, settle, typeAndWait(Qt::Key_9));
    memo->setCursorPosition(middle + 6);
    const double enter = timeRuns(
        kRuns,
        [&] {
            if (model.lineStart(500'001) == model.cursor()) {
                redrawn = false;
                QTest::keyClick(memo, Qt::Key_Backspace);
                untilRedrawn();
            }
            settle();
        },
        typeAndWait(Qt::Key_Return));
    std::printf("Preview redrawn after a key: at the end %9.3f ms, a digit in the middle %9.3f "
                "ms, Return in the middle %9.3f ms (medians of %d)\n",
                atEnd, digit, enter, kRuns);
    std::printf("  %zu objects drawn; of the redraws after a key, %zu drew again only where the "
                "edit was, %zu read the text whole\n",
                canvas->scan().objects.size(), canvas->readings().patched,
                canvas->readings().whole - wholeBefore);
    return 0;
}
