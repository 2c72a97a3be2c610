#pragma once
// A top-down picture of the result list, and the editor of a plan over it: paths, areas and
// keep-out zones drawn over the scene, each shape with its settings and names, the objects every
// shape would place showing faintly as they are drawn and changed. "Place" appends the selected
// shape's objects to the result list, "Place all" every shape's. It reads the result box's text,
// so lines typed or edited by hand show too, and follows every change of it, a burst of changes
// redrawn once. Esc drops the ring being drawn, or else closes the window, as Ctrl+W does.
//
// The shapes list, the points table and the settings beside the plot reach everything the mouse
// does; Tab goes through them in the order of the work, Enter presses a focused button and
// Ctrl+Return places. After Place, Place waits for a change, so that the same objects are not
// placed twice. The plan's scene files show their objects in grey beneath; they are never written.

#include "ui/preview/PreviewCanvas.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class DrawnShape;
class GhostWorker;
class NamesPanel;
class PlanDocument;
class PointsTable;
class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class ShapeSettings;
class ShapesList;

class PreviewWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit PreviewWindow(ResultList* source, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    PreviewCanvas* canvas() const { return m_canvas; }
    DrawnShape* shape() const { return m_shape; }
    ShapeSettings* settings() const { return m_settings; }
    PointsTable* points() const { return m_points; }
    QAction* toolAction(vondrel::Tool tool) const;
    QPushButton* placeButton() const { return m_place; }
    QPushButton* placeAllButton() const { return m_placeAll; }
    PlanDocument* document() const { return m_document; }
    ShapesList* shapesList() const { return m_shapes; }
    QLineEdit* widthField() const { return m_width; }
    QCheckBox* keepClearBox() const { return m_keepClear; }
    NamesPanel* namesPanel() const { return m_names; }
    GhostWorker* ghostWorker() const;

    QString statusText() const;
    /// The pointer's coordinates, the ghost's objects or why there are none, and the background.
    QString infoText() const;
    /// Writes the picture as it stands: SVG for a name ending in ".svg" where the program is
    /// built with Qt's SVG module (and nothing without it), PNG for any other name.
    bool saveImage(const QString& path) const;
    static bool canSaveSvg();
    /// Whether a change of the text is waiting for its redraw.
    bool refreshPending() const { return m_pending.isActive(); }
    /// Whether the newest ghost is still being worked out.
    bool ghostPending() const;

    /// Where the names of placed objects come from: the main window's objects list.
    void setNames(std::function<std::vector<std::string>()> names);
    /// The names' source has changed: the ghost is worked out again.
    void namesChanged();

    /// The commands of the window's buttons, after their file dialogs; errors are raised.
    void place();
    void placeAll();
    void openPoints(const QString& path);
    void savePoints(const QString& path) const;
    /// Adds a scene file to the plan's scene.
    void openBackground(const QString& path);
    void openPlan(const QString& path);
    void savePlan(const QString& path);
    /// Asks whether to save a plan with changes before they would be lost: false when the user
    /// keeps them by cancelling.
    bool maybeKeepChanges();

    /// Changes within this time are read and drawn together.
    static constexpr int kCoalesceMs = 10;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTools();
    QWidget* buildSide();
    void buildKeys();
    void buildShapesDock();
    /// Place is offered again: the shape, a setting, the names or the result list changed.
    void offerPlace();
    void textChanged();
    void showStatus();
    void showInfo();
    void saveImageClick();
    /// The grid's step or the snap's switch changed: the canvas snaps to the grid if both allow.
    void gridChanged();
    void ghostsChanged();
    /// The selected shape's settings, names and width in the panels.
    void showShape();
    /// The panels' settings to the selected shape and the shapes drawn next.
    void settingsChanged();
    /// The names panel's names to the selected shape and the plan's names table.
    void namesEdited();
    /// A dialog of the scene's names with their footprints, kept in the plan's names table.
    void editSceneFootprints();
    void showTitle();
    /// Appends placed lines to the result list; `none` is the error for no lines.
    void append(std::string lines, const char* none);
    /// Runs a command that replaces the plan, unless the user keeps unsaved changes.
    void replacePlan(const std::function<void()>& command);

    QPointer<ResultList> m_source;
    PlanDocument* m_document;
    DrawnShape* m_shape;
    PreviewCanvas* m_canvas;
    ShapeSettings* m_settings;
    PointsTable* m_points;
    QToolBar* m_tools;
    std::vector<QAction*> m_toolActions;
    QAction* m_snapToGrid = nullptr;
    QLineEdit* m_gridStep = nullptr;
    /// The tool bar's controls that the Tab key reaches after the others.
    std::vector<QAction*> m_lateTabs;
    /// Why the grid's step as typed is refused; empty when it is not.
    QString m_gridError;
    QLabel* m_status;
    QLabel* m_info;
    QPushButton* m_save;
    QPushButton* m_place;
    QPushButton* m_placeAll;
    QTimer m_pending;
    ShapesList* m_shapes;
    QLineEdit* m_width;
    NamesPanel* m_names;
    QPushButton* m_sceneFootprints;
    QPushButton* m_openPlan;
    QPushButton* m_savePlan;
    /// Why the names panel's names cannot be taken, until they are mended.
    QString m_namesError;
    QGroupBox* m_keepOff = nullptr;
    QCheckBox* m_keepClear;
    /// While the panels show another shape: their changes are not the user's.
    bool m_showingShape = false;
    std::optional<vondrel::Point> m_pointer;
    /// Inside place(), whose own change of the result list must not offer Place again.
    bool m_placing = false;
};
