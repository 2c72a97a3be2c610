#pragma once
// The objects list: 50 slots of names and a count. Slots 0 ... count - 1 form the list; higher
// slots keep whatever they held and are ignored. The count takes the low 8 bits of the number it
// is given (260 gives 4, -1 gives 255), and a count above the 50 slots is refused with a
// ListError before anything changes, so the list never names a slot it does not have.

#include "core/Errors.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace vondrel {

/// A count the objects list cannot hold.
class ListError : public CommandError {
public:
    using CommandError::CommandError;
};

class ObjectsList {
public:
    static constexpr std::size_t kSlots = 50;

    /// The count the list would take for a given number: its low 8 bits.
    static std::uint8_t countFor(std::int64_t given) { return static_cast<std::uint8_t>(given); }

    /// Raises ListError unless the count for this number fits the slots.
    static void checkCount(std::int64_t given);

    std::size_t count() const { return m_count; }
    /// Takes the low 8 bits of the number; raises ListError, changing nothing, above 50.
    void setCount(std::int64_t given);

    const std::string& slot(std::size_t index) const { return m_slots.at(index); }
    void setSlot(std::size_t index, std::string name) { m_slots.at(index) = std::move(name); }

    /// The names that form the list: slots 0 ... count - 1.
    std::span<const std::string> names() const { return {m_slots.data(), m_count}; }

private:
    std::array<std::string, kSlots> m_slots;
    std::uint8_t m_count = 0;
};

} // namespace vondrel
