// A 1,000,000-triangle mesh through the list calls, against a plain copy of the
// same arrays. The counter "vs_copy" of the upload is its time over the copy's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "KerkytheaEcho.h"

namespace {

constexpr int kTriangles = 1000000;
constexpr int kVertices = kTriangles / 2 + 1002; // a grid's worth

struct MeshArrays {
    std::vector<float> vertices, normals, uv;
    std::vector<int> indices;
    MeshArrays() : vertices(kVertices * 3, 0.5f), normals(kVertices * 3, 0.0f), uv(kVertices * 2, 0.25f) {
        indices.resize(kTriangles * 3);
        for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<int>((i * 7919) % kVertices);
    }
};

const MeshArrays& Arrays() {
    static MeshArrays arrays;
    return arrays;
}

// The floor copies into storage kept from one call to the next, as the upload below
// stores into the same engine model every time: a copy into fresh pages would pay
// page faults the upload does not.
double PlainCopySeconds() {
    const MeshArrays& a = Arrays();
    static std::vector<float> v, n, t;
    static std::vector<int> i;
    auto start = std::chrono::steady_clock::now();
    v.assign(a.vertices.begin(), a.vertices.end());
    n.assign(a.normals.begin(), a.normals.end());
    i.assign(a.indices.begin(), a.indices.end());
    t.assign(a.uv.begin(), a.uv.end());
    benchmark::DoNotOptimize(v.data());
    benchmark::DoNotOptimize(i.data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Upload(int model) {
    const MeshArrays& a = Arrays();
    KSDK_SetModelTriangularMesh(model);
    KSDK_SetMeshVertexList(model, kVertices, a.vertices.data());
    KSDK_SetMeshNormalList(model, kVertices, a.normals.data());
    KSDK_SetMeshIndexList(model, kTriangles * 3, a.indices.data());
    KSDK_SetMapChannel(model, kVertices, a.uv.data());
}

void BM_PlainCopy(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(PlainCopySeconds());
}
BENCHMARK(BM_PlainCopy)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ListUpload(benchmark::State& state) {
    KSDK_NewScene("Bench");
    int model = KSDK_AddModel("Mesh");
    double upload = 0, copy = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        Upload(model);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        upload += seconds;
        state.PauseTiming();
        copy += PlainCopySeconds();
        state.ResumeTiming();
    }
    state.counters["vs_copy"] = copy > 0 ? upload / copy : 0;
}
BENCHMARK(BM_ListUpload)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
