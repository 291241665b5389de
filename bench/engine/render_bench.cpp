// The renderer on a 1,000,000-triangle model at 640 x 480: rays per second over
// whole passes and the time from the start to the first full pass, by thread
// count, and how much faster 8 threads trace the same passes than 1.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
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

double LoadAverage() {
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1.0;
}

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// Wall and processor seconds of the passes after the first of one render (the
// hierarchy is built before the first pass ends), and the seconds its threads ran,
// waited for a core (runnable, the core held by another program) and were neither
// (blocked: waiting for the other workers at the end of a pass, for a lock, or for
// the next pass), as the system counts them for each thread.
struct PassTimes {
    double wall = 0, cpu = 0;
    double run = 0, wait = 0, idle = 0;
};

// Nanoseconds each thread of the process other than the calling one has run and
// waited on a run queue, by thread id, from /proc/self/task/*/schedstat.
using ThreadClock = std::map<long, std::pair<double, double>>;

void ReadThreadClocks(ThreadClock& into) {
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return;
    const long self = static_cast<long>(gettid());
    while (const dirent* entry = readdir(tasks)) {
        const long tid = std::atol(entry->d_name);
        if (tid <= 0 || tid == self) continue;
        const std::string path = std::string("/proc/self/task/") + entry->d_name + "/schedstat";
        if (std::FILE* f = std::fopen(path.c_str(), "r")) {
            double run = 0, wait = 0;
            if (std::fscanf(f, "%lf %lf", &run, &wait) == 2) into[tid] = {run, wait};
            std::fclose(f);
        }
    }
    closedir(tasks);
}

// Set by the render's completion callback.
struct Finished {
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;

    static void Call(void* self) {
        auto& f = *static_cast<Finished*>(self);
        const std::lock_guard lock(f.mutex);
        f.done = true;
        f.changed.notify_all();
    }
};

PassTimes TimePasses(kt::Scene& scene, int threads) {
    kt::Renderer renderer;
    Finished finished;
    renderer.Start(scene, threads, 0, &Finished::Call, &finished);
    // Polled only through the first pass, which is not timed: a thread that
    // woke every 100 us during the timed passes would take turns on the cores
    // the workers use.
    while (renderer.IsRendering() && renderer.LastStats().passes < 1)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    const double cpuAtFirst = ProcessCpuSeconds();
    ThreadClock first, last;
    ReadThreadClocks(first);
    {
        // The threads' clocks are read every 20 ms until the render ends: the last
        // reading of each thread before it is joined is what it did, within 20 ms.
        std::unique_lock lock(finished.mutex);
        while (!finished.changed.wait_for(lock, std::chrono::milliseconds(20), [&] { return finished.done; })) {
            lock.unlock();
            ReadThreadClocks(last);
            lock.lock();
        }
    }
    const double cpuAtEnd = ProcessCpuSeconds();
    renderer.Join();
    kt::Renderer::Stats stats = renderer.LastStats();
    PassTimes times{stats.seconds - stats.firstPassSeconds, cpuAtEnd - cpuAtFirst};
    for (const auto& [tid, clocks] : last) {
        const auto before = first.find(tid);
        if (before == first.end()) continue;
        times.run += (clocks.first - before->second.first) * 1e-9;
        times.wait += (clocks.second - before->second.second) * 1e-9;
    }
    // The render thread blocks while the workers trace and runs between passes: its
    // share of the threads' time is not a worker's.
    times.idle = std::max(0.0, threads * times.wall - times.run - times.wait);
    return times;
}

// Each iteration renders the same passes on 1, 2, 4 and 8 threads; the floor is
// the single thread, the goal 8 threads at least 6x as fast. speedup_2,
// speedup_4 and speedup are the wall-clock ratios over all iterations,
// worst_speedup the lowest 8-thread one. serial_fraction is the share of the
// work the 8-thread ratio behaves as if it could not spread (Karp-Flatt: 0
// for a perfect 8x, 1 for none), whatever keeps the cores from working:
// parts run on one thread, workers waiting for each other, or other programs
// holding the cores. On a machine that others share the wall-clock ratios also
// measure their load, so cpu_efficiency gives the processor time of one
// thread's passes over that of eight threads' same passes: 1 when the threads
// do not slow each other down (workers that fight over one cache line spend
// far more processor time). wait_8 and idle_8 split the eight threads' time
// over their passes into waiting for a core and being blocked, as the system
// counts each thread; speedup_unshared is the 8-thread ratio with the waits for
// a core taken out, what the same code would show if no other program ran.
void BM_EightThreadSpeedup(benchmark::State& state) {
    // Seven timed passes: a pass takes about 0.4 s on one thread here, so at
    // most a twentieth of a second on eight, and a few milliseconds of another
    // program's time would weigh on three.
    auto scene = MillionTriangleScene(8);
    constexpr int kThreads[] = {1, 2, 4, 8};
    double wall[4] = {}, cpuOne = 0, cpuEight = 0, worst = 1e30;
    PassTimes one, eight8;
    for (auto _ : state) {
        PassTimes times[4];
        for (int i = 0; i < 4; ++i) times[i] = TimePasses(*scene, kThreads[i]);
        for (int i = 0; i < 4; ++i) wall[i] += times[i].wall;
        cpuOne += times[0].cpu, cpuEight += times[3].cpu;
        one.run += times[0].run, one.wait += times[0].wait;
        eight8.wall += times[3].wall, eight8.run += times[3].run, eight8.wait += times[3].wait;
        eight8.idle += times[3].idle;
        worst = std::min(worst, times[3].wall > 0 ? times[0].wall / times[3].wall : 0.0);
    }
    auto ratio = [&](int i) {
        return wall[i] > 0 ? wall[0] / wall[i] : 0.0;
    };
    const double eight = ratio(3);
    state.counters["speedup_2"] = benchmark::Counter(ratio(1));
    state.counters["speedup_4"] = benchmark::Counter(ratio(2));
    state.counters["speedup"] = benchmark::Counter(eight);
    state.counters["worst_speedup"] = benchmark::Counter(worst);
    state.counters["serial_fraction"] = benchmark::Counter(eight > 0 ? (1 / eight - 1.0 / 8) / (1 - 1.0 / 8) : 1);
    state.counters["cpu_efficiency"] = benchmark::Counter(cpuEight > 0 ? cpuOne / cpuEight : 0);
    // Of the eight threads' time over the 8-thread passes: waiting for a core (the load),
    // blocked, and the speed-up with the waits for a core taken out (one thread's running
    // time over the eight threads' running and blocked time, spread over eight).
    const double capacity = 8 * eight8.wall;
    state.counters["wait_8"] = benchmark::Counter(capacity > 0 ? eight8.wait / capacity : 0);
    state.counters["idle_8"] = benchmark::Counter(capacity > 0 ? eight8.idle / capacity : 0);
    state.counters["speedup_unshared"] =
        benchmark::Counter(eight8.run + eight8.idle > 0 ? 8 * one.run / (eight8.run + eight8.idle) : 0);
    state.counters["load"] = benchmark::Counter(LoadAverage());
}
BENCHMARK(BM_EightThreadSpeedup)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
