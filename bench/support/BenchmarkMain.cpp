#include "BenchmarkMain.h"

#include "EngineTestSupport.h"
#include "AppObject.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace orvelle::bench {
namespace {

// Function-local static, so App() answers what Prepare stored, or null without Start::app.
OrvelleApp*& AppSlot() {
    static OrvelleApp* app = nullptr;
    return app;
}

bool Prepare(const Start& start) {
    if (start.app) AppSlot() = ruby::AppOfValue(orvelle::testkit::Eval("$bench_owner = OrvelleLib.new"));
    if (start.engine && !orvelle::testkit::StartEngine()) {
        std::fprintf(stderr, "the engine stand-in did not start from %s\n", ORVELLE_PLUGIN_DIR);
        return false;
    }
    return !start.prepare || start.prepare();
}

} // namespace

OrvelleApp* App() {
    return AppSlot();
}

int RunBenchmarks(int argc, char** argv, const Start& start, bool interpreter) {
    benchmark::Initialize(&argc, argv);
    int result = 1;
    // Unrecognised arguments or a failed start leave the exit code at 1 and skip the benchmarks
    // and the report.
    if (!benchmark::ReportUnrecognizedArguments(argc, argv) && Prepare(start)) {
        benchmark::RunSpecifiedBenchmarks();
        if (start.report) start.report();
        result = 0;
    }
    benchmark::Shutdown();
    if (interpreter) ruby_cleanup(0);
    return result;
}

} // namespace orvelle::bench
