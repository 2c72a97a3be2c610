/*
 * Turns a plan's JSON text into a Plan and a Plan back into text. For reading, readPlan loads the
 * file up to a byte bound, planOfText has the parser feed DocumentBuilder, and PlanReader walks
 * the finished tree, checking each value as it fills the Plan. The builder bounds the number of
 * values and notes the first repeated key, but leaves its report to the reader, which can name the
 * shape. For writing, PlanWriter builds a document that keeps the order of its keys, print lays it
 * out, and writePlanFile puts the bytes in the file. Both directions share the key names and the
 * table of kinds, so a change to either affects files already written as well as new ones.
 */
#include "plan/PlanFile.h"

#include "core/OutputFile.h"

#include "core/FileSystem.h"
#include "core/Utf8.h"
#include "shapes/Placements.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <utility>
#include <vector>

// DocumentBuilder overrides the library's SAX interface and notJsonMessage takes its message
// wording apart, so both need another look before a new major version is let in.
static_assert(NLOHMANN_JSON_VERSION_MAJOR == 3, "the plan file is read with nlohmann::json 3");

namespace vondrel {
namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

constexpr std::string_view kVersionKey = "vondrel-plan";
// readVersion accepts this number alone. Raising it makes plans written with the old number fail
// unless readVersion also learns to take them.
constexpr std::int64_t kVersion = 1;

// One line for each kind, used both ways: the reader looks `text` up and the writer puts it out.
// Each text must therefore differ from the others, and changing one makes plans that hold the old
// word unreadable.
struct KindWords {
    PlanShapeKind kind;
    std::string_view text;    ///< as the file has it
    std::string_view article; ///< as messages name a shape of the kind
};
constexpr KindWords kKinds[] = {
    {PlanShapeKind::row, "row", "a row"},
    {PlanShapeKind::path, "path", "a path"},
    {PlanShapeKind::closedPath, "closed path", "a closed path"},
    {PlanShapeKind::area, "area", "an area"},
    {PlanShapeKind::keepOutArea, "keep-out area", "a keep-out area"},
    {PlanShapeKind::keepOutPath, "keep-out path", "a keep-out path"},
};

const KindWords& wordsOf(PlanShapeKind kind)
{
    for (const KindWords& words : kKinds)
        if (words.kind == kind)
            return words;
    // Reached when a kind has no line in kKinds. A kind added to the enum needs its line there, or
    // it would be written to a plan as "row".
    return kKinds[0];
}

// Decides whether a shape's geometry stands under "rings" or "points". In memory both forms are in
// PlanShape::rings: a path or a row keeps its one list of points as rings[0].
bool hasRings(PlanShapeKind kind)
{
    return kind == PlanShapeKind::area || kind == PlanShapeKind::keepOutArea;
}

constexpr std::string_view kKeepClearKey = "keep-clear-of-scene";
// refuseUnknown checks the document against this list, so a new root key has to be added here as
// well as to PlanReader::read and PlanWriter::document.
constexpr std::string_view kRootKeys[] = {kVersionKey, "scenes", kKeepClearKey, "names", "shapes"};
constexpr std::string_view kNameKeys[] = {"name", "weight", "footprint"};
/// A shape's keys, in the order they are written.
constexpr std::string_view kShapeKeys[] = {"label", "kind",     "points", "rings",
                                           "width", "settings", "names",  "seed"};
constexpr std::string_view kObjectsListKey = "objects-list";

// Tells whether a known key belongs to the kind. readShape calls it after refuseUnknown, which is
// how a "width" on an area gets "not a key of an area" rather than "Unknown key".
bool takesKey(PlanShapeKind kind, std::string_view key)
{
    if (key == "label" || key == "kind")
        return true;
    if (key == "points")
        return !hasRings(kind);
    if (key == "rings")
        return hasRings(kind);
    if (key == "width")
        return kind == PlanShapeKind::keepOutPath;
    // A key without a line of its own above ends here and is taken by the shapes that place
    // objects. A new shape key with another rule needs its own test before this one.
    return !keepsOut(kind); // settings, names, seed
}

/// A row is the window's row between two points: it spaces and turns its objects, nothing more.
constexpr std::string_view kRowSettings[] = {"interval", "number", "angle", "displace"};

bool takesSetting(PlanShapeKind kind, const Parameter& parameter)
{
    // There is no default case, so a compiler that checks switches over enums can point here when
    // a kind is added. The keep-out kinds break out to the false below: they take no settings.
    switch (kind) {
    case PlanShapeKind::row:
        return std::ranges::find(kRowSettings, parameter.key) != std::end(kRowSettings);
    case PlanShapeKind::path:
    case PlanShapeKind::closedPath:
        return pathTakes(parameter);
    case PlanShapeKind::area:
        return areaTakes(parameter);
    case PlanShapeKind::keepOutArea:
    case PlanShapeKind::keepOutPath:
        break;
    }
    return false;
}

std::string quotedKey(std::string_view key)
{
    return "\"" + std::string(key) + "\"";
}

/// A whole number within the 64-bit range, however the file writes it (12, 12.0, 1.2e1).
std::optional<std::int64_t> wholeOf(const Json& value)
{
    // The parser hands over 12 as unsigned, -12 as a signed integer and 12.0 or 1.2e1 as a float,
    // so all three types must be handled for a whole number to be accepted in each way of writing
    // it.
    switch (value.type()) {
    case Json::value_t::number_integer:
        return value.get<std::int64_t>();
    case Json::value_t::number_unsigned: {
        const auto number = value.get<std::uint64_t>();
        // 9223372036854775807 passes and 9223372036854775808 is refused, where the cast below
        // would turn it into a negative number.
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    case Json::value_t::number_float: {
        const double number = value.get<double>();
        // -2^63 <= number < 2^63, both exact as doubles.
        constexpr double kLimit = 9223372036854775808.0;
        // The range is tested before the cast because converting a double outside the 64-bit range
        // is undefined behaviour. 1.5 fails on trunc (1 is not 1.5), -2^63 passes and 2^63 fails,
        // being one above the largest value.
        if (!std::isfinite(number) || std::trunc(number) != number || number < -kLimit ||
            number >= kLimit)
            return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    default:
        return std::nullopt;
    }
}

/// A pair of finite numbers, as a point and a range are written.
std::optional<std::pair<double, double>> pairOf(const Json& value)
{
    // The order of the tests matters: indexing a constant JSON list past its end is undefined, so
    // the size is settled before the two items are looked at.
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number())
        return std::nullopt;
    const double first = value[0].get<double>();
    const double second = value[1].get<double>();
    if (!std::isfinite(first) || !std::isfinite(second))
        return std::nullopt;
    return std::pair{first, second};
}

/// Where the parser met a key an object already had: the shape, and the keys and items on the
/// way from the shape (or the document) to the object.
struct DuplicateKey {
    // Counted from 0 in the "shapes" list; empty when the repeated key lies outside a shape. The
    // steps are already quoted and numbered as PlanReader's own are, since its fail prints them
    // unchanged.
    std::optional<std::size_t> shape;
    std::vector<std::string> steps;
    std::string key;
};

/// The most values a plan's document may hold: room for kMaxShapeObjects points (three values
/// each) in shapes of many points. The parsed tree takes 40 to 80 bytes a value, so that the
/// file's bound alone would let a file of small values take gigabytes.
constexpr std::uint64_t kMaxPlanValues = 4 * kMaxShapeObjects;

/// Raised past kMaxPlanValues, to stop the parser there.
struct TooManyValues {};

/// Builds the document as the parser reads it, as nlohmann::json::parse does, and also stops past
/// kMaxPlanValues and finds the first key an object repeats, whose first value the parser would
/// drop without a word. (The parser's own filter callback would do the latter, but it walks the
/// whole list an object ends in, which makes a long list of objects take quadratic time.)
class DocumentBuilder : public nlohmann::json_sax<Json> {
public:
    // The tree being built. m_open and m_slot point into it, and the root's pointer is the address
    // of this member, so the builder must not be copied or moved while the parser runs.
    Json document;
    std::optional<DuplicateKey> duplicate;
    /// Where the parser stopped at a text that is not JSON, and what it said.
    std::optional<std::pair<std::size_t, std::string>> error;

    // Each event for a value returns true, which tells the parser to go on. It stops early in two
    // ways: parse_error returns false, or place throws TooManyValues.
    bool null() override { return add(nullptr); }
    bool boolean(bool value) override { return add(value); }
    bool number_integer(number_integer_t value) override { return add(value); }
    bool number_unsigned(number_unsigned_t value) override { return add(value); }
    bool number_float(number_float_t value, const string_t&) override { return add(value); }
    bool string(string_t& value) override { return add(std::move(value)); }
    bool binary(binary_t& value) override { return add(std::move(value)); }
    bool start_object(std::size_t) override { return open(Json::object()); }
    bool key(string_t& name) override
    {
        Container& object = m_open.back();
        // This must come before the subscript below, which creates the key and would make each key
        // look repeated. Later repeats leave the first one found in place.
        if (!duplicate && object.value->contains(name))
            duplicate = where(name);
        object.key = name;
        // The subscript makes a null under the key and gives its address; the value event that
        // follows fills it through place. For a repeated key the slot is the old one, so the tree
        // ends up with the last value, but PlanReader::read refuses such a document before it
        // hands out a plan.
        m_slot = &(*object.value)[name];
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Json::array()); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& exception) override
    {
        // Kept as text and raised later by planOfText. The position counts bytes from 1, which
        // notJsonMessage allows for. A number too large for a double, such as 1e400, also arrives
        // here.
        error.emplace(position, exception.what());
        return false;
    }

private:
    // An object or list whose end has not been read yet. The pointer leads into `document` and
    // owns nothing; for a list the key stays empty.
    struct Container {
        Json* value;
        std::string key; ///< an object's key being read
    };

    /// The value's place: the document, the end of the open list, or the open object's key. A
    /// list grows only at its end while it is open, so that the open values' places hold.
    Json* place(Json&& value)
    {
        // Lists and objects count as well as what they hold, so a point [3, 4] counts as three
        // values. Keys are not counted. The count is tested before the value is stored.
        if (++m_values > kMaxPlanValues)
            throw TooManyValues{};
        if (m_open.empty()) {
            document = std::move(value);
            return &document;
        }
        Json& container = *m_open.back().value;
        if (container.is_array()) {
            container.get_ref<Json::array_t&>().push_back(std::move(value));
            return &container.back();
        }
        *m_slot = std::move(value);
        return m_slot;
    }
    bool add(Json&& value)
    {
        place(std::move(value));
        return true;
    }
    bool open(Json&& value)
    {
        // place runs before the new container is pushed, so it still finds the parent at the back
        // of m_open and puts the value there. Pushing first would make the container its own
        // parent.
        m_open.push_back({place(std::move(value)), {}});
        return true;
    }
    bool close()
    {
        m_open.pop_back();
        return true;
    }

    /// The shape, and the keys and items on the way from it (or from the document) to the open
    /// object, as the reader names them.
    DuplicateKey where(const std::string& name) const
    {
        DuplicateKey found;
        found.key = name;
        std::size_t from = 0;
        // Three open containers mean at least the root, its "shapes" list and an item of it. The
        // item is already in the list, so the second shape gives size 2 and index 1. The path then
        // starts at the shape itself, because fail names the shape in front of the steps.
        if (m_open.size() >= 3 && m_open[0].key == "shapes" && m_open[1].value->is_array()) {
            found.shape = m_open[1].value->size() - 1;
            from = 2;
        }
        // Stops short of the last open container, the object with the repeated key, as that key is
        // reported separately. For "interval" repeated in the second shape's "settings", the open
        // ones are root, list, shape and settings: from is 2, so the one step is "settings".
        for (std::size_t at = from; at + 1 < m_open.size(); ++at) {
            const Container& container = m_open[at];
            // An item is put in its list when it opens, so the list's size is the item's number
            // counted from 1: while the third name entry is read the size is 3 and the step is
            // "entry 3".
            const std::string item = std::to_string(container.value->size());
            if (container.value->is_object())
                found.steps.push_back(quotedKey(container.key));
            else if (at == 1 && m_open[0].key == "names")
                found.steps.push_back("entry " + item);
            else
                found.steps.push_back("item " + item);
        }
        return found;
    }

    // The root first and the innermost last. Empty before the document's first value and again
    // after its last, which is how place recognises the root.
    std::vector<Container> m_open;
    // Where the value of the key just read goes. key sets it and the next place uses it; while a
    // list is innermost it is not looked at.
    Json* m_slot = nullptr;
    std::uint64_t m_values = 0;
};

/// The parser's names of what it expected, which close its messages.
constexpr std::string_view kTokenNames[] = {"<uninitialized>",
                                            "true literal",
                                            "false literal",
                                            "null literal",
                                            "string literal",
                                            "number literal",
                                            "'['",
                                            "'{'",
                                            "']'",
                                            "'}'",
                                            "':'",
                                            "','",
                                            "<parse error>",
                                            "end of input",
                                            "'[', '{', or a literal",
                                            "unknown token"};

/// The parser's message for a text that is not JSON, without its identifier and with the bytes
/// it last read left out: they may be a whole file's rest, and the line and column point at them.
/// The line and column are those of the byte the parser stopped at; the parser's own count moves
/// to the next line when that byte is a line feed, which leaves the user at column 0.
std::string notJsonMessage(std::size_t byte, std::string what, std::string_view text)
{
    // Cuts the library's "[json.exception...] " prefix. The search result is used only if the
    // message really starts with that prefix, since "] " may also appear further on.
    if (const std::size_t end = what.find("] ");
        what.starts_with("[json.exception.") && end != std::string::npos)
        what.erase(0, end + 2);
    if (what.starts_with("parse error at line ") && byte > 0) {
        what.erase(0, std::min(what.size(), what.find(": ") + 2));
        if (const std::size_t read = what.find("; last read: '"); read != std::string::npos) {
            std::string expected;
            // The name is matched at the very end of the message, because the bytes last read,
            // which stand before it, may themselves contain "; expected ". It is saved before the
            // erase and put back after it.
            for (std::string_view name : kTokenNames)
                if (what.ends_with("; expected " + std::string(name)))
                    expected = "; expected " + std::string(name);
            what.erase(read);
            what += expected;
        }
        const std::size_t at = std::min(byte - 1, text.size());
        const std::string_view before = text.substr(0, at);
        const std::size_t lineStart = before.rfind('\n') + 1; // 0 when there is none
        const auto line = static_cast<std::size_t>(std::ranges::count(before, '\n')) + 1;
        return "Line " + std::to_string(line) + ", column " + std::to_string(at - lineStart + 1) +
               ": not JSON: " + what;
    }
    // Messages without a line number. In "number overflow parsing '1e400'" the first quote is at
    // 24 and the size is 31, so 31 - 24 - 2 = 5 characters are taken, the number without its
    // quotes.
    if (const std::size_t quote = what.find('\'');
        quote != std::string::npos && what.ends_with('\''))
        // "number overflow parsing '1e400'": the number, which may be of any length, bounded.
        return "not JSON: " + what.substr(0, quote) +
               quotedText(std::string_view(what).substr(quote + 1, what.size() - quote - 2));
    return "not JSON: " + what;
}

// Reads one document and is then spent, as read moves the plan out. m_steps mirrors the way from
// the root or the shape to the value in hand, so a check deep inside just calls fail and the
// message gets its place from there. The file name is a view and must outlive the reader.
class PlanReader {
public:
    explicit PlanReader(std::string_view fileName) : m_fileName(fileName) {}

    Plan read(const Json& document, const std::optional<DuplicateKey>& duplicate)
    {
        const Json::object_t& root = objectOf(document);
        // The version comes first, so that a file that is no plan, or one from a newer version
        // with keys this one lacks, is told so instead of being refused for an unknown key.
        readVersion(root);
        refuseUnknown(root, kRootKeys);
        if (const Json* scenes = find(root, "scenes")) {
            const Step step = key("scenes");
            const Json::array_t& list = listOf(*scenes);
            for (std::size_t index = 0; index < list.size(); ++index) {
                const Step entry = item("entry", index);
                m_plan.scenes.push_back(fileNameOf(list[index]));
            }
        }
        if (const Json* keep = find(root, kKeepClearKey)) {
            const Step step = key(kKeepClearKey);
            if (!keep->is_boolean())
                fail("must be true or false");
            m_plan.keepClearOfScene = keep->get<bool>();
        }
        if (const Json* names = find(root, "names"))
            readNameTable(*names);
        if (const Json* shapes = find(root, "shapes")) {
            const Json::array_t* list = nullptr;
            {
                // This step ends with its block, before the shapes are read. Their messages start
                // with the shape's name, and "shapes" would otherwise stand between that name and
                // the key at fault.
                const Step step = key("shapes");
                list = &listOf(*shapes);
            }
            for (std::size_t index = 0; index < list->size(); ++index)
                readShape(index, (*list)[index]);
            m_shape.reset();
        }
        // Left to the end because fail names the shape through m_plan, which has its label only
        // once the shapes are read. Other errors in the plan are therefore reported before a
        // repeated key. No Step is alive here, so the steps can be replaced outright.
        if (duplicate) {
            m_shape = duplicate->shape;
            m_steps = duplicate->steps;
            fail("Duplicate key " + quotedText(duplicate->key));
        }
        return std::move(m_plan);
    }

private:
    /// A key or a list's item on the way to a value, for as long as the value is read.
    class [[nodiscard]] Step {
    public:
        Step(PlanReader& reader, std::string text) : m_reader(reader)
        {
            m_reader.m_steps.push_back(std::move(text));
        }
        // Steps are locals of nested scopes and end in reverse order, so the last entry is this
        // one's own. When fail throws, its message is already built before unwinding takes the
        // steps away.
        ~Step() { m_reader.m_steps.pop_back(); }
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        PlanReader& m_reader;
    };
    // The Step is built directly in the caller's variable, which is why this works with copying
    // deleted and gives one push and one pop. It must be given a name there: a temporary would
    // take its step off again at once.
    Step key(std::string_view name) { return Step(*this, quotedKey(name)); }
    Step item(std::string_view what, std::size_t index)
    {
        return Step(*this, std::string(what) + " " + std::to_string(index + 1));
    }

    /// "village.json: Shape 2 (road): "width": must be above 0".
    [[noreturn]] void fail(const std::string& what) const
    {
        std::string message(m_fileName);
        message += ": ";
        if (m_shape)
            message += shapeName(m_plan, *m_shape) + ": ";
        for (const std::string& step : m_steps)
            message += step + ": ";
        message += what;
        throw PlanError(message);
    }

    // nullptr means the key is absent. A key written with null is found, and then fails the type
    // check of whoever reads it, so null does not count as leaving a key out.
    static const Json* find(const Json::object_t& object, std::string_view name)
    {
        const auto found = object.find(std::string(name));
        return found == object.end() ? nullptr : &found->second;
    }
    // Called before the Step for the same key is opened, so that the message places the missing
    // key in the object that should have it and not inside itself.
    const Json& need(const Json::object_t& object, std::string_view name) const
    {
        const Json* found = find(object, name);
        if (!found)
            fail("Missing key " + quotedText(name));
        return *found;
    }
    // The parsed object keeps its keys sorted, so with several unknown ones the first by sort
    // order is named, not the first in the file.
    void refuseUnknown(const Json::object_t& object, std::span<const std::string_view> known) const
    {
        for (const auto& [name, value] : object)
            if (std::ranges::find(known, name) == known.end())
                fail("Unknown key " + quotedText(name));
    }

    const Json::object_t& objectOf(const Json& value) const
    {
        if (!value.is_object())
            fail("must be an object");
        return value.get_ref<const Json::object_t&>();
    }
    const Json::array_t& listOf(const Json& value) const
    {
        if (!value.is_array())
            fail("must be a list");
        return value.get_ref<const Json::array_t&>();
    }
    const std::string& textOf(const Json& value) const
    {
        if (!value.is_string())
            fail("must be a text");
        return value.get_ref<const std::string&>();
    }
    // Used for scenes and for "objects-list". An empty objects list must not get through, since
    // PlanWriter takes an empty objectsList to mean that the shape has none.
    std::string fileNameOf(const Json& value) const
    {
        const std::string& text = textOf(value);
        if (text.empty())
            fail("must not be empty");
        return text;
    }
    /// A name as the objects' lines end with it, which cannot run over their line.
    std::string nameOf(const Json& value) const
    {
        const std::string& text = textOf(value);
        if (text.find_first_of("\r\n") != std::string::npos)
            fail("cannot hold a carriage return or a line feed");
        return text;
    }
    double realOf(const Json& value) const
    {
        if (!value.is_number() || !std::isfinite(value.get<double>()))
            fail("must be a finite number");
        return value.get<double>();
    }
    /// A weight or a footprint.
    double notNegativeOf(const Json& value) const
    {
        const double number = realOf(value);
        if (number < 0.0)
            fail("must be 0 or above");
        return number;
    }
    Point pointOf(const Json& value) const
    {
        const auto pair = pairOf(value);
        if (!pair)
            fail("must be [X, Y] with X and Y finite numbers");
        return {pair->first, pair->second};
    }
    // The setting's kind decides what JSON is accepted: 5 and 5.0 both do for a real or an
    // integer, while a flag takes true or false and not 0 or 1. fail does not return, so no case
    // runs on into the next.
    ParameterValue valueOf(const Parameter& parameter, const Json& value) const
    {
        switch (parameter.kind) {
        case ParameterKind::real:
            return realOf(value);
        case ParameterKind::integer:
            if (const auto number = wholeOf(value))
                return *number;
            fail("must be a whole number from -9223372036854775808 to 9223372036854775807");
        case ParameterKind::flag:
            if (!value.is_boolean())
                fail("must be true or false");
            return value.get<bool>();
        case ParameterKind::range:
            if (const auto pair = pairOf(value))
                return AngleRange{pair->first, pair->second};
            fail("must be [MIN, MAX] with MIN and MAX finite numbers");
        }
        fail("must be a setting");
    }

    /// Counts points and names against the bound before they are held.
    void count(std::size_t more)
    {
        // One total for the whole plan: the name table, the points of each ring and the names of
        // each shape. The sum cannot wrap, because DocumentBuilder has already bounded the values
        // in the tree and so the size of a list.
        m_count += more;
        if (m_count > kMaxShapeObjects)
            fail("more than " + std::to_string(kMaxShapeObjects) + " points and names in all");
    }

    void readVersion(const Json::object_t& root)
    {
        const Json* version = find(root, kVersionKey);
        if (!version)
            fail("Missing key " + quotedText(kVersionKey) + ": not a Vondrel plan");
        const Step step = key(kVersionKey);
        const auto number = wholeOf(*version);
        if (number && *number > kVersion)
            fail("version " + std::to_string(*number) + " was written by a newer Vondrel");
        // An empty optional differs from every number, so a version written as text, null or 1.5
        // is refused here along with 0. 1.0 passes, as wholeOf takes it for 1.
        if (number != kVersion)
            fail("must be " + std::to_string(kVersion));
    }

    void readNameTable(const Json& names)
    {
        const Step step = key("names");
        const Json::array_t& list = listOf(names);
        count(list.size());
        // Each name with the entry it was first seen in. For the names a, b, a the third emplace
        // adds nothing and returns the first one's index 0, which the message gives as entry 1.
        std::map<std::string, std::size_t, std::less<>> entries;
        for (std::size_t index = 0; index < list.size(); ++index) {
            const Step entry = item("entry", index);
            const Json::object_t& object = objectOf(list[index]);
            refuseUnknown(object, kNameKeys);
            NameTraits traits;
            {
                const Json& name = need(object, "name");
                const Step at = key("name");
                traits.name = nameOf(name);
                const auto [found, added] = entries.emplace(traits.name, index);
                if (!added)
                    fail(quotedText(traits.name) + " is already in entry " +
                         std::to_string(found->second + 1));
            }
            // A missing weight or footprint is left unset, which is not the same as 0: PlanWriter
            // writes a 0 that was set and leaves out a value that was not.
            if (const Json* weight = find(object, "weight")) {
                const Step at = key("weight");
                traits.weight = notNegativeOf(*weight);
            }
            if (const Json* footprint = find(object, "footprint")) {
                const Step at = key("footprint");
                traits.footprint = notNegativeOf(*footprint);
            }
            m_plan.names.push_back(std::move(traits));
        }
    }

    Ring ringOf(const Json& value, std::size_t least)
    {
        const Json::array_t& list = listOf(value);
        // The list's size is counted before memory is reserved for it, so a list past the bound is
        // refused without being copied.
        count(list.size());
        Ring ring;
        ring.reserve(list.size());
        for (std::size_t index = 0; index < list.size(); ++index) {
            const Step point = item("point", index);
            ring.push_back(pointOf(list[index]));
        }
        if (ring.size() < least)
            fail("needs at least " + std::to_string(least) + " points");
        return ring;
    }

    void readShape(std::size_t index, const Json& value)
    {
        // The empty shape is added before anything is checked, because fail looks the shape up in
        // m_plan by m_shape. The index matches as read passes the shapes in order and each adds
        // exactly one.
        m_plan.shapes.emplace_back();
        m_shape = index;
        const Json::object_t& object = objectOf(value);
        // The label first, so that every other message names the shape by it.
        if (const Json* label = find(object, "label")) {
            const Step step = key("label");
            m_plan.shapes.back().label = textOf(*label);
        }
        PlanShape& shape = m_plan.shapes.back();
        refuseUnknown(object, kShapeKeys);
        {
            const Json& kind = need(object, "kind");
            const Step step = key("kind");
            const std::string& text = textOf(kind);
            const auto found = std::ranges::find(kKinds, text, &KindWords::text);
            if (found == std::end(kKinds))
                fail("Unknown kind " + quotedText(text));
            shape.kind = found->kind;
        }
        const std::string_view article = wordsOf(shape.kind).article;
        // Run before the geometry is read, so that a key of another kind is refused and not
        // silently passed over. It needs shape.kind, and so follows the block above.
        for (const auto& [name, each] : object)
            if (!takesKey(shape.kind, name)) {
                const Step step = key(name);
                fail("not a key of " + std::string(article));
            }

        if (hasRings(shape.kind)) {
            const Json& rings = need(object, "rings");
            const Step step = key("rings");
            const Json::array_t& list = listOf(rings);
            if (list.empty())
                fail("needs at least 1 ring");
            for (std::size_t ring = 0; ring < list.size(); ++ring) {
                const Step each = item("ring", ring);
                shape.rings.push_back(ringOf(list[ring], 3));
            }
        } else {
            const Json& points = need(object, "points");
            const Step step = key("points");
            shape.rings.push_back(ringOf(points, 2));
            // ringOf has already refused fewer than 2 points, so this turns away a row with 3 or
            // more.
            if (shape.kind == PlanShapeKind::row && shape.rings[0].size() != 2)
                fail("a row needs exactly 2 points");
        }

        if (shape.kind == PlanShapeKind::keepOutPath) {
            const Json& width = need(object, "width");
            const Step step = key("width");
            shape.width = realOf(width);
            if (!(shape.width > 0.0))
                fail("must be above 0");
        }

        if (const Json* settings = find(object, "settings"))
            readSettings(shape, *settings);

        if (const Json* names = find(object, "names"))
            readNames(shape, *names);

        if (const Json* seed = find(object, "seed")) {
            const Step step = key("seed");
            const auto number = wholeOf(*seed);
            // The seed is held in 32 bits: 4294967295 passes, while 4294967296 would become 0 in
            // the cast below. Without the key the shape keeps its default seed.
            if (!number || *number < 0 || *number > std::numeric_limits<std::uint32_t>::max())
                fail("must be a whole number from 0 to 4294967295");
            shape.seed = static_cast<std::uint32_t>(*number);
        }
    }

    void readSettings(PlanShape& shape, const Json& settings)
    {
        const Step step = key("settings");
        const Json::object_t& object = objectOf(settings);
        // A pass of its own, so that an unknown key is reported ahead of a bad value under another
        // key. It is also what allows the loop below to dereference findParameter without a test.
        for (const auto& [name, value] : object)
            if (!findParameter(name))
                fail("Unknown key " + quotedText(name));
        for (const auto& [name, value] : object) {
            const Parameter& parameter = *findParameter(name);
            const Step at = key(name);
            if (!takesSetting(shape.kind, parameter))
                fail("not a setting of " + std::string(wordsOf(shape.kind).article));
            shape.settings.set(name, valueOf(parameter, value));
        }
        // Both settings belong to a row and either may be read first, so the clash can be tested
        // only after the loop.
        if (shape.kind == PlanShapeKind::row && shape.settings.has("interval") &&
            shape.settings.has("number"))
            fail("a row takes \"interval\" or \"number\", not both");
    }

    // The names stand in the plan itself as a list, or in a file named by an object. An empty list
    // reads the same as no "names" key, and PlanWriter writes the key for neither.
    void readNames(PlanShape& shape, const Json& names)
    {
        const Step step = key("names");
        if (names.is_array()) {
            const Json::array_t& list = names.get_ref<const Json::array_t&>();
            count(list.size());
            shape.names.names.reserve(list.size());
            for (std::size_t index = 0; index < list.size(); ++index) {
                const Step name = item("name", index);
                shape.names.names.push_back(nameOf(list[index]));
            }
        } else if (names.is_object()) {
            const Json::object_t& object = names.get_ref<const Json::object_t&>();
            const std::string_view known[] = {kObjectsListKey};
            refuseUnknown(object, known);
            const Json& file = need(object, kObjectsListKey);
            const Step at = key(kObjectsListKey);
            shape.names.objectsList = fileNameOf(file);
        } else {
            fail("must be a list of names or {\"objects-list\": FILE}");
        }
    }

    std::string_view m_fileName;
    Plan m_plan;
    std::optional<std::size_t> m_shape; ///< the shape being read, as an index into m_plan.shapes
    std::vector<std::string> m_steps;
    std::size_t m_count = 0; ///< points and names so far
};

/// Builds the document to write, refusing texts that JSON cannot hold.
class PlanWriter {
public:
    explicit PlanWriter(const Plan& plan) : m_plan(plan) {}

    // Keys appear in the file in the order they are set here. Empty scenes and names are left out,
    // while "shapes" is written even when empty. The ordered object holds its keys in a vector, so
    // a reference such as `scenes` holds good only until the next key is added to root; each is
    // finished with before that.
    OrderedJson document()
    {
        OrderedJson root = OrderedJson::object();
        root[kVersionKey] = kVersion;
        if (!m_plan.scenes.empty()) {
            OrderedJson& scenes = root["scenes"] = OrderedJson::array();
            for (std::size_t index = 0; index < m_plan.scenes.size(); ++index)
                scenes.push_back(
                    text(m_plan.scenes[index], "\"scenes\": entry " + std::to_string(index + 1)));
        }
        // Written only where it is off, so that a plan written before it existed reads the same.
        if (!m_plan.keepClearOfScene)
            root[kKeepClearKey] = false;
        if (!m_plan.names.empty()) {
            OrderedJson& names = root["names"] = OrderedJson::array();
            for (std::size_t index = 0; index < m_plan.names.size(); ++index) {
                const NameTraits& traits = m_plan.names[index];
                OrderedJson entry = OrderedJson::object();
                entry["name"] = text(traits.name, "\"names\": entry " + std::to_string(index + 1));
                if (traits.weight)
                    entry["weight"] = *traits.weight;
                if (traits.footprint)
                    entry["footprint"] = *traits.footprint;
                names.push_back(std::move(entry));
            }
        }
        OrderedJson& shapes = root["shapes"] = OrderedJson::array();
        for (std::size_t index = 0; index < m_plan.shapes.size(); ++index)
            shapes.push_back(shapeOf(index));
        return root;
    }

private:
    // Checked here because the library's dump would throw its own exception on such bytes, without
    // saying where in the plan the text stands. `where` is worded like the reader's steps.
    OrderedJson text(const std::string& value, const std::string& where) const
    {
        if (!isValidUtf8(value))
            throw PlanError(where + ": " + quotedText(value) +
                            " is not UTF-8 text, which a plan file cannot hold");
        return value;
    }

    static OrderedJson pointsOf(const Ring& ring)
    {
        OrderedJson points = OrderedJson::array();
        for (const Point& point : ring)
            points.push_back(OrderedJson::array({point.x, point.y}));
        return points;
    }

    // A real keeps its decimal point (5.0) and an integer has none (5); the reader accepts either
    // for both kinds. A range becomes a list of two, as pairOf expects.
    static OrderedJson valueOf(const ParameterValue& value)
    {
        if (const auto* real = std::get_if<double>(&value))
            return *real;
        if (const auto* integer = std::get_if<std::int64_t>(&value))
            return *integer;
        if (const auto* flag = std::get_if<bool>(&value))
            return *flag;
        const auto& range = std::get<AngleRange>(value);
        return OrderedJson::array({range.min, range.max});
    }

    OrderedJson shapeOf(std::size_t index) const
    {
        const PlanShape& shape = m_plan.shapes[index];
        const std::string name = shapeName(m_plan, index);
        OrderedJson object = OrderedJson::object();
        if (!shape.label.empty())
            object["label"] = text(shape.label, name + ": \"label\"");
        object["kind"] = wordsOf(shape.kind).text;
        if (hasRings(shape.kind)) {
            OrderedJson& rings = object["rings"] = OrderedJson::array();
            for (const Ring& ring : shape.rings)
                rings.push_back(pointsOf(ring));
        } else {
            object["points"] =
                shape.rings.empty() ? OrderedJson::array() : pointsOf(shape.rings[0]);
        }
        if (shape.kind == PlanShapeKind::keepOutPath)
            object["width"] = shape.width;
        // The reader refuses settings, names and a seed on a keep-out shape, so they are left out
        // here even if the Plan holds some.
        if (keepsOut(shape.kind))
            return object;
        if (!shape.settings.all().empty()) {
            OrderedJson& settings = object["settings"] = OrderedJson::object();
            // In the table's order, which is the order the window shows them in.
            for (const Parameter& parameter : shapeParameters())
                if (const auto found = shape.settings.all().find(parameter.key);
                    found != shape.settings.all().end())
                    settings[std::string(parameter.key)] = valueOf(found->second);
            // Settings the table does not list are added after the others, so that none the shape
            // holds is dropped.
            for (const auto& [key, value] : shape.settings.all())
                if (!settings.contains(key))
                    settings[key] = valueOf(value);
        }
        if (!shape.names.objectsList.empty()) {
            // The library makes an object of a braced list of pairs whose first item is a text, so
            // this gives {"objects-list": FILE}. The objects list wins when the shape also holds
            // names of its own.
            object["names"] = {{kObjectsListKey, text(shape.names.objectsList,
                                                      name + ": \"names\": \"objects-list\"")}};
        } else if (!shape.names.names.empty()) {
            OrderedJson& names = object["names"] = OrderedJson::array();
            for (std::size_t each = 0; each < shape.names.names.size(); ++each)
                names.push_back(text(shape.names.names[each],
                                     name + ": \"names\": name " + std::to_string(each + 1)));
        }
        object["seed"] = shape.seed;
        return object;
    }

    const Plan& m_plan;
};

bool isScalar(const OrderedJson& value)
{
    return !value.is_array() && !value.is_object();
}

/// Two spaces an indent; a list of numbers or texts (a point, a range, a shape's names) on one
/// line, so that a path reads as a column of points.
void print(std::string& out, const OrderedJson& value, std::size_t depth)
{
    const auto newLine = [&out](std::size_t indent) {
        out += '\n';
        out.append(2 * indent, ' ');
    };
    // An empty object skips this branch and comes out of dump as {} at the end. An empty list
    // counts as all scalars and is printed as [] on one line.
    if (value.is_object() && !value.empty()) {
        out += '{';
        bool first = true;
        for (const auto& [key, each] : value.items()) {
            if (!first)
                out += ',';
            first = false;
            newLine(depth + 1);
            out += OrderedJson(key).dump();
            out += ": ";
            print(out, each, depth + 1);
        }
        newLine(depth);
        out += '}';
    } else if (value.is_array() && !std::ranges::all_of(value, isScalar)) {
        out += '[';
        bool first = true;
        for (const OrderedJson& each : value) {
            if (!first)
                out += ',';
            first = false;
            newLine(depth + 1);
            print(out, each, depth + 1);
        }
        newLine(depth);
        out += ']';
    } else if (value.is_array()) {
        out += '[';
        bool first = true;
        for (const OrderedJson& each : value) {
            if (!first)
                out += ", ";
            first = false;
            out += each.dump();
        }
        out += ']';
    } else {
        out += value.dump();
    }
}

} // namespace

// `path` is what gets opened and `fileName` is how messages call it. The bytes are collected here
// under a bound and parsed by planOfText.
Plan readPlan(const std::string& path, std::string_view fileName)
{
    std::string text;
    try {
        File file = File::openForReading(path);
        // One byte past the bound tells a file of exactly the bound from a larger one.
        constexpr std::size_t kChunk = std::size_t{1} << 20;
        while (true) {
            // At most kMaxPlanBytes are held here, as more has thrown, so want is at least 1. With
            // exactly the bound held, want is 1: reading nothing means the file fits, and one more
            // byte means it is too large. The text is grown for the read and cut back to what
            // came, and a short read just leads to another turn.
            const std::size_t held = text.size();
            const std::size_t want =
                std::min<std::size_t>(kChunk, static_cast<std::size_t>(kMaxPlanBytes) - held + 1);
            text.resize(held + want);
            const std::size_t got = file.read(text.data() + held, want);
            text.resize(held + got);
            if (text.size() > kMaxPlanBytes)
                throw PlanError(std::string(fileName) + ": The file is larger than " +
                                std::to_string(kMaxPlanBytes) + " bytes");
            if (got == 0)
                break;
        }
        file.close();
    } catch (const InOutError& error) {
        throw InOutError(std::string(fileName) + ": " + error.what(), error.cause());
    }
    return planOfText(text, fileName);
}

Plan planOfText(std::string_view text, std::string_view fileName)
{
    DocumentBuilder builder;
    try {
        Json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const TooManyValues&) {
        throw PlanError(std::string(fileName) + ": more than " + std::to_string(kMaxPlanValues) +
                        " values, too many for a plan of at most " +
                        std::to_string(kMaxShapeObjects) + " points and names");
    }
    // Tested before the tree is used, because after a parse error the document is only partly
    // built. This also stands in for sax_parse's result, which is not looked at.
    if (builder.error)
        throw PlanError(std::string(fileName) + ": " +
                        notJsonMessage(builder.error->first, builder.error->second, text));
    return PlanReader(fileName).read(builder.document, builder.duplicate);
}

std::string planText(const Plan& plan)
{
    std::string text;
    print(text, PlanWriter(plan).document(), 0);
    text += '\n';
    return text;
}

void writePlanFile(const std::string& path, const Plan& plan)
{
    // The whole text is made before the output file is opened, so a plan refused by PlanWriter
    // throws without the file having been touched.
    const std::string text = planText(plan);
    OutputFile file(path);
    char* room = file.room(text.size());
    std::memcpy(room, text.data(), text.size());
    // commit takes the end of what was written, which here is the full room that was asked for.
    file.commit(room + text.size());
    file.close();
}

} // namespace vondrel
