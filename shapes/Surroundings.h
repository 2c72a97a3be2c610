#pragma once
// What the shapes of a plan keep clear of, and the scatter that keeps clear of it with a
// footprint for each name.

#include "shapes/Footprints.h"
#include "shapes/KeepClear.h"
#include "shapes/Placements.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vondrel {

/// The scene's objects, the keep-out shapes, and every object placed so far.
/// An object kept for what is placed after it, with the room it keeps.
struct PlacedRoom {
    Point at;
    double footprint = 0.0;
    friend bool operator==(const PlacedRoom&, const PlacedRoom&) = default;
};

class Surroundings {
public:
    /// A scene object; without a footprint (nullopt) it takes the footprint each shape gives
    /// objects whose name has none.
    void addSceneObject(Point at, std::optional<double> footprint);
    void addPlaced(Point at, double footprint)
    {
        m_sized.addObject(at, footprint);
        if (m_log)
            m_log->push_back({at, footprint});
    }
    /// From now on every object placed is noted there too (null: nowhere), so that the same
    /// surroundings can be had again without placing them again.
    void setLog(std::vector<PlacedRoom>* log) { m_log = log; }
    /// Where most objects will stand, before the first is added: memory and time are spared
    /// there.
    void expect(const Region& region)
    {
        m_sized.expect(region);
        m_unsized.expect(region);
    }
    /// Whether objects placed from now on are kept for what comes after them: the last shape
    /// of a plan need keep only those its own objects keep clear of.
    bool recording() const { return m_recording; }
    void setRecording(bool recording) { m_recording = recording; }
    void addKeepOutArea(const Area& area) { m_sized.addKeepOutArea(area); }
    void addKeepOutPath(const std::vector<Point>& points, bool closed, double width)
    {
        m_sized.addKeepOutPath(points, closed, width);
    }

    /// Whether an object with this footprint may stand at the point, where objects without a
    /// footprint of their own have `unsized`.
    bool clear(Point at, double footprint, double unsized) const
    {
        return m_sized.clear(at, footprint) &&
               (m_unsizedCount == 0 || m_unsized.clearOfObjects(at, footprint + unsized));
    }
    /// As KeepClear::room.
    double room(Point at, double footprint, double unsized) const
    {
        const double room = m_sized.room(at, footprint);
        return m_unsizedCount == 0 ? room : std::min(room, m_unsized.room(at, footprint + unsized));
    }
    bool clearOfKeepOuts(Point at, double footprint) const
    {
        return m_sized.clearOfKeepOuts(at, footprint);
    }

private:
    KeepClear m_sized;
    /// Kept without a footprint: a test adds the shape's to the object's own.
    KeepClear m_unsized;
    std::size_t m_unsizedCount = 0;
    bool m_recording = true;
    std::vector<PlacedRoom>* m_log = nullptr;
};

/// How many objects a shape placed, and how many it left out for standing too close.
struct PlacedCount {
    std::uint64_t placed = 0;
    std::uint64_t leftOut = 0;
};

/// A scatter over an area that keeps clear of its surroundings, each name with its footprint
/// (`table`, else half the minimum distance) and weight. Each candidate's name is drawn first and
/// its place found for its footprint: a Poisson-disc set of varying radii, grown as the plain
/// scatter is and then once more from every object with the names of the smallest footprint, so
/// that no room is left for one more of those. Objects in parts of the area that growth cannot
/// reach past the surroundings are found by testing spots across the whole area.
///
/// A displaced object stays inside the area and clear of everything before it, or keeps its
/// place. Scene objects without a footprint of their own take half the minimum distance. The
/// objects are added to the surroundings, for the shapes after it.
PlacedCount placeScatterClear(const ScatterRequest& request, std::span<const std::string> names,
                              const NameTable& table, Surroundings& surroundings,
                              PlacementRandom& random, std::string_view decimalSeparator,
                              const LineSink& sink, const StopCheck& stop = {});

/// A path whose objects keep clear of their surroundings: an object too close to one already
/// there (of the scene, of an earlier shape or of this path) is left out, and the others keep
/// their places and names. Footprints from `table`, else 0, also for scene objects without one.
/// The objects are added to the surroundings.
PlacedCount placePathClear(const PathRequest& request, std::span<const std::string> names,
                           const NameTable& table, Surroundings& surroundings,
                           PlacementRandom& random, std::string_view decimalSeparator,
                           const LineSink& sink);

} // namespace vondrel
