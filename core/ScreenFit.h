#pragma once
// Where a window goes on a screen. A window that lies wholly within the screen's available area
// keeps its place and size. Otherwise it is moved, on each axis, just far enough to come inside,
// and only where it is larger than the area is it shrunk to the area's size, keeping the area's
// near edge.

namespace vondrel {

struct ScreenRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ScreenRect&) const = default;
};

ScreenRect fitOnScreen(ScreenRect window, ScreenRect available);

} // namespace vondrel
