// The plan being edited, without a window: the shapes list's edits and their undo, which objects
// count as current, and the plan the window places and saves being the plan file's.
#include "ui/preview/PlanDocument.h"
#include "core/FileSystem.h"
#include "plan/PlanFile.h"
#include "plan/PlanRun.h"
#include "preview/PlacementReader.h"
#include "shapes/ShapeEditor.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <cmath>

using vondrel::PlanShapeKind;
using vondrel::Point;
using vondrel::Tool;

namespace {

/// Draws a shape as a drawing tool does: started, point by point, finished.
void draw(PlanDocument& document, Tool tool, const std::vector<Point>& points)
{
    document.startShape(*vondrel::planKindOf(tool));
    for (const Point& point : points)
        document.applyGeometry(vondrel::addPoint(document.geometry(), tool, point));
    if (const auto finish = vondrel::finishShape(document.geometry()))
        document.applyGeometry(*finish);
}

std::vector<std::string> labels(const PlanDocument& document)
{
    std::vector<std::string> result;
    for (std::size_t k = 0; k < document.plan().shapes.size(); ++k)
        result.push_back(vondrel::shapeTitle(document.plan(), k));
    return result;
}

void waitForGhosts(const PlanDocument& document)
{
    QTRY_VERIFY_WITH_TIMEOUT(!document.ghostsPending(), 20000);
}

} // namespace

class PlanDocumentTest : public QObject {
    Q_OBJECT

private slots:
    void eachEditIsOneStepThatUndoTakesBack()
    {
        PlanDocument document;
        document.setSettings({{"interval", "5"}, {"min-distance", "4"}}, "1");
        draw(document, Tool::area, {{0, 0}, {50, 0}, {50, 50}, {0, 50}});
        draw(document, Tool::keepOut, {{10, 10}, {20, 10}, {20, 20}});
        draw(document, Tool::path, {{0, 60}, {50, 60}});
        QCOMPARE(document.plan().shapes.size(), std::size_t{3});
        QCOMPARE(document.plan().shapes[1].kind, PlanShapeKind::keepOutArea);
        QCOMPARE(document.plan().selected, std::optional<std::size_t>(2));
        // A new shape takes the settings the panels show.
        QCOMPARE(document.plan().shapes[2].settings, document.plan().shapes[0].settings);
        const vondrel::EditedPlan drawn = document.plan();
        QUndoStack* undo = document.undoStack();
        const int steps = undo->count();

        // Moves of one point one after another are one step; the shape's first point is moved.
        document.select(0);
        for (double x : {1.0, 2.0, 3.0})
            document.applyGeometry(vondrel::movePoint(document.geometry(), {0, 0}, {x, 0}));
        QCOMPARE(undo->count(), steps + 1);
        QCOMPARE(document.plan().shapes[0].geometry.rings[0][0], (Point{3, 0}));

        document.edit("Rename shape", vondrel::renameShape(document.plan(), 0, "wood"));
        document.edit("Move shape down", vondrel::moveShape(document.plan(), 0, +1));
        document.edit("Hide shape", vondrel::hideShape(document.plan(), 2, true));
        document.edit("Delete shape", vondrel::removeShape(document.plan(), 1));
        QCOMPARE(labels(document), (std::vector<std::string>{"Shape 1", "Shape 2"}));
        QCOMPARE(undo->count(), steps + 5);

        // Undone one by one: the wood comes back, then its place, its name, its point.
        undo->undo();
        QCOMPARE(labels(document), (std::vector<std::string>{"Shape 1", "wood", "Shape 3"}));
        undo->undo();
        QVERIFY(!document.plan().shapes[2].hidden);
        undo->undo();
        QCOMPARE(labels(document), (std::vector<std::string>{"wood", "Shape 2", "Shape 3"}));
        undo->undo();
        QCOMPARE(labels(document), (std::vector<std::string>{"Shape 1", "Shape 2", "Shape 3"}));
        undo->undo();
        QCOMPARE(document.plan().shapes, drawn.shapes);
        // Each drawn shape is taken back whole by its points' steps.
        while (undo->canUndo())
            undo->undo();
        QVERIFY(document.plan().shapes.empty());
        while (undo->canRedo())
            undo->redo();
        QCOMPARE(labels(document), (std::vector<std::string>{"Shape 1", "Shape 2"}));

        // Taking away a shape's last point takes the shape away, in one step.
        document.select(0);
        const int before = undo->count();
        document.applyGeometry(*vondrel::clearShape(document.geometry()));
        QCOMPARE(document.plan().shapes.size(), std::size_t{1});
        QCOMPARE(undo->count(), before + 1);
    }

    void onlyTheNewestObjectsCount()
    {
        PlanDocument document;
        document.setMainList([] { return std::vector<std::string>{"oak"}; });
        document.setSettings({{"interval", "1"}}, "3");
        draw(document, Tool::path, {{0, 0}, {100, 0}});
        QSignalSpy arrived(&document, &PlanDocument::ghostsChanged);
        // Changes in a burst: the results of the older ones never show.
        for (double x : {200.0, 300.0, 400.0})
            document.applyGeometry(vondrel::movePoint(document.geometry(), {0, 1}, {x, 0}));
        QVERIFY(document.ghostsPending());
        QVERIFY(!document.selectedGhost());
        waitForGhosts(document);
        QCOMPARE(document.selectedGhost()->scan.objects.size(), std::size_t{401});
        QCOMPARE(document.ghosts()->generation, document.worker()->generation());
        // A change of the objects list is a change too.
        document.mainListChanged();
        QVERIFY(document.ghostsPending());
        waitForGhosts(document);
        // The selection changes nothing placed: nothing is worked out again.
        const std::uint64_t generation = document.worker()->generation();
        document.select(std::nullopt);
        document.select(0);
        QCOMPARE(document.worker()->generation(), generation);
        QVERIFY(!document.ghostsPending());
    }

    void aChangeMakesOnlyTheShapesFromItOnAgain()
    {
        PlanDocument document;
        document.setMainList([] { return std::vector<std::string>{"oak"}; });
        document.setSettings({{"min-distance", "3"}, {"interval", "1"}}, "5");
        draw(document, Tool::area, {{0, 0}, {60, 0}, {60, 60}, {0, 60}});
        draw(document, Tool::area, {{50, 0}, {90, 0}, {90, 60}, {50, 60}});
        draw(document, Tool::path, {{0, 30}, {90, 30}});
        waitForGhosts(document);
        const std::shared_ptr<const GhostResult> before = document.ghosts();
        QVERIFY(before->records[0] && before->records[1]);

        // The path moved: both woods come from what was placed before, the same records.
        document.applyGeometry(vondrel::movePoint(document.geometry(), {0, 1}, {90, 40}));
        waitForGhosts(document);
        const std::shared_ptr<const GhostResult> after = document.ghosts();
        QCOMPARE(after->records[0], before->records[0]);
        QCOMPARE(after->records[1], before->records[1]);
        QCOMPARE(after->shapes[0].lines, before->shapes[0].lines);
        QVERIFY(after->shapes[2].lines != before->shapes[2].lines);
        QVERIFY(after->shapes[2].outcome.leftOut > 0);
        // And they are what the whole plan worked out afresh gives.
        std::string afresh;
        vondrel::runPlan(document.placedPlan(), {},
                         [&afresh](std::string_view line) { afresh += line; });
        QCOMPARE(document.linesToPlace(true), afresh);

        // The first wood changed: nothing is taken from before.
        document.select(0);
        document.applyGeometry(vondrel::movePoint(document.geometry(), {0, 1}, {55, 0}));
        waitForGhosts(document);
        QVERIFY(document.ghosts()->records[1] != after->records[1]);
    }

    void thePlanPlacedAndSavedIsThePlanFiles()
    {
        QTemporaryDir folder;
        QFile scene(folder.filePath("scene.txt"));
        QVERIFY(scene.open(QIODevice::WriteOnly));
        scene.write("obj 3 25.00 25.00 0.01 0.00 0.0 0.0 0.0 house\r\n");
        scene.close();

        PlanDocument document;
        document.setMainList([] { return std::vector<std::string>{"oak", "pine"}; });
        document.addScenes({scene.fileName().toStdString()});
        document.setSettings({{"min-distance", "3"}, {"interval", "2"}}, "7");
        draw(document, Tool::area, {{0, 0}, {60, 0}, {60, 60}, {0, 60}});
        document.setNames(true, {{"oak", 2.0, 2.5}, {"pine", {}, {}}});
        draw(document, Tool::keepOff, {{0, 30}, {60, 30}});
        document.setWidth("6");
        draw(document, Tool::path, {{0, 65}, {60, 65}});
        document.setNames(false, {{"bush", {}, 1.0}});
        document.edit("Rename shape", vondrel::renameShape(document.plan(), 1, "road"));
        QCOMPARE(document.plan().names, (vondrel::NameTable{{"oak", 2.0, 2.5}, {"bush", {}, 1.0}}));
        waitForGhosts(document);
        const std::string placed = document.linesToPlace(true);
        QVERIFY(!placed.empty());

        // No footprint on the road's band, nor within the house's room: its name has none of
        // its own, so it keeps the wood's (half the minimum distance) and none from the hedge.
        const vondrel::PlacementScan objects = vondrel::scanPlacements(placed);
        QVERIFY(objects.objects.size() > 50);
        for (const vondrel::PlacedObject& object : objects.objects) {
            const std::string& name = objects.names[object.name];
            const double footprint = name == "oak" ? 2.5 : name == "pine" ? 1.5 : 1.0;
            const double house = name == "bush" ? 0.0 : 1.5;
            QVERIFY2(std::abs(object.y - 30) >= 3 + footprint - 1e-9,
                     qPrintable(QString("%1 at %2").arg(name.c_str()).arg(object.y)));
            QVERIFY(std::hypot(object.x - 25, object.y - 25) >= footprint + house - 1e-9);
        }

        const QString path = folder.filePath("plans/village.qvp");
        QVERIFY(QDir(folder.path()).mkdir("plans"));
        QVERIFY(document.isModified());
        document.savePlan(path);
        QVERIFY(!document.isModified());
        const vondrel::Plan read = vondrel::readPlan(path.toStdString(), "village.qvp");
        // The scene is named from the plan's own folder, and the objects list is written out.
        QCOMPARE(read.scenes, std::vector<std::string>{"../scene.txt"});
        QCOMPARE(read.shapes[0].names.names, (std::vector<std::string>{"oak", "pine"}));
        // The window keeps the scene by its full name.
        QCOMPARE(document.placedPlan().scenes,
                 std::vector<std::string>{QFileInfo(scene).absoluteFilePath().toStdString()});
        QCOMPARE(read.shapes, document.placedPlan().shapes);
        QCOMPARE(read.names, document.placedPlan().names);

        // `vondrel plan` places the file as the window places the plan.
        vondrel::PlanContext context;
        context.folder = vondrel::folderOfPath(path.toStdString());
        std::string fromFile;
        vondrel::runPlan(read, context, [&](std::string_view line) { fromFile += line; });
        QCOMPARE(fromFile, placed);
        QCOMPARE(document.linesToPlace(true), placed);

        // Saved again from another folder, the file names the same scene from there, and the
        // history before still finds it.
        QVERIFY(QDir(folder.path()).mkpath("far/away"));
        const QString far = folder.filePath("far/away/village.qvp");
        document.savePlan(far);
        QCOMPARE(vondrel::readPlan(far.toStdString(), "village.qvp").scenes,
                 std::vector<std::string>{"../../scene.txt"});
        document.undoStack()->undo();
        QVERIFY(document.sceneError().isEmpty());
        QCOMPARE(document.sceneScan().objects.size(), std::size_t{1});
        document.undoStack()->redo();

        // Opened again, it is the same plan, its history starting afresh.
        PlanDocument again;
        again.openPlan(path);
        QCOMPARE(again.placedPlan().shapes, read.shapes);
        QCOMPARE(again.placedPlan().scenes, document.placedPlan().scenes);
        QVERIFY(!again.isModified());
        QVERIFY(!again.undoStack()->canUndo());
        QCOMPARE(again.filePath(), path);
        QCOMPARE(again.sceneScan().objects.size(), std::size_t{1});
    }

    void refusalsNameTheShapeAndLeaveTheOthersDrawn()
    {
        PlanDocument document;
        document.setSettings({{"interval", "5"}}, "1");
        draw(document, Tool::path, {{0, 0}, {50, 0}});
        draw(document, Tool::path, {{0, 10}, {50, 10}});
        document.setSettings({{"interval", "0"}}, "1");
        waitForGhosts(document);
        QVERIFY(document.ghosts()->shapes[0].placed);
        QVERIFY(!document.ghosts()->shapes[1].placed);
        QCOMPARE(QString::fromStdString(document.ghosts()->shapes[1].error),
                 QString("Interval must be above 0"));
        try {
            document.linesToPlace(true);
            QFAIL("the plan is refused");
        } catch (const vondrel::CommandError& error) {
            QCOMPARE(QString(error.what()), QString("Shape 2: Interval must be above 0"));
        }
        // A keep-out shape places nothing of its own.
        draw(document, Tool::keepOut, {{0, 0}, {5, 0}, {5, 5}});
        QVERIFY_THROWS_EXCEPTION(vondrel::CommandError, document.linesToPlace(false));
    }
};

QTEST_MAIN(PlanDocumentTest)
#include "PlanDocumentTest.moc"
