#pragma once
// What the targets of values stored in a model share: a value of any kind a model file holds, written as text.
//   i<integer text of any length>, f<float text: nan, inf, 1e400 too>, s<string bytes>, t or F (true, false),
//   n (nil), a<float text>,<float text>... (an array of floats); any other text is nil.
#include <ruby.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz_values {

inline VALUE Text(std::string_view text) {
    return rb_utf8_str_new(text.data(), static_cast<long>(text.size()));
}

inline double Number(std::string_view text) {
    return std::strtod(std::string(text).c_str(), nullptr);
}

inline VALUE Value(std::string_view text) {
    const char kind = text.empty() ? 'n' : text.front();
    const std::string_view rest = text.empty() ? text : text.substr(1);
    switch (kind) {
    case 'i':
        return rb_str_to_inum(Text(rest), 10, 0);
    case 'f':
        return rb_float_new(Number(rest));
    case 's':
        return Text(rest);
    case 't':
        return Qtrue;
    case 'F':
        return Qfalse;
    case 'a': {
        VALUE list = rb_ary_new();
        for (std::string_view items = rest; !items.empty();) {
            const std::size_t comma = items.find(',');
            rb_ary_push(list, rb_float_new(Number(items.substr(0, comma))));
            items = comma == std::string_view::npos ? std::string_view() : items.substr(comma + 1);
        }
        return list;
    }
    default:
        return Qnil;
    }
}

} // namespace fuzz_values
