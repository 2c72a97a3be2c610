#include "ui/preview/GhostWorker.h"

#include "ui/preview/ShapeSettings.h"

#include <QMetaObject>

GhostWorker::GhostWorker(QObject* parent) : QObject(parent), m_thread([this] { work(); }) {}

GhostWorker::~GhostWorker()
{
    {
        const std::lock_guard lock(m_mutex);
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

vondrel::ShapeLines GhostWorker::linesOf(const GhostJob& job, const vondrel::StopCheck& stop)
{
    return vondrel::linesOfShape(job.shape, job.settings, job.names, job.seed, job.separator,
                                 settingsNaming(), stop);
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
            m_working = true;
        }
        const std::uint64_t generation = result->generation;
        const vondrel::StopCheck stale = [this, generation] {
            return m_stopping || m_generation != generation;
        };
        try {
            vondrel::ShapeLines made = linesOf(job, stale);
            result->lines = std::move(made.lines);
            result->note = std::move(made.note);
            result->scan = vondrel::scanPlacements(result->lines);
        } catch (const vondrel::WorkStopped&) {
            // Given up for a newer request, or for closing: the check below drops it.
        } catch (const std::bad_alloc&) {
            result->lines.clear();
            result->scan = {};
            result->error = "Out of memory";
        } catch (const std::exception& error) {
            result->lines.clear();
            result->scan = {};
            result->error = QString::fromUtf8(error.what());
        }
        // A newer request makes this result worthless: skip the trip to the GUI thread. The result
        // is on its way before the worker counts as idle, so that one who waits for that finds it
        // among the posted events.
        const std::lock_guard lock(m_mutex);
        m_working = false;
        if (m_stopping || m_pending || result->generation != m_generation)
            continue;
        QMetaObject::invokeMethod(
            this, [this, result] { emit finished(result); }, Qt::QueuedConnection);
    }
}
