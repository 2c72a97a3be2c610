/*
 * Builds the preview window around one PlanDocument and keeps canvas, tool bar, shapes list,
 * points table, names and settings in step with it. An edit in a field goes into the document,
 * whose signals run showShape() to refill the fields; m_showingShape is up during that refill so
 * that it is not taken for a new edit. Objects worked out for the plan come back through
 * ghostsChanged(), and placing hands the plan's lines to the ResultList, whose changed signal
 * leads to a redraw after a short wait. The constructor calls the builders in turn, with
 * buildKeys() last, since it walks the controls the others have put into the window.
 */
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
#include "ui/preview/NamesPanel.h"
#include "ui/preview/PlanDocument.h"
#include "ui/preview/PointsTable.h"
#include "ui/preview/ShapeSettings.h"
#include "ui/preview/ShapesList.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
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
    // Twelve significant digits hide the noise of binary fractions: 0.1 + 0.2 shows as 0.3. The C
    // locale keeps the point as separator and puts no group marks in.
    return QLocale::c().toString(value, 'g', 12);
}

QString count(std::size_t value)
{
    // The C locale omits group separators, so 12345 shows as 12345 whatever the user's language.
    return QLocale::c().toString(static_cast<qulonglong>(value));
}

/// "1 object", "2 objects": the count and the word, the word in the plural but for one.
QString counted(std::size_t value, const QString& word)
{
    // The plural is a bare "s", so the word passed must be one that takes it: 0 and "other line"
    // give "0 other lines".
    return count(value) + ' ' + word + (value == 1 ? "" : "s");
}

const char* const kPointsFilter = "Points files (*.txt *.points);;All files (*)";
const char* const kPlanFilter = "Plans (*.qvp *.json);;All files (*)";

} // namespace

// The parts are handed to one another as they are made: m_document to m_shape, then m_shape to
// m_canvas and m_points. Members are initialised in the order the class declares them, so that
// order has to keep m_document first, then m_shape, then these two. The source may be null: then
// no list is followed and append() adds nothing.
PreviewWindow::PreviewWindow(ResultList* source, QWidget* parent)
    : QMainWindow(parent), m_source(source), m_document(new PlanDocument(this)),
      m_shape(new DrawnShape(m_document, this)), m_canvas(new PreviewCanvas(source, m_shape, this)),
      m_settings(new ShapeSettings(this)),
      m_points(new PointsTable(
          m_shape,
          [this] {
              // A point added with nothing drawn starts a shape of the tool in hand, as a click
              // would: a keep-out zone with "Keep out".
              const vondrel::Tool tool = m_canvas->tool();
              // A tool that stands for no plan shape gives no kind here, and then nothing is
              // started.
              if (m_shape->state().kind == vondrel::ShapeKind::none)
                  if (const std::optional<vondrel::PlanShapeKind> kind = vondrel::planKindOf(tool))
                      m_document->startShape(*kind);
              return vondrel::shapeKindOf(tool);
          },
          this)),
      m_tools(new QToolBar("Tools", this)), m_status(new QLabel(this)), m_info(new QLabel(this)),
      m_save(new QPushButton("Save image\u2026", this)), m_place(new QPushButton("Place", this)),
      m_placeAll(new QPushButton("Place all", this)), m_shapes(new ShapesList(m_document, this)),
      m_width(new QLineEdit(this)), m_names(new NamesPanel(this)),
      m_sceneFootprints(new QPushButton("Scene footprints\u2026", this)),
      m_openPlan(new QPushButton("Open plan\u2026", this)),
      m_savePlan(new QPushButton("Save plan\u2026", this)),
      m_keepClear(new QCheckBox("Keep clear of the scene", this))
{
    setWindowFlag(Qt::Window);
    setObjectName("PreviewWindow");
    setWindowTitle("Preview");
    m_placeAll->setObjectName("PreviewPlaceAll");
    m_width->setObjectName("KeepOffWidth");
    m_width->setAccessibleName("Width");
    m_width->setToolTip("No object's footprint comes within half this width of the path");
    m_keepClear->setObjectName("KeepClearOfScene");
    // Set before toggled is connected, so it does not reach the document as an edit. The
    // showShape() at the end of the constructor replaces it with the plan's own value.
    m_keepClear->setChecked(true);
    m_canvas->setDocument(m_document);
    m_status->setObjectName("PreviewStatus");
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_info->setObjectName("PreviewInfo");
    m_info->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long line wraps within the window rather than widening it past a small screen.
    m_info->setWordWrap(true);
    m_info->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Room for three lines whatever it says, so that the buttons beside and above it stay where
    // the pointer left them while the text changes under it.
    m_info->setFixedHeight(3 * m_info->fontMetrics().lineSpacing() + 2);
    m_info->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_save->setObjectName("PreviewSave");
    m_place->setObjectName("PreviewPlace");
    buildTools();

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(m_canvas);
    split->addWidget(buildSide());
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    // Neither side can be dragged down to nothing, so the plot and the panel both stay reachable.
    split->setChildrenCollapsible(false);
    auto* bottom = new QHBoxLayout;
    auto* labels = new QVBoxLayout;
    labels->addWidget(m_status);
    labels->addWidget(m_info);
    bottom->addLayout(labels, 1);
    bottom->addWidget(m_save);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_tools);
    layout->addWidget(split, 1);
    layout->addLayout(bottom);
    setCentralWidget(central);
    buildShapesDock();
    // Room for the plot and the panel beside it, less on a screen too small for that.
    QSize size(1360, 760);
    // Each dimension is cut to the screen separately: on a free area of 1280 by 1000 the window
    // opens at 1280 by 760. Without a screen to ask, the full size stands.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        size = size.boundedTo(area.size());
    }
    resize(size);
    // The plot takes what the panel does not need.
    constexpr int kSideWidth = 360;
    // At the full width the plot gets 1360 - 360 = 1000 pixels. The lower bound of 1 keeps its
    // share positive on a screen narrower than the panel.
    split->setSizes({std::max(1, size.width() - kSideWidth), kSideWidth});

    buildKeys();

    m_pending.setSingleShot(true);
    m_pending.setInterval(kCoalesceMs);
    // textChanged() tells the canvas of each edit as it comes; the canvas acts on them together
    // when this timer runs out.
    connect(&m_pending, &QTimer::timeout, m_canvas, &PreviewCanvas::readChanges);
    connect(m_canvas, &PreviewCanvas::refreshed, this, &PreviewWindow::showStatus);
    if (source)
        connect(source, &ResultList::changed, this, &PreviewWindow::textChanged);
    connect(m_save, &QPushButton::clicked, this, &PreviewWindow::saveImageClick);
    // place() throws when there is nothing to append, so the click goes through ErrorBox::run
    // rather than letting the exception into Qt's event loop. The same holds for Place all.
    connect(m_place, &QPushButton::clicked, this,
            [this] { ErrorBox::run(this, [this] { place(); }); });
    connect(m_placeAll, &QPushButton::clicked, this,
            [this] { ErrorBox::run(this, [this] { placeAll(); }); });
    connect(m_settings, &ShapeSettings::changed, this, &PreviewWindow::settingsChanged);
    connect(m_names, &NamesPanel::changed, this, &PreviewWindow::namesEdited);
    m_sceneFootprints->setObjectName("SceneFootprints");
    m_sceneFootprints->setToolTip("The room the scene's objects keep, by name");
    connect(m_sceneFootprints, &QPushButton::clicked, this, &PreviewWindow::editSceneFootprints);
    // savePoints() and infoText() read this same box, so the path on the plot, the kind written to
    // a file and the measure shown agree on whether the path is closed.
    connect(m_settings->flagField("closed"), &QCheckBox::toggled, m_canvas,
            &PreviewCanvas::setPathClosed);
    // textEdited comes from the user's typing and not from setText(), so showShape() can fill this
    // field without the text coming back as an edit. That is why there is no m_showingShape check
    // here.
    connect(m_width, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_document->setWidth(toUtf8(text)); });
    // toggled is sent for setChecked() too, so the box needs the guard: without it showShape()
    // would write the value it has just read back into the document.
    connect(m_keepClear, &QCheckBox::toggled, this, [this](bool keep) {
        if (!m_showingShape)
            m_document->setKeepClearOfScene(keep);
    });
    // A changed plan would place something else than what was last placed, so Place is offered
    // again.
    connect(m_document, &PlanDocument::changed, this, &PreviewWindow::offerPlace);
    connect(m_document, &PlanDocument::changed, this, &PreviewWindow::showShape);
    connect(m_document, &PlanDocument::selectionChanged, this, &PreviewWindow::showShape);
    connect(m_document, &PlanDocument::shownShapeChanged, this, &PreviewWindow::showShape);
    connect(m_document, &PlanDocument::ghostsChanged, this, &PreviewWindow::ghostsChanged);
    connect(m_document, &PlanDocument::fileChanged, this, &PreviewWindow::showTitle);
    connect(m_document, &PlanDocument::sceneChanged, this, [this] {
        m_canvas->setBackground(m_document->sceneScan());
        showInfo();
    });
    // Lines that append() is adding must not count as a reason to place again; a change made by
    // someone else does, for instance when the placed lines are deleted. m_placing tells the two
    // apart.
    if (source)
        connect(source, &ResultList::changed, this, [this] {
            if (!m_placing)
                offerPlace();
        });
    connect(m_canvas, &PreviewCanvas::pointerMoved, this, [this](std::optional<vondrel::Point> at) {
        m_pointer = at;
        showInfo();
    });
    // The canvas asks for a shape through this callback, and the points table does so through its
    // own in the constructor's initialisers. Both go by planKindOf(), so a click and a typed point
    // start the same kind of shape.
    m_canvas->setShapeStarter([this](vondrel::Tool tool) {
        if (const std::optional<vondrel::PlanShapeKind> kind = vondrel::planKindOf(tool))
            m_document->startShape(*kind);
    });
    m_canvas->setSnapCandidates([this] {
        // The other shapes' points and the scene's objects: what a new shape lines up with.
        std::vector<vondrel::Point> points;
        const vondrel::EditedPlan& plan = m_document->plan();
        // plan.selected is an optional: with nothing selected it compares unequal to each index,
        // so all the shapes in view give their points. The selected shape is left out, since its
        // own points would otherwise catch the point being dragged.
        for (std::size_t k = 0; k < plan.shapes.size(); ++k)
            if (k != plan.selected && !plan.shapes[k].hidden)
                for (const vondrel::Ring& ring : plan.shapes[k].geometry.rings)
                    points.insert(points.end(), ring.begin(), ring.end());
        for (const vondrel::PlacedObject& object : m_document->sceneScan().objects)
            points.push_back({object.x, object.y});
        return points;
    });
    m_canvas->setFocus();
    m_canvas->refresh();
    // The panel's starting texts go into the document before showShape() fills the panel from the
    // document. The other way round, they would be overwritten by what the document held.
    settingsChanged();
    showShape();
}

// Cuts the connections that have this window as receiver or context, those of the lambdas
// included. findChildren() searches all levels down, so parts nested in the docks and layouts are
// covered; connections between the children themselves stay.
PreviewWindow::~PreviewWindow()
{
    // The parts that go with the window may still tell of changes as they go (the plan's history
    // as it is emptied): not to a window that is no longer one.
    for (QObject* child : findChildren<QObject*>())
        disconnect(child, nullptr, this, nullptr);
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
}

// Fills the tool bar from left to right and leaves two lists behind: m_toolActions, indexed by
// tool, and m_lateTabs, which buildKeys() uses to order the Tab key. It hangs actions on the
// canvas, the points table and the shapes list, so these must exist by now.
void PreviewWindow::buildTools()
{
    m_tools->setObjectName("PreviewTools");
    // An action group is exclusive by default, so checking one tool unchecks the one before it.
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
        // The keys follow the table: Ctrl+1 for Select up to Ctrl+6 for Keep off. A tool put in
        // the middle of the table would shift the keys of those after it.
        action->setShortcut(QKeySequence(Qt::CTRL | key++));
        action->setToolTip(
            QString("%1 (%2)").arg(text, action->shortcut().toString(QKeySequence::NativeText)));
        group->addAction(action);
        m_toolActions.push_back(action);
        if (tool == vondrel::Tool::keepOut || tool == vondrel::Tool::keepOff)
            m_lateTabs.push_back(action);
        // triggered comes from a click or a shortcut, not from setChecked(): checking a tool's
        // action from code moves the button but leaves the canvas with the tool it has. The focus
        // goes to the canvas so that its keys work straight after the choice.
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
    // The stack tells of canUndo and canRedo when they change, not when a slot is connected, so
    // the state at the start has to be set by hand.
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
        m_shapes->table()->addAction(action);
    }
    m_tools->addSeparator();
    const std::pair<const char*, std::function<void()>> files[] = {
        {"Open points\u2026",
         [this] {
             // A dialog that was cancelled gives an empty path, and then nothing is done; the
             // other file commands follow the same rule.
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
        // The plan's scene: each file chosen joins those drawn beneath and kept clear of.
        {"Background\u2026",
         [this] {
             const QStringList paths = QFileDialog::getOpenFileNames(this, "Background");
             std::vector<std::string> scenes;
             for (const QString& path : paths)
                 scenes.push_back(corePath(path));
             if (!scenes.empty())
                 m_document->addScenes(scenes);
         }},
    };
    // Matched to the entries of files by position, so a command added there needs its name here at
    // the same place.
    const char* const names[] = {"OpenPoints", "SavePoints", "OpenBackground"};
    int index = 0;
    for (const auto& [text, command] : files) {
        QAction* action = m_tools->addAction(QString::fromUtf8(text));
        action->setObjectName(names[index++]);
        // The command is captured by copy, because the array it stands in is gone once
        // buildTools() returns.
        connect(action, &QAction::triggered, this,
                [this, command] { ErrorBox::run(this, command); });
    }

    m_tools->addSeparator();
    m_snapToGrid = m_tools->addAction("Snap to grid");
    m_snapToGrid->setObjectName("SnapToGrid");
    m_snapToGrid->setCheckable(true);
    m_snapToGrid->setToolTip("Snap every point placed or dragged to the grid");
    // gridChanged() reads both this action and the step field, so nothing may toggle the action
    // before m_gridStep is made just below.
    connect(m_snapToGrid, &QAction::toggled, this, &PreviewWindow::gridChanged);
    m_gridStep = new QLineEdit(m_tools);
    m_gridStep->setObjectName("GridStep");
    m_gridStep->setAccessibleName("Grid");
    m_gridStep->setPlaceholderText("Grid");
    m_gridStep->setToolTip("The grid's step; empty for the step of the grid lines drawn");
    m_gridStep->setMaximumWidth(m_gridStep->fontMetrics().horizontalAdvance("0000000000") + 16);
    connect(m_gridStep, &QLineEdit::textChanged, this, &PreviewWindow::gridChanged);
    m_lateTabs.push_back(m_snapToGrid);
    // addWidget() returns the action that stands for the field on the tool bar. The action is what
    // goes into the list, since buildKeys() looks for actions and gets their widgets from the bar.
    m_lateTabs.push_back(m_tools->addWidget(m_gridStep));
}

// Runs for a toggle of the button and for each change of the step's text. When gridStepOf()
// throws, the step stays empty, snapping goes off and infoText() shows the message. The button
// itself stays checked, so mending the text is enough to have snapping back.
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
    // Made without a parent: the splitter takes ownership when the constructor adds it. In the
    // same way the scroll area below takes over the content.
    auto* side = new QWidget;
    side->setObjectName("PreviewSide");
    auto* pointsLabel = new QLabel("Points", side);
    pointsLabel->setBuddy(m_points->view());
    auto* content = new QWidget;
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    // A keep-out path's only setting, shown while one is selected.
    m_keepOff = new QGroupBox("Keep off", content);
    m_keepOff->setObjectName("KeepOffBox");
    auto* keepOff = new QFormLayout(m_keepOff);
    auto* widthLabel = new QLabel("Width", m_keepOff);
    widthLabel->setBuddy(m_width);
    keepOff->addRow(widthLabel, m_width);
    inner->addWidget(m_keepOff);
    inner->addWidget(m_settings);
    inner->addStretch(1);
    auto* scroll = new QScrollArea(side);
    scroll->setFocusPolicy(Qt::NoFocus); // its fields take the focus, not the frame around them
    scroll->setWidget(content);
    // With the horizontal bar switched off, the content has to follow the width of the scroll
    // area, or whatever stuck out on the right could not be reached.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pointsLabel);
    layout->addWidget(m_points, 1);
    // Stretch 3 against the table's 1 gives the settings the larger part of the column as the
    // window grows; Place and Place all stay outside the scroll area and so in view.
    layout->addWidget(scroll, 3);
    auto* places = new QHBoxLayout;
    places->addWidget(m_place, 1);
    places->addWidget(m_placeAll, 1);
    layout->addLayout(places);
    side->setMinimumWidth(280);
    return side;
}

void PreviewWindow::buildShapesDock()
{
    auto* dock = new QDockWidget("Shapes", this);
    dock->setObjectName("ShapesDock");
    // DockWidgetClosable is left out on purpose of these flags: the dock can be moved or floated,
    // but has no button to close it, and so cannot be lost from view that way.
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    auto* content = new QWidget(dock);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(6, 0, 0, 0);
    // The selected shape's names under the list, where they stay in view beside its settings.
    auto* names = new QGroupBox("Names", content);
    auto* namesLayout = new QVBoxLayout(names);
    namesLayout->setContentsMargins(6, 6, 6, 6);
    namesLayout->addWidget(m_names);
    auto* files = new QHBoxLayout;
    files->addWidget(m_openPlan);
    files->addWidget(m_savePlan);
    layout->addWidget(m_shapes, 3);
    layout->addWidget(names, 2);
    layout->addWidget(m_keepClear);
    layout->addWidget(m_sceneFootprints);
    layout->addLayout(files);
    // On a small screen, or with a wide font, the list scrolls rather than widen the window.
    auto* scroll = new QScrollArea(dock);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMinimumWidth(160);
    dock->setWidget(scroll);
    m_openPlan->setObjectName("OpenPlan");
    m_savePlan->setObjectName("SavePlan");
    // replacePlan() first asks about unsaved changes and only then runs this command, so the file
    // dialog does not appear if the user cancels. It also wraps the command in ErrorBox::run,
    // which is why openPlan() is called bare here.
    connect(m_openPlan, &QPushButton::clicked, this, [this] {
        replacePlan([this] {
            const QString path =
                QFileDialog::getOpenFileName(this, "Open plan", QString(), kPlanFilter);
            if (!path.isEmpty())
                openPlan(path);
        });
    });
    connect(m_savePlan, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(
            this, "Save plan",
            m_document->filePath().isEmpty() ? "plan.qvp" : m_document->filePath(), kPlanFilter);
        if (!path.isEmpty())
            ErrorBox::run(this, [this, &path] { savePlan(path); });
    });
    addDockWidget(Qt::LeftDockWidgetArea, dock);
    // The width is given after addDockWidget(), because resizeDocks() works on docks the window
    // already lays out.
    resizeDocks({dock}, {300}, Qt::Horizontal);
}

// Collects the controls in one list and links neighbours with setTabOrder(), which needs both
// widgets in the same window. So this has to run after the central widget and the dock are in
// place, and a control added to the window later must be given its place in the list here.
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
    // The focus policy is a set of bits: StrongFocus holds both the Tab and the click bit and
    // passes this mask, while a label or frame without focus, or a widget that takes clicks alone,
    // does not.
    for (QWidget* field : m_settings->findChildren<QWidget*>())
        if (field->focusPolicy() & Qt::TabFocus)
            order.push_back(field);
    order.push_back(m_save);
    // The plan's controls, which came later, after all the older ones.
    order.insert(order.end(),
                 std::initializer_list<QWidget*>{
                     m_shapes->table(), m_shapes->upButton(), m_shapes->downButton(),
                     m_shapes->deleteButton(), m_keepClear, m_sceneFootprints, m_placeAll, m_width,
                     m_names->objectsListButton(), m_names->ownNamesButton(), m_names->table(),
                     m_names->addButton(), m_names->removeButton(), m_openPlan, m_savePlan});
    // The pairs go from front to back. For A, B, C this sets A to B and then B to C; done the
    // other way round, linking A to B would take B away from its place before C.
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
    // Return on the main keys and Enter on the keypad are different keys to Qt, the second with
    // the keypad modifier, so each gets shortcuts of its own.
    for (const QKeyCombination key : {Qt::ControlModifier | Qt::Key_Return,
                                      Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Enter}) {
        auto* place = new QShortcut(key, this);
        // Goes through the button's click() rather than to place(), so that the key does nothing
        // while append() has the button disabled, and errors are handled as for a click.
        connect(place, &QShortcut::activated, m_place, &QPushButton::click);
        // With Shift, the whole plan.
        auto* placeAll = new QShortcut(
            QKeyCombination(key.keyboardModifiers() | Qt::ShiftModifier, key.key()), this);
        connect(placeAll, &QShortcut::activated, m_placeAll, &QPushButton::click);
    }
    m_placeAll->setToolTip("Place every shape of the plan (Ctrl+Shift+Return)");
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

// Sees the events of the buttons that buildKeys() registered, before the buttons do. A plain Enter
// becomes a click and is consumed, so it goes no further; all else passes through unchanged.
bool PreviewWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        // The keypad's Enter carries KeypadModifier, which is masked out so that it counts as
        // plain. With Ctrl or Shift held the test fails and the key is left to others, such as the
        // shortcuts for placing.
        if (enter && button && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            button->click();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Takes back the disabling that append() does after placing. It is called when the plan changes,
// or when the result list changes by other means than append().
void PreviewWindow::offerPlace()
{
    m_place->setEnabled(true);
}

QAction* PreviewWindow::toolAction(vondrel::Tool tool) const
{
    // The enumeration's value is the index, so select, the first, gives the first action. at()
    // throws std::out_of_range for a tool that has no entry in the table of buildTools().
    return m_toolActions.at(static_cast<std::size_t>(tool));
}

GhostWorker* PreviewWindow::ghostWorker() const
{
    return m_document->worker();
}

void PreviewWindow::setNames(std::function<std::vector<std::string>()> names)
{
    m_document->setMainList(std::move(names));
}

void PreviewWindow::namesChanged()
{
    m_document->mainListChanged();
}

bool PreviewWindow::ghostPending() const
{
    return m_document->ghostsPending();
}

// Gives the canvas the objects worked out only when they belong to the plan as it stands: while
// work is pending, or when it ended in an error, the canvas gets a null pointer instead of a stale
// result. The info line is renewed in each case, since it also reports the waiting and the error.
void PreviewWindow::ghostsChanged()
{
    const std::shared_ptr<const GhostResult> ghosts = m_document->ghosts();
    m_canvas->setGhost(ghosts && !m_document->ghostsPending() && ghosts->error.isEmpty() ? ghosts
                                                                                         : nullptr);
    showInfo();
}

// Sends all the settings and the seed to the document together. While showShape() fills the panel
// this returns at once; otherwise the first field set would send a mix of the new shape's texts
// and the former one's into the plan.
void PreviewWindow::settingsChanged()
{
    if (m_showingShape)
        return;
    // Taken as typed: a text refused shows as the shape's error until it is mended.
    m_document->setSettings(m_settings->texts(), toUtf8(m_settings->seedField->text()));
    showInfo();
}

// Reuses the names panel in a modal dialog, cut down to names and footprints: the rows come from
// the scene, so the buttons that add, remove or switch lists are hidden. Nothing reaches the
// document until OK, and Cancel drops what was typed.
void PreviewWindow::editSceneFootprints()
{
    QDialog dialog(this);
    dialog.setWindowTitle("Scene footprints");
    auto* panel = new NamesPanel(&dialog);
    panel->objectsListButton()->hide();
    panel->ownNamesButton()->hide();
    panel->addButton()->hide();
    panel->removeButton()->hide();
    panel->table()->setColumnHidden(1, true); // a scene's objects are there, not drawn
    const vondrel::PlacementScan& scene = m_document->sceneScan();
    panel->setObjectsListNames(scene.names);
    NamesChoice shown;
    // A name the plan's table already knows brings its entry along; any other starts with its
    // values empty.
    for (const std::string& name : scene.names) {
        const vondrel::NameTable& table = m_document->plan().names;
        const auto found = std::ranges::find_if(
            table, [&](const vondrel::NameTraits& t) { return t.name == name; });
        shown.rows.push_back(found != table.end() ? *found : vondrel::NameTraits{name, {}, {}});
    }
    panel->setChoice(shown);
    auto* note = new QLabel(scene.names.empty()
                                ? QString("The scene has no objects: add a scene file with "
                                          "\"Background\u2026\" first.")
                                : QString("An empty footprint takes that of the shape placed."),
                            &dialog);
    note->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(note);
    layout->addWidget(panel, 1);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Capturing the locals by reference works because exec() below does not return before the
    // dialog is finished, so they outlive the slot. accept() comes last: when choice() or
    // setNameTraits() throws, it is not reached.
    connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        // A footprint that is no number keeps the dialog open with its error.
        ErrorBox::run(&dialog, [&] {
            const NamesChoice choice = panel->choice();
            m_document->setNameTraits(choice.rows, "Change scene footprints");
            dialog.accept();
        });
    });
    dialog.resize(360, 320);
    dialog.exec();
}

// Writes the names panel into the document. If choice() refuses a row by throwing, setNames() is
// not reached and the plan keeps the names it had, while infoText() shows the message. The message
// goes with the next edit, or when showShape() fills the panel again.
void PreviewWindow::namesEdited()
{
    if (m_showingShape)
        return;
    m_namesError.clear();
    try {
        const NamesChoice choice = m_names->choice();
        m_document->setNames(choice.objectsList, choice.rows);
    } catch (const vondrel::CommandError& error) {
        m_namesError = QString::fromUtf8(error.what());
    }
    showInfo();
}

namespace {

/// The names a shape shows in the names panel, each with the plan's weight and footprint.
NamesChoice namesChoiceOf(const vondrel::EditedShape& shape, const vondrel::NameTable& table,
                          const std::vector<std::string>& mainList)
{
    NamesChoice choice;
    choice.objectsList = shape.mainList;
    std::vector<std::string> names = shape.mainList ? mainList : shape.names.names;
    for (const std::string& name : names) {
        // Duplicates are dropped from the main list alone: A, B, A there gives the rows A and B,
        // while a shape's own list of A, B, A keeps its three rows and so can be written back
        // unchanged.
        if (shape.mainList && std::ranges::any_of(choice.rows, [&](const vondrel::NameTraits& t) {
                return t.name == name;
            }))
            continue;
        const auto found = std::ranges::find_if(
            table, [&](const vondrel::NameTraits& t) { return t.name == name; });
        choice.rows.push_back(found != table.end() ? *found : vondrel::NameTraits{name, {}, {}});
    }
    return choice;
}

} // namespace

// Fills the side panels from the document, as the opposite of settingsChanged() and namesEdited().
// It runs on each change of the plan or the selection, so also in answer to the user's own typing,
// and must therefore leave a field alone where its text already matches.
void PreviewWindow::showShape()
{
    const vondrel::EditedShape* shape = m_document->selectedShape();
    // With nothing selected, or with a selected shape that has nothing drawn yet, the panels show
    // the document's newShape() instead.
    const vondrel::EditedShape& shown = shape && m_shape->state().kind != vondrel::ShapeKind::none
                                            ? *shape
                                            : m_document->newShape();
    // From here until the flag is lowered, the signals sent by filling the controls are ignored by
    // settingsChanged(), namesEdited() and the keep-clear box. A return added in between would
    // leave the flag up and the panels' later edits unheard.
    m_showingShape = true;
    m_settings->setTexts(shown.settings);
    // setText() moves the cursor to the end even when the text is the same. As this runs after
    // each key typed, setting it regardless would throw the cursor out of the middle of a number
    // being edited. The width below is treated alike.
    if (m_settings->seedField->text() != fromUtf8(shown.seed))
        m_settings->seedField->setText(fromUtf8(shown.seed));
    m_settings->setKind(shape ? vondrel::shapeKindOf(shape->kind) : vondrel::ShapeKind::none);
    // A zone places nothing: it has no settings of objects.
    m_settings->setEnabled(!shape || !vondrel::keepsOut(shape->kind));
    // A flag is on when its key is among the settings at all; its value does not matter here.
    m_canvas->setPathClosed(shown.settings.contains("closed"));
    if (m_width->text() != fromUtf8(shown.width))
        m_width->setText(fromUtf8(shown.width));
    m_keepOff->setVisible(shape && shape->kind == vondrel::PlanShapeKind::keepOutPath);
    m_keepClear->setChecked(m_document->plan().keepClearOfScene);
    const std::vector<std::string> mainList = m_document->mainList();
    m_names->setObjectsListNames(mainList);
    m_names->setChoice(namesChoiceOf(shown, m_document->plan().names, mainList));
    // Names from a list file are the file's: the panel edits only lists it can write back.
    const bool listFile = !shown.mainList && !shown.names.objectsList.empty();
    m_names->setEnabled(!listFile && !vondrel::keepsOut(shown.kind));
    m_names->setToolTip(listFile ? "Names from " + fromUtf8(shown.names.objectsList) : QString());
    // The panel now shows what the plan holds, so an error about an earlier text no longer
    // applies.
    m_namesError.clear();
    m_showingShape = false;
    showTitle();
    showInfo();
}

void PreviewWindow::showTitle()
{
    // A plan of one shape never saved is the drawing the window always had: its title stays.
    const QString& path = m_document->filePath();
    // A plan counts as one once it has a file or a second shape; until then the title is the plain
    // one and shows no mark for changes.
    const bool plan = !path.isEmpty() || m_document->plan().shapes.size() > 1;
    if (!plan) {
        setWindowTitle("Preview");
        setWindowModified(false);
        return;
    }
    const QString name = path.isEmpty() ? QString("Untitled plan") : QFileInfo(path).fileName();
    // "[*]" is Qt's placeholder: it shows the platform's mark for unsaved changes while the window
    // is modified, and nothing otherwise.
    setWindowTitle("Preview - " + name + "[*]");
    setWindowModified(m_document->isModified());
}

// Places the selected shape alone: the false given to linesToPlace() is what sets it apart from
// placeAll(), which passes true for the whole plan.
void PreviewWindow::place()
{
    append(m_document->linesToPlace(false), "The shape has too few points to place objects");
}

void PreviewWindow::placeAll()
{
    append(m_document->linesToPlace(true), "The plan places no objects");
}

// Adds the lines to the result list, or throws CommandError with the given text when there are
// none. Place is disabled at the end, which is reached only if appendLines() did not throw: after
// a refusal the button stays as it was and can be tried again. The guard lowers m_placing on both
// ways out.
void PreviewWindow::append(std::string lines, const char* none)
{
    if (lines.empty())
        throw vondrel::CommandError(none);
    if (!m_source)
        return;
    // A list that refuses the lines raises, and Place must still follow its later changes.
    m_placing = true;
    const QScopeGuard placed([this] { m_placing = false; });
    m_source->appendLines(std::move(lines));
    // The same objects once more would stand on the first: wait for a change.
    m_place->setEnabled(false);
}

// Replaces the rings of the current shape by those of the file. The file is read in full before
// anything is applied, so one that cannot be read throws and leaves the drawing as it was.
void PreviewWindow::openPoints(const QString& path)
{
    vondrel::PointsShape read = vondrel::readPointsShape(corePath(path));
    // A file that does not say what it holds is taken as what the tool draws.
    const vondrel::ShapeKind kind = !read.kind ? vondrel::shapeKindOf(m_canvas->tool())
                                    : *read.kind == vondrel::PointsKind::area
                                        ? vondrel::ShapeKind::area
                                        : vondrel::ShapeKind::path;
    m_shape->apply(vondrel::replaceShape(m_shape->state(), std::move(read.rings), kind));
    // Done after apply(), since a change of the document refills the box from the shape's
    // settings. A closed path ticks it and an open one clears it; an area, or a file that does not
    // say, leaves it alone.
    if (read.kind && *read.kind != vondrel::PointsKind::area)
        m_settings->flagField("closed")->setChecked(*read.kind == vondrel::PointsKind::closedPath);
}

// The counterpart of openPoints(): the closed box decides between the two path kinds. With a shape
// that is neither area nor path the kind stays empty, so the file does not claim one.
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
    m_document->addScenes({corePath(path)});
}

// Returns true when the caller has to stop, not when changes were kept: on Cancel, on leaving the
// file dialog without a name, or when saving failed. False means the plan may be replaced, because
// there was nothing to keep, the changes were saved, or the user gave them up.
bool PreviewWindow::maybeKeepChanges()
{
    if (!m_document->hasChangesToKeep())
        return false;
    // While this window is hidden the question belongs to its parent, so that it appears over a
    // window the user can see.
    const QMessageBox::StandardButton answer = QMessageBox::question(
        isVisible() ? this : parentWidget(), "Preview", "Save the changes to the plan?",
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Cancel)
        return true;
    if (answer == QMessageBox::Discard)
        return false;
    QString path = m_document->filePath();
    if (path.isEmpty())
        path = QFileDialog::getSaveFileName(this, "Save plan", "plan.qvp", kPlanFilter);
    if (path.isEmpty())
        return true;
    bool saved = false;
    // The flag is set after savePlan(), so an exception leaves it false and the function reports
    // that the plan was not saved.
    ErrorBox::run(this, [&] {
        savePlan(path);
        saved = true;
    });
    return !saved;
}

void PreviewWindow::replacePlan(const std::function<void()>& command)
{
    if (maybeKeepChanges())
        return;
    ErrorBox::run(this, command);
}

// The view is fitted after the plan is in, so that the new shapes are in sight; if opening throws,
// the view stays where it was.
void PreviewWindow::openPlan(const QString& path)
{
    m_document->openPlan(path);
    m_canvas->fitView();
}

void PreviewWindow::savePlan(const QString& path)
{
    m_document->savePlan(path);
}

void PreviewWindow::closeEvent(QCloseEvent* event)
{
    // Closing only hides the window: the plan stays, and is asked about when the program ends.
    QMainWindow::closeEvent(event);
}

// Puts together the info line from the present state, changing nothing. The parts come in a fixed
// order, from the pointer and the drawing over errors and counts to the background, and those with
// nothing to say are left out, so the joined text has no empty places.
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
    const vondrel::EditedShape* selected = m_document->selectedShape();
    const std::shared_ptr<const GhostResult> ghosts = m_document->ghosts();
    const bool pending = m_document->ghostsPending();
    const ShapeGhost* ghost = m_document->selectedGhost();
    if (!m_namesError.isEmpty())
        parts << "Names: " + m_namesError;
    // Waiting comes first, because the results at hand then belong to an earlier state of the
    // plan. After that an error of the whole plan hides those of single shapes, and a shape is
    // described only once neither applies.
    if (pending && !m_document->plan().shapes.empty())
        parts << "Working out the objects\u2026";
    else if (!pending && !ghosts->error.isEmpty())
        parts << "Nothing to place: " + ghosts->error;
    else if (shape.kind != vondrel::ShapeKind::none && selected) {
        // A selected shape implies that plan.selected is set, so it can be read without a check.
        // The index is still compared with the results below, and one past their end reads as
        // having no error.
        const std::size_t index = *m_document->plan().selected;
        const std::string error =
            index < ghosts->shapes.size() ? ghosts->shapes[index].error : std::string();
        if (!error.empty())
            parts << "Nothing to place: " + fromUtf8(error);
        else if (vondrel::keepsOut(selected->kind))
            parts << "Objects keep clear of it";
        else if (!ghost)
            parts << "Too few points to place objects";
        else
            parts << counted(ghost->scan.objects.size(), "object") + " to place";
        if (ghost && !ghost->outcome.note.empty())
            parts << fromUtf8(ghost->outcome.note);
        // With 12 objects to place and 3 left out the line reads "12 objects to place; 3 objects
        // left out", with the shape's note between the two if there is one.
        if (ghost && ghost->outcome.leftOut > 0)
            parts << counted(ghost->outcome.leftOut, "object") + " left out";
    }
    if (shape.kind != vondrel::ShapeKind::none && selected && selected->mainList) {
        if (const std::string note = vondrel::namesNote(m_document->mainList()); !note.empty())
            parts << fromUtf8(note);
    }
    // Every shape's count, where there is a plan of more than one.
    if (!pending && ghosts->error.isEmpty() && m_document->plan().shapes.size() > 1) {
        QStringList shapes;
        const vondrel::EditedPlan& plan = m_document->plan();
        // Stops at the shorter of the two lists, since shapes and results are matched by index.
        for (std::size_t k = 0; k < plan.shapes.size() && k < ghosts->shapes.size(); ++k) {
            const ShapeGhost& each = ghosts->shapes[k];
            // A shape that placed 5 objects and left out 2 reads as its title followed by "5, 2
            // left out"; with none left out it is the title and "5".
            QString text = fromUtf8(vondrel::shapeTitle(plan, k)) + " ";
            if (vondrel::keepsOut(plan.shapes[k].kind))
                text += "keeps out";
            else if (!each.placed)
                text += "places nothing";
            else
                text += count(each.outcome.placed) +
                        (each.outcome.leftOut ? ", " + count(each.outcome.leftOut) + " left out"
                                              : QString());
            shapes << text;
        }
        parts << "Plan: " + shapes.join(", ");
    }
    if (!m_gridError.isEmpty())
        parts << m_gridError;
    if (!m_document->sceneError().isEmpty())
        parts << "Background: " + m_document->sceneError();
    const vondrel::PlacementScan& background = m_document->sceneScan();
    if (!m_document->plan().scenes.empty()) {
        QStringList names;
        for (const std::string& scene : m_document->plan().scenes)
            names << QFileInfo(fromUtf8(scene)).fileName();
        // For a.txt with 40 objects and 1 other line this gives "Background a.txt: 40 objects, 1
        // other line ignored". Passing the four values in one arg() call replaces them in one go,
        // so a file name that itself contains "%2" is not filled in again.
        parts << QString("Background %1: %2, %3 ignored%4")
                     .arg(names.join(", "), counted(background.objects.size(), "object"),
                          counted(background.otherLines, "other line"),
                          m_document->plan().keepClearOfScene ? QString()
                                                              : QString(", not kept clear of"));
    }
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
        // While a ring is being drawn the first Esc takes it away and the window stays; the next
        // one finds nothing to drop and closes it.
        if (const std::optional<vondrel::ShapeEdit> drop = vondrel::dropDrawing(m_shape->state()))
            m_shape->apply(*drop);
        else
            close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void PreviewWindow::textChanged()
{
    // The canvas is told of each change at once, whether or not a redraw is due, so the edits of a
    // burst are noted one by one rather than as the last alone. The redraw waits for m_pending,
    // which runs only while the window is visible.
    m_canvas->noteChange(m_source ? m_source->lastEdit() : std::nullopt);
    // The first change of a burst starts the wait; later ones ride along, so the redraw comes
    // a fixed time after the first, however long the burst.
    if (isVisible() && !m_pending.isActive())
        m_pending.start();
}

void PreviewWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Changes while it was closed were not followed.
    m_pending.stop();
    // A full refresh covers whatever the stopped timer was waiting to read, so nothing is lost by
    // stopping it.
    m_canvas->refresh();
}

// Describes what the canvas last read, not the list as it is now, so it has to be asked for after
// a refresh; showStatus() is connected to the canvas's refreshed signal for that.
QString PreviewWindow::statusText() const
{
    const vondrel::PlacementScan& scan = m_canvas->scan();
    QString text = QString("%1 %2, %3 %4")
                       .arg(scan.objects.size())
                       .arg(scan.objects.size() == 1 ? "object" : "objects")
                       .arg(scan.otherLines)
                       .arg(scan.otherLines == 1 ? "other line" : "other lines");
    // Without objects there are no bounds to speak of, so the text ends after the counts: "0
    // objects, 2 other lines".
    if (!scan.objects.empty())
        text +=
            QString("; X from %1 to %2, Y from %3 to %4")
                .arg(number(scan.minX), number(scan.maxX), number(scan.minY), number(scan.maxY));
    return text;
}

void PreviewWindow::showStatus()
{
    m_status->setText(statusText());
    // A plot says nothing to a screen reader, so the canvas carries the same words as its
    // description.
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

// The name alone decides the format: ".svg" in upper or lower case asks for SVG, and any other
// name gets PNG. Failure is told by returning false rather than by throwing, so the caller has to
// check.
bool PreviewWindow::saveImage(const QString& path) const
{
    if (path.endsWith(".svg", Qt::CaseInsensitive)) {
#ifdef VONDREL_HAVE_SVG
        // The points stay one embedded image: a million vector dots would make a file no
        // viewer opens in reasonable time.
        QSvgGenerator svg;
        svg.setFileName(path);
        // Size and view box are both taken from the canvas, so one unit of the drawing is one
        // pixel of the plot.
        svg.setSize(m_canvas->size());
        svg.setViewBox(m_canvas->rect());
        svg.setTitle("Preview");
        // Declared after svg so that it is destroyed before the device it paints on. begin() fails
        // when the file cannot be opened for writing.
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

// Asks for a file and reports a failed write. In a build without SVG, a name ending in ".svg" gets
// the longer message, as there the format and not the disk is the reason.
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
