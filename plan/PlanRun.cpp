/*
 * Turns a plan into lines of placed objects, shape by shape, and says how many of a plan's first
 * shapes can be taken over from an earlier run. A run first fills one shared record of occupied
 * ground with the scene and the keep-out shapes, then works through the shapes in list order. Each
 * placing step checks against that ground, adds to it and hands its lines to the sink. That order
 * has to hold, as a shape can keep clear only of what is already entered. The caller may collect
 * records from one run and pass them to the next, which replays them.
 */
#include "plan/PlanRun.h"

#include "core/FileSystem.h"
#include "placement/PlacementRandom.h"
#include "preview/PlacementReader.h"
#include "shapes/ShapeTexts.h"
#include "shapes/Surroundings.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <map>

namespace vondrel {
namespace {

/// The shortest text that the row's conversion reads back as the same double.
std::string textOf(double value)
{
    // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308,
    // so the conversion cannot run out of room and only its end pointer is needed.
    char number[32];
    return std::string(number, std::to_chars(number, number + sizeof number, value).ptr);
}

/// The row's fields from a row shape: from its first point (distance, side) to its second.
RowFields rowFieldsOf(const PlanShape& shape)
{
    RowFields fields;
    if (shape.rings.empty() || shape.rings[0].size() != 2)
        throw ShapeError("A row needs exactly 2 points");
    // A row's points are not map positions: x holds the distance and y the side, so (0, 5) to
    // (500, 5) runs from distance 0 to 500 at side 5.
    const Point from = shape.rings[0][0], to = shape.rings[0][1];
    fields.distFrom = textOf(from.x);
    fields.sideFrom = textOf(from.y);
    fields.distTo = textOf(to.x);
    fields.sideTo = textOf(to.y);
    // A number wins over an interval when the shape has both. With neither, the spacing fields
    // keep their defaults.
    if (const auto number = shape.settings.get<std::int64_t>("number")) {
        fields.spacing = Spacing::fixNumber;
        fields.number = std::to_string(*number);
    } else if (const auto interval = shape.settings.get<double>("interval")) {
        fields.interval = textOf(*interval);
    }
    if (const auto angle = shape.settings.get<double>("angle"))
        fields.angle = textOf(*angle);
    // One setting fills two fields: its presence turns displacement on and its value becomes the
    // width.
    if (const auto width = shape.settings.get<std::int64_t>("displace")) {
        fields.displace = true;
        fields.width = std::to_string(*width);
    }
    return fields;
}

bool places(PlanShapeKind kind)
{
    return kind != PlanShapeKind::keepOutArea && kind != PlanShapeKind::keepOutPath;
}

// The state of one run. Ground, total and flags build up from shape to shape, so an object serves
// for a single call of run().
class Placing {
public:
    Placing(const Plan& plan, const PlanContext& context, const LineSink& sink)
        : m_plan(plan), m_context(context), m_sink(sink)
    {
    }

    std::vector<ShapeOutcome> run()
    {
        readScenes();
        // Keep-out shapes are all entered before the first object is placed, so that a zone at the
        // end of the list also holds for the first shape.
        for (std::size_t k = 0; k < m_plan.shapes.size(); ++k)
            named(k, [&] { keepOut(m_plan.shapes[k]); });
        // The index of the last shape that places objects. For a path, an area and a keep-out area
        // it is 1, so objects are kept for later shapes during shape 0 only. If no shape places
        // anything it stays 0 and nothing is recorded.
        std::size_t last = 0;
        for (std::size_t k = 0; k < m_plan.shapes.size(); ++k)
            if (places(m_plan.shapes[k].kind))
                last = k;
        std::vector<ShapeOutcome> outcomes;
        const std::size_t reused = m_context.reuse.size();
        for (std::size_t k = 0; k < m_plan.shapes.size(); ++k) {
            // Nothing comes after the last shape to keep clear of its objects.
            m_surroundings.setRecording(k < last);
            if (m_context.shapeStarts)
                m_context.shapeStarts(k);
            // The caller's records must match the plan's shapes index by index, with no null among
            // them. A keep-out shape needs an entry too; an empty record does, since such a shape
            // places nothing.
            if (k < reused) {
                named(k, [&] {
                    outcomes.push_back(placeAgain(m_plan.shapes[k], *m_context.reuse[k]));
                });
                continue;
            }
            const bool record = m_context.recorded && k < last && places(m_plan.shapes[k].kind);
            if (!record) {
                named(k, [&] { outcomes.push_back(place(m_plan.shapes[k])); });
                continue;
            }
            // The log and the line pointer point into this local record, so both are cleared
            // before it is moved to the caller.
            ShapeRecord made;
            m_surroundings.setLog(&made.kept);
            m_lines = &made.lines;
            named(k, [&] { outcomes.push_back(place(m_plan.shapes[k])); });
            m_surroundings.setLog(nullptr);
            m_lines = nullptr;
            made.outcome = outcomes.back();
            m_context.recorded(k, std::move(made));
        }
        return outcomes;
    }

private:
    // Runs the action and puts the shape's name before the message of a CommandError, which then
    // becomes a ShapeError. Without naming, errors keep their own type. Other exceptions pass
    // through unchanged either way.
    template <typename Action> void named(std::size_t shape, Action action) const
    {
        if (!m_context.nameShapes)
            return action();
        try {
            action();
        } catch (const CommandError& error) {
            throw ShapeError(shapeName(m_plan, shape) + ": " + error.what());
        }
    }

    void readScenes()
    {
        // No scene file is opened here; the ground is still told its extent, from the shapes'
        // points alone.
        if (!m_plan.keepClearOfScene)
            return m_surroundings.expect(regionOf({}));
        if (m_context.scenes)
            return addScenes(*m_context.scenes);
        std::vector<PlacementScan> scans;
        for (const std::string& scene : m_plan.scenes) {
            // InOutError is caught first so that its cause is carried on. Other command errors
            // become an InOutError as well, and both name the scene as the plan writes it, without
            // the folder.
            try {
                scans.push_back(scanPlacementFile(pathInFolder(m_context.folder, scene)));
            } catch (const InOutError& error) {
                throw InOutError(scene + ": " + error.what(), error.cause());
            } catch (const CommandError& error) {
                throw InOutError(scene + ": " + error.what());
            }
        }
        addScenes(scans);
    }

    void addScenes(const std::vector<PlacementScan>& scans)
    {
        // The extent is given before the first object is added.
        m_surroundings.expect(regionOf(scans));
        for (const PlacementScan& scan : scans) {
            // Runs parallel to scan.names, because an object holds the index of its name. An empty
            // entry means that the table lacks the name or gives it no footprint.
            std::vector<std::optional<double>> footprints;
            for (const std::string& name : scan.names) {
                const auto traits =
                    std::find_if(m_plan.names.begin(), m_plan.names.end(),
                                 [&](const NameTraits& t) { return t.name == name; });
                footprints.push_back(traits != m_plan.names.end() ? traits->footprint
                                                                  : std::nullopt);
            }
            for (const PlacedObject& object : scan.objects)
                m_surroundings.addSceneObject({object.x, object.y}, footprints[object.name]);
            m_nothingAround = m_nothingAround && scan.objects.empty();
        }
    }

    /// Where the scene's objects and the shapes' points lie.
    Region regionOf(const std::vector<PlacementScan>& scans) const
    {
        // Starts inside out, so that the first point taken sets all four sides: (10, 5) and then
        // (2, 8) give left 2, bottom 5, right 10, top 8. With nothing taken, left stays above
        // right and the default region is returned.
        Region region{
            std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
            -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
        const auto take = [&](double left, double bottom, double right, double top) {
            region = {std::min(region.left, left), std::min(region.bottom, bottom),
                      std::max(region.right, right), std::max(region.top, top)};
        };
        for (const PlacementScan& scan : scans)
            if (!scan.objects.empty())
                take(scan.minX, scan.minY, scan.maxX, scan.maxY);
        for (const PlanShape& shape : m_plan.shapes)
            for (const Ring& ring : shape.rings)
                for (const Point p : ring)
                    take(p.x, p.y, p.x, p.y);
        return region.left <= region.right ? region : Region{};
    }

    void keepOut(const PlanShape& shape)
    {
        if (keepsOut(shape.kind))
            m_nothingAround = false;
        if (shape.kind == PlanShapeKind::keepOutArea)
            m_surroundings.addKeepOutArea(Area(shape.rings));
        else if (shape.kind == PlanShapeKind::keepOutPath)
            for (const Ring& ring : shape.rings)
                m_surroundings.addKeepOutPath(ring, false, shape.width);
    }

    // An objects list takes precedence over names written in the plan. The context must supply
    // namesOfList if a shape uses one.
    std::vector<std::string> namesOf(const PlanShape& shape) const
    {
        if (shape.names.objectsList.empty())
            return shape.names.names;
        return m_context.namesOfList(pathInFolder(m_context.folder, shape.names.objectsList),
                                     shape.names.objectsList);
    }

    // Checked once a shape is done, so its lines may already be with the sink when this throws. A
    // total of exactly kMaxShapeObjects passes.
    void count(std::uint64_t placed)
    {
        m_total += placed;
        if (m_total > kMaxShapeObjects)
            throw ShapeError(tooManyObjectsMessage("plan", m_total));
    }

    ShapeOutcome place(const PlanShape& shape)
    {
        ShapeOutcome outcome;
        const std::vector<std::string> names = namesOf(shape);
        // Each shape has a generator of its own, so the draws of one do not shift those of the
        // next. This is also why a replayed shape needs no random draws.
        PlacementRandom random = seededRandom(shape.seed + m_context.seedOffset);
        const std::string_view separator = m_context.decimalSeparator;
        const LineSink& sink = out();
        switch (shape.kind) {
        case PlanShapeKind::path:
        case PlanShapeKind::closedPath: {
            PathRequest request = pathRequestOf(shape.settings, shape.rings.at(0));
            // Either the settings or the kind can close the path; a plain path kind does not undo
            // the setting.
            request.closed = request.closed || shape.kind == PlanShapeKind::closedPath;
            const PlacedCount placed = placePathClear(request, names, m_plan.names, m_surroundings,
                                                      random, separator, sink);
            outcome.placed = placed.placed;
            outcome.leftOut = placed.leftOut;
            break;
        }
        case PlanShapeKind::area: {
            const ScatterRequest request = scatterRequestOf(shape.settings, shape.rings);
            // Both conditions matter: something to keep clear of, or a weight or footprint on one
            // of the names, calls for the other method. The plain one leaves no object out, so
            // leftOut stays 0.
            if (m_nothingAround && !anyTraits(names)) {
                outcome.placed = placeScatterPlain(request, names, random);
            } else {
                const PlacedCount placed =
                    placeScatterClear(request, names, m_plan.names, m_surroundings, random,
                                      separator, sink, m_context.stop);
                outcome.placed = placed.placed;
                outcome.leftOut = placed.leftOut;
            }
            // Holds for both methods. With a count of 100 and 6 placed, the outcome carries a
            // note; a scatter without a count has no shortfall to report.
            if (request.count && outcome.placed < static_cast<std::uint64_t>(*request.count))
                outcome.note =
                    shortfallMessage(outcome.placed, static_cast<std::uint64_t>(*request.count));
            break;
        }
        case PlanShapeKind::row:
            placeRowClear(shape, names, random, outcome);
            break;
        case PlanShapeKind::keepOutArea:
        case PlanShapeKind::keepOutPath:
            break;
        }
        count(outcome.placed);
        // Once false, the flag stays false. A shape that placed nothing leaves it as it was, so a
        // scatter after it can still be the plain one.
        m_nothingAround = m_nothingAround && (outcome.placed == 0 || keepsOut(shape.kind));
        return outcome;
    }

    /// Where the lines go: to the sink, and to the record of the shape being recorded.
    const LineSink& out() const { return m_lines ? m_recordingSink : m_sink; }

    /// A shape placed again from its record: its lines, and the objects it left for the rest.
    ShapeOutcome placeAgain(const PlanShape& shape, const ShapeRecord& record)
    {
        // Cuts the stored text after each line feed, so the sink gets single lines with their
        // endings, as in the first run: "a\r\nb\r\n" becomes "a\r\n" and "b\r\n".
        std::string_view rest = record.lines;
        while (!rest.empty()) {
            const std::size_t end = rest.find('\n');
            const std::size_t size = end == std::string_view::npos ? rest.size() : end + 1;
            m_sink(rest.substr(0, size));
            rest.remove_prefix(size);
        }
        // Restores the ground, the total and the flag as place() would leave them, so that the
        // shapes worked out next meet the same state.
        for (const PlacedRoom& room : record.kept)
            m_surroundings.addPlaced(room.at, room.footprint);
        count(record.outcome.placed);
        m_nothingAround = m_nothingAround && (record.outcome.placed == 0 || keepsOut(shape.kind));
        return record.outcome;
    }

    // A name listed in the table with neither weight nor footprint does not count.
    bool anyTraits(const std::vector<std::string>& names) const
    {
        return std::ranges::any_of(names, [&](const std::string& name) {
            return std::ranges::any_of(m_plan.names, [&](const NameTraits& traits) {
                return traits.name == name && (traits.weight || traits.footprint);
            });
        });
    }

    /// A scatter with nothing to keep clear of and names all alike is the plain one, as the
    /// command `scatter` and the window make it: keeping clear would give other objects under the
    /// same rule. Its objects are kept for the shapes after it with half its minimum distance.
    std::uint64_t placeScatterPlain(const ScatterRequest& request,
                                    const std::vector<std::string>& names, PlacementRandom& random)
    {
        // A minimum distance of 8 gives each object a footprint of 4.
        const double footprint = request.minDistance / 2;
        const bool keep = m_surroundings.recording();
        return placeScatter(
            request, names, random, m_context.decimalSeparator,
            [&](std::string_view line) {
                // The generator hands over text only, so the position is read back from the line
                // less its CR LF. A line that cannot be read is still passed on, but takes up no
                // ground.
                if (keep)
                    if (const std::optional<PlacementFields> fields =
                            readPlacementLine(line.substr(0, line.size() - 2)))
                        m_surroundings.addPlaced({fields->x, fields->y}, footprint);
                out()(line);
            },
            m_context.stop);
    }

    /// The row's own lines, each read back for its place and name and left out where it would
    /// stand too close to what is there.
    void placeRowClear(const PlanShape& shape, const std::vector<std::string>& names,
                       PlacementRandom& random, ShapeOutcome& outcome)
    {
        const RowPlan row = planRow(rowFieldsOf(shape), m_context.decimalSeparator);
        // The transparent comparison allows a lookup by string_view without building a string.
        std::map<std::string, double, std::less<>> footprints;
        bool sized = false;
        for (const std::string& name : names) {
            const double footprint = footprintOf(m_plan.names, name, 0.0);
            footprints.emplace(name, footprint);
            sized = sized || footprint > 0;
        }
        // Names with a size are kept even in the last shape, because later objects of the same row
        // must then keep clear of the earlier ones.
        const bool keep = m_surroundings.recording() || sized;
        placeRow(row, names, random, m_context.decimalSeparator, [&](std::string_view line) {
            const std::string_view text = line.substr(0, line.size() - 2); // less its CR LF
            const std::optional<PlacementFields> fields = readPlacementLine(text);
            const auto found = fields ? footprints.find(fields->name) : footprints.end();
            const double footprint = found == footprints.end() ? 0.0 : found->second;
            // The callback returns nothing to the generator, so leaving an object out does not
            // move the others: a row of 10 with 3 too close gives 7 placed and 3 left out, with
            // gaps. A line that cannot be read skips the check and counts as placed.
            if (fields && !m_surroundings.clear({fields->x, fields->y}, footprint, 0.0)) {
                ++outcome.leftOut;
                return;
            }
            if (fields && keep)
                m_surroundings.addPlaced({fields->x, fields->y}, footprint);
            out()(line);
            ++outcome.placed;
        });
    }

    // Held by reference: plan, context and sink must outlive the run.
    const Plan& m_plan;
    const PlanContext& m_context;
    const LineSink& m_sink;
    /// The lines of the shape being recorded, or null.
    std::string* m_lines = nullptr;
    // Captures this and writes through m_lines, so it may be called only while that is set, which
    // out() sees to.
    const LineSink m_recordingSink = [this](std::string_view line) {
        m_lines->append(line);
        m_sink(line);
    };
    Surroundings m_surroundings;
    /// Nothing yet to keep clear of: no scene object, keep-out shape or object placed.
    bool m_nothingAround = true;
    std::uint64_t m_total = 0;
};

} // namespace

std::string pathInFolder(const std::string& folder, const std::string& path)
{
    // With an empty folder a relative path is left to the working directory.
    if (folder.empty() || isAbsolutePath(path))
        return path;
    // Both "plans" and "plans/" with "houses.txt" give "plans/houses.txt"; a trailing backslash
    // counts as a separator too.
    return folder.back() == '/' || folder.back() == '\\' ? folder + path : folder + "/" + path;
}

std::string_view kindName(PlanShapeKind kind)
{
    switch (kind) {
    case PlanShapeKind::row:
        return "row";
    case PlanShapeKind::path:
        return "path";
    case PlanShapeKind::closedPath:
        return "closed path";
    case PlanShapeKind::area:
        return "area";
    case PlanShapeKind::keepOutArea:
        return "keep-out area";
    case PlanShapeKind::keepOutPath:
        return "keep-out path";
    }
    // Reached only by a value outside the enumeration.
    return "";
}

// Compares the plans alone. The seed offset, the decimal separator and the contents of scene and
// list files are not in them, so the caller must see that these are unchanged. The result can also
// exceed the records at hand: going from A, B to A, B, C gives 2, yet B, as the last placing
// shape, got no record.
std::size_t reusableShapes(const Plan& earlier, const Plan& later)
{
    if (earlier.scenes != later.scenes || earlier.keepClearOfScene != later.keepClearOfScene ||
        earlier.names != later.names)
        return 0;
    const auto keepOuts = [](const Plan& plan) {
        std::vector<const PlanShape*> shapes;
        for (const PlanShape& shape : plan.shapes)
            if (keepsOut(shape.kind))
                shapes.push_back(&shape);
        return shapes;
    };
    // The keep-out shapes must match in order as well as in content, since one changed zone can
    // affect even the first shape.
    if (!std::ranges::equal(keepOuts(earlier), keepOuts(later),
                            [](const PlanShape* a, const PlanShape* b) { return *a == *b; }))
        return 0;
    // Stops at the first difference: A, B, C against A, X, C gives 1, because C has to keep clear
    // of X and must be worked out again.
    std::size_t same = 0;
    while (same < earlier.shapes.size() && same < later.shapes.size() &&
           earlier.shapes[same] == later.shapes[same])
        ++same;
    return same;
}

std::vector<ShapeOutcome> runPlan(const Plan& plan, const PlanContext& context,
                                  const LineSink& sink)
{
    return Placing(plan, context, sink).run();
}

PlanShape keepOutOf(std::vector<Ring> rings, std::optional<PointsKind> kind,
                    std::optional<double> width)
{
    PlanShape shape;
    // A file that does not say is a path where a width is given, or where it could be no area.
    const bool path = kind ? *kind != PointsKind::area
                           : width.has_value() || (rings.size() == 1 && rings[0].size() < 3);
    shape.kind = path ? PlanShapeKind::keepOutPath : PlanShapeKind::keepOutArea;
    if (path) {
        // Written as a negation so that NaN is refused too. One ring of 2 points with neither kind
        // nor width counts as a path and ends here.
        if (!width || !(*width > 0))
            throw ShapeError("A keep-out path needs a width above 0");
        shape.width = *width;
        // Closes the first ring by repeating its start: (0, 0), (5, 0), (5, 5) gains a final (0,
        // 0). This happens only when the file states a closed path.
        if (kind == PointsKind::closedPath && !rings.empty() && !rings[0].empty())
            rings[0].push_back(rings[0].front());
    }
    shape.rings = std::move(rings);
    return shape;
}

} // namespace vondrel
