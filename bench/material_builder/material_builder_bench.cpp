// Writing one material into an engine model, once per model of a scene build:
// each type's recipe against the engine stand-in, untextured (textures only add
// the collection's bookkeeping), with and without the wireframe layering.
#include "BenchmarkMain.h"
#include "EngineLibrary.h"
#include "EngineTestSupport.h"
#include "MemoryMaterial.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using orvelle::thea::Engine;

void BM_ApplyMaterial(benchmark::State& state) {
    reference_pointer<orvelle::testkit::MemoryMaterial> material(new orvelle::testkit::MemoryMaterial);
    material->type = static_cast<int>(state.range(0));
    material->flags[orvelle::iface::ParamUseWireframe] = state.range(1) != 0;
    material->Channel(orvelle::iface::ChannelDiffuse).alpha = 0.5f; // the weighted branches
    if (!Engine().NewScene("Bench")) return state.SkipWithError("no engine scene");
    const int model = Engine().AddModel("Box");
    for (auto _ : state) material->Apply(model);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ApplyMaterial)
    ->ArgNames({"type", "wireframe"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11}, {0}})
    ->Args({1, 1});

} // namespace

int main(int argc, char** argv) {
    return orvelle::bench::RunBenchmarks(argc, argv, {.engine = true}, false);
}
