/*
 * Helpers for the light tests. FoundFiles answers GUI file lookups only from its own map.
 * NewLightInstance replaces the Ruby globals $light_def and $light, which the light wrappers and
 * the Ruby query helpers read when they are used. The Eval* helpers convert results inside Ruby
 * before reading them in C++, and Wide with FixturePath build the paths of the test's fixture
 * files.
 */
#include "LightTestSupport.h"

#include "EmbeddedRuby.h"

#include <algorithm>

namespace light_test {

using orvelle::testkit::Eval;

// A null name is looked up as the empty string. The copy keeps room for the terminator, so a
// capacity of 4 and the path "abcdef" give "abc" and still answer true. A capacity below 1 answers
// false without writing anything.
bool FoundFiles::FindFile(const wchar_t* name, const wchar_t*, wchar_t* buffer, int capacity, bool) {
    auto at = found.find(name ? name : L"");
    if (at == found.end() || capacity < 1) return false;
    const std::size_t count = std::min(at->second.size(), static_cast<std::size_t>(capacity - 1));
    std::copy_n(at->second.begin(), count, buffer);
    buffer[count] = L'\0';
    return true;
}

// Each call makes another definition and instance and points both globals at them, so earlier
// wrappers keep their own older instance.
VALUE NewLightInstance(const std::string& transformation) {
    Eval("$light_def = Sketchup.active_model.definitions.add('Light')");
    return Eval("$light = Sketchup.active_model.entities.add_instance($light_def, " + transformation + ")");
}

// The conversions run inside Ruby, where a wrong kind raises a Ruby error that
// Eval turns into a test failure.
double EvalFloat(const std::string& ruby) {
    return NUM2DBL(Eval("Float(" + ruby + ")"));
}
long EvalInt(const std::string& ruby) {
    return NUM2LONG(Eval("Integer(" + ruby + ")"));
}

std::string EvalText(const std::string& ruby) {
    VALUE text = Eval("(" + ruby + ").to_s");
    return std::string(RSTRING_PTR(text), RSTRING_LEN(text));
}

// Each char becomes one wchar_t of the same value, with no decoding of multibyte text.
std::wstring Wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

// ORVELLE_SOURCE_DIR has to be a string literal, so that it joins the following literal at compile
// time.
std::string FixturePath(const std::string& name) {
    return ORVELLE_SOURCE_DIR "/tests/lights/fixtures/" + name;
}

} // namespace light_test
