// A texture whose 9,000 bytes, a progressive JPEG, claim 32768x32768: the
// time the engine takes to refuse it, against the floor of reading its bytes
// once. "x_floor" is the refusal's time over the floor's. A sound 1024x1024
// JPEG of the same kind is read whole beside it, for scale.
#include "BitmapImage.h"
#include "GreyJpeg.h"
#include "TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double FloorSeconds(const std::string& path) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<char> bytes(1 << 16);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    std::size_t read = 0;
    if (file) {
        read = std::fread(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    benchmark::DoNotOptimize(read);
    return Seconds(start);
}

void BM_TextureLoad(benchmark::State& state) {
    const bool hostile = state.range(0) == 0;
    const orvelle::testkit::TemporaryFolder folder("kt_texture_bench");
    const std::string path = (folder / "texture.jpg").string();
    std::ofstream(path, std::ios::binary) << (hostile ? orvelle::testkit::GreyJpeg(32768, 32768, true, 9000)
                                                      : orvelle::testkit::GreyJpeg(1024, 1024, false, 9000));
    double load = 0, floor = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool loaded = kt::BitmapImage::Load(path) != nullptr;
        const double seconds = Seconds(start);
        if (loaded == hostile) state.SkipWithError(hostile ? "the claim was decoded" : "the sound picture was refused");
        state.SetIterationTime(seconds);
        load += seconds;
        floor += FloorSeconds(path);
    }
    state.counters["x_floor"] = floor > 0 ? load / floor : 0;
}
BENCHMARK(BM_TextureLoad)->ArgName("hostile_0_sound_1")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
