#pragma once
// What a placement keeps clear of: objects already standing (the scene's, and those of the shapes
// placed before), each with its footprint; keep-out areas, where no object's centre may stand;
// and keep-out paths with a width, such as a road or a river, which no object's footprint may
// touch. Two objects are too close when their distance is below the sum of their footprints, so
// that footprints of 0 never are.
//
// Objects are kept in grids of cells, one grid for each size of footprint (footprints within a
// factor of two share one), in square blocks found by their place, so that memory follows the
// objects rather than their bounding box and a test looks at a few cells of each grid, the
// nearest first. The keep-out shapes' edges are kept in an R-tree (Boost.Geometry), which finds
// the few edges near a point among many.

#include "shapes/Geometry.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vondrel {

/// A box of the plane.
struct Region {
    double left = 0.0;
    double bottom = 0.0;
    double right = 0.0;
    double top = 0.0;
};

struct Footprinted {
    Point at;
    double footprint = 0.0;
};

class KeepClear {
public:
    KeepClear();
    ~KeepClear();
    KeepClear(KeepClear&&) noexcept;
    KeepClear& operator=(KeepClear&&) noexcept;

    /// Where most objects will stand, before the first: memory and time are spared there.
    void expect(const Region& region);

    /// An object to keep clear of. A footprint below 0 counts as 0.
    void addObject(Point at, double footprint);
    /// No object's centre stands inside the area (on its edge is inside; inside a hole is not).
    void addKeepOutArea(const Area& area);
    /// No object's centre comes closer to the path than width / 2 plus its footprint.
    void addKeepOutPath(const std::vector<Point>& points, bool closed, double width);

    /// Whether an object with this footprint may stand at the point.
    bool clear(Point at, double footprint) const;
    /// How far an object with this footprint may move from the point and still stand clear, at
    /// least: a test spared for each object of a path that stands within it of the last one
    /// tested. 0 or less where that is not known, as near keep-out shapes.
    double room(Point at, double footprint) const;
    /// As clear, for the objects alone, the keep-out shapes left aside.
    bool clearOfObjects(Point at, double footprint) const;
    /// As clear, for the keep-out shapes alone.
    bool clearOfKeepOuts(Point at, double footprint) const;

    bool hasKeepOuts() const;

private:
    struct Objects;
    struct KeepOuts;
    std::unique_ptr<Objects> m_objects;
    std::unique_ptr<KeepOuts> m_keepOuts;
};

} // namespace vondrel
