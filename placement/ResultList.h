#pragma once
// The result list grows with every "Make" and is never trimmed by the tool: without a bound,
// repeated Makes would grow it until the system ends the program and the list is lost.

#include "core/Errors.h"

#include <cstddef>
#include <string>

namespace vondrel {

/// A Make that would take the result list past its bound.
class ResultListError : public CommandError {
public:
    using CommandError::CommandError;
};

/// The most text, in bytes, that a Make may bring the result list to: 512 MiB.
inline constexpr std::size_t kResultListLimit = std::size_t{512} << 20;

/// Raises ResultListError when adding bytes to a list that holds held bytes would pass the limit.
/// Only Make is bound: what the user types or pastes is theirs.
inline void checkResultListRoom(std::size_t held, std::size_t adding,
                                std::size_t limit = kResultListLimit)
{
    if (adding > limit || held > limit - adding)
        throw ResultListError("The result list would exceed " + std::to_string(limit) +
                              " bytes; copy and clear it first");
}

} // namespace vondrel
