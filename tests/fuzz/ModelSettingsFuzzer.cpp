// Any values stored as a model's settings, of any kind a model file holds, read by
// the scene build a render starts (camera, tone mapping, environment, render and
// animation settings into the engine stand-in): the build ends, done or refused,
// without a crash, a sanitizer report or a Ruby error escaping it.
//
// Each line of the input stores one value: dictionary, TAB, key, TAB, then the
// value: i<integer text of any length>, f<float text: nan, inf, 1e400 too>,
// s<string bytes>, t or F (true, false), n (nil), a<float text>,<float text>...
#include "FuzzFiles.h"

#include "Context.h"
#include "EmbeddedRuby.h"
#include "EngineTestSupport.h"
#include "OrvelleApp.h"
#include "OrvelleLibBinding.h"
#include "Render.h"
#include "RenderOperation.h"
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

orvelle::OrvelleApp* App() {
    static orvelle::OrvelleApp* app =
        orvelle::ruby::AppOfValue(orvelle::testkit::Eval("$settings_owner = OrvelleLib.new"));
    return app;
}

} // namespace

// The interpreter keeps its heap to the end of the process and frees none of it
// there: every run would read as a leak.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    ruby_sysinit(argc, argv);
    RUBY_INIT_STACK;
    orvelle::testkit::StartInterpreter();
    if (!orvelle::testkit::StartEngine()) fuzz_files::Fail("the engine stand-in did not start");
    if (!App()) fuzz_files::Fail("no add-on object");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const VALUE model = orvelle::testkit::Eval("Sketchup.file_new; Sketchup.active_model");
        for (std::string_view bytes = fuzz_files::Bytes(data, size); !bytes.empty();)
            Store(model, fuzz_files::FirstLine(bytes));
        const reference_pointer<orvelle::Context> context(new orvelle::Context(App(), model, 7, App()));
        auto* render = dynamic_cast<orvelle::Render*>(context->GetRender());
        if (!render) fuzz_files::Fail("a model context without a render object");
        const reference_pointer<orvelle::LegacySingleRender> build(
            new orvelle::LegacySingleRender(render->Builder(), false, 0, 1, render->Owner()));
        build->BuildTimed();
    } catch (const std::exception& error) {
        std::fputs(error.what(), stderr);
        fuzz_files::Fail("\nan error escaped the scene build");
    }
    return 0;
}
