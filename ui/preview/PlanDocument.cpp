/*
 * Keeps the plan being edited and turns changes to it into undo steps. A change copies the current
 * plan, alters the copy and gives it to edit(), which pushes a PlanStep; the push runs redo(), and
 * set() then installs the plan, brings the scenes up to date if their list changed, emits the
 * signals and asks the worker for new ghosts. Selecting a shape or point goes round the undo
 * stack. Results return through ghostsArrived(), which drops those a newer request has overtaken,
 * and linesToPlace() works the plan out itself when the result held will not do.
 */
#include "ui/preview/PlanDocument.h"

#include "core/Errors.h"
#include "core/FileSystem.h"
#include "plan/PlanFile.h"
#include "ui/Utf8.h"
#include "ui/preview/ShapeSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QUndoCommand>

#include <algorithm>

/// One edit of the plan on the undo stack. It keeps the plan's small parts before and after, and
/// of its shapes only those the edit changed (all of them where it added, removed or moved one),
/// so that a long history of a plan of many points costs the points each step moved.
class PlanStep : public QUndoCommand {
public:
    // Stores the difference between two whole plans. Where the number of shapes is the same they
    // are compared place by place: with 5 shapes of which the third differs, m_changed is {2} and
    // one shape is kept for either side.
    PlanStep(PlanDocument* document, const QString& text, const vondrel::EditedPlan& before,
             const vondrel::EditedPlan& after, QString mergeKey)
        : QUndoCommand(text), m_document(document), m_before(withoutShapes(before)),
          m_after(withoutShapes(after)), m_mergeKey(std::move(mergeKey))
    {
        // A shape added or removed can shift the places of those after it, so the shapes cannot be
        // paired by index and both lists are kept whole.
        m_whole = before.shapes.size() != after.shapes.size();
        for (std::size_t k = 0; k < after.shapes.size(); ++k) {
            // m_whole has to be tested first: with a shape added, the last k lies past the end of
            // before.shapes.
            if (!m_whole && before.shapes[k] == after.shapes[k])
                continue;
            m_changed.push_back(k);
            if (!m_whole)
                m_shapesBefore.push_back(before.shapes[k]);
            m_shapesAfter.push_back(after.shapes[k]);
        }
        if (m_whole)
            m_shapesBefore = before.shapes;
    }

    // QUndoStack::push() calls redo() as well, so this is also how a new edit first reaches the
    // document.
    void redo() override { m_document->set(planOf(m_after, m_shapesAfter)); }
    void undo() override { m_document->set(planOf(m_before, m_shapesBefore)); }
    // Qt calls mergeWith() only for steps whose ids are equal and not -1, so a step without a
    // merge key stands by itself and two empty keys are never taken for a match.
    int id() const override { return m_mergeKey.isEmpty() ? -1 : 1; }
    bool mergeWith(const QUndoCommand* other) override
    {
        const auto* later = static_cast<const PlanStep*>(other);
        // Both steps must patch the same shapes, since m_shapesBefore and the new m_shapesAfter
        // are both read through this step's m_changed. Steps that hold whole lists do not merge.
        if (later->m_mergeKey != m_mergeKey || later->m_whole || m_whole ||
            later->m_changed != m_changed)
            return false;
        // The "before" side stays as it is: a point dragged from 10 to 12 and on to 15 goes back
        // to 10 with one undo, and to 15 with one redo.
        m_after = later->m_after;
        m_shapesAfter = later->m_shapesAfter;
        return true;
    }

private:
    static vondrel::EditedPlan withoutShapes(const vondrel::EditedPlan& plan)
    {
        vondrel::EditedPlan small;
        small.scenes = plan.scenes;
        small.keepClearOfScene = plan.keepClearOfScene;
        small.names = plan.names;
        small.selected = plan.selected;
        return small;
    }

    /// The plan on one side of the step, from the plan on the other, which the document holds.
    vondrel::EditedPlan planOf(const vondrel::EditedPlan& small,
                               const std::vector<vondrel::EditedShape>& shapes) const
    {
        vondrel::EditedPlan plan = small;
        if (m_whole) {
            plan.shapes = shapes;
            return plan;
        }
        // This relies on steps being undone and redone in stack order: the shapes not in m_changed
        // are the same on both sides of the step, so the document's own copies serve. A shape
        // altered without a step keeps that alteration here unless it is among those changed.
        plan.shapes = m_document->plan().shapes;
        for (std::size_t i = 0; i < m_changed.size(); ++i)
            plan.shapes[m_changed[i]] = shapes[i];
        return plan;
    }

    // Not owned: the document holds the undo stack as a member, and the stack owns this step.
    PlanDocument* m_document;
    vondrel::EditedPlan m_before; ///< without its shapes
    vondrel::EditedPlan m_after;  ///< without its shapes
    bool m_whole = false;
    std::vector<std::size_t> m_changed; ///< the shapes changed, where their number did not
    // These two lists run parallel to m_changed, unless m_whole is set; then they are complete
    // lists of shapes and planOf() does not use m_changed.
    std::vector<vondrel::EditedShape> m_shapesBefore;
    std::vector<vondrel::EditedShape> m_shapesAfter;
    QString m_mergeKey;
};

namespace {

/// Several scans as one, each name once: what the picture draws of the scene.
vondrel::PlacementScan mergedScan(const std::vector<vondrel::PlacementScan>& scans)
{
    if (scans.size() == 1)
        return scans.front();
    vondrel::PlacementScan merged;
    // Maps a name to its place in merged.names. An object's name index holds only within its own
    // scan, so it is translated through `index`: with oak, pine in the first scan and pine, birch
    // in the second, the second's index is {1, 2}.
    std::map<std::string, std::uint32_t, std::less<>> names;
    for (const vondrel::PlacementScan& scan : scans) {
        std::vector<std::uint32_t> index;
        for (std::size_t n = 0; n < scan.names.size(); ++n) {
            const auto [found, added] =
                names.try_emplace(scan.names[n], static_cast<std::uint32_t>(merged.names.size()));
            if (added) {
                merged.names.push_back(scan.names[n]);
                merged.nameCounts.push_back(0);
            }
            merged.nameCounts[found->second] += scan.nameCounts[n];
            index.push_back(found->second);
        }
        if (!scan.objects.empty()) {
            // Tested before this scan's objects are appended, so that the first scan with objects
            // sets the bounds by itself and the initial values of the merged scan do not stretch
            // them. A scan without objects adds its names and other lines, but no bounds.
            const bool first = merged.objects.empty();
            merged.minX = first ? scan.minX : std::min(merged.minX, scan.minX);
            merged.maxX = first ? scan.maxX : std::max(merged.maxX, scan.maxX);
            merged.minY = first ? scan.minY : std::min(merged.minY, scan.minY);
            merged.maxY = first ? scan.maxY : std::max(merged.maxY, scan.maxY);
        }
        for (vondrel::PlacedObject object : scan.objects) {
            object.name = index[object.name];
            merged.objects.push_back(object);
        }
        merged.otherLines += scan.otherLines;
    }
    return merged;
}

/// A file's full name: the window keeps every file so, whatever folder its plan is saved in.
std::string absolute(const std::string& folder, const std::string& path)
{
    // cleanPath() takes out "." and ".." steps, so that two spellings of one path compare equal
    // when addScenes() looks for duplicates. Symbolic links are not resolved.
    return toUtf8(QDir::cleanPath(
        QFileInfo(fromUtf8(vondrel::pathInFolder(folder, path))).absoluteFilePath()));
}

/// A file named from a folder, as a plan file in that folder names it.
std::string relative(const std::string& path, const QString& folder)
{
    // An empty path names no file and stays empty, rather than being worked out against the
    // folder.
    return path.empty() ? path : toUtf8(QDir(folder).relativeFilePath(fromUtf8(path)));
}

} // namespace

PlanDocument::PlanDocument(QObject* parent) : QObject(parent), m_worker(new GhostWorker(this))
{
    // Qt accepts a limit only while the stack is empty, so it is set before any edit. Past 1000
    // steps the oldest are dropped.
    m_undo.setUndoLimit(1000);
    m_template.width = std::string(vondrel::kDefaultKeepOffWidth);
    connect(m_worker, &GhostWorker::finished, this, &PlanDocument::ghostsArrived);
    connect(&m_undo, &QUndoStack::cleanChanged, this, &PlanDocument::fileChanged);
    // An empty list rather than a null pointer, since jobs made before any scene is added share
    // it.
    m_scenes = std::make_shared<const std::vector<vondrel::PlacementScan>>();
}

PlanDocument::~PlanDocument()
{
    // The history emptied with the document is no change of its file to tell anyone of.
    disconnect(&m_undo, nullptr, this, nullptr);
}

std::string PlanDocument::separator()
{
    // Read each time, as "Make" reads it, so that a change of regional settings takes effect.
    return toUtf8(QLocale::system().decimalPoint());
}

// The way every undoable change takes. The step is built from m_plan while that is still the old
// plan; push() then replaces it through redo(), and only after that tries to merge the step with
// the one before.
void PlanDocument::edit(const QString& text, vondrel::EditedPlan after, const QString& mergeKey)
{
    // An edit that changes nothing leaves no step, no signal and no request to the worker.
    if (after == m_plan)
        return;
    m_undo.push(new PlanStep(this, text, m_plan, after, mergeKey));
}

// Installs a plan without touching the undo stack, for PlanStep and openPlan(). It also ends a
// startShape() still waiting, so an undo does that too.
void PlanDocument::set(const vondrel::EditedPlan& plan)
{
    // Compared before m_plan is overwritten.
    const bool scenes = plan.scenes != m_plan.scenes;
    m_plan = plan;
    m_starting.reset();
    // This has to come before requestGhosts(), whose job takes the m_scenes built here.
    if (scenes)
        sceneListChanged();
    emit changed();
    emit selectionChanged();
    requestGhosts();
}

void PlanDocument::select(std::optional<std::size_t> shape)
{
    // Picking the shape already selected still changes the points shown if a new shape was about
    // to start, because geometry() gave none until then.
    const bool wasStarting = m_starting.has_value();
    m_starting.reset();
    if (m_plan.selected == shape) {
        if (wasStarting)
            emit shownShapeChanged();
        return;
    }
    m_plan = vondrel::selectShape(m_plan, shape);
    emit shownShapeChanged();
    emit selectionChanged();
}

void PlanDocument::selectPoint(std::optional<vondrel::PointRef> point)
{
    if (!m_plan.selected || m_starting)
        return;
    // Altered in place, so the selected point is part of the shape when a later step copies it.
    vondrel::ShapeState& geometry = m_plan.shapes[*m_plan.selected].geometry;
    if (geometry.selected == point)
        return;
    geometry.selected = point;
    emit selectionChanged();
}

const vondrel::EditedShape* PlanDocument::selectedShape() const
{
    return m_plan.selected ? &m_plan.shapes[*m_plan.selected] : nullptr;
}

void PlanDocument::startShape(vondrel::PlanShapeKind kind)
{
    // Nothing is added yet: the kind waits here until applyGeometry() brings the first points, and
    // select() or set() drops it.
    m_starting = kind;
    emit shownShapeChanged();
}

const vondrel::ShapeState& PlanDocument::geometry() const
{
    // Static because a reference to it is returned and has to outlive the call.
    static const vondrel::ShapeState kNone;
    return m_starting || !m_plan.selected ? kNone : m_plan.shapes[*m_plan.selected].geometry;
}

void PlanDocument::applyGeometry(const vondrel::ShapeEdit& change)
{
    const QString text = QString::fromStdString(change.text);
    if (m_starting || !m_plan.selected) {
        // No points, and no shape to take away: there is nothing to do, and a kind waiting in
        // m_starting stays.
        if (change.after.kind == vondrel::ShapeKind::none)
            return;
        vondrel::EditedShape shape = m_template;
        // Without startShape() the kind follows the points drawn, as a plain area or path and not
        // a keep-out one.
        shape.kind = m_starting.value_or(change.after.kind == vondrel::ShapeKind::area
                                             ? vondrel::PlanShapeKind::area
                                             : vondrel::PlanShapeKind::path);
        shape.geometry = change.after;
        m_starting.reset();
        edit(text, vondrel::addShape(m_plan, std::move(shape)));
        return;
    }
    const std::size_t index = *m_plan.selected;
    vondrel::EditedPlan after = m_plan;
    if (change.after.kind == vondrel::ShapeKind::none) {
        after = vondrel::removeShape(after, index);
    } else {
        vondrel::EditedShape& shape = after.shapes[index];
        shape.geometry = change.after;
        // A points file may make a path of an area or the other way round.
        if (vondrel::shapeKindOf(shape.kind) != change.after.kind) {
            // Whether the shape keeps out survives the change: a keepOutArea given the points of a
            // path becomes a keepOutPath, not a path.
            const bool area = change.after.kind == vondrel::ShapeKind::area;
            shape.kind = vondrel::keepsOut(shape.kind)
                             ? (area ? vondrel::PlanShapeKind::keepOutArea
                                     : vondrel::PlanShapeKind::keepOutPath)
                             : (area ? vondrel::PlanShapeKind::area : vondrel::PlanShapeKind::path);
        }
    }
    // Point 3 of ring 0 in shape 2 gives "move 2 0 3", so moving it further extends the same step.
    // An edit without `moved` keeps the empty key and is a step of its own.
    QString key;
    if (change.moved)
        key = QString("move %1 %2 %3").arg(index).arg(change.moved->ring).arg(change.moved->index);
    edit(text, std::move(after), key);
}

void PlanDocument::setSettings(const vondrel::ShapeTexts& texts, const std::string& seed)
{
    editSelected("Change settings", "settings", [&](vondrel::EditedShape& shape) {
        shape.settings = texts;
        shape.seed = seed;
    });
}

// `change` runs on the template and then again on the selected shape, so it must not use up what
// it captures, as by moving from it.
void PlanDocument::editSelected(const QString& text, const QString& what,
                                const std::function<void(vondrel::EditedShape&)>& change)
{
    // The panels' fields hold what the next shape drawn takes, as well as the selected one's.
    change(m_template);
    if (!m_plan.selected)
        return;
    const std::size_t index = *m_plan.selected;
    vondrel::EditedPlan after = m_plan;
    change(after.shapes[index]);
    // Typing on in the settings of shape 2 repeats the key "settings 2" and can merge; going over
    // to its width gives "width 2" and a new step.
    edit(text, std::move(after), QString("%1 %2").arg(what).arg(index));
}

void PlanDocument::setWidth(const std::string& width)
{
    editSelected("Change width", "width",
                 [&](vondrel::EditedShape& shape) { shape.width = width; });
}

namespace {

/// The table holding what each name of `rows` says; a name that says nothing has no entry.
void takeTraits(vondrel::NameTable& table, const std::vector<vondrel::NameTraits>& rows)
{
    // Entries whose names are not in `rows` stay. With oak and pine in the table, and rows that
    // give oak nothing and birch a weight, oak goes, pine stays and birch is added at the end.
    for (const vondrel::NameTraits& row : rows) {
        auto found = std::find_if(table.begin(), table.end(),
                                  [&](const vondrel::NameTraits& t) { return t.name == row.name; });
        const bool says = row.weight || row.footprint;
        if (found != table.end() && !says)
            table.erase(found);
        else if (found != table.end())
            *found = row;
        else if (says)
            table.push_back(row);
    }
}

} // namespace

void PlanDocument::setNameTraits(const std::vector<vondrel::NameTraits>& rows, const QString& text)
{
    vondrel::EditedPlan after = m_plan;
    takeTraits(after.names, rows);
    // With no merge key, repeated calls stay separate steps.
    edit(text, std::move(after));
}

void PlanDocument::setNames(bool mainList, const std::vector<vondrel::NameTraits>& rows)
{
    vondrel::EditedPlan after = m_plan;
    takeTraits(after.names, rows);
    m_template.mainList = mainList;
    // With the main list chosen, the own names already stored in the template and the shape are
    // left as they are.
    if (!mainList) {
        // Clears the path of an objects list along with the names, since the rows now are the
        // shape's own.
        m_template.names = {};
        for (const vondrel::NameTraits& row : rows)
            m_template.names.names.push_back(row.name);
    }
    if (m_plan.selected) {
        vondrel::EditedShape& shape = after.shapes[*m_plan.selected];
        shape.mainList = mainList;
        if (!mainList)
            shape.names = m_template.names;
    }
    // With no shape selected the key ends in -1; such an edit can alter only the plan's table of
    // weights and footprints, and still merges with the next one.
    edit("Change names", std::move(after),
         QString("names %1").arg(m_plan.selected ? static_cast<qsizetype>(*m_plan.selected) : -1));
}

void PlanDocument::setMainList(std::function<std::vector<std::string>()> names)
{
    m_mainList = std::move(names);
    mainListChanged();
}

std::vector<std::string> PlanDocument::mainList() const
{
    return m_mainList ? m_mainList() : std::vector<std::string>();
}

void PlanDocument::mainListChanged()
{
    // The objects list is no part of m_plan, so its change makes no undo step, though the objects
    // placed may differ.
    emit changed();
    requestGhosts();
}

void PlanDocument::readScenes(const std::vector<std::string>& scenes)
{
    for (const std::string& scene : scenes) {
        if (m_sceneFiles.contains(scene))
            continue;
        try {
            // The right side of an assignment is evaluated first, so a scan that throws leaves no
            // null entry for contains() to find the next time.
            m_sceneFiles[scene] = std::make_shared<const vondrel::PlacementScan>(
                vondrel::scanPlacementFile(vondrel::pathInFolder(folder(), scene)));
        } catch (const vondrel::InOutError& error) {
            // This handler stands before the broader one so that the cause is passed on along with
            // the scene's name.
            throw vondrel::InOutError(scene + ": " + error.what(), error.cause());
        } catch (const vondrel::CommandError& error) {
            throw vondrel::InOutError(scene + ": " + error.what());
        }
    }
}

void PlanDocument::sceneListChanged()
{
    // Every file was read when it joined the list; one taken back by Redo is read again, and one
    // that cannot be read any more is left out of the picture and said.
    m_sceneError.clear();
    std::vector<vondrel::PlacementScan> scans;
    for (const std::string& scene : m_plan.scenes) {
        try {
            // Read one at a time, so that a file that fails does not keep the others out of the
            // picture.
            readScenes({scene});
            scans.push_back(*m_sceneFiles.at(scene));
        } catch (const vondrel::CommandError& error) {
            if (m_sceneError.isEmpty())
                m_sceneError = QString::fromUtf8(error.what());
        }
    }
    // Has to come before `scans` is moved from.
    m_sceneScan = mergedScan(scans);
    // A new pointer at each call, even for equal contents: job() compares the pointers, so ghosts
    // made with an earlier list are not reused.
    m_scenes = std::make_shared<const std::vector<vondrel::PlacementScan>>(std::move(scans));
    emit sceneChanged();
}

void PlanDocument::addScenes(const std::vector<std::string>& paths)
{
    std::vector<std::string> full;
    for (const std::string& path : paths)
        full.push_back(absolute({}, path));
    // Read before the plan is copied: a file that cannot be read raises here and no step is made.
    // Files read before it stay in m_sceneFiles.
    readScenes(full);
    vondrel::EditedPlan after = m_plan;
    // The search covers paths just appended, so one given twice in the same call is added once.
    for (const std::string& path : full)
        if (std::ranges::find(after.scenes, path) == after.scenes.end())
            after.scenes.push_back(path);
    edit("Add scene", std::move(after));
}

void PlanDocument::clearScenes()
{
    vondrel::EditedPlan after = m_plan;
    after.scenes.clear();
    edit("Clear scene", std::move(after));
}

void PlanDocument::setKeepClearOfScene(bool keep)
{
    vondrel::EditedPlan after = m_plan;
    after.keepClearOfScene = keep;
    edit(keep ? "Keep clear of the scene" : "Place over the scene", std::move(after));
}

std::string PlanDocument::folder() const
{
    return m_path.isEmpty() ? std::string() : vondrel::folderOfPath(corePath(m_path));
}

bool PlanDocument::hasChangesToKeep() const
{
    return isModified() && (!m_path.isEmpty() || m_plan.shapes.size() > 1);
}

void PlanDocument::openPlan(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    // From here to readScenes() only locals and the scans kept in m_sceneFiles change, so an error
    // leaves the present plan, path and history as they were.
    const vondrel::Plan read = vondrel::readPlan(corePath(path), toUtf8(name));
    vondrel::EditedPlan opened = vondrel::editedOf(read, separator());
    const std::string folder = vondrel::folderOfPath(corePath(path));
    for (std::string& scene : opened.scenes)
        scene = absolute(folder, scene);
    for (vondrel::EditedShape& shape : opened.shapes)
        if (!shape.names.objectsList.empty())
            shape.names.objectsList = absolute(folder, shape.names.objectsList);
    readScenes(opened.scenes);
    // Set before the plan is, because the job requested then takes its folder from this path.
    m_path = path;
    // The old steps patch shapes by index and would be wrong for the new plan.
    m_undo.clear();
    set(opened);
    sceneListChanged();
    emit fileChanged();
}

vondrel::Plan PlanDocument::placedPlan() const
{
    return vondrel::planOf(m_plan, mainList(), separator(), settingsNaming());
}

void PlanDocument::savePlan(const QString& path)
{
    // Made before the file is written, so that a plan refused with an error leaves the file on
    // disk alone.
    vondrel::Plan plan = placedPlan();
    // The window keeps full names; the file names its files from its own folder, so that the
    // folder can move whole.
    const QString folder = QFileInfo(path).absolutePath();
    for (std::string& scene : plan.scenes)
        scene = relative(scene, folder);
    for (vondrel::PlanShape& shape : plan.shapes)
        shape.names.objectsList = relative(shape.names.objectsList, folder);
    vondrel::writePlanFile(corePath(path), plan);
    // Reached only when the write did not raise. The path comes before setClean(), whose
    // cleanChanged signal already emits fileChanged(); the emit at the end covers a plan that was
    // clean and is saved under another name.
    m_path = path;
    m_undo.setClean();
    emit fileChanged();
}

// Gathers what the worker needs as copies and shared const data, so that later edits of m_plan do
// not reach a job already handed over.
GhostJob PlanDocument::job() const
{
    vondrel::PlannedShapes planned =
        vondrel::plannedShapes(m_plan, mainList(), separator(), settingsNaming());
    GhostJob job;
    job.plan = std::move(planned.plan);
    job.index = std::move(planned.index);
    job.errors = std::move(planned.errors);
    job.folder = folder();
    job.separator = separator();
    job.scenes = m_scenes;
    // The shapes before the first one changed are placed again as they were: every change makes
    // only the shapes from it on again.
    if (m_ghosts && m_ghosts->plan && m_ghosts->scenes == job.scenes &&
        m_ghosts->folder == job.folder && m_ghosts->separator == job.separator) {
        // The count must cover an unbroken run of leading shapes that have a record. If 4 shapes
        // match but there are 3 records, the second of them empty, it falls to 3 and then to 1.
        std::size_t reuse = vondrel::reusableShapes(*m_ghosts->plan, job.plan);
        reuse = std::min(reuse, m_ghosts->records.size());
        for (std::size_t k = 0; k < reuse; ++k)
            if (!m_ghosts->records[k]) {
                reuse = k;
                break;
            }
        job.previous = m_ghosts;
        job.reuse = reuse;
    }
    return job;
}

void PlanDocument::requestGhosts()
{
    m_worker->request(job());
    // Sent at once as well as on arrival, since the ghosts held may now be stale.
    emit ghostsChanged();
}

bool PlanDocument::ghostsPending() const
{
    return !m_ghosts || m_ghosts->generation != m_worker->generation();
}

void PlanDocument::ghostsArrived(const std::shared_ptr<const GhostResult>& result)
{
    // The answer to an older request can come in after a newer one was made; m_ghosts then stays
    // as it was, still pending.
    if (result->generation != m_worker->generation())
        return;
    m_ghosts = result;
    emit ghostsChanged();
}

const ShapeGhost* PlanDocument::selectedGhost() const
{
    // ghostsPending() has to come first, as it rules out a null m_ghosts. The pointer returned
    // points into that result and must not be kept past the next one.
    if (ghostsPending() || !m_plan.selected || m_starting ||
        *m_plan.selected >= m_ghosts->shapes.size())
        return nullptr;
    const ShapeGhost& ghost = m_ghosts->shapes[*m_plan.selected];
    return ghost.placed ? &ghost : nullptr;
}

std::string PlanDocument::linesToPlace(bool all)
{
    if (m_plan.shapes.empty() || (!all && !selectedShape()))
        throw vondrel::CommandError("Draw a path or an area first, or open its points");
    if (!m_sceneError.isEmpty())
        throw vondrel::CommandError(toUtf8(m_sceneError));
    // The first check has ruled out a missing selection when `all` is false, so selectedShape() is
    // not null here.
    if (!all && vondrel::keepsOut(selectedShape()->kind))
        throw vondrel::CommandError("A keep-out shape places nothing: objects keep clear of it");
    if (m_plan.shapes.size() == 1) {
        // One shape alone is the drawing the window always had: its errors say nothing of shapes.
        const vondrel::PlannedShapes planned =
            vondrel::plannedShapes(m_plan, mainList(), separator(), settingsNaming());
        if (!planned.errors.front().empty())
            throw vondrel::ShapeError(planned.errors.front());
        if (!planned.index.front())
            throw vondrel::CommandError("The shape has too few points to place objects");
    }
    // Every shape keeps clear of the others: one refused leaves the rest in doubt.
    placedPlan();
    std::shared_ptr<const GhostResult> result = m_ghosts;
    // Worked out on the calling thread, which waits for it, when the newest result is not in or
    // carries an error.
    if (ghostsPending() || !result->error.isEmpty())
        result = GhostWorker::run(job());
    std::string lines;
    // `all` is tested before the selection is read, since with `all` there may be none.
    for (std::size_t k = 0; k < result->shapes.size(); ++k)
        if (all || k == *m_plan.selected)
            lines += result->shapes[k].lines;
    return lines;
}
