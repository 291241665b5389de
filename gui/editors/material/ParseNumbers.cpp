#include "ParseNumbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The blanks a stream read would skip.
std::string AfterBlanks(const wxString& text) {
    const std::string narrow = text.ToStdString(wxConvUTF8);
    const std::size_t start = narrow.find_first_not_of(" \t\r\n\v\f");
    return start == std::string::npos ? std::string() : narrow.substr(start);
}

// Length of the longest prefix of the form [+-] digits [. digits] [e [+-] digits];
// 0 when there is none. An exponent counts only when it has digits.
std::size_t NumberLength(const std::string& s, bool fraction) {
    std::size_t at = 0;
    if (at < s.size() && (s[at] == '+' || s[at] == '-')) ++at;
    std::size_t digits = 0;
    while (at < s.size() && IsDigit(s[at])) ++at, ++digits;
    if (fraction && at < s.size() && s[at] == '.') {
        std::size_t after = at + 1;
        while (after < s.size() && IsDigit(s[after])) ++after, ++digits;
        at = after;
    }
    if (digits == 0) return 0;
    if (fraction && at < s.size() && (s[at] == 'e' || s[at] == 'E')) {
        std::size_t exp = at + 1;
        if (exp < s.size() && (s[exp] == '+' || s[exp] == '-')) ++exp;
        const std::size_t first = exp;
        while (exp < s.size() && IsDigit(s[exp])) ++exp;
        if (exp > first) at = exp;
    }
    return at;
}

// The number at the start of the text, read whole: a double with its fraction and exponent, an int without.
template <class Number>
bool ParseLeading(const wxString& text, Number* value) {
    *value = 0;
    const std::string s = AfterBlanks(text);
    const std::size_t length = NumberLength(s, std::is_floating_point_v<Number>);
    if (length == 0) return false;
    // from_chars takes no leading "+" and is locale-independent by definition.
    const std::size_t from = s[0] == '+' ? 1 : 0;
    Number parsed = 0;
    const auto [end, error] = std::from_chars(s.data() + from, s.data() + length, parsed);
    if (error != std::errc() || end != s.data() + length) return false;
    *value = parsed;
    return true;
}

} // namespace

bool ParseDouble(const wxString& text, double* value) {
    double parsed = 0;
    const bool read = ParseLeading(text, &parsed) && std::isfinite(static_cast<float>(parsed));
    *value = read ? parsed : 0;
    return read;
}

bool ParseWideInt(const wxString& text, int* value) {
    return ParseLeading(text, value);
}
