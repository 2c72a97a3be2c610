#pragma once
// Works out the objects a drawn shape would place, away from the GUI thread, so that the window
// answers while a large scatter is made. Only the newest request counts: one that arrives while
// another is worked out waits in its place, and the older result is never delivered.

#include "preview/PlacementReader.h"
#include "shapes/ShapeTexts.h"

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct GhostJob {
    vondrel::ShapeState shape;
    vondrel::ShapeTexts settings;
    std::vector<std::string> names;
    std::uint32_t seed = 0;
    std::string separator = ".";
};

struct GhostResult {
    std::uint64_t generation = 0;
    std::string lines;           ///< exactly what "Place" appends
    std::string note;            ///< what the placement says besides its lines, or empty
    vondrel::PlacementScan scan; ///< the lines read back, as the preview reads the result list
    QString error;               ///< why there is nothing, when the settings or shape are refused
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

    /// The lines of a job worked out here and now, errors raised: what "Place" runs when the
    /// newest result is not in yet.
    static vondrel::ShapeLines linesOf(const GhostJob& job, const vondrel::StopCheck& stop = {});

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
