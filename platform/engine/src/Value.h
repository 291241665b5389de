// A typed engine parameter value and its text form (always in the "C" locale,
// so scene files read the same whatever the user's locale).
#pragma once
#include <array>
#include <string>
#include <variant>

namespace kt {

enum class ValueType { Real, Integer, Boolean, String, RGB, Transform };

using RGB = std::array<float, 3>;
using Frame = std::array<float, 12>;

struct Value {
    ValueType type = ValueType::Real;
    std::variant<double, int, bool, std::string, RGB, Frame> data = 0.0;

    static Value Real(double v) { return {ValueType::Real, v}; }
    static Value Integer(int v) { return {ValueType::Integer, v}; }
    static Value Boolean(bool v) { return {ValueType::Boolean, v}; }
    static Value String(std::string v) { return {ValueType::String, std::move(v)}; }
    static Value Colour(RGB v) { return {ValueType::RGB, v}; }
    static Value Transform(Frame v) { return {ValueType::Transform, v}; }

    bool operator==(const Value&) const = default;
};

const char* TypeName(ValueType type);
bool ParseTypeName(const std::string& name, ValueType& type);
std::string ToText(const Value& value);
// Reads text written by ToText into a value of the given type; false on malformed text.
bool FromText(ValueType type, const std::string& text, Value& out);
Frame IdentityFrame();

} // namespace kt
