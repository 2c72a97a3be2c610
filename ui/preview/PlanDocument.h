#pragma once
// The plan being edited in the preview, apart from any widget: its shapes, their undo history,
// the scene it keeps clear of, its file, and the objects every shape would place, worked out
// again off the GUI thread after each change. The window shows it and hands it the user's edits;
// a test drives it without a window.
//
// One rule says when the objects shown are stale: a result counts only when it answers the newest
// request, and every change of the plan, the scene or the objects list makes a request. "Place"
// takes the newest result when it is in, and otherwise works the plan out there and then.

#include "plan/PlanEditing.h"
#include "preview/PlacementReader.h"
#include "ui/preview/GhostWorker.h"

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PlanDocument : public QObject {
    Q_OBJECT
public:
    explicit PlanDocument(QObject* parent = nullptr);
    ~PlanDocument() override;

    const vondrel::EditedPlan& plan() const { return m_plan; }
    QUndoStack* undoStack() { return &m_undo; }

    /// One step of the undo history. Steps one after another with the same non-empty merge key
    /// are one: the moves of one point, the typing in one field.
    void edit(const QString& text, vondrel::EditedPlan after, const QString& mergeKey = {});
    /// Selects a shape (nothing for none): no step, and nothing is worked out again.
    void select(std::optional<std::size_t> shape);
    /// Selects a point of the selected shape: no step.
    void selectPoint(std::optional<vondrel::PointRef> point);
    const vondrel::EditedShape* selectedShape() const;

    /// The next drawing edit starts a new shape of this kind, with the settings and names the
    /// panels show.
    void startShape(vondrel::PlanShapeKind kind);
    /// The selected shape's points, or none while a new shape is about to start.
    const vondrel::ShapeState& geometry() const;
    /// A drawing edit of the selected shape; one that leaves no point takes the shape away, and
    /// one with nothing selected or a shape starting adds a new shape.
    void applyGeometry(const vondrel::ShapeEdit& edit);

    /// What the panels show, kept for the shapes drawn next and given to the selected shape.
    void setSettings(const vondrel::ShapeTexts& texts, const std::string& seed);
    void setWidth(const std::string& width);
    /// Where the selected shape's names come from, and the weights and footprints of the names
    /// shown (the plan's, for every shape with these names).
    void setNames(bool mainList, const std::vector<vondrel::NameTraits>& rows);
    const vondrel::EditedShape& newShape() const { return m_template; }
    /// The weights and footprints of names, for every shape and scene object with them; a name
    /// given neither leaves the table.
    void setNameTraits(const std::vector<vondrel::NameTraits>& rows, const QString& text);

    /// The main window's objects list, read each time the plan is placed.
    void setMainList(std::function<std::vector<std::string>()> names);
    std::vector<std::string> mainList() const;
    /// The objects list has changed: every shape that takes it is worked out again.
    void mainListChanged();

    /// Scene files drawn beneath and kept clear of; errors are raised before anything changes.
    void addScenes(const std::vector<std::string>& paths);
    void clearScenes();
    void setKeepClearOfScene(bool keep);
    /// Every scene file's objects as one scan, for the picture.
    const vondrel::PlacementScan& sceneScan() const { return m_sceneScan; }
    /// Why a scene file of the plan is not drawn (it could not be read again); empty for none.
    const QString& sceneError() const { return m_sceneError; }

    /// The plan's file; empty for a plan never saved.
    const QString& filePath() const { return m_path; }
    bool isModified() const { return !m_undo.isClean(); }
    /// Whether there is something the user would miss: a plan with a file, or more than one
    /// shape, with changes not saved.
    bool hasChangesToKeep() const;
    /// Reads a plan file in place of the plan; the history starts again. Errors are raised
    /// before anything changes.
    void openPlan(const QString& path);
    void savePlan(const QString& path);
    /// The plan as placed, every file by its full name; errors name the shape. Saved, its files
    /// are named from the plan file's folder.
    vondrel::Plan placedPlan() const;

    std::shared_ptr<const GhostResult> ghosts() const { return m_ghosts; }
    /// Whether the newest change is still being worked out.
    bool ghostsPending() const;
    /// The selected shape's objects, when they are in.
    const ShapeGhost* selectedGhost() const;
    GhostWorker* worker() const { return m_worker; }

    /// The lines "Place" appends: the selected shape's, or every shape's. Raises the first error
    /// of the plan, since each shape keeps clear of the others.
    std::string linesToPlace(bool all);

    /// The decimal separator the texts are typed with.
    static std::string separator();

signals:
    /// After every change of the plan, its scene or its names: the objects are stale.
    void changed();
    /// After a change of what is selected, shape or point.
    void selectionChanged();
    /// Another shape is selected, or a new one is about to start: the points shown change.
    void shownShapeChanged();
    void ghostsChanged();
    void sceneChanged();
    /// The file or its modified mark changed.
    void fileChanged();

private:
    friend class PlanStep;
    void set(const vondrel::EditedPlan& plan);
    void requestGhosts();
    /// A change of the selected shape, one step merged with the next of the same kind, and of the
    /// shape the next drawing starts.
    void editSelected(const QString& text, const QString& what,
                      const std::function<void(vondrel::EditedShape&)>& change);
    void ghostsArrived(const std::shared_ptr<const GhostResult>& result);
    GhostJob job() const;
    std::string folder() const;
    /// Reads the scene files not read yet; raises for one that cannot be read.
    void readScenes(const std::vector<std::string>& scenes);
    void sceneListChanged();

    vondrel::EditedPlan m_plan;
    QUndoStack m_undo;
    std::optional<vondrel::PlanShapeKind> m_starting;
    vondrel::EditedShape m_template;
    std::function<std::vector<std::string>()> m_mainList;
    QString m_path;

    std::map<std::string, std::shared_ptr<const vondrel::PlacementScan>> m_sceneFiles;
    std::shared_ptr<const std::vector<vondrel::PlacementScan>> m_scenes;
    vondrel::PlacementScan m_sceneScan;
    QString m_sceneError;

    GhostWorker* m_worker;
    std::shared_ptr<const GhostResult> m_ghosts;
};
