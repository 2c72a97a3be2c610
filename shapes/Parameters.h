#pragma once
// The settings of a path or a scatter, declared once: the command line's options and their
// help, the preview's settings, the plan file's keys and the manual page are all made from this
// table, so that a new setting is one row in it.
//
// A shape's settings are held as typed values (ShapeValues) keyed by the table's keys. They come
// from texts (the command line's options, the window's fields: converted by the row's rules, each
// error naming its setting) or from a plan file (JSON numbers and booleans, which need no
// conversion), and become a PathRequest or a ScatterRequest the same way from either.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace vondrel {

enum class ParameterKind {
    real,    ///< a number, converted as the row converts its reals
    integer, ///< a whole number, converted as the row converts its integers
    flag,    ///< on or off; an option without a value
    range,   ///< two reals, MIN and MAX; "MIN:MAX" on the command line
};

/// Where the setting belongs: the preview shows each group in a box of its own.
enum class ParameterGroup { path, area, objects };

struct Parameter {
    std::string_view key;   ///< the plan file's key and the option's name without "--"
    std::string_view label; ///< the window's label, which names the setting in its errors
    std::string_view
        valueName;         ///< the option's value in the help ("TEXT", "MIN:MAX"); empty for a flag
    std::string_view help; ///< the option's help
    std::string_view defaultText; ///< the value when not given; empty: not set unless given
    ParameterKind kind;
    ParameterGroup group;
    /// What the window's field starts with where there is no default, so that a shape drawn
    /// shows its objects at once ("0:360" for a range); never assumed when not given.
    std::string_view startText = {};
};

/// Every setting, in the order they are converted and shown.
std::span<const Parameter> shapeParameters();
/// The setting of a key; nullptr for none.
const Parameter* findParameter(std::string_view key);
/// Whether a path takes the setting: its own group's and the objects'.
bool pathTakes(const Parameter& parameter);
/// Whether an area (a scatter) takes the setting: its own group's and the objects', but for
/// turning them along a path.
bool areaTakes(const Parameter& parameter);

struct AngleRange {
    double min = 0.0;
    double max = 0.0;
    friend bool operator==(const AngleRange&, const AngleRange&) = default;
};

/// real: double, integer: std::int64_t, flag: bool, range: AngleRange.
using ParameterValue = std::variant<double, std::int64_t, bool, AngleRange>;

/// A shape's settings: only those given, by key. A flag not given is off; a setting with a
/// default that is not given has its default where a request is made.
class ShapeValues {
public:
    void set(std::string_view key, ParameterValue value) { m_values[std::string(key)] = value; }
    void erase(std::string_view key)
    {
        if (auto found = m_values.find(key); found != m_values.end())
            m_values.erase(found);
    }
    bool has(std::string_view key) const { return m_values.find(key) != m_values.end(); }
    template <typename T> std::optional<T> get(std::string_view key) const
    {
        const auto found = m_values.find(key);
        if (found == m_values.end() || !std::holds_alternative<T>(found->second))
            return std::nullopt;
        return std::get<T>(found->second);
    }
    bool flag(std::string_view key) const { return get<bool>(key).value_or(false); }
    const std::map<std::string, ParameterValue, std::less<>>& all() const { return m_values; }
    friend bool operator==(const ShapeValues&, const ShapeValues&) = default;

private:
    std::map<std::string, ParameterValue, std::less<>> m_values;
};

} // namespace vondrel
