// A 1,000,000-triangle mesh bucket sent through its upload into the engine stand-in,
// loaded the way the extension loads it, against a plain copy of the bucket's four
// lists made in the same iteration. The counter "x_copy" is upload time over copy
// time: the engine itself has to copy every list once (it checks the indices in the
// same pass as it copies them), so 1 is the floor and what lies above it is the
// upload's own work (texture coordinates divided by the texture size, the mirrored
// winding) and the engine's making of the model around the lists. The copy goes
// into storage that earlier iterations have touched, as the engine stores each upload
// into memory its previous scene freed: a copy into fresh pages would pay page faults
// the upload does not. Every case starts with a few untimed rounds of both.
#include "BenchmarkMain.h"
#include "EngineLibrary.h"
#include "EngineTestSupport.h"
#include "KerkytheaEcho.h"
#include "theaModelMat.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using orvelle::thea::Engine;
using orvelle::thea::theaModelMat;

constexpr int kColumns = 1000, kRows = 500; // quads, two triangles each
constexpr int kTriangles = kColumns * kRows * 2;
static_assert(kTriangles == 1000000);

// A grid of (kColumns + 1) x (kRows + 1) vertices; `inherited` marks every texture
// coordinate as painted by inheritance, so each is divided by the texture size.
reference_pointer<theaModelMat> Grid(bool inherited) {
    reference_pointer<theaModelMat> bucket(new theaModelMat);
    for (int row = 0; row <= kRows; ++row)
        for (int column = 0; column <= kColumns; ++column) {
            bucket->AddVertex(column * 0.01f, row * 0.01f, 0.001f * ((row * 7 + column) % 13));
            bucket->AddNormal(0, 0, 1);
            bucket->AddTexCoord(column * 0.5f, row * 0.5f, inherited);
        }
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            const int a = row * (kColumns + 1) + column, b = a + 1, c = a + kColumns + 1, d = c + 1;
            bucket->AddTriangle(a, b, d);
            bucket->AddTriangle(a, d, c);
        }
    return bucket;
}

theaModelMat& Bucket(bool inherited) {
    static reference_pointer<theaModelMat> plain = Grid(false), painted = Grid(true);
    return inherited ? *painted : *plain;
}

constexpr int kWarmUpRounds = 3;

double LoadAverage() {
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1.0;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Where the floor copies the lists to; kept from one iteration to the next.
struct CopyTarget {
    std::vector<float> vertices, normals, uv;
    std::vector<std::int32_t> indices;
};

double PlainCopySeconds(const theaModelMat& bucket, CopyTarget& to) {
    const auto start = std::chrono::steady_clock::now();
    to.vertices.assign(bucket.Vertices().begin(), bucket.Vertices().end());
    to.normals.assign(bucket.Normals().begin(), bucket.Normals().end());
    to.indices.assign(bucket.Triangles().begin(), bucket.Triangles().end());
    to.uv.assign(bucket.TexCoords().begin(), bucket.TexCoords().end());
    benchmark::DoNotOptimize(to.vertices.data());
    benchmark::DoNotOptimize(to.normals.data());
    benchmark::DoNotOptimize(to.indices.data());
    benchmark::DoNotOptimize(to.uv.data());
    benchmark::ClobberMemory();
    return Seconds(start);
}

// Args: mirrored, inherited texture coordinates. A mirrored upload turns the bucket's
// triangles over and leaves them turned. mirrored 1: mirrored and plain uploads in
// turn, so every timed upload turns the triangles over, as a bucket's first mirrored
// upload does; 2: mirrored every time, the triangles turned once and then sent as
// they stand.
void BM_BucketUpload(benchmark::State& state) {
    const std::int64_t mirrored = state.range(0);
    theaModelMat& bucket = Bucket(state.range(1) != 0);
    double upload = 0, copy = 0;
    CopyTarget target;
    // Untimed rounds first: the first uploads and copies of a process fault in fresh
    // pages (the engine's storage, the copy's target) that later ones find there.
    for (int round = 0; round < kWarmUpRounds; ++round) {
        if (!Engine().NewScene("Bench") ||
            bucket.Upload("Mesh", 10, 10, mirrored == 1 ? !bucket.TrianglesTurned() : mirrored == 2) < 0) {
            state.SkipWithError("the engine refused the warm-up");
            return;
        }
        PlainCopySeconds(bucket, target);
    }
    for (auto _ : state) {
        // The previous iteration's model goes with its scene, outside the timing.
        if (!Engine().NewScene("Bench")) {
            state.SkipWithError("the engine refused a new scene");
            break;
        }
        const auto start = std::chrono::steady_clock::now();
        const bool mirror = mirrored == 1 ? !bucket.TrianglesTurned() : mirrored == 2;
        const int index = bucket.Upload("Mesh", 10, 10, mirror);
        const double seconds = Seconds(start);
        if (index < 0) {
            state.SkipWithError("the engine refused the mesh");
            break;
        }
        state.SetIterationTime(seconds);
        upload += seconds;
        copy += PlainCopySeconds(bucket, target);
    }
    state.counters["x_copy"] = copy > 0 ? upload / copy : 0;
    state.counters["copy_ms"] = benchmark::Counter(copy * 1e3 / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * kTriangles);
    state.counters["load"] = LoadAverage();
}
BENCHMARK(BM_BucketUpload)
    ->ArgNames({"mirrored", "inherited"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({2, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The engine answers nothing about a stored mesh; an index list naming the grid's
// last vertex is taken only when the whole vertex list was.
bool EngineKeepsTheWholeGrid() {
    theaModelMat& bucket = Bucket(false);
    if (!Engine().NewScene("Check")) return false;
    const int index = bucket.Upload("Mesh", 10, 10, false);
    const std::int32_t last = static_cast<std::int32_t>(bucket.VertexCount()) - 1;
    const std::int32_t triangle[3] = {0, last, last};
    return index >= 0 && Engine().SetMeshIndexList(index, 3, triangle) &&
           !Engine().SetMeshIndexList(index, 3, std::array<std::int32_t, 3>{0, last + 1, last}.data());
}

} // namespace

int main(int argc, char** argv) {
    const auto keepsTheGrid = [] {
        if (EngineKeepsTheWholeGrid()) return true;
        std::fprintf(stderr, "the engine did not keep the uploaded grid\n");
        return false;
    };
    return orvelle::bench::RunBenchmarks(argc, argv, {.engine = true, .prepare = keepsTheGrid}, false);
}
