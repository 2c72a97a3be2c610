#include "core/ScreenFit.h"

#include <algorithm>

namespace vondrel {
namespace {

/// One axis: the start and length of the window within [areaStart, areaStart + areaLength).
void fitAxis(int& start, int& length, int areaStart, int areaLength)
{
    // In long long: a place near the end of int's range must not overflow in the sum.
    const long long end = static_cast<long long>(start) + length;
    const long long areaEnd = static_cast<long long>(areaStart) + areaLength;
    if (end > areaEnd)
        start = static_cast<int>(std::max<long long>(areaEnd - length, areaStart));
    if (start < areaStart)
        start = areaStart;
    length = std::min(length, areaLength);
}

} // namespace

ScreenRect fitOnScreen(ScreenRect window, ScreenRect available)
{
    fitAxis(window.left, window.width, available.left, available.width);
    fitAxis(window.top, window.height, available.top, available.height);
    return window;
}

} // namespace vondrel
