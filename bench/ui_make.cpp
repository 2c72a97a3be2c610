// ui_make: the real window on the offscreen platform, timed as a user meets it. Reports medians
// of several runs: "Make" of 100,000 and of 1,000,000 lines until they are in the result list
// (with the resident memory after the million), "Copy to Clipboard" and "Clear" of a million
// lines, Ctrl+Z after that Clear, one key typed at the end of the million lines, Ctrl+End over
// 100,000 lines that wrap, and start-up to the shown window (each run a new process). Then the
// preview of a million lines of three names: reading and first drawing, a redraw after a zoom or a
// pan, and the memory it takes.
#include "ui/Memo.h"
#include "ui/SpinEdit.h"
#include "ui/Unit1.h"
#include "ui/preview/PreviewWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWheelEvent>
#include <QtTest>

#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/// Times `measured` after `prepare`, `runs` times; returns the median in seconds.
double timeRuns(int runs, const std::function<void()>& prepare,
                const std::function<void()>& measured)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        prepare();
        QApplication::processEvents();
        const auto start = Clock::now();
        measured();
        QApplication::processEvents(); // the repaint is part of what the user waits for
        times.push_back(seconds(Clock::now() - start));
    }
    return median(times);
}

long residentMegabytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6)) / 1024;
    return -1;
}

/// Memory handed out by malloc and not yet given back, in megabytes. Unlike the resident size
/// it falls when memory is freed, so the difference made by one step is that step's own.
double heapMegabytes()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

/// In a child: start up as the program does, and say so once the window is shown.
int showWindowOnce(int argc, char* argv[])
{
    QApplication application(argc, argv);
    TForm1 Form1;
    Form1.show();
    if (!QTest::qWaitForWindowExposed(&Form1))
        return 1;
    std::fputs("shown\n", stdout);
    std::fflush(stdout);
    return 0;
}

double startUp(const char* self, int runs)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            return -1;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        char* const childArgs[] = {const_cast<char*>(self), const_cast<char*>("--show-once"),
                                   nullptr};
        pid_t child = 0;
        const auto start = Clock::now();
        if (posix_spawn(&child, self, &actions, nullptr, childArgs, environ) != 0)
            return -1;
        close(pipeEnds[1]);
        char signal[8];
        const bool shown = read(pipeEnds[0], signal, sizeof signal) > 0;
        const auto end = Clock::now();
        close(pipeEnds[0]);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        waitpid(child, &status, 0);
        if (!shown)
            return -1;
        times.push_back(seconds(end - start));
    }
    return median(times);
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1 && std::string(argv[1]) == "--show-once")
        return showWindowOnce(argc, argv);

    QApplication application(argc, argv);
    TForm1 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    form.CheckBox1->click(); // displacement on, as rows are usually made
    const auto row = [&form](const char* to) {
        form.Edit1->setText("0");
        form.Edit2->setText(to);
        form.Edit3->setText("1");
        form.Edit10->setText("500");
    };
    const auto clear = [&form] { form.Button2->click(); };
    const auto make = [&form] { form.Button1->click(); };

    row("99999");
    const double make100k = timeRuns(7, clear, make);
    row("999999");
    // Resident memory with no history first: setText forgets it, as at start.
    form.Memo1->setText(QString());
    make();
    QApplication::processEvents();
    const long residentFresh = residentMegabytes();
    const double make1m = timeRuns(5, clear, make);
    const std::size_t lines = form.Memo1->lineCount() - 1;
    const long resident = residentMegabytes();
    const std::size_t textBytes = form.Memo1->utf8View().size();
    const std::size_t heldBytes = form.Memo1->model().historyBytes();
    const double copy1m = timeRuns(
        5, [] {}, [&form] { form.Button6->click(); });
    const double clear1m = timeRuns(
        5,
        [&] {
            clear();
            make();
        },
        clear);
    const double undoClear = timeRuns(
        5,
        [&] {
            form.Memo1->setText(QString());
            make();
            clear();
        },
        [&form] { QTest::keyClick(form.Memo1, Qt::Key_Z, Qt::ControlModifier); });
    const std::size_t restored = form.Memo1->lineCount() - 1;
    form.Memo1->setFocus();
    QTest::keyClick(form.Memo1, Qt::Key_End, Qt::ControlModifier);
    const double key = timeRuns(
        9, [] {}, [&form] { QTest::keyClick(form.Memo1, Qt::Key_X); });

    // A list whose lines wrap: 100,000 lines with a 225-character name each.
    const std::string name(225, 'w');
    std::string wrapped;
    for (int i = 0; i < 100000; ++i)
        wrapped += "obj 3 " + std::to_string(i) + " 0 0.01 0 0.0 0.0 0.0 " + name + "\r\n";
    form.Memo1->setText(QString());
    form.Memo1->appendLines(std::string_view(wrapped));
    const double ctrlEnd = timeRuns(
        5, [&form] { QTest::keyClick(form.Memo1, Qt::Key_Home, Qt::ControlModifier); },
        [&form] { QTest::keyClick(form.Memo1, Qt::Key_End, Qt::ControlModifier); });

    const double startup = startUp(argv[0], 7);

    // The preview of a million lines of three names, displaced.
    form.Edit5->setText("pine");
    form.SpinEdit1->setText("3");
    form.Button5->click();
    clear();
    make();
    const std::size_t previewLines = form.Memo1->lineCount() - 1;
    QApplication::processEvents();
    const double beforePreview = heapMegabytes();
    form.Button8->click();
    PreviewWindow* preview = form.preview();
    if (!QTest::qWaitForWindowExposed(preview))
        return 1;
    PreviewCanvas* canvas = preview->canvas();
    canvas->repaint();
    std::vector<double> previewMegabytes{heapMegabytes() - beforePreview};
    const double firstDraw = timeRuns(
        7, [] {},
        [&] {
            canvas->refresh();
            canvas->repaint();
            previewMegabytes.push_back(heapMegabytes() - beforePreview);
        });
    const std::size_t held = canvas->memoryBytes();
    int turn = 0;
    const double zoomRedraw = timeRuns(
        11, [] {},
        [&] {
            const QPointF at = canvas->plotRect().center() + QPointF(37, -11);
            // In and out in turn, so that every run draws about as many points.
            QWheelEvent wheel(at, canvas->mapToGlobal(at), {}, {0, turn++ % 2 ? -120 : 120},
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(canvas, &wheel);
            canvas->repaint();
        });
    canvas->fitView();
    const double panRedraw = timeRuns(
        11, [] {},
        [&] {
            const QPoint from = canvas->plotRect().center();
            const int step = turn++ % 2 ? -30 : 30;
            QTest::mousePress(canvas, Qt::LeftButton, {}, from);
            QTest::mouseMove(canvas, from + QPoint(step, step / 2));
            QTest::mouseRelease(canvas, Qt::LeftButton, {}, from + QPoint(step, step / 2));
            canvas->repaint();
        });
    // From a key typed into the result box to the preview drawn anew, the wait that gathers a
    // burst of changes included.
    bool redrawn = false;
    QObject::connect(canvas, &PreviewCanvas::refreshed, canvas, [&redrawn] { redrawn = true; });
    form.Memo1->setFocus();
    QTest::keyClick(form.Memo1, Qt::Key_End, Qt::ControlModifier);
    const auto untilRedrawn = [&redrawn] {
        while (!redrawn)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    const double followTyping = timeRuns(
        7, [&redrawn] { redrawn = false; },
        [&] {
            QTest::keyClick(form.Memo1, Qt::Key_X);
            untilRedrawn();
        });
    // The same for a list of 100,000 lines, and from a Make of them to the preview drawn.
    row("99999");
    const double followMake100k = timeRuns(
        7,
        [&] {
            redrawn = false;
            clear(); // the list is never empty here, so the Clear is drawn too
            untilRedrawn();
            redrawn = false;
        },
        [&] {
            make();
            untilRedrawn();
        });
    QTest::keyClick(form.Memo1, Qt::Key_End, Qt::ControlModifier);
    const double followTyping100k = timeRuns(
        7, [&redrawn] { redrawn = false; },
        [&] {
            QTest::keyClick(form.Memo1, Qt::Key_X);
            untilRedrawn();
        });

    std::printf("Make 100000 lines           %8.3f s   (median of 7)\n", make100k);
    std::printf(
        "Make 1000000 lines          %8.3f s   (median of 5; %zu lines, %ld MB resident after)\n",
        make1m, lines, resident);
    std::printf("  of them %zu MB of text and %zu MB held for Undo of the Clear before\n",
                textBytes >> 20, heldBytes >> 20);
    std::printf("  resident after a Make of 1000000 lines with no undo history: %ld MB\n",
                residentFresh);
    std::printf("Copy to Clipboard, 1000000  %8.3f s   (median of 5)\n", copy1m);
    std::printf("Clear 1000000 lines         %8.3f s   (median of 5)\n", clear1m);
    std::printf("Undo of that Clear          %8.3f s   (median of 5; %zu lines back)\n", undoClear,
                restored);
    std::printf("One key at the end of them  %8.3f s   (median of 9)\n", key);
    std::printf("Ctrl+End, 100000 wrapped    %8.3f s   (median of 5)\n", ctrlEnd);
    std::printf("Start-up to shown window    %8.3f s   (median of 7, a new process each)\n",
                startup);
    std::printf("Preview: read and draw %zu lines  %8.3f s   (median of 7)\n", previewLines,
                firstDraw);
    std::printf("Preview: redraw after a zoom       %8.3f s   (median of 11)\n", zoomRedraw);
    std::printf("Preview: redraw after a pan        %8.3f s   (median of 11)\n", panRedraw);
    std::printf("Preview: redrawn after a typed key %8.3f s   (median of 7)\n", followTyping);
    std::printf("Preview, 100000 lines: redrawn after a Make %8.3f s, after a typed key %8.3f s "
                "(medians of 7)\n",
                followMake100k, followTyping100k);
    std::printf("Preview: memory                    %8.1f MB  (heap in use, median of 8; %.1f MB "
                "of it counted by the preview)\n",
                median(previewMegabytes), static_cast<double>(held) / (1024.0 * 1024.0));
    return 0;
}
