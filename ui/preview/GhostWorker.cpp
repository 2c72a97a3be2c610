/*
 * Runs plans on a background thread and hands their results to the GUI thread through finished().
 * request() puts a job into a slot for one and wakes work(), which takes it out, calls run() with
 * the mutex released, and posts the result if its generation is still the newest. The mutex guards
 * the slot, its generation and the working flag; the generation counter and the stop flag are
 * atomic, since the stop check reads them without the lock. run() is static and uses no worker
 * state, so it can also be called directly.
 */
#include "ui/preview/GhostWorker.h"

#include "core/Errors.h"
#include "core/TextReader.h"
#include "objects/ObjectsListCommands.h"

#include <QMetaObject>

// The thread starts in this initializer and uses the mutex, the condition variable and the flags
// at once, so m_thread must stay the last member declared.
GhostWorker::GhostWorker(QObject* parent) : QObject(parent), m_thread([this] { work(); }) {}

GhostWorker::~GhostWorker()
{
    {
        const std::lock_guard lock(m_mutex);
        // Set under the mutex, so that the worker cannot miss it between testing its condition and
        // going to sleep. A job already running sees it through its stop check, and join() waits
        // for that.
        m_stopping = true;
        m_pending.reset();
    }
    m_wake.notify_one();
    m_thread.join();
}

std::uint64_t GhostWorker::request(GhostJob job)
{
    {
        const std::lock_guard lock(m_mutex);
        m_pending = std::move(job);
        // Raising the counter also turns the running job's stop check true.
        m_pendingGeneration = ++m_generation;
    }
    m_wake.notify_one();
    return m_generation;
}

void GhostWorker::supersede()
{
    const std::lock_guard lock(m_mutex);
    m_pending.reset();
    ++m_generation;
}

bool GhostWorker::busy()
{
    const std::lock_guard lock(m_mutex);
    return m_working || m_pending;
}

namespace {

/// The names of an objects list file, read by the rules the main window reads it with.
std::vector<std::string> namesOfListFile(const std::string& path, const std::string& name)
{
    vondrel::ObjectsList list;
    try {
        vondrel::TextReader file(path);
        vondrel::readObjectsList(file, list);
    } catch (const vondrel::InOutError& error) {
        throw vondrel::InOutError(name + ": " + error.what(), error.cause());
    } catch (const vondrel::CommandError& error) {
        throw vondrel::InOutError(name + ": " + error.what());
    }
    return vondrel::namesForLines(list);
}

/// The room a shape's objects keep when their name has none of its own.
double defaultFootprint(const vondrel::PlanShape& shape)
{
    // Half the distance each: with a min-distance of 4 every object keeps 2, and the rooms of two
    // objects 4 apart just touch. A missing setting gives 0.
    return shape.kind == vondrel::PlanShapeKind::area
               ? shape.settings.get<double>("min-distance").value_or(0.0) / 2
               : 0.0;
}

} // namespace

std::shared_ptr<GhostResult> GhostWorker::run(const GhostJob& job, const vondrel::StopCheck& stop)
{
    std::vector<std::string> lines(job.plan.shapes.size());
    // The line callback is not told which shape it serves: shapeStarts notes the index here, and
    // the callback appends to that shape's text.
    std::size_t current = 0;
    vondrel::PlanContext context;
    context.folder = job.folder;
    context.decimalSeparator = job.separator;
    context.namesOfList = namesOfListFile;
    context.stop = stop;
    context.scenes = job.scenes;
    context.shapeStarts = [&current](std::size_t shape) { current = shape; };
    std::vector<std::shared_ptr<const vondrel::ShapeRecord>> records(job.plan.shapes.size());
    std::vector<const vondrel::ShapeRecord*> reuse;
    // A `reuse` above 0 needs `previous` set, with at least that many records, and a plan of at
    // least that many shapes. The raw pointers stay valid during the run because job.previous owns
    // the records.
    for (std::size_t k = 0; k < job.reuse; ++k) {
        records[k] = job.previous->records[k];
        reuse.push_back(records[k].get());
    }
    context.reuse = reuse;
    context.recorded = [&records](std::size_t shape, vondrel::ShapeRecord record) {
        records[shape] = std::make_shared<const vondrel::ShapeRecord>(std::move(record));
    };
    const std::vector<vondrel::ShapeOutcome> outcomes =
        vondrel::runPlan(job.plan, context, [&](std::string_view line) { lines[current] += line; });

    auto result = std::make_shared<GhostResult>();
    result->plan = std::make_shared<const vondrel::Plan>(job.plan);
    result->scenes = job.scenes;
    result->folder = job.folder;
    result->separator = job.separator;
    result->records = std::move(records);
    result->shapes.resize(job.index.size());
    // Here k counts the window's list and *job.index[k] the plan. With an index of {0, nothing, 1}
    // the third ghost takes lines[1], while the second stays unplaced and carries only its error.
    for (std::size_t k = 0; k < job.index.size(); ++k) {
        ShapeGhost& ghost = result->shapes[k];
        ghost.error = k < job.errors.size() ? job.errors[k] : std::string();
        if (!job.index[k])
            continue;
        const std::size_t shape = *job.index[k];
        ghost.placed = true;
        // The text is moved out, so a plan index may occur only once in job.index. The scan below
        // therefore reads ghost.lines, not the source.
        ghost.lines = std::move(lines[shape]);
        ghost.scan = vondrel::scanPlacements(ghost.lines);
        ghost.outcome = outcomes[shape];
        const double fallback = defaultFootprint(job.plan.shapes[shape]);
        for (const std::string& name : ghost.scan.names)
            ghost.footprints.push_back(vondrel::footprintOf(job.plan.names, name, fallback));
    }
    return result;
}

void GhostWorker::work()
{
    for (;;) {
        GhostJob job;
        auto result = std::make_shared<GhostResult>();
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || m_pending; });
            if (m_stopping)
                return;
            job = std::move(*m_pending);
            m_pending.reset();
            result->generation = m_pendingGeneration;
            // Set under the same lock that empties the slot, so that busy() sees no gap between
            // waiting and working.
            m_working = true;
        }
        const std::uint64_t generation = result->generation;
        const vondrel::StopCheck stale = [this, generation] {
            return m_stopping || m_generation != generation;
        };
        try {
            result = run(job, stale);
            // run() returns a new result whose generation is still 0; without this line the check
            // below would drop it.
            result->generation = generation;
        } catch (const vondrel::WorkStopped&) {
            // Given up for a newer request, or for closing: the check below drops it.
        } catch (const std::bad_alloc&) {
            result->shapes.clear();
            result->error = "Out of memory";
        } catch (const std::exception& error) {
            result->shapes.clear();
            result->error = QString::fromUtf8(error.what());
        }
        // A newer request makes this result worthless: skip the trip to the GUI thread. The result
        // is on its way before the worker counts as idle, so that one who waits for that finds it
        // among the posted events.
        const std::lock_guard lock(m_mutex);
        m_working = false;
        // If request 4 arrives while 3 is worked out, the counter no longer matches: 3 is dropped,
        // and the next round takes 4 without sleeping.
        if (m_stopping || m_pending || result->generation != m_generation)
            continue;
        // The queued call runs in the thread this object lives in. The captured pointer keeps the
        // result alive until then, and Qt discards the call if the object is destroyed first.
        QMetaObject::invokeMethod(
            this, [this, result] { emit finished(result); }, Qt::QueuedConnection);
    }
}
