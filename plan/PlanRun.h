#pragma once
// Places a plan's shapes in order, each keeping clear of the scene, of the keep-out shapes and of
// every object placed before it.
//
// The scene files are read as the preview's background reads them (with its bounds and
// refusals); each object keeps the footprint of its name in the names table, or else the one each
// shape gives objects without one (half the minimum distance in a scatter, 0 along a path or a
// row). The keep-out shapes hold for every shape of the plan, wherever they stand in its list: a
// zone is kept out of, not placed. Each shape's generator is seeded with its seed plus the seed
// offset, modulo 2^32, so that one offset gives a new plan's worth of objects. A scatter with
// nothing yet to keep clear of, whose names have no weight or footprint, is the plain one the
// command `scatter` makes: the same rule, and the same objects as the window and the command give
// for that shape alone.
//
// Errors name the shape ("Shape 2 (road): Interval must be above 0") or the file; at most
// kMaxShapeObjects objects in all. The lines of a path or a row are handed over as they are made,
// a scatter's once all its objects are.

#include "placement/RowGenerator.h"
#include "plan/Plan.h"
#include "preview/PlacementReader.h"
#include "shapes/Placements.h"
#include "shapes/PointsFile.h"
#include "shapes/Surroundings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vondrel {

struct ShapeOutcome {
    std::uint64_t placed = 0;
    std::uint64_t leftOut = 0;
    std::string note; ///< a scatter's shortfall ("Only 6 of 100 objects fit."), or empty
};

/// What one shape of a run placed and left for the shapes after it: enough to place it again
/// without working it out, in a plan that begins the same.
struct ShapeRecord {
    std::string lines;
    ShapeOutcome outcome;
    std::vector<PlacedRoom> kept;
};

struct PlanContext {
    /// The plan's folder: scene files and objects lists named relative to it are found there.
    std::string folder;
    std::uint32_t seedOffset = 0;
    std::string decimalSeparator = ".";
    /// The names of an objects list file (its path already joined to the folder), with the file's
    /// rules and errors, as the command line reads them.
    std::function<std::vector<std::string>(const std::string& path, const std::string& name)>
        namesOfList;
    StopCheck stop;
    /// The scene files read already, one for each of the plan's scenes in order: a window that
    /// places the plan again at every change reads them once. Null: they are read here.
    std::shared_ptr<const std::vector<PlacementScan>> scenes;
    /// Told before each shape's lines, with the shape's index, so that the lines can be told apart.
    std::function<void(std::size_t shape)> shapeStarts;
    /// Records of the plan's first shapes from a run of a plan that begins the same (see
    /// reusableShapes): those shapes are placed again from them, not worked out. Null: none.
    std::span<const ShapeRecord* const> reuse;
    /// Told each shape's record, for every shape whose objects were kept for the shapes after it;
    /// the last shape that places objects has none.
    std::function<void(std::size_t shape, ShapeRecord record)> recorded;
    /// Whether errors name the shape they come from; a command that places one shape of its own
    /// says nothing of shapes.
    bool nameShapes = true;
};

/// How many first shapes of `later` a run may take from the records of a run of `earlier`: the
/// shapes the two begin with alike, when everything else that acts on them is alike too (the
/// scene, the names table, and the keep-out shapes, which act wherever they stand).
std::size_t reusableShapes(const Plan& earlier, const Plan& later);

/// Hands every line, ended by CR LF, to the sink; returns what each shape placed.
std::vector<ShapeOutcome> runPlan(const Plan& plan, const PlanContext& context,
                                  const LineSink& sink);

/// A keep-out shape of a points file's rings: a path (a closed one going back to its start) where
/// the file says it holds one, or where it does not say and a width is given or there are too few
/// points for an area; an area otherwise.
/// Raises ShapeError for a path without a width above 0.
PlanShape keepOutOf(std::vector<Ring> rings, std::optional<PointsKind> kind,
                    std::optional<double> width);

/// A path relative to the folder joined to it; an absolute one as it is.
std::string pathInFolder(const std::string& folder, const std::string& path);

/// "kind" as the plan file writes it: "row", "path", "closed path", "area", "keep-out area",
/// "keep-out path".
std::string_view kindName(PlanShapeKind kind);

} // namespace vondrel
