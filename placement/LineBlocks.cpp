#include "placement/LineBlocks.h"

#include "placement/PlacementLine.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace vondrel {
namespace {

// Blocks under way at once: one being filled, one written by each thread, and one waiting for the
// sink, so that neither thread waits on the other's pace from block to block.
constexpr std::size_t kSlots = 4;

/// One block on its way: its objects, then its bytes.
struct Slot {
    explicit Slot(std::size_t objectsPerBlock) : objects(objectsPerBlock) {}

    ObjectBlock objects;
    std::unique_ptr<char[]> bytes;
    std::size_t capacity = 0;
    std::size_t used = 0;
    std::exception_ptr error; ///< what writing the bytes raised, to be raised in the block's turn
    bool written = false;     ///< the bytes are ready for the sink
};

void writeBytes(const PlacementLineWriter& writer, Slot& slot)
{
    try {
        char* begin = slot.bytes.get();
        char* out = begin;
        char* end = begin + slot.capacity;
        for (const LineObject& object : slot.objects.objects()) {
            const std::size_t room = PlacementLineWriter::room(object.name.size());
            if (static_cast<std::size_t>(end - out) < room) {
                const auto used = static_cast<std::size_t>(out - begin);
                const std::size_t capacity =
                    std::max(2 * slot.capacity, used + slot.objects.objects().size() * room);
                auto grown = std::make_unique_for_overwrite<char[]>(capacity);
                if (used > 0)
                    std::memcpy(grown.get(), begin, used);
                slot.bytes = std::move(grown);
                slot.capacity = capacity;
                begin = slot.bytes.get();
                out = begin + used;
                end = begin + capacity;
            }
            out = writer.write(out, object.x, object.y, object.name);
        }
        slot.used = static_cast<std::size_t>(out - begin);
    } catch (...) {
        slot.error = std::current_exception();
    }
}

class Pipeline {
public:
    Pipeline(const LineFormat& format, std::size_t objectsPerBlock) : m_format(format)
    {
        m_slots.reserve(kSlots);
        for (std::size_t i = 0; i < kSlots; ++i)
            m_slots.emplace_back(objectsPerBlock);
    }
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

    ~Pipeline() { stopHelper(); }

    void run(const FillBlock& fill, const BlockSink& sink)
    {
        // One helper: this thread writes blocks too whenever it has none to fill or hand over,
        // which on two cores made lines faster than two helpers beside a thread that waits.
        try {
            m_helper = std::thread(&Pipeline::helpLoop, this);
        } catch (const std::system_error&) {
            // No thread to spare: this one writes every block itself.
        }
        const PlacementLineWriter writer(m_format.angle, m_format.decimalSeparator,
                                         m_format.lineEnd);
        std::exception_ptr fillError;
        bool filling = true;
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (m_handed < m_filled && slot(m_handed).written) {
                Slot& next = slot(m_handed);
                lock.unlock();
                if (next.error)
                    std::rethrow_exception(next.error);
                sink({next.bytes.get(), next.used});
                lock.lock();
                next.written = false;
                ++m_handed;
            } else if (filling && m_filled - m_handed < kSlots) {
                Slot& next = slot(m_filled);
                lock.unlock();
                next.objects.clear();
                try {
                    filling = fill(next.objects);
                } catch (...) {
                    fillError = std::current_exception();
                    filling = false;
                }
                lock.lock();
                if (!next.objects.objects().empty()) {
                    ++m_filled;
                    m_work.notify_one();
                }
            } else if (m_taken < m_filled) {
                Slot& next = slot(m_taken++);
                lock.unlock();
                writeBytes(writer, next);
                lock.lock();
                next.written = true;
            } else if (!filling && m_handed == m_filled) {
                break;
            } else {
                m_done.wait(lock);
            }
        }
        lock.unlock();
        stopHelper();
        if (fillError)
            std::rethrow_exception(fillError);
    }

private:
    Slot& slot(std::uint64_t block) { return m_slots[block % kSlots]; }

    void helpLoop()
    {
        const PlacementLineWriter writer(m_format.angle, m_format.decimalSeparator,
                                         m_format.lineEnd);
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_work.wait(lock, [this] { return m_stopping || m_taken < m_filled; });
            if (m_stopping)
                return;
            Slot& next = slot(m_taken++);
            lock.unlock();
            writeBytes(writer, next);
            lock.lock();
            next.written = true;
            m_done.notify_one();
        }
    }

    void stopHelper()
    {
        if (!m_helper.joinable())
            return;
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_work.notify_all();
        m_helper.join();
    }

    LineFormat m_format;
    std::vector<Slot> m_slots;
    // Counts of blocks since the start: filled by fill, taken to be written into bytes, handed to
    // the sink. A block's slot is free again once it is handed over.
    std::uint64_t m_filled = 0;
    std::uint64_t m_taken = 0;
    std::uint64_t m_handed = 0;
    bool m_stopping = false;
    std::mutex m_mutex;
    std::condition_variable m_work; ///< a block to write, or the end
    std::condition_variable m_done; ///< a block written
    std::thread m_helper;
};

} // namespace

void formatInBlocks(const FillBlock& fill, const LineFormat& format, const BlockSink& sink,
                    std::size_t objectsPerBlock)
{
    Pipeline pipeline(format, std::max<std::size_t>(objectsPerBlock, 1));
    pipeline.run(fill, sink);
}

} // namespace vondrel
