#include "placement/RowGenerator.h"

#include "core/Conversions.h"
#include "core/Errors.h"
#include "placement/ObjectDraws.h"
#include "placement/PlacementLine.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vondrel {
namespace {

double divide(long double numerator, long double denominator)
{
    if (denominator == 0.0L)
        throw FloatingPointError(numerator == 0.0L ? messages::kInvalidOperation
                                                   : messages::kDivisionByZero);
    return storeDouble(numerator / denominator);
}

/// Distance from x to the next double above it: how far one addition can round.
double gapAbove(double x)
{
    if (x == DBL_MAX)
        return std::ldexp(1.0, DBL_MAX_EXP - DBL_MANT_DIG);
    return std::nextafter(x, std::numeric_limits<double>::infinity()) - x;
}

// Rows from From up to To (From <= To) that the loop could not finish, or only after too many
// lines. An interval above half the widest gap between doubles on the row advances every position
// there; an interval of exactly half of it may round back onto the same position.
void checkRowEnds(double from, double to, double interval, Spacing spacing)
{
    const bool byInterval = spacing == Spacing::fixInterval;
    if (!(interval > 0.0))
        throw RowError(byInterval ? "Interval must be above 0"
                                  : "Number of objects must be above 1");
    const double widestGap = std::max(gapAbove(from), gapAbove(to));
    if (!(interval > widestGap / 2))
        throw RowError(byInterval
                           ? "Interval is too small to reach Dist To from Dist From"
                           : "Number of objects is too high to reach Dist To from Dist From");
    // Below 2^55: the interval is above half a gap, that is above 2^-54 of the row's largest
    // magnitude, and the row spans at most twice that magnitude.
    const long double estimate =
        std::floor((static_cast<long double>(to) - from) / interval) + 1.0L;
    if (estimate > static_cast<long double>(kMaxShapeObjects))
        throw RowError(
            "This row would place about " + std::to_string(static_cast<std::uint64_t>(estimate)) +
            " objects, more than the 1000000 one Make may place; " +
            (byInterval ? "raise Interval or shorten the row" : "lower Number of objects"));
}

} // namespace

RowPlan planRow(const RowFields& fields, std::string_view decimalSeparator)
{
    RowPlan plan;
    plan.from = convertReal(fields.distFrom, decimalSeparator);
    plan.to = convertReal(fields.distTo, decimalSeparator);
    plan.interval = convertReal(fields.interval, decimalSeparator);
    convertInteger(fields.listCount);
    convertInteger(fields.listStart);
    plan.sideFrom = convertReal(fields.sideFrom, decimalSeparator);
    const double sideTo = convertReal(fields.sideTo, decimalSeparator);
    plan.angle = convertReal(fields.angle, decimalSeparator);

    const long double span = static_cast<long double>(plan.to) - plan.from;
    if (fields.spacing == Spacing::fixNumber) {
        const std::int32_t number = convertInteger(fields.number);
        const auto steps = static_cast<std::int32_t>(static_cast<std::uint32_t>(number) - 1u);
        plan.interval = divide(span, steps);
    }
    plan.sideStep =
        divide((static_cast<long double>(sideTo) - plan.sideFrom) * plan.interval, span);
    if (plan.from <= plan.to)
        checkRowEnds(plan.from, plan.to, plan.interval, fields.spacing);
    plan.displace = fields.displace;
    if (plan.displace && plan.from <= plan.to)
        plan.width = convertInteger(fields.width);
    return plan;
}

void placeRow(const RowPlan& plan, std::span<const std::string> names, PlacementRandom& random,
              std::string_view decimalSeparator, const LineSink& sink)
{
    PlacementLineWriter writer(plan.angle, decimalSeparator);
    NameDraw nameDraw(names);
    const long double width = plan.width;
    double pos = plan.from;
    double side = plan.sideFrom;
    while (pos <= plan.to) {
        const std::string_view name = nameDraw.next(random);
        double x = pos;
        double y = side;
        if (plan.displace) {
            x = displaced(pos, width, random);
            y = displaced(side, width, random);
        }
        side = storeDouble(static_cast<long double>(side) + plan.sideStep);
        sink(writer.line(x, y, name));
        pos = storeDouble(static_cast<long double>(pos) + plan.interval);
    }
}

void generateRow(const RowFields& fields, std::span<const std::string> names,
                 PlacementRandom& random, std::string_view decimalSeparator, const LineSink& sink)
{
    const RowPlan plan = planRow(fields, decimalSeparator);
    random.reseed();
    placeRow(plan, names, random, decimalSeparator, sink);
}

void placeRowBlocks(const RowPlan& plan, std::span<const std::string> names,
                    PlacementRandom& random, std::string_view decimalSeparator, LineEnd lineEnd,
                    const BlockSink& sink, std::size_t objectsPerBlock)
{
    NameDraw nameDraw(names);
    const long double width = plan.width;
    double pos = plan.from;
    double side = plan.sideFrom;
    // placeRow's loop with the line put off: the same draws and the same steps that may raise,
    // in the same order. Its state is copied in and out for each block: in locals the compiler
    // keeps it in registers, where an object's store might otherwise overwrite it for all it
    // knows, and every draw would wait on a store and a load of the seed.
    const auto fill = [&](ObjectBlock& block) {
        PlacementRandom draws = random;
        NameDraw blockNames = nameDraw;
        double at = pos;
        double atSide = side;
        bool more = true;
        try {
            for (;;) {
                if (!(at <= plan.to)) {
                    more = false;
                    break;
                }
                if (block.full())
                    break;
                const std::string_view name = blockNames.next(draws);
                double x = at;
                double y = atSide;
                if (plan.displace) {
                    x = displaced(at, width, draws);
                    y = displaced(atSide, width, draws);
                }
                atSide = storeDouble(static_cast<long double>(atSide) + plan.sideStep);
                block.add(x, y, name);
                at = storeDouble(static_cast<long double>(at) + plan.interval);
            }
        } catch (...) {
            random.setSeed(draws.seed());
            throw;
        }
        random.setSeed(draws.seed());
        nameDraw = blockNames;
        pos = at;
        side = atSide;
        return more;
    };
    formatInBlocks(fill, {plan.angle, decimalSeparator, lineEnd}, sink, objectsPerBlock);
}

void generateRowBlocks(const RowFields& fields, std::span<const std::string> names,
                       PlacementRandom& random, std::string_view decimalSeparator, LineEnd lineEnd,
                       const BlockSink& sink)
{
    const RowPlan plan = planRow(fields, decimalSeparator);
    random.reseed();
    placeRowBlocks(plan, names, random, decimalSeparator, lineEnd, sink);
}

} // namespace vondrel
