#pragma once
// The entry of the targets of values stored in a model, read by the scene build a render starts: the interpreter
// with the host stand-in and the engine stand-in started once, then for each input a new model holding what the
// target stores from it, and a build of that model into the engine. The build ends, done or refused, without a crash,
// a sanitizer report or a Ruby error escaping it. A target includes this once and defines StoreInput.
#include "FuzzFiles.h"

#include "Context.h"
#include "EmbeddedRuby.h"
#include "EngineTestSupport.h"
#include "OrvelleApp.h"
#include "AppObject.h"
#include "Render.h"
#include "RenderOperation.h"

#include <ruby.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <string_view>

namespace fuzz_build {

// Opens a new model in the host stand-in, stores the values of `input` in it and answers it.
VALUE StoreInput(std::string_view input);

inline orvelle::OrvelleApp* App() {
    static orvelle::OrvelleApp* app =
        orvelle::ruby::AppOfValue(orvelle::testkit::Eval("$fuzzed_owner = OrvelleLib.new"));
    return app;
}

} // namespace fuzz_build

// The interpreter keeps its heap to the end of the process and frees none of it
// there: every run would read as a leak.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    ruby_sysinit(argc, argv);
    RUBY_INIT_STACK;
    orvelle::testkit::StartInterpreter();
    // libFuzzer's time limit comes as SIGALRM, and libFuzzer takes the signal only where no handler is set: the
    // interpreter's own would raise it inside the build as a Ruby error. The interpreter sets no alarm of its own.
    std::signal(SIGALRM, SIG_DFL);
    if (!orvelle::testkit::StartEngine()) fuzz_files::Fail("the engine stand-in did not start");
    if (!fuzz_build::App()) fuzz_files::Fail("no add-on object");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const VALUE model = fuzz_build::StoreInput(fuzz_files::Bytes(data, size));
        orvelle::OrvelleApp* app = fuzz_build::App();
        const reference_pointer<orvelle::Context> context(new orvelle::Context(app, model, 7, app));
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
