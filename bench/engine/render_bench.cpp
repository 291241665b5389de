// The renderer on a 1,000,000-triangle model at 640 x 480: rays per second over
// whole passes and the time from the start to the first full pass, by thread
// count, and how much faster 8 threads trace the same passes than 1.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

#include "Renderer.h"
#include "Scene.h"

namespace {

constexpr int kGrid = 708; // 2 x 707 x 707 triangles, just over a million

// A gently waved sheet under one omni light, seen from above at an angle.
std::unique_ptr<kt::Scene> MillionTriangleScene(int passes, const char* resolution = "640x480") {
    auto scene = std::make_unique<kt::Scene>("bench");
    int m = scene->AddModel("sheet");
    kt::Model& model = *scene->GetModel(m);
    model.node->Child("Surface")->Command("Set Triangular Mesh");
    model.node->Child("Material")->Command("Set Whitted Material");
    model.node->Child("Material")->Child("Diffuse")->Command("Set Constant Texture");
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x) {
            float u = x / float(kGrid - 1) * 10 - 5, v = y / float(kGrid - 1) * 10 - 5;
            model.mesh.vertices.insert(model.mesh.vertices.end(), {u, v, 0.2f * std::sin(3 * u) * std::cos(2 * v)});
        }
    for (int y = 0; y + 1 < kGrid; ++y)
        for (int x = 0; x + 1 < kGrid; ++x) {
            int a = y * kGrid + x;
            model.mesh.indices.insert(model.mesh.indices.end(), {a, a + 1, a + kGrid + 1, a, a + kGrid + 1, a + kGrid});
        }
    int l = scene->AddLight("light");
    kt::Node& light = *scene->GetLight(l)->node;
    light.Child("Null Emittance")->Command("Set Omni Light");
    light.SetParam("Frame", kt::Value::Transform({1, 0, 0, 2, 0, 1, 0, -2, 0, 0, 1, 6}));
    light.SetParam("Multiplier", kt::Value::Real(30));
    int c = scene->AddCamera("camera");
    // Looking along +y and down 45 degrees from (0, -8, 6).
    const float s = std::sqrt(0.5f);
    scene->GetCamera(c)->node->SetParam("Frame", kt::Value::Transform({1, 0, 0, 0, 0, s, s, -8, 0, s, -s, 6}));
    scene->activeCamera = c;
    scene->resolution = resolution;
    kt::Node* tracer = scene->Settings().Child("Ray Tracers")->Child("Standard Ray Tracer");
    tracer->SetParam("Max Passes", kt::Value::Integer(passes));
    return scene;
}

void RunToEnd(kt::Renderer& renderer) {
    while (renderer.IsRendering()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    renderer.Join();
}

// Whole renders of four passes: the counters give rays per second and the
// time to the first pass (which includes building the hierarchy).
void BM_RenderMillionTriangles(benchmark::State& state) {
    int threads = static_cast<int>(state.range(0));
    auto scene = MillionTriangleScene(4);
    double rays = 0, seconds = 0, firstPass = 0;
    for (auto _ : state) {
        kt::Renderer renderer;
        renderer.Start(*scene, threads, 0, nullptr, nullptr);
        RunToEnd(renderer);
        kt::Renderer::Stats stats = renderer.LastStats();
        rays += static_cast<double>(stats.rays);
        seconds += stats.seconds - stats.firstPassSeconds; // passes 2 to 4, hierarchy already built
        firstPass += stats.firstPassSeconds;
    }
    state.counters["rays_per_s"] = benchmark::Counter(seconds > 0 ? rays * 0.75 / seconds : 0);
    state.counters["first_pass_s"] = benchmark::Counter(firstPass / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_RenderMillionTriangles)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// Wall and processor seconds of passes 2 to 4 of one render (the hierarchy is
// built before the first pass ends).
struct PassTimes {
    double wall = 0, cpu = 0;
};
PassTimes TimePasses(kt::Scene& scene, int threads) {
    kt::Renderer renderer;
    renderer.Start(scene, threads, 0, nullptr, nullptr);
    double cpuAtFirst = -1;
    while (renderer.IsRendering()) {
        if (cpuAtFirst < 0 && renderer.LastStats().passes >= 1) cpuAtFirst = ProcessCpuSeconds();
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    double cpuAtEnd = ProcessCpuSeconds();
    renderer.Join();
    kt::Renderer::Stats stats = renderer.LastStats();
    return {stats.seconds - stats.firstPassSeconds, cpuAtFirst < 0 ? 0 : cpuAtEnd - cpuAtFirst};
}

// Each iteration renders the same passes on 1 and on 8 threads; the floor is the
// single thread, the goal 6x. worst_speedup is the lowest of the iterations. On a
// machine that others share the wall-clock ratio also measures their load, so
// cpu_efficiency gives the processor time of one thread's passes over that of
// eight threads' same passes: 1 when the threads do not slow each other down
// (workers that fight over one cache line spend far more processor time).
void BM_EightThreadSpeedup(benchmark::State& state) {
    auto scene = MillionTriangleScene(4);
    double one = 0, eight = 0, worst = 1e30, cpuOne = 0, cpuEight = 0;
    for (auto _ : state) {
        PassTimes a = TimePasses(*scene, 1), b = TimePasses(*scene, 8);
        one += a.wall, eight += b.wall, cpuOne += a.cpu, cpuEight += b.cpu;
        worst = std::min(worst, b.wall > 0 ? a.wall / b.wall : 0.0);
    }
    state.counters["speedup"] = benchmark::Counter(eight > 0 ? one / eight : 0);
    state.counters["worst_speedup"] = benchmark::Counter(worst);
    state.counters["cpu_efficiency"] = benchmark::Counter(cpuEight > 0 ? cpuOne / cpuEight : 0);
}
BENCHMARK(BM_EightThreadSpeedup)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
