#pragma once
// What every maker of placement lines shares, a row's or a shape's: the sinks that take the lines
// and the bound on how many one may make.

#include <cstdint>
#include <functional>
#include <string_view>

namespace vondrel {

/// Receives each line followed by CR LF, as the result list holds it.
using LineSink = std::function<void(std::string_view line)>;

/// How lines end: CR LF as in the result list, or a line feed alone for outputs that ask for it.
enum class LineEnd { crLf, lf };

/// Receives whole lines at a time, in order, each with its line end; the bytes are valid only
/// during the call.
using BlockSink = std::function<void(std::string_view lines)>;

/// The most objects one row, one shape or one command may place.
inline constexpr std::uint64_t kMaxShapeObjects = 1'000'000;

} // namespace vondrel
