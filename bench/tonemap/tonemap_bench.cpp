// The render window converts the engine's float picture on every display
// update. Each conversion is reported as "x_floor": its time over that of a
// plain float-to-byte clamp loop over the same frame, on as many threads as
// the conversion uses (the window's conversions spread a large frame's rows
// over the kept helper threads, and so does their floor; OneThread's and its
// floor run on one thread), the floor timed in every iteration right after the
// conversion (the mean of each), and as "best_x_floor", the fastest conversion
// over the fastest floor, which a loaded machine disturbs least, and as
// "cpu_x_floor", the processor time of all the process's threads spent on the
// conversion over that spent on the floor (on a loaded machine the wall clock
// also counts the time other programs held the cores). "load" is the
// machine's one-minute load average at the end. Goals: Linear within 1.5x, all
// effects at 4K within 2x of the threaded floor.

#include "AdvancedImageProcessor.h"
#include "PostEffects.h"
#include "RowBands.h"
#include "ToneMapSettings.h"
#include "UltraLightImageProcessor.h"
#include "WindowToneMap.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <map>
#include <vector>

namespace {

struct Frame {
    int width;
    int height;
    std::vector<float> pixels;
    std::vector<std::uint8_t> bytes;
};

Frame& FrameOf(int width, int height) {
    static std::map<std::pair<int, int>, Frame> frames;
    Frame& frame = frames[{width, height}];
    if (frame.pixels.empty()) {
        frame = {width, height, std::vector<float>(std::size_t(width) * height * 3),
                 std::vector<std::uint8_t>(std::size_t(width) * height * 3)};
        // A render-like spread: mostly below 1, some highlights, a few blacks.
        std::uint32_t seed = 12345;
        for (float& v : frame.pixels) {
            seed = seed * 1664525u + 1013904223u;
            v = static_cast<float>(seed >> 8) / 16777216.0f * 1.4f - 0.05f;
        }
    }
    return frame;
}

// Clamped as an int after the conversion: of the plain ways to write this
// loop, the one the compiler makes fastest (clamping the float first gives
// compares and blends per byte, about 1.6x as slow). Same bytes for every
// finite value below 2^31 / 255. Built for the baseline processor and for the
// wider vectors the conversion uses where the processor has them; the loader
// picks the widest this processor runs, so the floor is as fast as the
// compiler can make it here.
__attribute__((target_clones("default", "avx2", "arch=x86-64-v4"))) void ClampLoop(const float* in, std::uint8_t* out,
                                                                                   std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const int v = static_cast<int>(255.0f * in[i]);
        out[i] = static_cast<std::uint8_t>(std::min(std::max(v, 0), 255));
    }
}

// The clamp loop over the frame, its rows spread as the window's conversion
// spreads them (one thread for `threaded` false).
void FloorPass(Frame& frame, bool threaded) {
    const std::size_t rows = frame.height, values = std::size_t(frame.width) * 3;
    const std::size_t bands = threaded ? RowBandCount(rows, frame.width) : 1;
    ForEachRowBand(bands, rows, [&](std::size_t, std::size_t first, std::size_t end) {
        ClampLoop(frame.pixels.data() + first * values, frame.bytes.data() + first * values, (end - first) * values);
    });
    benchmark::DoNotOptimize(frame.bytes.data());
    benchmark::ClobberMemory();
}

// The same effects written plainly, as a second floor for the conversions with
// all of them: a mask pass, the blur's vertical and horizontal passes and a
// pixel pass, each a plain loop over its rows spread as FloorPass spreads them,
// built like ClampLoop for the widest vectors (and in this file with the
// compiler's fast floating point: any order of sums, a vectorised exponential),
// so that it is as fast as plain code gets here. Its bytes are near the
// window's, not the same.
struct PlainEffects {
    std::vector<float> mask, columns, rows, weights;
};

__attribute__((target_clones("default", "avx2", "arch=x86-64-v4"))) void PlainMask(const float* in, float* mask,
                                                                                   std::size_t n, float k) {
    for (std::size_t i = 0; i < n; ++i) {
        const float luminance = 0.3f * in[3 * i] + 0.59f * in[3 * i + 1] + 0.11f * in[3 * i + 2];
        mask[i] = 1.0f / (std::exp((luminance - 0.5f) * k) + 1.0f);
    }
}

__attribute__((target_clones("default", "avx2", "arch=x86-64-v4"))) void PlainColumn(const float* mask, float* out,
                                                                                     std::size_t w, std::size_t h,
                                                                                     std::size_t y, const float* wt,
                                                                                     int r) {
    for (std::size_t x = 0; x < w; ++x) out[x] = wt[0] * mask[y * w + x];
    for (int k = 1; k <= r; ++k) {
        const float* above = mask + (std::size_t(k) <= y ? y - k : y) * w;
        const float* below = mask + (y + k < h ? y + k : y) * w;
        for (std::size_t x = 0; x < w; ++x) out[x] += wt[k] * (above[x] + below[x]);
    }
}

// The horizontal pass into row, then the pixels with the blurred row.
__attribute__((target_clones("default", "avx2", "arch=x86-64-v4"))) void PlainRow(const float* in, const float* column,
                                                                                  float* row, std::uint8_t* out,
                                                                                  std::size_t w, std::size_t y,
                                                                                  std::size_t h, const float* wt,
                                                                                  int r) {
    const std::size_t reach = std::min<std::size_t>(r, w);
    for (std::size_t x = 0; x < w; ++x) row[x] = wt[0] * column[x];
    for (int k = 1; k <= r; ++k)
        for (std::size_t x = reach; x + reach < w; ++x) row[x] += wt[k] * (column[x - k] + column[x + k]);
    for (std::size_t x = 0; x < w; ++x) {
        if (x >= reach && x + reach < w) continue;
        for (int k = 1; k <= r; ++k)
            row[x] += wt[k] * (column[std::size_t(k) <= x ? x - k : x] + column[x + k < w ? x + k : x]);
    }
    const float hw = float(w / 2), hh = float(h / 2), dy = float(y) - hh;
    for (std::size_t x = 0; x < w; ++x) {
        float c[3];
        for (int ch = 0; ch < 3; ++ch) c[ch] = std::pow(std::max(in[3 * x + ch], 0.0f), 0.45454545f);
        const float m = (c[0] + c[1] + c[2]) * 0.33333f;
        const float f = 1.2f * m + 0.8f * std::max(1.0f - m, 0.0f);
        const float dx = float(x) - hw;
        const float v =
            std::min(std::max(std::sqrt(dx * dx / (hw * hw) + dy * dy / (hh * hh)) - 0.2f, 0.0f) / 1.3f, 1.0f) * 0.5f;
        const float white[3] = {1.0f, 0.85f, 0.7f};
        for (int ch = 0; ch < 3; ++ch) {
            const float value = (1.0f - (1.0f - c[ch] * f) * (1.0f - row[x])) * white[ch] * (1.0f - v);
            const int byte = static_cast<int>(255.0f * value);
            out[3 * x + ch] = static_cast<std::uint8_t>(std::min(std::max(byte, 0), 255));
        }
    }
}

void PlainEffectsPass(Frame& frame, PlainEffects& plain) {
    const std::size_t w = frame.width, h = frame.height, bands = RowBandCount(h, w);
    const int r = static_cast<int>(plain.weights.size()) - 1;
    ForEachRowBand(bands, h, [&](std::size_t, std::size_t first, std::size_t end) {
        PlainMask(frame.pixels.data() + first * w * 3, plain.mask.data() + first * w, (end - first) * w, -12.0f);
    });
    ForEachRowBand(bands, h, [&](std::size_t, std::size_t first, std::size_t end) {
        for (std::size_t y = first; y < end; ++y)
            PlainColumn(plain.mask.data(), plain.columns.data() + y * w, w, h, y, plain.weights.data(), r);
    });
    ForEachRowBand(bands, h, [&](std::size_t worker, std::size_t first, std::size_t end) {
        for (std::size_t y = first; y < end; ++y)
            PlainRow(frame.pixels.data() + y * w * 3, plain.columns.data() + y * w, plain.rows.data() + worker * w,
                     frame.bytes.data() + y * w * 3, w, y, h, plain.weights.data(), r);
    });
    benchmark::DoNotOptimize(frame.bytes.data());
    benchmark::ClobberMemory();
}

PlainEffects PlainEffectsFor(const Frame& frame, float size) {
    const std::size_t pixels = std::size_t(frame.width) * frame.height;
    const std::size_t workers = RowBandCount(frame.height, frame.width);
    PlainEffects plain{std::vector<float>(pixels),
                       std::vector<float>(pixels),
                       std::vector<float>(workers * std::size_t(frame.width)),
                       {}};
    const float sigma = size * 0.8408964f;
    for (int k = 0; k <= static_cast<int>(sigma * 3.0f); ++k)
        plain.weights.push_back(std::exp(-float(k * k) / (2.0f * sigma * sigma)) / (std::sqrt(6.2831853f) * sigma));
    return plain;
}

double LoadAverage() {
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1.0;
}

void Floor(benchmark::State& state, bool threaded) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    Frame& frame = FrameOf(width, height);
    for (auto _ : state) FloorPass(frame, threaded);
    state.SetItemsProcessed(state.iterations() * std::int64_t(width) * height);
}

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Processor time of every thread of the process, in seconds.
double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Times body() and then the floor over the same frame in every iteration;
// the benchmark's time is the conversion's.
template <class Body>
void AgainstFloor(benchmark::State& state, Frame& frame, bool threaded, Body body, PlainEffects* plain = nullptr) {
    double total = 0.0, floorTotal = 0.0, best = 1e30, bestFloor = 1e30, cpu = 0.0, floorCpu = 0.0, plainTotal = 0.0;
    FloorPass(frame, threaded); // untimed, as the conversion's first
    if (plain) PlainEffectsPass(frame, *plain);
    for (auto _ : state) {
        if (plain) {
            const auto start = std::chrono::steady_clock::now();
            PlainEffectsPass(frame, *plain);
            plainTotal += Since(start);
        }
        double cpuStart = ProcessSeconds();
        auto start = std::chrono::steady_clock::now();
        body();
        benchmark::ClobberMemory();
        const double seconds = Since(start);
        cpu += ProcessSeconds() - cpuStart;
        cpuStart = ProcessSeconds();
        start = std::chrono::steady_clock::now();
        FloorPass(frame, threaded);
        const double floor = Since(start);
        floorCpu += ProcessSeconds() - cpuStart;
        state.SetIterationTime(seconds);
        total += seconds;
        floorTotal += floor;
        best = std::min(best, seconds);
        bestFloor = std::min(bestFloor, floor);
    }
    if (floorTotal > 0.0) {
        state.counters["x_floor"] = total / floorTotal;
        state.counters["best_x_floor"] = best / bestFloor;
        state.counters["floor_ms"] = floorTotal * 1e3 / static_cast<double>(state.iterations());
    }
    if (floorCpu > 0.0) state.counters["cpu_x_floor"] = cpu / floorCpu;
    if (plainTotal > 0.0) {
        state.counters["x_plain"] = total / plainTotal;
        state.counters["plain_ms"] = plainTotal * 1e3 / static_cast<double>(state.iterations());
    }
    state.counters["load"] = LoadAverage();
    state.SetItemsProcessed(state.iterations() * std::int64_t(frame.width) * frame.height);
}

ToneMapSettings Settings(int filter, bool effects) {
    ToneMapSettings s;
    s.filter = filter;
    s.light = 1.2f;
    s.dark = 0.8f;
    s.bloom = s.kelvin = s.vignette = effects;
    s.new_tmp = 4500.0f;
    return s;
}

void Window(benchmark::State& state, int filter, bool effects) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    Frame& frame = FrameOf(width, height);
    UltraLightImageProcessor buffer(7);
    buffer.SetWidth(width);
    buffer.SetHeight(height);
    const ToneMapSettings settings = Settings(filter, effects);
    // The window keeps the bloom's scratch memory from one refresh to the next:
    // the first conversion's page faults are not those of a refresh.
    buffer.ToneMap(frame.pixels.data(), frame.bytes.data(), settings);
    PlainEffects plain = effects ? PlainEffectsFor(frame, settings.blm_size) : PlainEffects{};
    AgainstFloor(
        state, frame, true, [&] { buffer.ToneMap(frame.pixels.data(), frame.bytes.data(), settings); },
        effects ? &plain : nullptr);
}

void OneThread(benchmark::State& state, int filter, bool effects) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    Frame& frame = FrameOf(width, height);
    const ToneMapSettings settings = Settings(filter, effects);
    const WindowFrame window{
        frame.pixels.data(), frame.bytes.data(), std::size_t(width), std::size_t(height), 0, 1.0f, 1};
    ToneMapWindow(window, settings); // untimed, as in Window
    AgainstFloor(state, frame, false, [&] { ToneMapWindow(window, settings); });
}

void Preview(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    Frame& frame = FrameOf(width, height);
    AdvancedImageProcessor buffer(13);
    buffer.SetWidth(width);
    buffer.SetHeight(height);
    const ToneMapSettings settings;
    AgainstFloor(state, frame, false, [&] { buffer.ToneMap(frame.pixels.data(), frame.bytes.data(), settings); });
}

// The bloom's blur over a 1920 x 1080 mask as a function of its kernel radius.
void Blur(benchmark::State& state) {
    const float size = static_cast<float>(state.range(0));
    std::vector<float> mask(1920 * 1080, 0.25f);
    for (auto _ : state) {
        GaussianBlur(mask.data(), 1920, 1080, size);
        benchmark::ClobberMemory();
    }
    state.counters["radius"] = static_cast<double>(static_cast<int>(size * 0.8408964f * 3.0f));
    state.SetItemsProcessed(state.iterations() * 1920 * 1080);
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond)->UseManualTime();
}

} // namespace

BENCHMARK_CAPTURE(Floor, OneThread, false)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Floor, Threaded, true)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Window, None, 0, false)->Apply(Sizes);
BENCHMARK_CAPTURE(Window, Simple, 1, false)->Apply(Sizes);
BENCHMARK_CAPTURE(Window, Linear, 2, false)->Apply(Sizes);
BENCHMARK_CAPTURE(Window, SimpleAllEffects, 1, true)->Apply(Sizes);
BENCHMARK_CAPTURE(Window, LinearAllEffects, 2, true)->Apply(Sizes);
BENCHMARK_CAPTURE(OneThread, Linear, 2, false)->Apply(Sizes);
BENCHMARK_CAPTURE(OneThread, LinearAllEffects, 2, true)->Apply(Sizes);
BENCHMARK(Preview)->Apply(Sizes);
BENCHMARK(Blur)->Arg(1)->Arg(2)->Arg(4)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
