/*
 * Converts engine parameter values to and from text and type names to and from ValueType. ToText
 * writes reals with std::to_chars, lists of floats as space-separated numbers, and booleans as "1"
 * or "0"; FromText accepts those forms back, so text written by ToText reads back as the same
 * value. Parsing goes through std::from_chars, which ignores the locale, so scene files read alike
 * anywhere.
 */
#include "Value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace kt {
namespace {

// Listed in ValueType's order, so an enum value indexes its own name.
constexpr const char* kTypeNames[] = {"Real", "Integer", "Boolean", "String", "RGB", "Transform"};

// %.9g keeps every float and is locale-independent through to_chars.
std::string Number(double v) {
    char buf[32];
    // Without a format, to_chars writes the shortest text that reads back to the same double.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

template <std::size_t N>
std::string List(const std::array<float, N>& values) {
    std::string text;
    for (std::size_t i = 0; i < N; ++i) {
        if (i) text += ' ';
        text += Number(values[i]);
    }
    return text;
}

// Skips leading spaces only, not tabs; from_chars then takes no leading '+' either.
bool ParseDouble(const char*& p, const char* end, double& out) {
    while (p < end && *p == ' ') ++p;
    auto r = std::from_chars(p, end, out);
    if (r.ec != std::errc()) return false;
    p = r.ptr;
    return true;
}

// Exactly N numbers separated by spaces, with trailing spaces allowed: "1 0.5 0" gives an RGB of
// {1, 0.5, 0}, while "1,0.5,0" or a fourth number fails.
template <std::size_t N>
bool ParseList(const std::string& text, std::array<float, N>& out) {
    const char* p = text.data();
    const char* end = p + text.size();
    for (std::size_t i = 0; i < N; ++i) {
        double v;
        if (!ParseDouble(p, end, v)) return false;
        out[i] = static_cast<float>(v);
    }
    while (p < end && *p == ' ') ++p;
    return p == end;
}

} // namespace

const char* TypeName(ValueType type) {
    // No range check: the type must be one of the six enumerators.
    return kTypeNames[static_cast<int>(type)];
}

bool ParseTypeName(const std::string& name, ValueType& type) {
    for (int i = 0; i < 6; ++i)
        if (name == kTypeNames[i]) {
            type = static_cast<ValueType>(i);
            return true;
        }
    return false;
}

std::string ToText(const Value& value) {
    switch (value.type) {
    case ValueType::Real:
        return Number(std::get<double>(value.data));
    case ValueType::Integer:
        return std::to_string(std::get<int>(value.data));
    case ValueType::Boolean:
        return std::get<bool>(value.data) ? "1" : "0";
    case ValueType::String:
        return std::get<std::string>(value.data);
    case ValueType::RGB:
        return List(std::get<RGB>(value.data));
    case ValueType::Transform:
        return List(std::get<Frame>(value.data));
    }
    // Reached only for a type outside the enumerators, giving empty text.
    return {};
}

bool FromText(ValueType type, const std::string& text, Value& out) {
    const char* p = text.data();
    const char* end = p + text.size();
    switch (type) {
    case ValueType::Real: {
        double v;
        // Leading spaces pass, as in lists, but any trailing text fails.
        if (!ParseDouble(p, end, v) || p != end) return false;
        out = Value::Real(v);
        return true;
    }
    case ValueType::Integer: {
        int v;
        // Unlike reals, integers take no leading spaces, and a value beyond int's range fails.
        auto r = std::from_chars(p, end, v);
        if (r.ec != std::errc() || r.ptr != end) return false;
        out = Value::Integer(v);
        return true;
    }
    case ValueType::Boolean:
        // Only "0" and "1", the forms ToText writes; "true" or "yes" fail.
        if (text != "0" && text != "1") return false;
        out = Value::Boolean(text == "1");
        return true;
    case ValueType::String:
        out = Value::String(text);
        return true;
    case ValueType::RGB: {
        RGB c;
        if (!ParseList(text, c)) return false;
        out = Value::Colour(c);
        return true;
    }
    case ValueType::Transform: {
        Frame f;
        if (!ParseList(text, f)) return false;
        out = Value::Transform(f);
        return true;
    }
    }
    return false;
}

// Twelve values with 1 at indices 0, 5 and 10; read as three rows of four, this is the identity
// with a zero last column.
Frame IdentityFrame() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
}

} // namespace kt
