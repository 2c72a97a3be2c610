/*
 * Carries settings from texts to typed values, from values to a path or scatter request, and from
 * a request to placed lines; linesOfShape runs that whole chain for a drawn shape. Values can also
 * enter at the request stage without having been texts, so limits are checked there again, and the
 * table's defaults are filled in there rather than stored among the values. textsOfValues goes the
 * other way, from values back to texts. A text whose form does not fit its row, or a key outside
 * the table, raises std::invalid_argument, apart from the ShapeError for what the user got wrong.
 */
#include "shapes/ShapeTexts.h"

#include <algorithm>

#include "core/Conversions.h"

#include <array>
#include <charconv>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace vondrel {
namespace {

/// "A:B" split at its first colon; a text without one is refused as A would be, whole.
std::pair<std::string, std::string> pairOf(const std::string& text, const char* what)
{
    // Later colons stay in the second part: "1:2:3" gives "1" and "2:3", and it is left to the
    // conversion of that part to judge it.
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos)
        throw ShapeError("'" + text + "' is not " + what);
    return {text.substr(0, colon), text.substr(colon + 1)};
}

/// The limits a value keeps wherever it came from, a typed text or a plan file.
void checkValue(std::string_view key, const ParameterValue& value)
{
    // std::get raises std::bad_variant_access when the value is held as another type, so the
    // count's row has to stay of integer kind.
    if (key == "count" && std::get<std::int64_t>(value) < 1)
        throw ShapeError("Number of objects must be above 0");
}

const std::string& oneText(const Parameter& parameter, const SettingText& text)
{
    // The reference returned points into `text`, so it lasts only as long as the caller's
    // SettingText.
    if (const auto* one = std::get_if<std::string>(&text))
        return *one;
    throw std::invalid_argument("The setting '" + std::string(parameter.key) +
                                "' takes one text, not a range");
}

/// The text's value by the row's rules: a flag's text is not read.
ParameterValue valueOfText(const Parameter& parameter, const SettingText& text,
                           std::string_view separator)
{
    switch (parameter.kind) {
    case ParameterKind::real:
        return convertReal(oneText(parameter, text), separator);
    case ParameterKind::integer:
        return std::int64_t{convertInteger(oneText(parameter, text))};
    case ParameterKind::flag:
        return true;
    case ParameterKind::range: {
        const auto* range = std::get_if<RangeTexts>(&text);
        if (!range)
            throw std::invalid_argument("The setting '" + std::string(parameter.key) +
                                        "' takes a range");
        if (!range->max)
            throw ShapeError("'" + range->min + "' is not a random angle MIN:MAX");
        // MIN is converted in a statement of its own before MAX, so when both are bad the error is
        // the one for MIN.
        const double min = convertReal(range->min, separator);
        return AngleRange{min, convertReal(*range->max, separator)};
    }
    }
    // Reached only by a kind that has no case above; a new kind needs its case there.
    throw std::invalid_argument("The setting '" + std::string(parameter.key) + "' has no kind");
}

/// The table's default of a setting, written with a full stop; nullopt where it has none.
std::optional<ParameterValue> defaultOf(std::string_view key)
{
    const Parameter* parameter = findParameter(key);
    if (!parameter || parameter->defaultText.empty())
        return std::nullopt;
    const std::string text(parameter->defaultText);
    // Defaults are read with a full stop whatever separator the user has, so the table's texts do
    // not depend on the user's settings.
    return valueOfText(*parameter,
                       parameter->kind == ParameterKind::range ? SettingText{rangeOfText(text)}
                                                               : SettingText{text},
                       ".");
}

/// A value given, else the default, else nullopt. A real may come as a whole number.
template <typename T> std::optional<T> valueOf(const ShapeValues& values, std::string_view key)
{
    if constexpr (std::is_same_v<T, double>) {
        // A real setting held as the whole number 5 is taken as 5.0. Whole numbers beyond 2 to the
        // power 53 may be rounded by the cast.
        if (const std::optional<std::int64_t> whole = values.get<std::int64_t>(key))
            return static_cast<double>(*whole);
    }
    if (std::optional<T> value = values.get<T>(key))
        return value;
    // The default comes back in the type of its row's kind, so T has to match that kind or
    // std::get throws.
    if (const std::optional<ParameterValue> fallback = defaultOf(key))
        return std::get<T>(*fallback);
    return std::nullopt;
}

ObjectLook lookOf(const ShapeValues& values)
{
    ObjectLook look;
    if (const std::optional<std::int64_t> width = valueOf<std::int64_t>(values, "displace")) {
        // The value is held in 64 bits and need not have come through the integer conversion, so
        // it is checked before the cast: 2147483648 is refused here instead of turning into
        // another number.
        if (*width < std::numeric_limits<std::int32_t>::min() ||
            *width > std::numeric_limits<std::int32_t>::max())
            throw ShapeError("Displacement is out of range");
        look.displaceWidth = static_cast<std::int32_t>(*width);
    }
    look.angle = valueOf<double>(values, "angle").value_or(0.0);
    if (const std::optional<AngleRange> range = valueOf<AngleRange>(values, "angle-random"))
        look.randomAngle = {{range->min, range->max}};
    return look;
}

/// The rings the preview places over: a hole still being drawn counts once it could close.
std::vector<Ring> ringsToPlace(const ShapeState& shape)
{
    std::vector<Ring> rings;
    for (std::size_t i = 0; i < shape.rings.size(); ++i) {
        // Only the last ring can still be open. The outline is kept whatever its size, as
        // linesOfShape has already returned for one being drawn with too few points. With a
        // finished outline and a hole of 2 points being drawn, one ring is placed over; the hole's
        // third point makes it two.
        const bool beingDrawn = shape.drawing && i + 1 == shape.rings.size();
        if (beingDrawn && i > 0 && shape.rings[i].size() < 3)
            continue;
        rings.push_back(shape.rings[i]);
    }
    return rings;
}

/// The texts of the settings that a kind of shape takes.
ShapeTexts textsTaken(const ShapeTexts& texts, bool (*takes)(const Parameter&))
{
    ShapeTexts taken;
    // A key outside the table is kept, so that valuesOfTexts refuses it instead of it vanishing
    // here unnoticed.
    for (const auto& [key, text] : texts)
        if (const Parameter* parameter = findParameter(key); !parameter || takes(*parameter))
            taken.emplace(key, text);
    return taken;
}

} // namespace

RangeTexts rangeOfText(std::string_view text)
{
    // Never refuses a text: "30:60" gives both parts, "45" gives a MIN with no MAX, and "45:"
    // gives a MAX that is present but empty, which goes on to be converted as a real.
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return {std::string(text), std::nullopt};
    return {std::string(text.substr(0, colon)), std::string(text.substr(colon + 1))};
}

ShapeValues valuesOfTexts(const ShapeTexts& texts, std::string_view separator, const Naming& naming)
{
    // The loop below walks the table, not the texts, and would pass over an unknown key without a
    // word, so those are looked for first, before anything is converted.
    for (const auto& entry : texts)
        if (!findParameter(entry.first))
            throw std::invalid_argument("No setting is named '" + entry.first + "'");
    ShapeValues values;
    for (const Parameter& parameter : shapeParameters()) {
        const auto text = texts.find(parameter.key);
        if (text == texts.end())
            continue;
        // The lambda holds references to locals, so `naming` has to run it before returning; if it
        // never runs it, the setting stays unset. The check of limits is inside so that its error
        // names the setting as well.
        naming(parameter.key, [&] {
            const ParameterValue value = valueOfText(parameter, text->second, separator);
            checkValue(parameter.key, value);
            values.set(parameter.key, value);
        });
    }
    return values;
}

std::string realText(double value, std::string_view separator)
{
    // The shortest text mostly reads back; the conversion is not rounded correctly in every
    // case, so more digits are tried until one does. 17 significant digits always name the double.
    std::array<char, 64> buffer{};
    std::string text;
    // Here 0 digits stands for the shortest form, then 1 to 17 digits are tried in turn, so the
    // first text that reads back is also the one with the fewest digits. A NaN equals nothing,
    // itself included, so it runs through every round and keeps the last text.
    for (int digits = 0; digits <= std::numeric_limits<double>::max_digits10; ++digits) {
        const std::to_chars_result written =
            digits == 0 ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), value)
                        : std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                        std::chars_format::general, digits);
        text.assign(buffer.data(), written.ptr);
        // std::to_chars writes a full stop in any locale, and it has to be swapped before the
        // check, since parseReal is given the user's separator.
        if (const std::size_t point = text.find('.'); point != std::string::npos)
            text.replace(point, 1, separator);
        const RealResult read = parseReal(text, separator);
        if (read.status == RealStatus::ok && read.value == value)
            break;
    }
    return text;
}

ShapeTexts textsOfValues(const ShapeValues& values, std::string_view separator)
{
    ShapeTexts texts;
    for (const auto& [key, value] : values.all()) {
        const Parameter* parameter = findParameter(key);
        if (!parameter)
            throw std::invalid_argument("No setting is named '" + key + "'");
        if (const auto* real = std::get_if<double>(&value))
            texts.emplace(key, realText(*real, separator));
        else if (const auto* whole = std::get_if<std::int64_t>(&value))
            texts.emplace(key, std::to_string(*whole));
        else if (const auto* flag = std::get_if<bool>(&value)) {
            // An entry for a flag reads back as on whatever its text, so one that is off must have
            // no entry at all.
            if (*flag)
                texts.emplace(key, std::string());
        } else {
            const auto& range = std::get<AngleRange>(value);
            texts.emplace(
                key, RangeTexts{realText(range.min, separator), realText(range.max, separator)});
        }
    }
    return texts;
}

Ring ringOfTexts(const std::vector<std::string>& points, std::string_view separator,
                 const Naming& naming)
{
    Ring ring;
    for (const std::string& point : points) {
        naming("point", [&] {
            const auto [x, y] = pairOf(point, "a point X:Y");
            // X is converted before Y, so its error comes first, and the point is added only once
            // both have converted.
            const double px = convertReal(x, separator);
            ring.push_back({px, convertReal(y, separator)});
        });
    }
    return ring;
}

PathRequest pathRequestOf(const ShapeValues& values, std::vector<Point> points)
{
    PathRequest path;
    path.points = std::move(points);
    path.closed = values.flag("closed");
    // A number wins over an interval, and "fit" is then not looked at. As valueOf also returns
    // defaults, a default for "number" in the table would keep the interval from ever being used.
    if (const std::optional<std::int64_t> number = valueOf<std::int64_t>(values, "number")) {
        path.spacing = PathSpacing::number;
        path.number = *number;
    } else if (const std::optional<double> interval = valueOf<double>(values, "interval")) {
        path.spacing = values.flag("fit") ? PathSpacing::fit : PathSpacing::interval;
        path.interval = *interval;
    } else {
        throw ShapeError("A path needs an interval or a number");
    }
    path.offset = valueOf<double>(values, "offset").value_or(0.0);
    path.alongPath = values.flag("angle-along");
    path.look = lookOf(values);
    // After the settings, so that a setting's error shows before the shape's, as it always has.
    if (path.points.size() < 2)
        throw ShapeError("A path needs at least 2 points");
    return path;
}

ScatterRequest scatterRequestOf(const ShapeValues& values, std::vector<Ring> rings)
{
    ScatterRequest scatter;
    scatter.rings = std::move(rings);
    const std::optional<double> minDistance = valueOf<double>(values, "min-distance");
    if (!minDistance)
        throw ShapeError("A scatter needs a minimum distance");
    scatter.minDistance = *minDistance;
    scatter.count = valueOf<std::int64_t>(values, "count");
    // Values that did not pass through valuesOfTexts have not had this check yet. A count neither
    // given nor in the table stays unset, which also means no shortfall is reported.
    if (scatter.count)
        checkValue("count", *scatter.count);
    scatter.look = lookOf(values);
    return scatter;
}

ShapeLines linesOfShape(const ShapeState& shape, const ShapeTexts& texts,
                        std::span<const std::string> names, std::uint32_t seed,
                        std::string_view separator, const Naming& naming, const StopCheck& stop)
{
    ShapeLines result;
    const LineSink sink = [&result](std::string_view line) { result.lines += line; };
    if (shape.kind == ShapeKind::path && !shape.rings.empty()) {
        // Returns before any setting is converted, so a bad setting raises no error while the path
        // is this short. A finished path of 1 point goes on and is refused by pathRequestOf.
        if (shape.drawing && shape.rings[0].size() < 2)
            return result;
        const ShapeValues values = valuesOfTexts(textsTaken(texts, pathTakes), separator, naming);
        const PathRequest request = pathRequestOf(values, shape.rings[0]);
        // A new generator on each call makes the random sequence start over, so redrawing with the
        // same seed does not shift it.
        PlacementRandom random = seededRandom(seed);
        placePath(request, names, random, separator, sink);
    } else if (shape.kind == ShapeKind::area && !shape.rings.empty()) {
        // A second ring means the outline is finished, so its size matters here only while it
        // stands alone.
        if (shape.drawing && shape.rings.size() == 1 && shape.rings[0].size() < 3)
            return result;
        const ShapeValues values = valuesOfTexts(textsTaken(texts, areaTakes), separator, naming);
        const ScatterRequest request = scatterRequestOf(values, ringsToPlace(shape));
        PlacementRandom random = seededRandom(seed);
        const std::uint64_t placed = placeScatter(request, names, random, separator, sink, stop);
        // The cast to unsigned cannot wrap, because scatterRequestOf has refused counts below 1.
        if (request.count && placed < static_cast<std::uint64_t>(*request.count))
            result.note = shortfallMessage(placed, static_cast<std::uint64_t>(*request.count));
    }
    return result;
}

std::uint32_t seedOfText(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    // One sign is taken off, after the blanks: "+7" is 7, while "++7", "+ 7" and "-1" fail at the
    // digits.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    std::uint64_t value = 0;
    // all_of is true of an empty text, so blanks alone or a lone "+" need the separate test for
    // emptiness.
    const bool digits = !text.empty() && std::ranges::all_of(text, [&value](char c) {
        if (c < '0' || c > '9')
            return false;
        // The cap lies above the largest seed and keeps the next multiplication well within 64
        // bits, so a long run of digits stays too large instead of wrapping round to a valid seed.
        // 4294967296 is below the cap and is refused by the comparison that follows.
        value = std::min<std::uint64_t>(value * 10 + static_cast<std::uint64_t>(c - '0'),
                                        std::uint64_t{1} << 33);
        return true;
    });
    if (!digits || value > 0xFFFF'FFFFu)
        throw CommandError("Seed: give a whole number from 0 to 4294967295");
    return static_cast<std::uint32_t>(value);
}

} // namespace vondrel
