// The add-on's scene build against a plain exporter script over the same model in
// the same run, on five models of about 10k, 100k and 1M triangles in the host
// stand-in with its C mesh reads: a courtyard of nested groups and components
// (examples/courtyard.rb, model:0), one component of 1,000 triangles placed again and
// again (examples/large_model.rb, model:1), a scale model of many small components
// placed in groups, some mirrored, some on a hidden layer (examples/scale_model.rb,
// model:2), an exploded model, every face at the top level
// (examples/exploded_model.rb, model:3), and a piece of 24 triangles made of groups, a
// component placed again and again (examples/piece_model.rb, model:4). The script (exporter.rb, written as a
// competent user writes one) reads a component's collection once and places it
// itself, reads what is placed once straight into its output, and hands its arrays
// per material to the engine through the same engine calls as the add-on's upload;
// the add-on's builds walk the model and upload it into the engine stand-in. The
// host-read floor makes only the host calls a build cannot do without: each mesh of
// every shown face read once (a collection placed many times once, host_reads.rb),
// every point's position, normal and texture coordinate and every polygon, and the
// matrix of every shown group and instance in those collections, through the same C
// calls as the build, into nothing but a sum. Each
// iteration times the script, the host reads, the flat build and the instanced build,
// each after a full garbage collection and into a new engine scene.
//
// Counters: flat_x_script and instanced_x_script (build time over script time, the
// sums of the run), the same over processor time (flat_cpu_x_script,
// instanced_cpu_x_script: steadier on a loaded machine), reads_s and flat_x_reads
// (the host-read floor and the flat build over it), ns_per_triangle (flat build) and
// reads_ns_per_triangle (the floor), cpu_ns_per_triangle and reads_cpu_ns_per_triangle
// (the same in processor time: how the cost per triangle grows with the model is
// better read there on a loaded machine, where the wall clock of a short build is
// mostly the time other programs held the cores),
// triangles, load (the machine's load average over the last minute at the end of the
// run: the other programs' share of the cores), script_faults and flat_faults (pages
// first touched in one script run and one flat build: on these machines a fresh page
// costs far more than writing it). BM_FlatBuildMemory: the
// build's peak of C++ heap memory and of the mappings it makes itself above its start
// (the walk's buckets, the upload's temporaries and the engine's copy of the scene,
// counted by this program's operator new and mmap family) over the bytes of the scene
// it uploads (vertices, normals, indices, texture coordinates), peak_MB and
// peak_x_scene; the host's Ruby objects live in the interpreter's own heap and are not
// counted. peak_resident_MB is the system's count of the process's peak resident
// memory above its start, every page touched, the interpreter's too. Each memory case
// builds twice, first without list mappings kept from earlier builds, then again into a
// new scene (the engine's copy into the blocks it kept from the first), and counts the
// larger peak; kept_MB is what the lists keep for the next build after the second (not
// in use: the system may take those pages back).
#include "Context.h"
#include "BenchmarkMain.h"
#include "FloorWrite.h"
#include "HostReadFloor.h"
#include "EngineLibrary.h"
#include "EngineTestSupport.h"
#include "IFrameManager.h"
#include "KerkytheaEcho.h"
#include "MeshList.h"
#include "OrvelleApp.h"
#include "OrvelleLibBinding.h"
#include "Render.h"
#include "RenderOperation.h"
#include "RubyCalls.h"
#include "rubyModel.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace {

// C++ heap bytes and bytes of anonymous mappings in use, and their peak, counted by the
// operator new and the mmap family below: the buckets' large lists are mappings of
// their own. The C library's malloc maps its own large blocks through an inner call,
// which is counted through operator new where C++ asked for them.
std::atomic<long long> g_heapLive{0}, g_heapPeak{0};

// Mappings the mesh lists keep for later lists are not in use, as memory freed into the
// C library's heap is not: the system may take their pages back. A list that takes one
// puts it in use again.
long long InUse() {
    return g_heapLive.load() - static_cast<long long>(orvelle::data::MeshListStorage::KeptBytes());
}

void Count(long long bytes) {
    g_heapLive += bytes;
    const long long live = InUse();
    for (long long peak = g_heapPeak.load(); live > peak && !g_heapPeak.compare_exchange_weak(peak, live);) {}
}

void* CountedNew(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    Count(static_cast<long long>(malloc_usable_size(p)));
    return p;
}

void CountedDelete(void* p) noexcept {
    if (!p) return;
    Count(-static_cast<long long>(malloc_usable_size(p)));
    std::free(p);
}

// Anonymous mappings made through mmap and not yet given back: first byte to length.
std::mutex g_mappingsLock;
std::map<std::uintptr_t, std::size_t>& Mappings() {
    static auto* mappings = new std::map<std::uintptr_t, std::size_t>;
    return *mappings;
}

std::size_t InPages(std::size_t bytes) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

// The part of [at, at + length) that counted mappings cover stops being counted.
// Answers whether any did.
bool Forget(std::uintptr_t at, std::size_t length) {
    auto& mappings = Mappings();
    const std::uintptr_t end = at + InPages(length);
    bool any = false;
    auto it = mappings.upper_bound(at);
    if (it != mappings.begin()) --it;
    while (it != mappings.end() && it->first < end) {
        const std::uintptr_t first = it->first, last = first + it->second;
        if (last <= at) {
            ++it;
            continue;
        }
        any = true;
        it = mappings.erase(it);
        const std::uintptr_t cutFrom = std::max(first, at), cutTo = std::min(last, end);
        Count(-static_cast<long long>(cutTo - cutFrom));
        if (first < cutFrom) mappings.emplace(first, cutFrom - first);
        if (cutTo < last) it = mappings.emplace(cutTo, last - cutTo).first, ++it;
    }
    return any;
}

void Remember(void* block, std::size_t length) {
    Mappings().emplace(reinterpret_cast<std::uintptr_t>(block), InPages(length));
    Count(static_cast<long long>(InPages(length)));
}

} // namespace

extern "C" void* mmap(void* at, std::size_t length, int protection, int flags, int file, off_t offset) noexcept {
    void* block = reinterpret_cast<void*>(syscall(SYS_mmap, at, length, protection, flags, file, offset));
    if (block != MAP_FAILED && (flags & MAP_ANONYMOUS)) {
        const std::lock_guard<std::mutex> lock(g_mappingsLock);
        Forget(reinterpret_cast<std::uintptr_t>(block), length);
        Remember(block, length);
    }
    return block;
}

extern "C" int munmap(void* at, std::size_t length) noexcept {
    const int result = static_cast<int>(syscall(SYS_munmap, at, length));
    if (result == 0) {
        const std::lock_guard<std::mutex> lock(g_mappingsLock);
        Forget(reinterpret_cast<std::uintptr_t>(at), length);
    }
    return result;
}

extern "C" void* mremap(void* old, std::size_t oldLength, std::size_t newLength, int flags, ...) noexcept {
    void* wanted = nullptr;
    if (flags & MREMAP_FIXED) {
        va_list more;
        va_start(more, flags);
        wanted = va_arg(more, void*);
        va_end(more);
    }
    void* block = reinterpret_cast<void*>(syscall(SYS_mremap, old, oldLength, newLength, flags, wanted));
    if (block != MAP_FAILED) {
        const std::lock_guard<std::mutex> lock(g_mappingsLock);
        // A move to a fixed place replaces what was mapped there.
        if (Forget(reinterpret_cast<std::uintptr_t>(old), oldLength)) {
            Forget(reinterpret_cast<std::uintptr_t>(block), newLength);
            Remember(block, newLength);
        }
    }
    return block;
}

void* operator new(std::size_t size) {
    return CountedNew(size);
}
void* operator new[](std::size_t size) {
    return CountedNew(size);
}
void operator delete(void* p) noexcept {
    CountedDelete(p);
}
void operator delete[](void* p) noexcept {
    CountedDelete(p);
}
void operator delete(void* p, std::size_t) noexcept {
    CountedDelete(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    CountedDelete(p);
}

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The open model is one of the five above of about that many triangles; answers how
// many the script found. $host_reads holds the faces and placements the host-read
// floor reads.
long g_built = -1, g_builtModel = -1;

// The next OpenModel builds its model anew.
void ForgetModel() {
    g_built = -1;
}

// `reads`: the host-read floor's elements listed and the script run once (which answers
// the count); without, the model alone and no count.
long OpenModel(long model, long triangles, bool reads = true) {
    static long found = 0;
    if (g_built != triangles || g_builtModel != model) {
        orvelle::ruby::RubyEval("$plain = nil; Sketchup.file_new; GC.start");
        const std::string count = std::to_string(triangles);
        const std::string build =
            model == 0 ? "Courtyard.build(triangles: " + count + ")"
            : model == 1
                ? "LargeModel.build(faces: 1000, instances: " + std::to_string(std::max(triangles / 1000, 1L)) + ")"
            : model == 2 ? "ScaleModel.build(triangles: " + count + ")"
            : model == 3 ? "ExplodedModel.build(triangles: " + count + ")"
                         : "PieceModel.build(triangles: " + count + ")";
        orvelle::ruby::RubyEval(build.c_str());
        g_built = triangles;
        g_builtModel = model;
        if (!reads) return found = 0;
        orvelle::ruby::RubyEval("$host_reads = HostReads.elements(Sketchup.active_model); nil");
        orvelle::thea::Engine().NewScene("Script");
        found = NUM2LONG(
            orvelle::ruby::RubyEval("PlainExporter.triangle_count(PlainExporter.export(Sketchup.active_model))"));
        orvelle::thea::Engine().NewScene("Empty");
    }
    return found;
}

double LoadAverage() {
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

void Collect() {
    orvelle::ruby::RubyEval("GC.start");
}

// A single-render operation over a context of the open model, as a render makes it.
struct Build {
    Build()
        : context(new orvelle::Context(orvelle::bench::App(), orvelle::ruby::RubyEval("Sketchup.active_model"), 1,
                                       orvelle::bench::App())),
          render(dynamic_cast<orvelle::Render*>(context->GetRender())),
          operation(new orvelle::LegacySingleRender(render->Builder(), false, 0, 1, render->Owner())) {}
    VALUE Model() const { return orvelle::ruby::RubyEval("Sketchup.active_model"); }

    reference_pointer<orvelle::Context> context;
    orvelle::Render* render;
    reference_pointer<orvelle::LegacySingleRender> operation;
};

// Processor time of the whole process: on a shared machine the wall clock counts the
// time other programs held the cores too.
double ProcessorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Pages the process has been given since it started: each first touch of fresh memory
// is one, and on these machines such a page costs far more than writing it again.
double PageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_minflt + usage.ru_majflt);
}

struct Times {
    double wall = 0, processor = 0, faults = 0;
    Times& operator+=(const Times& more) {
        wall += more.wall;
        processor += more.processor;
        faults += more.faults;
        return *this;
    }
};

template <class Step>
Times Timed(Step step) {
    Collect();
    const double processor = ProcessorSeconds(), faults = PageFaults();
    const auto start = std::chrono::steady_clock::now();
    step();
    return {Seconds(start), ProcessorSeconds() - processor, PageFaults() - faults};
}

// The host-read floor over the faces and placements OpenModel listed for it.
double ReadListed() {
    const VALUE elements = rb_gv_get("$host_reads");
    return ReadHost(rb_ary_entry(elements, 0), rb_ary_entry(elements, 1));
}

void BM_SceneBuild(benchmark::State& state) {
    const long triangles = OpenModel(state.range(1), state.range(0));
    Build build;
    const VALUE model = build.Model();
    Times script, reads, flat, instanced;
    for (auto _ : state) {
        orvelle::thea::Engine().NewScene("Script");
        script += Timed([] { orvelle::ruby::RubyEval("PlainExporter.export(Sketchup.active_model); nil"); });
        reads += Timed([&] { benchmark::DoNotOptimize(ReadListed()); });
        orvelle::thea::Engine().NewScene("Flat");
        const Times f = Timed([&] { build.operation->ExportFlat(model, false); });
        orvelle::thea::Engine().NewScene("Instanced");
        instanced += Timed([&] { build.operation->ExportInstanced(model, false); });
        state.SetIterationTime(f.wall);
        flat += f;
    }
    orvelle::thea::Engine().NewScene("Empty");
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["script_s"] = script.wall / static_cast<double>(state.iterations());
    state.counters["flat_x_script"] = flat.wall / script.wall;
    state.counters["reads_s"] = reads.wall / static_cast<double>(state.iterations());
    state.counters["flat_x_reads"] = flat.wall / reads.wall;
    state.counters["instanced_x_script"] = instanced.wall / script.wall;
    state.counters["flat_cpu_x_script"] = flat.processor / script.processor;
    state.counters["instanced_cpu_x_script"] = instanced.processor / script.processor;
    const double n = static_cast<double>(state.iterations());
    state.counters["script_faults"] = script.faults / n;
    state.counters["flat_faults"] = flat.faults / n;
    state.counters["ns_per_triangle"] = flat.wall * 1e9 / static_cast<double>(state.iterations() * triangles);
    state.counters["reads_ns_per_triangle"] = reads.wall * 1e9 / static_cast<double>(state.iterations() * triangles);
    state.counters["cpu_ns_per_triangle"] = flat.processor * 1e9 / static_cast<double>(state.iterations() * triangles);
    state.counters["reads_cpu_ns_per_triangle"] =
        reads.processor * 1e9 / static_cast<double>(state.iterations() * triangles);
    state.counters["load"] = LoadAverage();
}
BENCHMARK(BM_SceneBuild)
    ->ArgNames({"triangles", "model"})
    ->ArgsProduct({{10000, 100000, 1000000}, {0, 1, 2, 3, 4}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Triangles the flat build of the open model gives the engine.
double BuiltTriangles(Build& build) {
    double triangles = 0;
    const reference_pointer<orvelle::ruby::rubyModel> built = build.operation->BuildFlatModel(build.Model(), false);
    for (bool back : {false, true})
        for (const auto& entry : built->Buckets(back)) triangles += static_cast<double>(entry.bucket->TriangleCount());
    return triangles;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// How the time per triangle grows from a model of 10k triangles to one of 1M, as a user
// meets it: both sizes built in one process, by turns (10k, 1M, 10k, 1M, ...), each model
// made anew before its build as a user opens one, so that neither size finds the
// memory its last build left as it left it. The first 1M build pays for the fresh
// memory of a session's first large render; later ones reuse what earlier builds kept.
// A 10k build lasts about 10 ms, so one time slice another program takes moves it by
// a third: each round builds the small model three times (each made anew), and the
// medians are over five rounds, fifteen small builds and five large ones, where three
// of each let one slow build of either size move the ratio. Per build the flat build's
// wall-clock and processor time per triangle, and the time the interpreter spent
// collecting during it; the program prints the medians (small_ns_per_triangle,
// large_ns_per_triangle and their ratio large_x_small, the same in processor time,
// small_gc_ms and large_gc_ms), the first round's ratio (first_large_x_small: the
// first large build over the first small one, as a session meets them), the 1M
// builds' page faults per triangle, and own_large_x_small: the ratio of the builds' own
// time, each build's wall-clock less the interpreter's collections during it. Each
// build leaves the host's answers behind as garbage (on the scale model about four objects
// for every placement's matrix read, the same number a triangle at either size): a 1M
// build makes enough of it for one or two collections while it runs, a 10k build never,
// its garbage going to the full collection before the next build, outside its timing.
void BM_GrowthByTurns(benchmark::State& state) {
    const long model = state.range(0);
    constexpr long small = 10000, large = 1000000;
    constexpr int rounds = 5, smallPerRound = 3;
    std::vector<double> wall[2], cpu[2], collector[2], own[2];
    double triangles[2] = {0, 0}, largeFaults = 0;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round)
            for (int side = 0; side < 2; ++side)
                for (int again = 0; again < (side == 0 ? smallPerRound : 1); ++again) {
                    ForgetModel();
                    OpenModel(model, side == 0 ? small : large, false);
                    Build build;
                    const VALUE value = build.Model();
                    orvelle::thea::Engine().NewScene("Flat");
                    double collecting = 0;
                    const Times t = Timed([&] {
                        collecting = CollectorMilliseconds();
                        build.operation->ExportFlat(value, false);
                        collecting = CollectorMilliseconds() - collecting;
                    });
                    orvelle::thea::Engine().NewScene("Empty");
                    if (triangles[side] == 0) triangles[side] = BuiltTriangles(build);
                    wall[side].push_back(t.wall / triangles[side] * 1e9);
                    cpu[side].push_back(t.processor / triangles[side] * 1e9);
                    collector[side].push_back(collecting);
                    own[side].push_back((t.wall - collecting / 1000) / triangles[side] * 1e9);
                    if (side == 1) largeFaults += t.faults / triangles[side] / rounds;
                }
        state.SetIterationTime(1);
    }
    ForgetModel();
    state.counters["small_ns_per_triangle"] = Median(wall[0]);
    state.counters["large_ns_per_triangle"] = Median(wall[1]);
    state.counters["large_x_small"] = Median(wall[1]) / Median(wall[0]);
    state.counters["cpu_large_x_small"] = Median(cpu[1]) / Median(cpu[0]);
    state.counters["first_large_x_small"] = wall[1][0] / wall[0][0];
    state.counters["own_large_x_small"] = Median(own[1]) / Median(own[0]);
    state.counters["large_faults_per_triangle"] = largeFaults;
    state.counters["small_gc_ms"] = Median(collector[0]);
    state.counters["large_gc_ms"] = Median(collector[1]);
    state.counters["load"] = LoadAverage();
    std::string rows;
    for (int side = 0; side < 2; ++side)
        for (std::size_t k = 0; k < wall[side].size(); ++k)
            rows += (k ? ", " : side ? "; 1M " : "10k ") + std::to_string(static_cast<int>(wall[side][k]));
    state.SetLabel(rows + " ns/triangle in build order");
}
BENCHMARK(BM_GrowthByTurns)
    ->ArgName("model")
    ->Arg(0)
    ->Arg(2)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The flat build over the host-read floor of the same model, by turns: one model made
// once, then rounds of the floor's reads and the flat build, the floor first in one round
// and the build first in the next, each after a full collection and the build into a new
// engine scene. One round of each at 1M lasts about three seconds, long enough for another
// program's slice of the cores to move it by a tenth either way, and single rounds' ratios
// read 1.01 to 1.29 at rest: the medians are over seven rounds. The first round's ratio is
// printed apart (first_flat_x_reads): the session's first build, which takes its lists'
// memory fresh from the system. Counters: flat_x_reads and flat_cpu_x_reads (medians of
// the rounds' ratios in wall-clock and processor time), first_flat_x_reads,
// flat_ns_per_triangle and reads_ns_per_triangle (medians).
void BM_FloorByTurns(benchmark::State& state) {
    const long triangles = OpenModel(state.range(1), state.range(0));
    Build build;
    const VALUE model = build.Model();
    constexpr int rounds = 7;
    std::vector<double> ratio, cpuRatio, flatNs, readsNs;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            double seconds[2] = {0, 0}, processor[2] = {0, 0};
            for (int turn = 0; turn < 2; ++turn) {
                if ((turn + round) % 2 == 0) {
                    const Times t = Timed([&] { benchmark::DoNotOptimize(ReadListed()); });
                    seconds[0] = t.wall, processor[0] = t.processor;
                } else {
                    orvelle::thea::Engine().NewScene("Flat");
                    const Times t = Timed([&] { build.operation->ExportFlat(model, false); });
                    seconds[1] = t.wall, processor[1] = t.processor;
                    orvelle::thea::Engine().NewScene("Empty");
                }
            }
            ratio.push_back(seconds[1] / seconds[0]);
            cpuRatio.push_back(processor[1] / processor[0]);
            readsNs.push_back(seconds[0] * 1e9 / static_cast<double>(triangles));
            flatNs.push_back(seconds[1] * 1e9 / static_cast<double>(triangles));
        }
        state.SetIterationTime(Median(flatNs) * static_cast<double>(triangles) * 1e-9);
    }
    state.counters["flat_x_reads"] = Median(ratio);
    state.counters["first_flat_x_reads"] = ratio.front();
    state.counters["flat_cpu_x_reads"] = Median(cpuRatio);
    state.counters["flat_ns_per_triangle"] = Median(flatNs);
    state.counters["reads_ns_per_triangle"] = Median(readsNs);
    state.counters["load"] = LoadAverage();
    std::string rows;
    for (std::size_t k = 0; k < ratio.size(); ++k) rows += (k ? ", " : "") + std::to_string(ratio[k]).substr(0, 4);
    state.SetLabel(rows + " flat over reads by round");
}
BENCHMARK(BM_FloorByTurns)
    ->ArgNames({"triangles", "model"})
    ->Args({1000000, 3})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Bytes the engine receives for the model: per vertex a point, a normal and a texture
// coordinate pair, per triangle three indices.
double SceneBytes(orvelle::ruby::rubyModel& model) {
    double bytes = 0;
    for (bool back : {false, true})
        for (const auto& entry : model.Buckets(back))
            bytes += 4.0 * (entry.bucket->Vertices().size() + entry.bucket->Normals().size() +
                            entry.bucket->Triangles().size() + entry.bucket->TexCoords().size());
    return bytes;
}

// Where the builds' time goes, in samples taken only while a build of one size runs: with
// ORVELLE_PROFILE_SIZE=small or large, and ORVELLE_PERF_CONTROL and ORVELLE_PERF_ACK naming
// the fifos of a `perf record --control=fifo:CONTROL,ACK -D -1`, sampling is switched on
// for the builds of that size alone, each switch answered before the build goes on.
class Profiled {
public:
    explicit Profiled(int side) {
        static const char* const size = std::getenv("ORVELLE_PROFILE_SIZE");
        static const char* const control = std::getenv("ORVELLE_PERF_CONTROL");
        static const char* const ack = std::getenv("ORVELLE_PERF_ACK");
        if (!size || !control || !ack || std::strcmp(size, side ? "large" : "small") != 0) return;
        on_ = Switch(control, ack, "enable\n");
    }
    ~Profiled() {
        if (on_) Switch(std::getenv("ORVELLE_PERF_CONTROL"), std::getenv("ORVELLE_PERF_ACK"), "disable\n");
    }
    Profiled(const Profiled&) = delete;
    Profiled& operator=(const Profiled&) = delete;

private:
    static bool Switch(const char* control, const char* ack, const char* command) {
        std::FILE* to = std::fopen(control, "w");
        if (!to) return false;
        std::fputs(command, to);
        std::fclose(to);
        std::FILE* from = std::fopen(ack, "r");
        if (!from) return false;
        char answer[16];
        const bool answered = std::fgets(answer, sizeof answer, from) != nullptr;
        std::fclose(from);
        return answered;
    }
    bool on_ = false;
};

// The flat build against an honest floor at 10k and at 1M triangles, in one process, the
// sizes by turns, each model made anew (as a user opens it) before every timed step, so
// that neither the floor nor the build finds the host's objects read by the other. The
// floor is what the build cannot do without asking the host, asked the plainest way
// (ReadHostWalk: the walk's own reads of visibility, layers, materials and collections
// beside the faces' meshes and the placements' matrices, each collection read once), then
// a plain loop of the build's arithmetic writing every placement once in the engine's
// layout, and the engine's one copy of those lists (FloorWrite). Its memory is in the
// state the build finds its own in: all fresh from the system against a session's first
// build of a size; against a later one, the lists on fresh pages (a build gives its lists'
// pages back to the system once the engine holds its copy) and the engine's copy in the
// blocks the engine kept from the scene before. Beside them, the floor with all its memory
// kept from the writes before, the price of giving the lists' pages back; the three are
// timed after one walk. The build walks the model and uploads it into a new engine scene. The bytes are
// counted once per size beforehand from a build that uploads nothing, and the lists'
// kept pages given back after it, so that the first timed build of each size is still a
// session's first. Each round: at 10k the floor and the build three times each (a 10k
// build lasts milliseconds, where one time slice another program takes moves it by a
// third), then at 1M once each, the floor first in one round and the build first in the
// next, five rounds unless asked otherwise (BuildRounds).
// Counters per size: small_/large_x_floor (the median of the builds after the session's
// first over the median later build's floor, wall clock), first_small_/first_large_x_floor
// (the session's first build of that size over the median fresh floor),
// small_/large_x_kept_floor (the later builds over the median floor with all its memory
// kept), the same in processor time (cpu_...), small_/large_build_ms (later builds) and
// first_..._build_ms, ..._later_floor_ms, ..._fresh_floor_ms and ..._kept_floor_ms,
// ..._reads_ms (the walk alone), ..._later_write_ms, ..._fresh_write_ms and
// ..._kept_write_ms (the write and copy alone), ..._scene_MB (the
// bytes the build gives the engine) beside ..._floor_MB (the floor's). From the same
// builds: large_x_small (the 1M build's median time per triangle over the 10k build's)
// and large_x_reads (the 1M build over the floor's host reads alone).
// ORVELLE_BUILD_ROUNDS sets another number of rounds: the exploded model made anew takes
// minutes a round, too long for three runs of five in a quiet half hour.
int BuildRounds() {
    const char* asked = std::getenv("ORVELLE_BUILD_ROUNDS");
    const int rounds = asked ? std::atoi(asked) : 0;
    return rounds > 0 ? rounds : 5;
}

// One size's timings of BM_BuildOverFloor, in milliseconds.
struct FloorTimes {
    std::vector<double> build, buildCpu, fresh, freshCpu, later, laterCpu, kept, keptCpu, reads, freshWrite, laterWrite,
        keptWrite;
    double floorBytes = 0;

    // The builds after the session's first.
    std::vector<double> Later(const std::vector<double>& builds) const {
        return builds.size() > 1 ? std::vector<double>(builds.begin() + 1, builds.end()) : builds;
    }
    void Report(benchmark::State& state, const std::string& name) const {
        state.counters[name + "_x_floor"] = Median(Later(build)) / Median(later);
        state.counters["first_" + name + "_x_floor"] = build.front() / Median(fresh);
        state.counters[name + "_x_kept_floor"] = Median(Later(build)) / Median(kept);
        state.counters["cpu_" + name + "_x_floor"] = Median(Later(buildCpu)) / Median(laterCpu);
        state.counters["cpu_first_" + name + "_x_floor"] = buildCpu.front() / Median(freshCpu);
        state.counters["cpu_" + name + "_x_kept_floor"] = Median(Later(buildCpu)) / Median(keptCpu);
        state.counters[name + "_build_ms"] = Median(Later(build));
        state.counters["first_" + name + "_build_ms"] = build.front();
        state.counters[name + "_later_floor_ms"] = Median(later);
        state.counters[name + "_fresh_floor_ms"] = Median(fresh);
        state.counters[name + "_kept_floor_ms"] = Median(kept);
        state.counters[name + "_reads_ms"] = Median(reads);
        state.counters[name + "_later_write_ms"] = Median(laterWrite);
        state.counters[name + "_fresh_write_ms"] = Median(freshWrite);
        state.counters[name + "_kept_write_ms"] = Median(keptWrite);
        state.counters[name + "_floor_MB"] = floorBytes / 1e6;
    }
};

void BM_BuildOverFloor(benchmark::State& state) {
    const long model = state.range(0);
    constexpr long sizes[2] = {10000, 1000000};
    const int rounds = BuildRounds();
    constexpr int smallPerRound = 3;
    double bytes[2] = {0, 0}, triangles[2] = {0, 0};
    FloorTimes times[2];
    // The kept memory of the later builds' floor and of the all-kept one, written once
    // untimed at each size's first floor.
    FloorWrite later(FloorWrite::Kept::EnginesCopy), kept(FloorWrite::Kept::Everything);
    bool warm[2] = {false, false};
    const auto make = [&](int side) {
        ForgetModel();
        OpenModel(model, sizes[side], false);
    };
    const auto timedFloor = [&](int side) {
        make(side);
        VALUE hostModel = orvelle::ruby::RubyEval("Sketchup.active_model");
        WalkedModel walked;
        const Times walk = Timed([&] { walked = ReadHostWalk(hostModel); });
        RB_GC_GUARD(hostModel);
        FloorWrite fresh(FloorWrite::Kept::Nothing);
        const Times f = Timed([&] { benchmark::DoNotOptimize(fresh.Write(walked)); });
        if (!warm[side]) later.Write(walked), later.Release(), kept.Write(walked), warm[side] = true;
        const Times l = Timed([&] { benchmark::DoNotOptimize(later.Write(walked)); });
        later.Release();
        const Times k = Timed([&] { benchmark::DoNotOptimize(kept.Write(walked)); });
        FloorTimes& t = times[side];
        t.reads.push_back(walk.wall * 1e3);
        t.fresh.push_back((walk.wall + f.wall) * 1e3);
        t.freshCpu.push_back((walk.processor + f.processor) * 1e3);
        t.later.push_back((walk.wall + l.wall) * 1e3);
        t.laterCpu.push_back((walk.processor + l.processor) * 1e3);
        t.kept.push_back((walk.wall + k.wall) * 1e3);
        t.keptCpu.push_back((walk.processor + k.processor) * 1e3);
        t.freshWrite.push_back(f.wall * 1e3);
        t.laterWrite.push_back(l.wall * 1e3);
        t.keptWrite.push_back(k.wall * 1e3);
        t.floorBytes = static_cast<double>(kept.Bytes());
    };
    const auto timedBuild = [&](int side) {
        make(side);
        Build made;
        const VALUE value = made.Model();
        orvelle::thea::Engine().NewScene("Flat");
        const Times t = Timed([&] {
            Profiled profiled(side);
            made.operation->ExportFlat(value, false);
        });
        orvelle::thea::Engine().NewScene("Empty");
        times[side].build.push_back(t.wall * 1e3);
        times[side].buildCpu.push_back(t.processor * 1e3);
    };
    for (auto _ : state) {
        for (int side = 0; side < 2; ++side) {
            make(side);
            Build sizing;
            const reference_pointer<orvelle::ruby::rubyModel> sized =
                sizing.operation->BuildFlatModel(sizing.Model(), false);
            bytes[side] = SceneBytes(*sized);
            for (bool back : {false, true})
                for (const auto& entry : sized->Buckets(back))
                    triangles[side] += static_cast<double>(entry.bucket->TriangleCount());
        }
        orvelle::data::MeshListStorage::GiveBackKept();
        for (int round = 0; round < rounds; ++round)
            for (int side = 0; side < 2; ++side)
                for (int again = 0; again < (side == 0 ? smallPerRound : 1); ++again)
                    for (int turn = 0; turn < 2; ++turn) {
                        if ((turn + round) % 2 == 0)
                            timedFloor(side);
                        else
                            timedBuild(side);
                    }
        state.SetIterationTime(1);
    }
    ForgetModel();
    const char* names[2] = {"small", "large"};
    for (int side = 0; side < 2; ++side) {
        times[side].Report(state, names[side]);
        state.counters[std::string(names[side]) + "_scene_MB"] = bytes[side] / 1e6;
    }
    // The two older figures from the same builds: the time per triangle from 10k to 1M,
    // and the 1M build over the floor's host reads alone (its write left out).
    const std::vector<double> small = times[0].Later(times[0].build), large = times[1].Later(times[1].build);
    state.counters["large_x_small"] =
        triangles[0] > 0 && triangles[1] > 0 ? (Median(large) / triangles[1]) / (Median(small) / triangles[0]) : 0;
    state.counters["large_x_reads"] = Median(large) / Median(times[1].reads);
    state.counters["rounds"] = rounds;
    state.counters["load"] = LoadAverage();
    // Each build over its own floor: the first of each size over the fresh floor of its
    // round, the later ones over the later builds' floor of theirs.
    std::string rows;
    for (int side = 0; side < 2; ++side)
        for (std::size_t k = 0; k < times[side].build.size(); ++k) {
            const double floor = k ? times[side].later[k] : times[side].fresh[k];
            rows += (k ? ", " : side ? "; 1M " : "10k ") + std::to_string(times[side].build[k] / floor).substr(0, 4);
        }
    state.SetLabel(rows + " build over floor in build order (the first over the fresh floor)");
}
BENCHMARK(BM_BuildOverFloor)
    ->ArgName("model")
    ->Arg(0)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The process's resident memory ("VmRSS") or its peak since the last reset ("VmHWM"), in
// bytes, as the system counts it: every page touched, the interpreter's too.
double Resident(const char* field) {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 0;
    char line[256];
    double kilobytes = 0;
    const std::size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') kilobytes = std::atof(line + length + 1);
    std::fclose(status);
    return kilobytes * 1024;
}

// Starts the system's count of the peak resident memory again from now.
void ResetResidentPeak() {
    if (std::FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

struct BuildPeak {
    double seconds, heap, resident;
};

// One flat build's peak of counted memory in use and of resident memory, above its start.
BuildPeak MeasuredBuild(Build& build, VALUE model) {
    orvelle::thea::Engine().NewScene("Flat");
    Collect();
    const long long before = InUse();
    g_heapPeak = before;
    ResetResidentPeak();
    const double residentBefore = Resident("VmRSS");
    const double seconds = Timed([&] { build.operation->ExportFlat(model, false); }).wall;
    return {seconds, static_cast<double>(g_heapPeak.load() - before), Resident("VmHWM") - residentBefore};
}

void BM_FlatBuildMemory(benchmark::State& state) {
    OpenModel(state.range(1), state.range(0));
    Build build;
    const VALUE model = build.Model();
    double peak = 0, resident = 0, scene = 0, kept = 0;
    for (auto _ : state) {
        // A first build (no list mappings kept from earlier ones), then one after it (the
        // engine's copy into the blocks it kept): the larger peak of the two counts.
        orvelle::data::MeshListStorage::GiveBackKept();
        const BuildPeak first = MeasuredBuild(build, model);
        const BuildPeak again = MeasuredBuild(build, model);
        state.SetIterationTime(first.seconds);
        peak = std::max(first.heap, again.heap);
        resident = std::max(first.resident, again.resident);
        kept = static_cast<double>(orvelle::data::MeshListStorage::KeptBytes());
        state.PauseTiming();
        orvelle::thea::Engine().NewScene("Empty");
        scene = SceneBytes(*build.operation->BuildFlatModel(model, false));
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peak / 1e6;
    state.counters["peak_resident_MB"] = resident / 1e6;
    state.counters["scene_MB"] = scene / 1e6;
    state.counters["kept_MB"] = kept / 1e6;
    state.counters["peak_x_scene"] = scene > 0 ? peak / scene : 0;
}
BENCHMARK(BM_FlatBuildMemory)
    ->ArgNames({"triangles", "model"})
    ->ArgsProduct({{10000, 100000, 1000000}, {0, 1, 2, 3, 4}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A session's first 1M build as a user meets it: in a fresh process (run it alone, one
// model a run: --benchmark_filter='BM_FirstBuildResident/model:N/'), the model made, then
// one flat build uploaded into the engine, its lists and the engine's copy on memory fresh
// from the system. Counters: resident_MB (the system's peak resident memory during the
// build above what was resident before it, every page touched: the add-on's lists, the
// engine's copy, the interpreter's), scene_MB (the bytes the engine received) and
// resident_x_scene. Refuses to run after another build in the same process.
void BM_FirstBuildResident(benchmark::State& state) {
    // Any model opened before in this process: its builds or script left memory behind.
    if (g_builtModel >= 0) {
        state.SkipWithError("a session's first build: run alone, in a process of its own");
        return;
    }
    OpenModel(state.range(0), 1000000, false);
    Build build;
    const VALUE model = build.Model();
    double resident = 0, scene = 0;
    for (auto _ : state) {
        const BuildPeak first = MeasuredBuild(build, model);
        state.SetIterationTime(first.seconds);
        resident = first.resident;
        state.PauseTiming();
        scene = SceneBytes(*build.operation->BuildFlatModel(model, false));
        state.ResumeTiming();
    }
    ForgetModel();
    state.counters["resident_MB"] = resident / 1e6;
    state.counters["scene_MB"] = scene / 1e6;
    state.counters["resident_x_scene"] = scene > 0 ? resident / scene : 0;
}
BENCHMARK(BM_FirstBuildResident)
    ->ArgName("model")
    ->DenseRange(0, 4)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The floor of BM_FirstBuildResident, measured as it measures the build: in a fresh process
// (run it alone, one model a run: --benchmark_filter='BM_FirstFloorResident/model:N/'), the
// model made, then the floor's host reads, its plain write and the engine's one copy, all on
// memory fresh from the system. The host makes and keeps what a first read of its model
// makes whoever reads it, which the build's peak holds too. Counters: resident_MB (the
// system's peak resident memory during the floor above what was resident before it),
// floor_MB (the bytes the floor's engine copy holds) and resident_x_floor_bytes.
void BM_FirstFloorResident(benchmark::State& state) {
    if (g_builtModel >= 0) {
        state.SkipWithError("a session's first read: run alone, in a process of its own");
        return;
    }
    OpenModel(state.range(0), 1000000, false);
    const VALUE model = orvelle::ruby::RubyEval("Sketchup.active_model");
    double resident = 0, bytes = 0;
    for (auto _ : state) {
        Collect();
        ResetResidentPeak();
        const double before = Resident("VmRSS");
        const auto begin = std::chrono::steady_clock::now();
        FloorWrite write(FloorWrite::Kept::Nothing);
        benchmark::DoNotOptimize(write.Write(ReadHostWalk(model)));
        state.SetIterationTime(Seconds(begin));
        resident = Resident("VmHWM") - before;
        bytes = static_cast<double>(write.Bytes());
    }
    ForgetModel();
    state.counters["resident_MB"] = resident / 1e6;
    state.counters["floor_MB"] = bytes / 1e6;
    state.counters["resident_x_floor_bytes"] = bytes > 0 ? resident / bytes : 0;
}
BENCHMARK(BM_FirstFloorResident)
    ->ArgName("model")
    ->DenseRange(0, 4)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

double BuildSeconds(orvelle::Context& context) {
    auto* render = static_cast<orvelle::Render*>(context.GetRender());
    const auto begin = std::chrono::steady_clock::now();
    reference_pointer<orvelle::RenderOperation> operation(render->Builder().CreateRenderOperation(false, 0, 1));
    operation->Build();
    return Seconds(begin);
}

// Later frames of an animation over the courtyard with four lamps: one whose only change
// is a light (the lights re-sent, the geometry kept) against one that only moves the
// view, the floor. light_x_view is the light frames' time over the view frames'.
void BM_LightFrame(benchmark::State& state) {
    OpenModel(0, state.range(0));
    orvelle::ruby::RubyEval(
        "m = Sketchup.active_model; lamp = m.definitions.add('Lamp'); "
        "lamp.set_attribute('Kerkythea', 'Light_GUID', 6); "
        "4.times { |k| m.entities.add_instance(lamp, Geom::Transformation.new([k * 100, 50, 120])) }");
    reference_pointer<orvelle::Context> context(new orvelle::Context(
        orvelle::bench::App(), orvelle::ruby::RubyEval("Sketchup.active_model"), 1, orvelle::bench::App()));
    orvelle::iface::IRender* render = context->GetRender();
    orvelle::iface::IFrameManager* frames = render->GetFrameManager();
    frames->SetContent(0);
    render->SetContent(0);
    BuildSeconds(*context);
    frames->SetContent(1);
    frames->SetEnd(frames->GetSlideshowTime());
    frames->BeginAnimation(0);
    frames->NextFrame(frames->GetEnd());
    double view = 0, light = 0;
    for (auto _ : state) {
        frames->SetContent(1);
        Collect();
        view += BuildSeconds(*context);
        frames->SetContent(2);
        Collect();
        const double seconds = BuildSeconds(*context);
        state.SetIterationTime(seconds);
        light += seconds;
    }
    frames->EndAnimation();
    frames->SetContent(0);
    orvelle::thea::Engine().NewScene("Empty");
    ForgetModel();
    const double n = static_cast<double>(state.iterations());
    state.counters["view_frame_ms"] = view / n * 1000;
    state.counters["light_frame_ms"] = light / n * 1000;
    state.counters["light_x_view"] = light / view;
    state.counters["load"] = LoadAverage();
}
// A set number of frames: each pays two full collections the clock leaves out, about a
// second at 10k and far more at 1M, so a count picked from the frames' own time would
// run for an hour.
BENCHMARK(BM_LightFrame)
    ->ArgName("triangles")
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

// The host as a user runs it: with its C mesh reads, which it looks for as the
// interpreter starts, before main() does anything else.
[[maybe_unused]] const bool g_nativeMeshReads = setenv("ORVELLE_HOST_NATIVE_DIR", ORVELLE_HOST_NATIVE_DIR, 1) == 0;

ORVELLE_BENCHMARK_MAIN(
        .app = true, .engine = true, .prepare = [] {
            orvelle::ruby::RubyEval("load '" ORVELLE_SOURCE_DIR
                                    "/examples/courtyard.rb'; "
                                    "load '" ORVELLE_SOURCE_DIR
                                    "/examples/large_model.rb'; "
                                    "load '" ORVELLE_SOURCE_DIR
                                    "/examples/scale_model.rb'; "
                                    "load '" ORVELLE_SOURCE_DIR
                                    "/examples/exploded_model.rb'; "
                                    "load '" ORVELLE_SOURCE_DIR
                                    "/examples/piece_model.rb'; "
                                    "load '" ORVELLE_SOURCE_DIR
                                    "/bench/scene_build/host_reads.rb'; "
                                    "$orvelle_engine_library = '" ORVELLE_PLUGIN_DIR
                                    "/KerkytheaEcho.so'; "
                                    "load '" ORVELLE_SOURCE_DIR "/bench/scene_build/exporter.rb'");
            if (orvelle::ruby::RubyEval("Geom::NativeMesh.loaded?") == Qtrue) return true;
            std::fprintf(stderr, "the host's C mesh reads did not load from %s\n", ORVELLE_HOST_NATIVE_DIR);
            return false;
        })
