// Cost of one texture evaluation through the plug-in interface, as the engine pays it per shading sample:
// the thin-film texture at 1, 4 and 8 octaves beside stb_perlin_fbm_noise3 at the same octaves (with the ratio
// printed after the run), the section texture, thread scaling, and the allocations made per evaluation (which
// must be none: a texture evaluated millions of times per frame cannot touch the heap).

#include "TheaPlugin.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <stb_perlin.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

// ---- Counting allocator: every operator new and malloc-family call in the process, plug-ins included. ----

namespace {
std::atomic<unsigned long long> allocations{0};
}

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);

__attribute__((visibility("default"))) void* malloc(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
__attribute__((visibility("default"))) void* calloc(std::size_t count, std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
__attribute__((visibility("default"))) void* realloc(void* block, std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(block, size);
}
__attribute__((visibility("default"))) void free(void* block) {
    __libc_free(block);
}
}

__attribute__((visibility("default"))) void* operator new(std::size_t size) {
    if (void* block = malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
__attribute__((visibility("default"))) void* operator new[](std::size_t size) {
    return operator new(size);
}
__attribute__((visibility("default"))) void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return malloc(size == 0 ? 1 : size);
}
__attribute__((visibility("default"))) void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return malloc(size == 0 ? 1 : size);
}
__attribute__((visibility("default"))) void operator delete(void* block) noexcept {
    free(block);
}
__attribute__((visibility("default"))) void operator delete[](void* block) noexcept {
    free(block);
}
__attribute__((visibility("default"))) void operator delete(void* block, std::size_t) noexcept {
    free(block);
}
__attribute__((visibility("default"))) void operator delete[](void* block, std::size_t) noexcept {
    free(block);
}

namespace {

// ---- The plug-ins, loaded once for the whole run. ----

struct LoadedTexture {
    void* library = nullptr;
    TheaPlugin::Texture* texture = nullptr;

    explicit LoadedTexture(const char* file_name) {
        const std::string path = std::string(ORVELLE_PLUGIN_DIR) + "/" + file_name;
        library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), dlerror());
            std::exit(1);
        }
        auto make = reinterpret_cast<TheaPluginGetNewObject>(dlsym(library, "GetNewObject"));
        texture = make != nullptr ? static_cast<TheaPlugin::Texture*>(make()) : nullptr;
        if (texture == nullptr) std::exit(1);
    }
};

LoadedTexture& ThinFilm() {
    static LoadedTexture loaded("Sheentex.so");
    return loaded;
}

LoadedTexture& Section() {
    static LoadedTexture loaded("Slicetex.so");
    return loaded;
}

// Shading points and directions spread over a few noise cells, cycled so the compiler cannot fold them.
constexpr std::size_t kSamples = 1024;

struct Sample {
    std::array<float, 3> point;
    std::array<float, 3> direction;
};

const std::vector<Sample>& Samples() {
    static const std::vector<Sample> samples = [] {
        std::vector<Sample> made(kSamples);
        unsigned state = 12345u;
        auto next = [&state] {
            state = state * 1664525u + 1013904223u;
            return static_cast<float>(state >> 8) / 16777216.0f; // [0, 1)
        };
        for (Sample& s : made) {
            s.point = {next() * 40 - 20, next() * 40 - 20, next() * 40 - 20};
            s.direction = {next() - 0.5f, next() - 0.5f, next() + 0.1f};
        }
        return made;
    }();
    return samples;
}

// Evaluates in the timed loop and reports allocations per evaluation; any allocation fails the benchmark.
void EvaluateLoop(benchmark::State& state, const TheaPlugin::Texture& texture) {
    const auto& samples = Samples();
    std::array<float, 3> colour{};
    std::size_t i = 0;
    const unsigned long long before = allocations.load();
    for (auto _ : state) {
        const Sample& s = samples[i++ & (kSamples - 1)];
        const TheaPlugin::TextureEvaluationContext context{s.direction.data(), nullptr, s.point.data(), colour.data()};
        texture.Evaluate(&context);
        benchmark::DoNotOptimize(colour);
    }
    const unsigned long long made = allocations.load() - before;
    state.SetItemsProcessed(state.iterations());
    if (state.thread_index() == 0) {
        state.counters["allocs_per_eval"] = static_cast<double>(made) / static_cast<double>(state.iterations());
        // Other threads' bookkeeping may allocate in the same window; only a single thread measures cleanly.
        if (state.threads() == 1 && made != 0) state.SkipWithError("evaluation allocated memory");
    }
}

// One thin-film texture per octave count, made before any benchmark runs: setting a parameter while other
// threads evaluate the same object would race.
std::map<int, const TheaPlugin::Texture*> thin_film_by_octaves;

void MakeThinFilmTextures() {
    for (int octaves : {1, 4, 8}) {
        auto* texture = static_cast<TheaPlugin::Texture*>(ThinFilm().texture->Clone());
        if (texture == nullptr || !texture->SetIntegerParameter(1, octaves)) std::exit(1);
        thin_film_by_octaves[octaves] = texture;
    }
}

void BM_ThinFilmEvaluate(benchmark::State& state) {
    EvaluateLoop(state, *thin_film_by_octaves.at(static_cast<int>(state.range(0))));
}

void BM_StbFbmNoise(benchmark::State& state) {
    const auto& samples = Samples();
    const int octaves = static_cast<int>(state.range(0));
    std::size_t i = 0;
    for (auto _ : state) {
        const Sample& s = samples[i++ & (kSamples - 1)];
        benchmark::DoNotOptimize(stb_perlin_fbm_noise3(s.point[0], s.point[1], s.point[2], 2.0f, 0.5f, octaves));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_SectionEvaluate(benchmark::State& state) {
    EvaluateLoop(state, *Section().texture);
}

BENCHMARK(BM_ThinFilmEvaluate)->ArgName("octaves")->Arg(1)->Arg(4)->Arg(8);
BENCHMARK(BM_StbFbmNoise)->ArgName("octaves")->Arg(1)->Arg(4)->Arg(8);
// Evaluation shares one object across threads, as the engine's render threads do.
BENCHMARK(BM_ThinFilmEvaluate)
    ->Name("BM_ThinFilmEvaluateThreads")
    ->ArgName("octaves")
    ->Arg(8)
    ->ThreadRange(1, 8)
    ->UseRealTime();
BENCHMARK(BM_SectionEvaluate);

// Keeps the time per evaluation of each single-thread run, to set the thin-film texture beside stb after the run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                nanoseconds_[run.benchmark_name()] = run.GetAdjustedCPUTime() * Scale(run.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const {
        std::printf("\nthin-film evaluation against stb_perlin_fbm_noise3 (same octaves, same run)\n");
        std::printf("%8s %14s %14s %8s\n", "octaves", "thin-film ns", "stb fbm ns", "ratio");
        for (int octaves : {1, 4, 8}) {
            const std::string suffix = "/octaves:" + std::to_string(octaves);
            const auto ours = nanoseconds_.find("BM_ThinFilmEvaluate" + suffix);
            const auto stb = nanoseconds_.find("BM_StbFbmNoise" + suffix);
            if (ours == nanoseconds_.end() || stb == nanoseconds_.end()) continue;
            std::printf("%8d %14.1f %14.1f %8.2f\n", octaves, ours->second, stb->second, ours->second / stb->second);
        }
    }

private:
    static double Scale(benchmark::TimeUnit unit) {
        switch (unit) {
        case benchmark::kSecond:
            return 1e9;
        case benchmark::kMillisecond:
            return 1e6;
        case benchmark::kMicrosecond:
            return 1e3;
        default:
            return 1.0;
        }
    }

    std::map<std::string, double> nanoseconds_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    MakeThinFilmTextures();
    Section();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    for (const auto& entry : thin_film_by_octaves)
        entry.second->DeleteObject(const_cast<TheaPlugin::Texture*>(entry.second));
    benchmark::Shutdown();
    return 0;
}
