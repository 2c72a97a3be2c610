#pragma once
// Works out the objects of every shape of the plan being edited, away from the GUI thread, so
// that the window answers while a large plan is placed. Only the newest request counts: one that
// arrives while another is worked out waits in its place, and the older result is never
// delivered.

#include "plan/PlanRun.h"
#include "preview/PlacementReader.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct GhostResult;

struct GhostJob {
    vondrel::Plan plan;
    /// For each shape of the window's list its index in plan.shapes, or nothing: left out.
    std::vector<std::optional<std::size_t>> index;
    /// For each shape of the window's list, why it was left out; empty for none.
    std::vector<std::string> errors;
    std::string folder; ///< the plan's, where its files are found
    std::string separator = ".";
    std::shared_ptr<const std::vector<vondrel::PlacementScan>> scenes;
    /// A result whose first `reuse` shapes this plan begins with alike: they are placed again
    /// from its records rather than worked out.
    std::shared_ptr<const GhostResult> previous;
    std::size_t reuse = 0;
};

/// The objects one shape of the window's list would place.
struct ShapeGhost {
    bool placed = false;         ///< false: left out, for too few points or its error
    std::string error;           ///< why it was left out; empty for too few points
    std::string lines;           ///< exactly what "Place" appends for it
    vondrel::PlacementScan scan; ///< the lines read back, as the preview reads the result list
    /// For each name of the scan, the room its objects keep.
    std::vector<double> footprints;
    vondrel::ShapeOutcome outcome;
};

struct GhostResult {
    std::uint64_t generation = 0;
    std::vector<ShapeGhost> shapes; ///< one for each shape of the window's list
    QString error;                  ///< why there is nothing at all, when the plan is refused
    /// What was placed, and from what, for a later job that begins the same.
    std::shared_ptr<const vondrel::Plan> plan;
    std::shared_ptr<const std::vector<vondrel::PlacementScan>> scenes;
    std::string folder;
    std::string separator;
    /// For each shape of the plan, what a later run needs to place it again; null for none.
    std::vector<std::shared_ptr<const vondrel::ShapeRecord>> records;
};

class GhostWorker : public QObject {
    Q_OBJECT
public:
    explicit GhostWorker(QObject* parent = nullptr);
    ~GhostWorker() override;

    /// Returns the request's generation; finished() carries it back.
    std::uint64_t request(GhostJob job);
    /// A request refused before it could be sent: it makes every older one stale all the same,
    /// and the one waiting is dropped.
    void supersede();
    /// Whether a request waits or is being worked out.
    bool busy();
    /// The newest generation requested.
    std::uint64_t generation() const { return m_generation; }

    /// The objects of a job worked out here and now, errors raised: what "Place" runs when the
    /// newest result is not in yet.
    static std::shared_ptr<GhostResult> run(const GhostJob& job,
                                            const vondrel::StopCheck& stop = {});

signals:
    void finished(std::shared_ptr<const GhostResult> result);

private:
    void work();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<GhostJob> m_pending;
    std::uint64_t m_pendingGeneration = 0;
    /// Read by the worker while it works, to give up a job a newer request has made worthless.
    std::atomic<std::uint64_t> m_generation = 0;
    bool m_working = false;
    std::atomic<bool> m_stopping = false;
    std::thread m_thread;
};
