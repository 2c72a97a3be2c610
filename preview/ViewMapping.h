#pragma once
// The preview's world-to-screen mapping and its axis ticks.
//
// World: X to the right, Y up, in the placement lines' units. Screen: pixels of a viewport of the
// given size, x to the right and y down, (0, 0) at its top left. One scale serves both axes, so
// a circle in the world stays a circle on the screen. The scale stays within kMinScale ...
// kMaxScale pixels per unit, so that no pan or zoom can make it zero or infinite.
//
// Ticks fall on round numbers: multiples of 1, 2 or 5 times a power of ten.

#include <string>
#include <vector>

namespace vondrel {

struct WorldPoint {
    double x = 0.0;
    double y = 0.0;
};

struct ScreenPoint {
    double x = 0.0;
    double y = 0.0;
};

struct WorldRect {
    double minX = 0.0, maxX = 0.0, minY = 0.0, maxY = 0.0;
};

class ViewMapping {
public:
    static constexpr double kMinScale = 1e-300;
    static constexpr double kMaxScale = 1e300;

    ViewMapping() = default;
    ViewMapping(double width, double height) : m_width(width), m_height(height) {}

    /// A new viewport size keeps the world point at the centre and the scale.
    void setViewport(double width, double height);
    double width() const { return m_width; }
    double height() const { return m_height; }

    /// Centres the extent and scales it to fill the viewport less `margin` pixels on every side.
    /// An extent without width or height is scaled by the other; a single point as if it were
    /// one unit wide, or as wide as its distance from 0 where that is more, so that the
    /// neighbourhood shown can still be told apart in doubles.
    void fit(const WorldRect& extent, double margin);
    /// Scales by `factor` while the world point under `screen` stays under it.
    void zoomAt(ScreenPoint screen, double factor);
    /// Moves the picture by (dx, dy) pixels.
    void pan(double dx, double dy);

    ScreenPoint toScreen(WorldPoint world) const
    {
        return {m_width / 2 + (world.x - m_centre.x) * m_scale,
                m_height / 2 - (world.y - m_centre.y) * m_scale};
    }
    WorldPoint toWorld(ScreenPoint screen) const
    {
        return {m_centre.x + (screen.x - m_width / 2) / m_scale,
                m_centre.y - (screen.y - m_height / 2) / m_scale};
    }
    /// The world shown in the viewport.
    WorldRect visible() const;

    double scale() const { return m_scale; }
    WorldPoint centre() const { return m_centre; }

private:
    double m_width = 1.0;
    double m_height = 1.0;
    double m_scale = 1.0; ///< pixels per world unit, the same on both axes
    WorldPoint m_centre;
};

/// The smallest round step (1, 2 or 5 times a power of ten) not below `rough`, which must be
/// positive and finite.
double roundStep(double rough);

/// A value picked with the pointer, rounded to the power of ten that one pixel at `scale` (pixels
/// per unit) comes nearest to without passing it, so that points drawn by hand get short
/// coordinates: 123.45 rather than 123.4537719. Values the rounding would spoil (beyond 1e15,
/// or scales outside the view's range) come back as they are.
double roundToPixel(double value, double scale);

/// The far end of an object's angle mark from its centre, in screen pixels (y down): length
/// pixels toward the angle, in degrees counter-clockwise from the distance axis (x right).
ScreenPoint angleMark(double angleDegrees, double length);

/// The multiples of `step` from `low` to `high`, both included; a negative zero is written as 0.
/// At most `maxCount` of them: a range that would hold more (a step too small for the range's
/// magnitude) gives none.
std::vector<double> ticksBetween(double low, double high, double step, int maxCount = 1000);

/// A tick's label: fixed form with as many decimals as the step needs ("0", "2.5", "-0.05"), or
/// exponent form in the placement lines' style ("1.5E10", "-2E-7") where the fixed form would be
/// long (magnitude from 10^8 on, or a step below 10^-4).
std::string tickLabel(double value, double step);

} // namespace vondrel
