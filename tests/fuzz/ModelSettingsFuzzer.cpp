// Any values stored as a model's settings, of any kind a model file holds, read by
// the scene build a render starts (camera, tone mapping, environment, render and
// animation settings into the engine stand-in).
//
// Each line of the input stores one value: dictionary, TAB, key, TAB, then the
// value: i<integer text of any length>, f<float text: nan, inf, 1e400 too>,
// s<string bytes>, t or F (true, false), n (nil), a<float text>,<float text>...
#include "SceneBuildFuzz.h"

#include "RubyCalls.h"
#include "RubyError.h"
#include "StoredValues.h"

namespace {

// dictionary TAB key TAB value; a line without two tabs stores nothing.
void Store(VALUE model, std::string_view line) {
    const std::size_t first = line.find('\t');
    const std::size_t second = first == std::string_view::npos ? first : line.find('\t', first + 1);
    if (second == std::string_view::npos) return;
    try {
        orvelle::ruby::RubyCall3(model, rb_intern("set_attribute"), fuzz_values::Text(line.substr(0, first)),
                                 fuzz_values::Text(line.substr(first + 1, second - first - 1)),
                                 fuzz_values::Value(line.substr(second + 1)));
    } catch (const orvelle::ruby::RubyError&) {
        // A value the host itself would not store is no setting a model can hold.
    }
}

} // namespace

VALUE fuzz_build::StoreInput(std::string_view input) {
    const VALUE model = orvelle::testkit::Eval("Sketchup.file_new; Sketchup.active_model");
    while (!input.empty()) Store(model, fuzz_files::FirstLine(input));
    return model;
}
