// The modeller's resident memory once a rendered model of a million triangles is closed, as a user who works for
// hours closes model after model: the add-on as the host's loader starts it, a model made (LargeModel: a component of
// 10,000 triangles placed 100 times, so the host holds ten thousand faces and the render a million triangles),
// rendered whole at the lowest preset with every placement's triangles written into the scene's own lists (the flat
// export), and closed by File > New; then a full collection and the C heap's free pages given back (malloc_trim), as
// before each reading.
//
// The floor is the same host that never opened such a model, in the same run: the add-on loaded, the engine started
// and a small model rendered and closed once, so that the engine's threads and the interpreter's heap are as they are
// after any render. Counters: never_MB (the floor's resident memory), first_MB (after the first cycle), fifth_MB
// (after five), first_over_never_MB (goal: within 64 MB) and fifth_over_first_MB (goal: within 64 MB); kept_MB, what
// the lists and the engine keep for a next build after the fifth cycle; peak_MB, the process's peak resident memory
// (a render of the model at its height).
#include "BenchmarkMain.h"
#include "EngineLibrary.h"
#include "KerkytheaEchoTest.h"
#include "MeshList.h"
#include "RubyCalls.h"
#include "Win32Library.h"

#include "AppObject.h"
#include "Context.h"
#include "IRender.h"
#include "OrvelleApp.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

orvelle::OrvelleApp* g_app = nullptr;

// The process's peak resident memory (VmHWM): what the renders took at most.
double PeakMB() {
    double peak = 0;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "VmHWM: %lf kB", &peak) == 1) break;
        std::fclose(status);
    }
    return peak / 1024;
}

double ResidentMB() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// Resident memory once the collector and the C heap have given back what they can.
double SettledMB() {
    orvelle::ruby::RubyEval("GC.start(full_mark: true, immediate_sweep: true); nil");
    malloc_trim(0);
    return ResidentMB();
}

double KeptMB() {
    using KeptBytes = decltype(&KSDKTest_GetKeptBytes);
    auto engineKept = reinterpret_cast<KeptBytes>(
        win32::GetProcAddress(win32::GetModuleHandleW(L"KerkytheaEcho.so"), "KSDKTest_GetKeptBytes"));
    const double engine = engineKept ? static_cast<double>(engineKept()) : 0.0;
    return (engine + static_cast<double>(orvelle::data::MeshListStorage::KeptBytes())) / (1 << 20);
}

// File > New, the model made in it, rendered to its end; false when the add-on gave the model no render.
bool MakeAndRender(int faces, int instances) {
    orvelle::ruby::RubyEval(("Host.new_model; LargeModel.build(faces: " + std::to_string(faces) +
                             ", instances: " + std::to_string(instances) + "); nil")
                                .c_str());
    orvelle::Context* context = g_app->GetContext();
    if (!context) return false;
    orvelle::iface::IRender* render = context->GetRender();
    render->SetPreset(L"RenderSettings/Express/1) Easy/01. Very Low.xml");
    // Every placement's triangles in the scene's own lists, as a model of a million faces has them.
    render->SetExport(0);
    if (!render->Start(0, nullptr, 2)) return false;
    while (orvelle::thea::Engine().IsRendering()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return true;
}

bool Prepare() {
    orvelle::ruby::RubyEval(
        "require 'host'; Host.reset!; $orvelle_render = OrvelleLib.new; "
        "Sketchup.add_observer(OrvelleAppObserver.new); load '" ORVELLE_SOURCE_DIR "/examples/large_model.rb'");
    g_app = orvelle::ruby::AppOfValue(orvelle::ruby::RubyEval("$orvelle_render"));
    if (!g_app) std::fprintf(stderr, "the add-on made no application\n");
    return g_app != nullptr;
}

void BM_ClosedModelMemory(benchmark::State& state) {
    constexpr int kCycles = 5;
    for (auto _ : state) {
        // The floor: a small model rendered and closed.
        if (!MakeAndRender(100, 10)) state.SkipWithError("the small model did not render");
        orvelle::ruby::RubyEval("Host.new_model; nil");
        const double never = SettledMB();
        double first = 0, fifth = 0;
        for (int cycle = 1; cycle <= kCycles; ++cycle) {
            if (!MakeAndRender(10000, 100)) {
                state.SkipWithError("the large model did not render");
                break;
            }
            orvelle::ruby::RubyEval("Host.new_model; nil");
            const double settled = SettledMB();
            if (cycle == 1) first = settled;
            fifth = settled;
        }
        state.counters["never_MB"] = never;
        state.counters["first_MB"] = first;
        state.counters["fifth_MB"] = fifth;
        state.counters["first_over_never_MB"] = first - never;
        state.counters["fifth_over_first_MB"] = fifth - first;
        state.counters["kept_MB"] = KeptMB();
        state.counters["peak_MB"] = PeakMB();
    }
}
BENCHMARK(BM_ClosedModelMemory)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

ORVELLE_BENCHMARK_MAIN(.engine = true, .prepare = Prepare)
