#pragma once
// Placement lines made in blocks on two threads and delivered as if made one at a time.
//
// The caller's fill works out the objects in their order: every random draw and every step of
// arithmetic that may raise happens there, on the calling thread, one block of objects at a time.
// Turning a block's objects into bytes (PlacementLineWriter, which neither draws nor raises but
// for memory) is shared between the calling thread and a second one; the calling thread hands
// the blocks' bytes to the sink in their order. The bytes are exactly those of writing the lines
// one after another.
//
// Errors: an error of fill ends the objects; the objects filled before it, those of its own
// block included, are written and handed to the sink, then the error leaves. An error of the sink
// leaves at once, and nothing more is handed over. Either way the second thread has ended before
// formatInBlocks returns or raises. Where no thread can be started, the calling thread does all.

#include "placement/Lines.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

namespace vondrel {

/// What a line needs of its object once every draw is made.
struct LineObject {
    double x = 0.0;
    double y = 0.0;
    std::string_view name; ///< must outlive formatInBlocks
};

/// Objects in the order of their lines, up to a fixed number.
class ObjectBlock {
public:
    explicit ObjectBlock(std::size_t capacity)
        : m_objects(std::make_unique_for_overwrite<LineObject[]>(capacity)), m_capacity(capacity)
    {
    }

    bool full() const { return m_size == m_capacity; }
    void add(double x, double y, std::string_view name) { m_objects[m_size++] = {x, y, name}; }
    void clear() { m_size = 0; }
    std::span<const LineObject> objects() const { return {m_objects.get(), m_size}; }

private:
    std::unique_ptr<LineObject[]> m_objects;
    std::size_t m_capacity;
    std::size_t m_size = 0;
};

/// Adds the next objects to an empty block until it is full or the objects end; returns whether
/// objects may follow. What it added before raising is kept.
using FillBlock = std::function<bool(ObjectBlock&)>;

/// How every line of the blocks is written.
struct LineFormat {
    double angle = 0.0;
    std::string_view decimalSeparator = ".";
    LineEnd lineEnd = LineEnd::crLf;
};

/// Objects per block: enough that handing blocks between threads costs little beside the lines,
/// few enough that a block's bytes stay in the processor's cache on their way to the sink and
/// that the second thread starts soon. Of 1024 to 32768 on two cores, 4096 made a million lines
/// fastest.
inline constexpr std::size_t kObjectsPerBlock = 4096;

void formatInBlocks(const FillBlock& fill, const LineFormat& format, const BlockSink& sink,
                    std::size_t objectsPerBlock = kObjectsPerBlock);

} // namespace vondrel
