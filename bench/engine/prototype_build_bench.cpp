// Scenes of many components, each its own prototype holding one small mesh and
// placed once at the root, as a model of many components sharing one material
// arrives: the engine's geometry build against a plain pass over the same
// models that copies each one's vertices once (the floor). "x_floor" is the
// build's time over the floor's; it stays flat as the count grows when the
// build is linear.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "RenderGeometry.h"
#include "Scene.h"
#include "TextureSources.h"

namespace {

// A box's twelve triangles.
void AddBox(kt::Mesh& mesh) {
    for (int corner = 0; corner < 8; ++corner)
        mesh.vertices.insert(mesh.vertices.end(), {float(corner & 1), float(corner >> 1 & 1), float(corner >> 2 & 1)});
    mesh.indices = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                    2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
}

std::unique_ptr<kt::Scene> Components(int count) {
    auto scene = std::make_unique<kt::Scene>("bench");
    for (int i = 0; i < count; ++i) {
        const std::string name = "component" + std::to_string(i);
        scene->SetActiveContainer(1, nullptr);
        const int container = scene->AddModel(name);
        scene->SetActiveContainer(1, &container);
        AddBox(scene->GetModel(scene->AddModel(name + " mesh"))->mesh);
        scene->SetActiveContainer(0, nullptr);
        const int placement = scene->AddModel(name + " placed");
        scene->LinkPrototype(placement, name);
        scene->GetModel(placement)->instances.push_back({1, 0, 0, 2.0f * i, 0, 1, 0, 0, 0, 0, 1, 0});
    }
    return scene;
}

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double FloorSeconds(const kt::Scene& scene) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<float> copy;
    for (const auto& model : scene.Models()) {
        copy.assign(model->mesh.vertices.begin(), model->mesh.vertices.end());
        benchmark::DoNotOptimize(copy.data());
    }
    return Seconds(start);
}

void BM_ComponentsBuild(benchmark::State& state) {
    const auto scene = Components(static_cast<int>(state.range(0)));
    double build = 0, floor = 0;
    for (auto _ : state) {
        kt::TextureSources sources;
        kt::RenderGeometry geometry(1);
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(geometry.Build(*scene, sources));
        const double seconds = Seconds(start);
        state.SetIterationTime(seconds);
        build += seconds;
        floor += FloorSeconds(*scene);
    }
    state.counters["x_floor"] = floor > 0 ? build / floor : 0;
    state.counters["us_per_component"] = build * 1e6 / (static_cast<double>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ComponentsBuild)
    ->ArgName("components")
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->Arg(32000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
