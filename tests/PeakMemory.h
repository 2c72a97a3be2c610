#pragma once
// The peak resident memory of this test process. ctest runs every test in a process of its own,
// so the peak is the test's. The sanitizers' shadow memory and quarantine make the figure
// meaningless in their builds, and Wine's working set is not Windows', so those skip the check.

#include <cstddef>

#if defined(_WIN32)
namespace vondrel {
inline constexpr bool kPeakMemoryMeaningful = false;
inline std::size_t peakResidentBytes()
{
    return 0;
}
} // namespace vondrel
#else
#include <sys/resource.h>

namespace vondrel {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kPeakMemoryMeaningful = false;
#else
inline constexpr bool kPeakMemoryMeaningful = true;
#endif

inline std::size_t peakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::size_t>(usage.ru_maxrss) * 1024; // reported in KiB
}

} // namespace vondrel
#endif
