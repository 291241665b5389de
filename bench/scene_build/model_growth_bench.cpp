// Scene builds of models that grow in names rather than in triangles, in the host
// stand-in and into the engine stand-in: every lookup by name or by material must stay
// one look, so that twice the model takes twice the time.
//
// BM_SharedMaterialComponents: n components, each its own definition of one square,
// placed once and painted with the one material they share; the instanced build gives
// the engine one model per definition, all named after that material (4,000 to 32,000).
// BM_OwnMaterials: n square faces, each painted with a material of its own; the flat
// build keeps one bucket per material and the engine one model per bucket (10,000 and
// 20,000).
//
// Each size is made and built three times, each build on a model made anew (as a user
// opens a model and renders it) into a new engine scene after a full garbage
// collection, timed by the wall clock and by the process's processor time (cpu_s:
// steadier while other programs share the machine); a size's figure is the median of
// its three (a 4,000-component build lasts a quarter of a second, and one build alone
// moved the ratios below by a sixth from run to run). Before each build the host-read
// floor reads the same model, made anew as well: what a build has to read of it at
// the least (host_reads.rb's faces and placements, each face's mesh and each
// placement's matrix), the host's own share, which grows with the host's heap whoever
// reads it. At the end the program prints each case's times over the smallest case's,
// and that ratio per doubling of the model over a linear build's 2 (a linear build
// answers 1 per doubling, the goal is <= 1.3), beside the host-read floor's.
#include "BenchmarkMain.h"
#include "Context.h"
#include "HostReadFloor.h"
#include "EngineLibrary.h"
#include "OrvelleApp.h"
#include "Render.h"
#include "RenderOperation.h"
#include "RubyCalls.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

double LoadAverage() {
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

VALUE Eval(const std::string& code) {
    return orvelle::ruby::RubyEval(code.c_str());
}

// A new model of n components sharing one material.
void SharedMaterialComponents(long n) {
    Eval(
        "Sketchup.file_new; GC.start; m = Sketchup.active_model; shared = m.materials.add('Shared'); "
        "m._without_undo { " +
        std::to_string(n) +
        ".times { |k| d = m.definitions.add(\"Part #{k}\"); "
        "f = d.entities.add_face([0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0]); f.material = shared; "
        "m.entities.add_instance(d, Geom::Transformation.new([2 * k, 0, 0])) } }; nil");
}

// A new model of n faces, each painted with a material of its own.
void OwnMaterials(long n) {
    Eval("Sketchup.file_new; GC.start; m = Sketchup.active_model; m._without_undo { " + std::to_string(n) +
         ".times { |k| f = m.entities.add_face([2 * k, 0, 0], [2 * k + 1, 0, 0], [2 * k + 1, 1, 0], [2 * k, 1, 0]); "
         "f.material = m.materials.add(\"Paint #{k}\") } }; nil");
}

// Processor time of the whole process: on a shared machine the wall clock also counts
// the time other programs held the cores.
double ProcessorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

struct Times {
    double wall = 0, processor = 0, collecting = 0; // collecting: the interpreter's, in ms
};

template <class Step>
Times Timed(Step step) {
    Eval("GC.start");
    const double processor = ProcessorSeconds(), collecting = CollectorMilliseconds();
    const auto start = std::chrono::steady_clock::now();
    step();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            ProcessorSeconds() - processor, CollectorMilliseconds() - collecting};
}

// One build of the open model, flat or instanced, timed alone.
Times BuildTimes(bool instanced) {
    const VALUE model = Eval("Sketchup.active_model");
    reference_pointer<orvelle::Context> context(
        new orvelle::Context(orvelle::bench::App(), model, 1, orvelle::bench::App()));
    auto* render = dynamic_cast<orvelle::Render*>(context->GetRender());
    reference_pointer<orvelle::LegacySingleRender> operation(
        new orvelle::LegacySingleRender(render->Builder(), false, 0, 1, render->Owner()));
    orvelle::thea::Engine().NewScene("Growth");
    const Times times = Timed([&] {
        if (instanced)
            operation->ExportInstanced(model, false);
        else
            operation->ExportFlat(model, false);
    });
    orvelle::thea::Engine().NewScene("Empty");
    return times;
}

// The host-read floor of the open model, timed as a build is.
Times ReadTimes() {
    return Timed([] {
        VALUE elements = Eval("HostReads.elements(Sketchup.active_model)");
        benchmark::DoNotOptimize(ReadHost(rb_ary_entry(elements, 0), rb_ary_entry(elements, 1)));
        RB_GC_GUARD(elements);
    });
}

struct Measure {
    Times build, reads;
};

// Times by case and size, for the ratios at the end.
std::map<std::string, std::map<long, Measure>>& Measured() {
    static std::map<std::string, std::map<long, Measure>> measured;
    return measured;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

constexpr int kBuilds = 3;

void Run(benchmark::State& state, const char* name, void (*make)(long), bool instanced) {
    const long n = state.range(0);
    std::vector<double> wall, processor, collecting, readWall, readProcessor, readCollecting;
    for (auto _ : state) {
        for (int k = 0; k < kBuilds; ++k) {
            make(n);
            const Times reads = ReadTimes();
            readWall.push_back(reads.wall);
            readProcessor.push_back(reads.processor);
            readCollecting.push_back(reads.collecting);
            make(n);
            const Times build = BuildTimes(instanced);
            wall.push_back(build.wall);
            processor.push_back(build.processor);
            collecting.push_back(build.collecting);
        }
        state.SetIterationTime(Median(wall));
    }
    const Measure measure{{Median(wall), Median(processor), Median(collecting)},
                          {Median(readWall), Median(readProcessor), Median(readCollecting)}};
    Measured()[name][n] = measure;
    state.counters["cpu_s"] = measure.build.processor;
    state.counters["reads_cpu_s"] = measure.reads.processor;
    state.counters["gc_ms"] = measure.build.collecting;
    state.counters["reads_gc_ms"] = measure.reads.collecting;
    state.counters["us_per_item"] = measure.build.wall * 1e6 / static_cast<double>(n);
    state.counters["load"] = LoadAverage();
}

// Three builds per size in one iteration, timed by hand.
void OneBuildEach(benchmark::internal::Benchmark* benchmark) {
    benchmark->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}

void BM_SharedMaterialComponents(benchmark::State& state) {
    Run(state, "components sharing one material, instanced", SharedMaterialComponents, true);
}
BENCHMARK(BM_SharedMaterialComponents)
    ->ArgName("components")
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->Arg(32000)
    ->Apply(OneBuildEach);

void BM_OwnMaterials(benchmark::State& state) {
    Run(state, "faces of a material each, flat", OwnMaterials, false);
}
BENCHMARK(BM_OwnMaterials)->ArgName("faces_and_materials")->Arg(10000)->Arg(20000)->Apply(OneBuildEach);

// Each size's time over the smallest size's, and that ratio per doubling of the model
// over a linear build's 2: 1 is linear. "reads" are the host-read floor's, in processor
// time; "over reads" the build's processor-time ratio over the floor's.
void PrintRatios() {
    std::printf("\n%-45s %8s %9s %9s %10s %10s %12s %12s %9s %12s\n", "case", "size", "wall s", "cpu s", "wall x",
                "cpu x", "wall /doubl", "cpu /doubl", "reads x", "over reads");
    for (const auto& [name, bySize] : Measured()) {
        const auto& [smallest, base] = *bySize.begin();
        for (const auto& [size, measure] : bySize) {
            const double doublings = std::log2(static_cast<double>(size) / static_cast<double>(smallest));
            auto perDoubling = [&](double ratio) {
                return doublings > 0 ? std::pow(ratio, 1.0 / doublings) / 2.0 : 1.0;
            };
            const Times& times = measure.build;
            const double wall = times.wall / base.build.wall, cpu = times.processor / base.build.processor;
            const double reads = measure.reads.processor / base.reads.processor;
            std::printf("%-45s %8ld %9.3f %9.3f %10.2f %10.2f %12.2f %12.2f %9.2f %12.2f\n", name.c_str(), size,
                        times.wall, times.processor, wall, cpu, perDoubling(wall), perDoubling(cpu), reads,
                        cpu / reads);
        }
    }
}

// The host's C mesh reads, as the demo and the scene build benchmark run it: set before
// the interpreter starts, before main() does anything else.
[[maybe_unused]] const bool g_nativeMeshReads = setenv("ORVELLE_HOST_NATIVE_DIR", ORVELLE_HOST_NATIVE_DIR, 1) == 0;

} // namespace

ORVELLE_BENCHMARK_MAIN(
        .app = true, .engine = true,
        .prepare =
            [] {
                orvelle::ruby::RubyEval("load '" ORVELLE_SOURCE_DIR "/bench/scene_build/host_reads.rb'");
                if (orvelle::ruby::RubyEval("Geom::NativeMesh.loaded?") == Qtrue) return true;
                std::fprintf(stderr, "the host's C mesh reads did not load from %s\n", ORVELLE_HOST_NATIVE_DIR);
                return false;
            },
        .report = PrintRatios)
