#pragma once
// Each object's displacement and angle, drawn after its name, as every placement of a shape makes
// them.

#include "core/Conversions.h"
#include "placement/CoordinateFormat.h"
#include "placement/ObjectDraws.h"
#include "shapes/Placements.h"

#include <optional>

namespace vondrel {

/// Each object's angle and displacement, drawn after its name.
class LookDraw {
public:
    explicit LookDraw(const ObjectLook& look) : m_look(look)
    {
        if (look.randomAngle && look.randomAngle->first > look.randomAngle->second)
            throw ShapeError("The random angle's MIN is above its MAX");
        if (look.displaceWidth)
            m_width = *look.displaceWidth;
    }

    Point displace(Point at, PlacementRandom& random) const
    {
        if (!m_look.displaceWidth)
            return at;
        const double x = displaced(at.x, m_width, random);
        return {x, displaced(at.y, m_width, random)};
    }

    /// heading: added when the angle follows a path.
    double angle(std::optional<double> heading, PlacementRandom& random) const
    {
        if (!heading && !m_look.randomAngle)
            return m_look.angle;
        long double angle = m_look.angle;
        if (heading)
            angle += *heading;
        if (m_look.randomAngle) {
            const auto [low, high] = *m_look.randomAngle;
            angle += low + random.nextFraction() * (static_cast<long double>(high) - low);
        }
        return angleInTurn(angle);
    }

private:
    const ObjectLook& m_look;
    long double m_width = 0;
};

} // namespace vondrel
