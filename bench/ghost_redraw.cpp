// ghost_redraw: the preview's drawing on the offscreen platform, timed as a user meets it while
// dragging a point: from the move of the point to the ghost of the new shape drawn on the screen.
// A path of 10,001 objects, then an area of 100,000, then a plan of three shapes making about
// 100,000 in all, the first of them dragged so that every shape is placed again; medians and the
// slowest of each, and the longest the GUI thread was kept from its events while the ghosts were
// worked out. Last, the same gap while a scatter of a million objects is worked out, with nothing
// else to do.
#include "ui/Unit1.h"
#include "ui/preview/DrawnShape.h"
#include "ui/preview/GhostWorker.h"
#include "ui/preview/PlanDocument.h"
#include "ui/preview/PreviewWindow.h"
#include "ui/preview/ShapeSettings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using vondrel::Point;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/// The longest time between two ticks of a timer that asks to run every millisecond: how long
/// a frame could have waited.
class GapWatch {
public:
    GapWatch()
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, static_cast<double>(m_sinceTick.nsecsElapsed()) / 1e6);
            m_sinceTick.restart();
        });
    }
    void start()
    {
        m_longest = 0;
        m_sinceTick.start();
        m_timer.start();
    }
    double stop()
    {
        m_timer.stop();
        return m_longest;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    double m_longest = 0;
};

void drawShape(DrawnShape* shape, vondrel::Tool tool, const std::vector<Point>& points)
{
    shape->apply(vondrel::clearShape(shape->state()));
    for (const Point& point : points)
        shape->apply(vondrel::addPoint(shape->state(), tool, point));
    shape->apply(vondrel::finishShape(shape->state()));
}

/// A shape added to the plan, as a drawing tool starts one.
void addShape(PreviewWindow* preview, vondrel::Tool tool, const std::vector<Point>& points)
{
    preview->document()->startShape(*vondrel::planKindOf(tool));
    DrawnShape* shape = preview->shape();
    for (const Point& point : points)
        shape->apply(vondrel::addPoint(shape->state(), tool, point));
    shape->apply(vondrel::finishShape(shape->state()));
}

/// Every shape's objects in the newest ghost.
std::size_t ghostObjects(PreviewWindow* preview)
{
    std::size_t objects = 0;
    if (const GhostResult* ghost = preview->canvas()->ghost())
        for (const ShapeGhost& shape : ghost->shapes)
            objects += shape.scan.objects.size();
    return objects;
}

void waitForGhost(PreviewWindow* preview)
{
    while (preview->ghostPending())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

struct Drag {
    double median = 0;
    double slowest = 0;
    double longestGap = 0;
    std::size_t objects = 0;
};

/// Moves one point a step at a time, waiting after each for its ghost to be drawn.
Drag drag(PreviewWindow* preview, vondrel::PointRef point, Point step, int moves)
{
    DrawnShape* shape = preview->shape();
    waitForGhost(preview);
    GapWatch gaps;
    gaps.start();
    std::vector<double> times;
    for (int move = 1; move <= moves; ++move) {
        Point to = shape->state().rings[point.ring][point.index];
        to.x += step.x;
        to.y += step.y;
        QElapsedTimer timer;
        timer.start();
        shape->apply(vondrel::movePoint(shape->state(), point, to));
        waitForGhost(preview);
        preview->canvas()->repaint();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        QApplication::processEvents();
    }
    Drag result;
    result.longestGap = gaps.stop();
    result.median = median(times);
    result.slowest = *std::max_element(times.begin(), times.end());
    result.objects = ghostObjects(preview);
    return result;
}

void report(const char* what, const Drag& drag)
{
    std::printf("%-34s %8zu objects  median %7.1f ms  slowest %7.1f ms  longest gap %6.1f ms\n",
                what, drag.objects, drag.median, drag.slowest, drag.longestGap);
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    TForm1 form;
    form.show();
    form.Button8->click();
    PreviewWindow* preview = form.preview();
    if (!preview || !QTest::qWaitForWindowExposed(preview))
        return 1;
    preview->resize(1280, 800);
    ShapeSettings* settings = preview->settings();
    settings->seedField->setText("1");
    const auto field = [settings](std::string_view key) {
        return qobject_cast<QLineEdit*>(settings->field(key));
    };
    DrawnShape* shape = preview->shape();

    // A path 10,000 long with an object at every unit.
    field("interval")->setText("1");
    drawShape(shape, vondrel::Tool::path, {{0, 0}, {5000, 0}, {5000, 5000}});
    preview->canvas()->fitView();
    report("path, dragging its end", drag(preview, {0, 2}, {0, 3}, 41));

    // A square of 10,000 by 10,000 holding 100,000 objects at least 23.5 apart, chosen from the
    // about 106,000 it holds.
    field("min-distance")->setText("23.5");
    field("count")->setText("100000");
    drawShape(shape, vondrel::Tool::area, {{0, 0}, {10000, 0}, {10000, 10000}, {0, 10000}});
    preview->canvas()->fitView();
    report("area, dragging a corner", drag(preview, {0, 2}, {15, 10}, 21));


    // A million objects, the most one command places, chosen from the about 1,080,000 the
    // square holds at 7.4.
    field("min-distance")->setText("7.4");
    field("count")->setText("1000000");
    GapWatch gaps;
    gaps.start();
    QElapsedTimer timer;
    timer.start();
    shape->apply(vondrel::movePoint(shape->state(), {0, 2}, {10000, 10000}));
    waitForGhost(preview);
    preview->canvas()->repaint();
    const double worked = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    const double gap = gaps.stop();
    const std::size_t objects = ghostObjects(preview);
    std::printf("%-34s %8zu objects  in %7.1f ms            longest gap %6.1f ms\n",
                "area, one change", objects, worked, gap);

    // A plan: a wood, a second wood overlapping it that keeps clear of it, and a hedge along
    // both, about 100,000 objects in all. Dragging the first wood's corner places all three again.
    shape->apply(vondrel::clearShape(shape->state()));
    field("min-distance")->setText("23.5");
    field("count")->setText("");
    addShape(preview, vondrel::Tool::area, {{0, 0}, {5500, 0}, {5500, 10000}, {0, 10000}});
    addShape(preview, vondrel::Tool::area, {{5000, 0}, {8000, 0}, {8000, 10000}, {5000, 10000}});
    addShape(preview, vondrel::Tool::path, {{0, -50}, {10000, -50}});
    field("interval")->setText("1");
    preview->document()->select(0);
    preview->canvas()->fitView();
    report("plan of 3, dragging the first", drag(preview, {0, 2}, {15, 10}, 21));
    // The hedge's end: the woods before it are placed again from what they placed.
    preview->document()->select(2);
    report("plan of 3, dragging the last", drag(preview, {0, 1}, {0, 3}, 21));
    return 0;
}
