#include "ui/preview/PreviewWindow.h"

#include "core/Errors.h"
#include "placement/CoordinateFormat.h"
#include "shapes/PointsFile.h"
#include "shapes/ShapeStatus.h"
#include "shapes/Snapping.h"
#include "ui/ErrorBox.h"
#include "ui/Utf8.h"
#include "ui/preview/DrawnShape.h"
#include "ui/preview/GhostWorker.h"
#include "ui/preview/PointsTable.h"
#include "ui/preview/ShapeSettings.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>
#ifdef VONDREL_HAVE_SVG
#include <QSvgGenerator>
#endif

#include <algorithm>

namespace {

QString number(double value)
{
    return QLocale::c().toString(value, 'g', 12);
}

QString count(std::size_t value)
{
    return QLocale::c().toString(static_cast<qulonglong>(value));
}

/// "1 object", "2 objects": the count and the word, the word in the plural but for one.
QString counted(std::size_t value, const QString& word)
{
    return count(value) + ' ' + word + (value == 1 ? "" : "s");
}

const char* const kPointsFilter = "Points files (*.txt *.points);;All files (*)";

} // namespace

PreviewWindow::PreviewWindow(ResultList* source, QWidget* parent)
    : QWidget(parent, Qt::Window), m_source(source), m_shape(new DrawnShape(this)),
      m_canvas(new PreviewCanvas(source, m_shape, this)), m_settings(new ShapeSettings(this)),
      m_points(new PointsTable(
          m_shape, [this] { return vondrel::shapeKindOf(m_canvas->tool()); }, this)),
      m_tools(new QToolBar("Tools", this)), m_status(new QLabel(this)), m_info(new QLabel(this)),
      m_save(new QPushButton("Save image\u2026", this)), m_place(new QPushButton("Place", this)),
      m_worker(new GhostWorker(this))
{
    setObjectName("PreviewWindow");
    setWindowTitle("Preview");
    m_status->setObjectName("PreviewStatus");
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_info->setObjectName("PreviewInfo");
    m_info->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long line wraps within the window rather than widening it past a small screen.
    m_info->setWordWrap(true);
    m_info->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_save->setObjectName("PreviewSave");
    m_place->setObjectName("PreviewPlace");
    buildTools();

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(m_canvas);
    split->addWidget(buildSide());
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    split->setChildrenCollapsible(false);
    auto* bottom = new QHBoxLayout;
    auto* labels = new QVBoxLayout;
    labels->addWidget(m_status);
    labels->addWidget(m_info);
    bottom->addLayout(labels, 1);
    bottom->addWidget(m_save);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_tools);
    layout->addWidget(split, 1);
    layout->addLayout(bottom);
    // Room for the plot and the panel beside it, less on a screen too small for that.
    QSize size(1100, 720);
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        size = size.boundedTo(area.size());
    }
    resize(size);
    // The plot takes what the panel does not need.
    constexpr int kSideWidth = 360;
    split->setSizes({std::max(1, size.width() - kSideWidth), kSideWidth});

    buildKeys();

    m_pending.setSingleShot(true);
    m_pending.setInterval(kCoalesceMs);
    connect(&m_pending, &QTimer::timeout, m_canvas, &PreviewCanvas::refresh);
    connect(m_canvas, &PreviewCanvas::refreshed, this, &PreviewWindow::showStatus);
    if (source)
        connect(source, &ResultList::changed, this, &PreviewWindow::textChanged);
    connect(m_save, &QPushButton::clicked, this, &PreviewWindow::saveImageClick);
    connect(m_place, &QPushButton::clicked, this,
            [this] { ErrorBox::run(this, [this] { place(); }); });
    connect(m_shape, &DrawnShape::changed, this, &PreviewWindow::requestGhost);
    connect(m_settings, &ShapeSettings::changed, this, &PreviewWindow::requestGhost);
    connect(m_settings->flagField("closed"), &QCheckBox::toggled, m_canvas,
            &PreviewCanvas::setPathClosed);
    connect(m_worker, &GhostWorker::finished, this, &PreviewWindow::ghostArrived);
    if (source)
        connect(source, &ResultList::changed, this, [this] {
            if (!m_placing)
                offerPlace();
        });
    connect(m_canvas, &PreviewCanvas::pointerMoved, this, [this](std::optional<vondrel::Point> at) {
        m_pointer = at;
        showInfo();
    });
    m_canvas->setFocus();
    m_canvas->refresh();
    requestGhost();
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::buildTools()
{
    m_tools->setObjectName("PreviewTools");
    auto* group = new QActionGroup(this);
    struct ToolEntry {
        vondrel::Tool tool;
        const char* text;
        const char* name;
    };
    // In the enumeration's order, which toolAction() relies on.
    const ToolEntry tools[] = {{vondrel::Tool::select, "Select", "ToolSelect"},
                               {vondrel::Tool::path, "Path", "ToolPath"},
                               {vondrel::Tool::area, "Area", "ToolArea"},
                               {vondrel::Tool::hole, "Hole", "ToolHole"},
                               {vondrel::Tool::keepOut, "Keep out", "ToolKeepOut"},
                               {vondrel::Tool::keepOff, "Keep off", "ToolKeepOff"}};
    int key = Qt::Key_1;
    for (const auto& [tool, text, name] : tools) {
        QAction* action = m_tools->addAction(text);
        action->setObjectName(name);
        action->setCheckable(true);
        action->setChecked(tool == vondrel::Tool::select);
        action->setShortcut(QKeySequence(Qt::CTRL | key++));
        action->setToolTip(
            QString("%1 (%2)").arg(text, action->shortcut().toString(QKeySequence::NativeText)));
        group->addAction(action);
        m_toolActions.push_back(action);
        if (tool == vondrel::Tool::keepOut || tool == vondrel::Tool::keepOff)
            m_lateTabs.push_back(action);
        connect(action, &QAction::triggered, this, [this, tool] {
            m_canvas->setTool(tool);
            m_canvas->setFocus();
            showInfo();
        });
    }
    m_tools->addSeparator();
    QAction* clear = m_tools->addAction("Clear shape");
    clear->setObjectName("ClearShape");
    connect(clear, &QAction::triggered, this,
            [this] { m_shape->apply(vondrel::clearShape(m_shape->state())); });

    // Named "Undo" and "Redo" whatever they take back, so that the tool bar keeps its places; the
    // step shows in the tooltip.
    QUndoStack* stack = m_shape->undoStack();
    auto* undo = new QAction("Undo", this);
    auto* redo = new QAction("Redo", this);
    undo->setEnabled(false);
    redo->setEnabled(false);
    connect(undo, &QAction::triggered, stack, &QUndoStack::undo);
    connect(redo, &QAction::triggered, stack, &QUndoStack::redo);
    connect(stack, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    connect(stack, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    connect(stack, &QUndoStack::undoTextChanged, undo,
            [undo](const QString& text) { undo->setToolTip("Undo " + text); });
    connect(stack, &QUndoStack::redoTextChanged, redo,
            [redo](const QString& text) { redo->setToolTip("Redo " + text); });
    undo->setObjectName("ShapeUndo");
    redo->setObjectName("ShapeRedo");
    undo->setShortcut(QKeySequence::Undo);
    // Both keys everywhere, and the platform's own besides; a key given twice would make the
    // action's shortcut ambiguous to itself, and then neither does anything.
    QList<QKeySequence> redoKeys{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                 QKeySequence(Qt::CTRL | Qt::Key_Y)};
    for (const QKeySequence& platformKey : QKeySequence::keyBindings(QKeySequence::Redo))
        if (!redoKeys.contains(platformKey))
            redoKeys << platformKey;
    redo->setShortcuts(redoKeys);
    for (QAction* action : {undo, redo}) {
        // While the drawing or its table has the focus: elsewhere the keys are the fields' own.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        m_tools->addAction(action);
        m_canvas->addAction(action);
        m_points->view()->addAction(action);
    }
    m_tools->addSeparator();
    const std::pair<const char*, std::function<void()>> files[] = {
        {"Open points\u2026",
         [this] {
             const QString path =
                 QFileDialog::getOpenFileName(this, "Open points", QString(), kPointsFilter);
             if (!path.isEmpty())
                 openPoints(path);
         }},
        {"Save points\u2026",
         [this] {
             const QString path =
                 QFileDialog::getSaveFileName(this, "Save points", "points.txt", kPointsFilter);
             if (!path.isEmpty())
                 savePoints(path);
         }},
        {"Background\u2026",
         [this] {
             const QString path = QFileDialog::getOpenFileName(this, "Background");
             if (!path.isEmpty())
                 openBackground(path);
         }},
    };
    const char* const names[] = {"OpenPoints", "SavePoints", "OpenBackground"};
    int index = 0;
    for (const auto& [text, command] : files) {
        QAction* action = m_tools->addAction(QString::fromUtf8(text));
        action->setObjectName(names[index++]);
        connect(action, &QAction::triggered, this,
                [this, command] { ErrorBox::run(this, command); });
    }

    m_tools->addSeparator();
    m_snapToGrid = m_tools->addAction("Snap to grid");
    m_snapToGrid->setObjectName("SnapToGrid");
    m_snapToGrid->setCheckable(true);
    m_snapToGrid->setToolTip("Snap every point placed or dragged to the grid");
    connect(m_snapToGrid, &QAction::toggled, this, &PreviewWindow::gridChanged);
    m_gridStep = new QLineEdit(m_tools);
    m_gridStep->setObjectName("GridStep");
    m_gridStep->setAccessibleName("Grid");
    m_gridStep->setPlaceholderText("Grid");
    m_gridStep->setToolTip("The grid's step; empty for the step of the grid lines drawn");
    m_gridStep->setMaximumWidth(m_gridStep->fontMetrics().horizontalAdvance("0000000000") + 16);
    connect(m_gridStep, &QLineEdit::textChanged, this, &PreviewWindow::gridChanged);
    m_lateTabs.push_back(m_snapToGrid);
    m_lateTabs.push_back(m_tools->addWidget(m_gridStep));
}

void PreviewWindow::gridChanged()
{
    std::optional<double> step;
    m_gridError.clear();
    try {
        // The fields' separator, read each time as "Make" reads it.
        step = vondrel::gridStepOf(toUtf8(m_gridStep->text()),
                                   toUtf8(QLocale::system().decimalPoint()));
    } catch (const std::exception& error) {
        m_gridError = QString::fromUtf8(error.what());
    }
    m_canvas->setGridSnap(m_snapToGrid->isChecked() && m_gridError.isEmpty(), step);
    showInfo();
}

QWidget* PreviewWindow::buildSide()
{
    auto* side = new QWidget;
    side->setObjectName("PreviewSide");
    auto* pointsLabel = new QLabel("Points", side);
    pointsLabel->setBuddy(m_points->view());
    auto* content = new QWidget;
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(m_settings);
    inner->addStretch(1);
    auto* scroll = new QScrollArea(side);
    scroll->setFocusPolicy(Qt::NoFocus); // its fields take the focus, not the frame around them
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pointsLabel);
    layout->addWidget(m_points, 1);
    layout->addWidget(scroll, 3);
    layout->addWidget(m_place);
    side->setMinimumWidth(280);
    return side;
}

void PreviewWindow::buildKeys()
{
    // The order of the work: draw, check the points, place, then adjust the settings.
    std::vector<QWidget*> order{m_canvas};
    std::vector<QWidget*> late;
    for (QAction* action : m_tools->actions()) {
        QWidget* button = m_tools->widgetForAction(action);
        if (!button)
            continue;
        if (action->isSeparator()) {
            button->setFocusPolicy(Qt::NoFocus);
            continue;
        }
        // A field keeps its own policy, so that a click puts the cursor in it.
        if (qobject_cast<QToolButton*>(button))
            button->setFocusPolicy(Qt::TabFocus);
        // The tools added since the keys were learnt come after the older ones, which keep
        // their places.
        const bool isLate =
            std::find(m_lateTabs.begin(), m_lateTabs.end(), action) != m_lateTabs.end();
        (isLate ? late : order).push_back(button);
    }
    order.insert(order.end(), late.begin(), late.end());
    order.insert(order.end(),
                 {m_points->view(), m_points->addButton(), m_points->removeButton(), m_place});
    for (QWidget* field : m_settings->findChildren<QWidget*>())
        if (field->focusPolicy() & Qt::TabFocus)
            order.push_back(field);
    order.push_back(m_save);
    for (std::size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Enter presses a focused button, as Space does.
    for (QAbstractButton* button : findChildren<QAbstractButton*>())
        if (qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button))
            button->installEventFilter(this);

    // Home fits wherever the focus is in the window, not only on the plot.
    auto* home = new QShortcut(Qt::Key_Home, this);
    connect(home, &QShortcut::activated, m_canvas, &PreviewCanvas::fitView);
    auto* close = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    for (const QKeyCombination key : {Qt::ControlModifier | Qt::Key_Return,
                                      Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Enter}) {
        auto* place = new QShortcut(key, this);
        connect(place, &QShortcut::activated, m_place, &QPushButton::click);
    }
    // Insert adds a point after the selected one while the drawing or the points have the focus;
    // in the settings the key stays the fields' own.
    auto* insert = new QAction("Insert point", this);
    insert->setObjectName("InsertPoint");
    insert->setShortcut(Qt::Key_Insert);
    insert->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(insert, &QAction::triggered, this,
            [this] { ErrorBox::run(this, [this] { m_points->addPoint(); }); });
    m_canvas->addAction(insert);
    m_points->addAction(insert);
}

bool PreviewWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (enter && button && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            button->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PreviewWindow::offerPlace()
{
    m_place->setEnabled(true);
}

QAction* PreviewWindow::toolAction(vondrel::Tool tool) const
{
    return m_toolActions.at(static_cast<std::size_t>(tool));
}

void PreviewWindow::setNames(std::function<std::vector<std::string>()> names)
{
    m_names = std::move(names);
    requestGhost();
}

void PreviewWindow::namesChanged()
{
    requestGhost();
}

GhostJob PreviewWindow::job() const
{
    GhostJob job;
    job.shape = m_shape->state();
    job.settings = m_settings->texts();
    if (m_names)
        job.names = m_names();
    job.seed = m_settings->seed();
    // Read each time, as "Make" reads it, so that a change of regional settings takes effect.
    job.separator = toUtf8(QLocale::system().decimalPoint());
    return job;
}

void PreviewWindow::requestGhost()
{
    offerPlace();
    m_ghostError.clear();
    if (m_shape->state().kind == vondrel::ShapeKind::none) {
        m_worker->request({}); // makes any result on the way stale
        m_ghost.reset();
        m_canvas->setGhost(nullptr);
        showInfo();
        return;
    }
    try {
        m_worker->request(job());
    } catch (const std::exception& error) {
        // The refused request is newer than any on its way: their results must not show.
        m_worker->supersede();
        m_ghostError = QString::fromUtf8(error.what());
        m_ghost.reset();
        m_canvas->setGhost(nullptr);
    }
    showInfo();
}

bool PreviewWindow::ghostPending() const
{
    return m_ghostError.isEmpty() && m_shape->state().kind != vondrel::ShapeKind::none &&
           (!m_ghost || m_ghost->generation != m_worker->generation());
}

void PreviewWindow::ghostArrived(const std::shared_ptr<const GhostResult>& result)
{
    if (result->generation != m_worker->generation() ||
        m_shape->state().kind == vondrel::ShapeKind::none)
        return;
    m_ghost = result;
    m_ghostError = result->error;
    m_canvas->setGhost(result->error.isEmpty() ? result : nullptr);
    showInfo();
}

void PreviewWindow::place()
{
    if (m_shape->state().kind == vondrel::ShapeKind::none)
        throw vondrel::CommandError("Draw a path or an area first, or open its points");
    std::string lines = !ghostPending() && m_ghost && m_ghostError.isEmpty()
                            ? m_ghost->lines
                            : GhostWorker::linesOf(job()).lines;
    if (lines.empty())
        throw vondrel::CommandError("The shape has too few points to place objects");
    if (!m_source)
        return;
    // A list that refuses the lines raises, and Place must still follow its later changes.
    m_placing = true;
    const QScopeGuard placed([this] { m_placing = false; });
    m_source->appendLines(std::move(lines));
    // The same objects once more would stand on the first: wait for a change.
    m_place->setEnabled(false);
}

void PreviewWindow::openPoints(const QString& path)
{
    vondrel::PointsShape read = vondrel::readPointsShape(corePath(path));
    // A file that does not say what it holds is taken as what the tool draws.
    const vondrel::ShapeKind kind = !read.kind ? vondrel::shapeKindOf(m_canvas->tool())
                                    : *read.kind == vondrel::PointsKind::area
                                        ? vondrel::ShapeKind::area
                                        : vondrel::ShapeKind::path;
    m_shape->apply(vondrel::replaceShape(m_shape->state(), std::move(read.rings), kind));
    if (read.kind && *read.kind != vondrel::PointsKind::area)
        m_settings->flagField("closed")->setChecked(*read.kind == vondrel::PointsKind::closedPath);
}

void PreviewWindow::savePoints(const QString& path) const
{
    const vondrel::ShapeState& state = m_shape->state();
    std::optional<vondrel::PointsKind> kind;
    if (state.kind == vondrel::ShapeKind::area)
        kind = vondrel::PointsKind::area;
    else if (state.kind == vondrel::ShapeKind::path)
        kind = m_settings->flagField("closed")->isChecked() ? vondrel::PointsKind::closedPath
                                                            : vondrel::PointsKind::path;
    vondrel::writePointsFile(corePath(path), state.rings, kind);
}

void PreviewWindow::openBackground(const QString& path)
{
    m_canvas->setBackground(vondrel::scanPlacementFile(corePath(path)));
    m_backgroundName = QFileInfo(path).fileName();
    showInfo();
}

QString PreviewWindow::infoText() const
{
    QStringList parts;
    if (m_pointer) {
        const std::string separator = toUtf8(QLocale::system().decimalPoint());
        parts << QString("X %1, Y %2")
                     .arg(fromUtf8(vondrel::formatCoordinate(m_pointer->x, separator)),
                          fromUtf8(vondrel::formatCoordinate(m_pointer->y, separator)));
    }
    const vondrel::ShapeState& shape = m_shape->state();
    parts << fromUtf8(vondrel::drawingHint(shape, m_canvas->tool()));
    const std::string separator = toUtf8(QLocale::system().decimalPoint());
    if (const std::string measure =
            vondrel::shapeMeasure(shape, m_settings->flagField("closed")->isChecked(), separator);
        !measure.empty())
        parts << fromUtf8(measure);
    if (!m_ghostError.isEmpty())
        parts << "Nothing to place: " + m_ghostError;
    else if (ghostPending())
        parts << "Working out the objects\u2026";
    else if (m_ghost && m_ghost->lines.empty())
        parts << "Too few points to place objects";
    else if (m_ghost)
        parts << counted(m_ghost->scan.objects.size(), "object") + " to place";
    if (m_ghostError.isEmpty() && !ghostPending() && m_ghost && !m_ghost->note.empty())
        parts << fromUtf8(m_ghost->note);
    if (shape.kind != vondrel::ShapeKind::none) {
        const std::vector<std::string> names = m_names ? m_names() : std::vector<std::string>();
        if (const std::string note = vondrel::namesNote(names); !note.empty())
            parts << fromUtf8(note);
    }
    if (!m_gridError.isEmpty())
        parts << m_gridError;
    const vondrel::PlacementScan& background = m_canvas->background();
    if (!m_backgroundName.isEmpty())
        parts << QString("Background %1: %2, %3 ignored")
                     .arg(m_backgroundName, counted(background.objects.size(), "object"),
                          counted(background.otherLines, "other line"));
    return parts.join("; ");
}

void PreviewWindow::showInfo()
{
    m_info->setText(infoText());
}

void PreviewWindow::keyPressEvent(QKeyEvent* event)
{
    // Esc reaches the window when the focus had no use for it: it drops the ring being drawn,
    // or closes.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (const std::optional<vondrel::ShapeEdit> drop = vondrel::dropDrawing(m_shape->state()))
            m_shape->apply(*drop);
        else
            close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PreviewWindow::textChanged()
{
    // The first change of a burst starts the wait; later ones ride along, so the redraw comes
    // a fixed time after the first, however long the burst.
    if (isVisible() && !m_pending.isActive())
        m_pending.start();
}

void PreviewWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Changes while it was closed were not followed.
    m_pending.stop();
    m_canvas->refresh();
}

QString PreviewWindow::statusText() const
{
    const vondrel::PlacementScan& scan = m_canvas->scan();
    QString text = QString("%1 %2, %3 %4")
                       .arg(scan.objects.size())
                       .arg(scan.objects.size() == 1 ? "object" : "objects")
                       .arg(scan.otherLines)
                       .arg(scan.otherLines == 1 ? "other line" : "other lines");
    if (!scan.objects.empty())
        text +=
            QString("; X from %1 to %2, Y from %3 to %4")
                .arg(number(scan.minX), number(scan.maxX), number(scan.minY), number(scan.maxY));
    return text;
}

void PreviewWindow::showStatus()
{
    m_status->setText(statusText());
    m_canvas->setAccessibleDescription(m_status->text());
}

bool PreviewWindow::canSaveSvg()
{
#ifdef VONDREL_HAVE_SVG
    return true;
#else
    return false;
#endif
}

bool PreviewWindow::saveImage(const QString& path) const
{
    if (path.endsWith(".svg", Qt::CaseInsensitive)) {
#ifdef VONDREL_HAVE_SVG
        // The points stay one embedded image: a million vector dots would make a file no
        // viewer opens in reasonable time.
        QSvgGenerator svg;
        svg.setFileName(path);
        svg.setSize(m_canvas->size());
        svg.setViewBox(m_canvas->rect());
        svg.setTitle("Preview");
        QPainter painter;
        if (!painter.begin(&svg))
            return false;
        m_canvas->render(&painter);
        return painter.end();
#else
        return false; // PNG bytes under an SVG name would only mislead
#endif
    }
    return m_canvas->grab().save(path, "PNG");
}

void PreviewWindow::saveImageClick()
{
#ifdef VONDREL_HAVE_SVG
    const QString filter = "PNG image (*.png);;SVG drawing (*.svg)";
#else
    const QString filter = "PNG image (*.png)";
#endif
    const QString path = QFileDialog::getSaveFileName(this, "Save image", "preview.png", filter);
    if (path.isEmpty())
        return;
    if (!saveImage(path))
        ErrorBox::show(this, canSaveSvg() || !path.endsWith(".svg", Qt::CaseInsensitive)
                                 ? "Cannot write " + path
                                 : "Cannot write " + path + ": this build saves PNG only");
}
