#pragma once
// A top-down picture of the result list, and the place to draw a path or an area over it: the
// objects the shape would place show faintly as it is drawn and changed, and "Place" appends
// them to the result list. It reads the result box's text, so lines typed or edited by hand show
// too, and follows every change of it, a burst of changes redrawn once. Esc drops the ring being
// drawn, or else closes the window, as Ctrl+W does.
//
// The points table and the settings beside the plot reach everything the mouse does; Tab goes
// through them in the order of the work, Enter presses a focused button and Ctrl+Return places.
// After Place, Place waits for a change, so that the same objects are not placed twice. A scene
// file opened as the background shows its objects in grey beneath; it is never written anywhere.

#include "ui/preview/PreviewCanvas.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class DrawnShape;
class GhostWorker;
class PointsTable;
class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class ShapeSettings;
struct GhostJob;
struct GhostResult;

class PreviewWindow : public QWidget {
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
    GhostWorker* ghostWorker() const { return m_worker; }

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
    void openPoints(const QString& path);
    void savePoints(const QString& path) const;
    void openBackground(const QString& path);

    /// Changes within this time are read and drawn together.
    static constexpr int kCoalesceMs = 10;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTools();
    QWidget* buildSide();
    void buildKeys();
    /// Place is offered again: the shape, a setting, the names or the result list changed.
    void offerPlace();
    void textChanged();
    void showStatus();
    void showInfo();
    void saveImageClick();
    void requestGhost();
    void ghostArrived(const std::shared_ptr<const GhostResult>& result);
    GhostJob job() const;
    /// The grid's step or the snap's switch changed: the canvas snaps to the grid if both allow.
    void gridChanged();

    QPointer<ResultList> m_source;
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
    QTimer m_pending;
    GhostWorker* m_worker;
    std::shared_ptr<const GhostResult> m_ghost;
    QString m_ghostError;
    std::function<std::vector<std::string>()> m_names;
    std::optional<vondrel::Point> m_pointer;
    QString m_backgroundName;
    /// Inside place(), whose own change of the result list must not offer Place again.
    bool m_placing = false;
};
