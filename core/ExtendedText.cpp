/*
 * Gives strtold the result form of std::from_chars, leaving the caller's errno as it was.
 */
#include "core/ExtendedText.h"

#include <cerrno>
#include <cstdlib>

namespace vondrel {

std::from_chars_result extendedFromChars(const char* first, const char* last, long double& value)
{
    char* end = nullptr;
    const int before = errno;
    // strtold does not clear errno on success, so an older ERANGE would look like a range error.
    errno = 0;
    const long double read = std::strtold(first, &end);
    const bool outOfRange = errno == ERANGE;
    errno = before;
    if (end == first)
        return {first, std::errc::invalid_argument};
    const char* stop = end < last ? end : last;
    if (outOfRange)
        return {stop, std::errc::result_out_of_range};
    value = read;
    return {stop, std::errc()};
}

} // namespace vondrel
