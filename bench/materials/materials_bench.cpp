// What a scene build pays per host material: making its adapter (ten channels, each
// registered with the application) and reading every setting back as the engine
// material builder does.
#include "BenchmarkMain.h"
#include "RenderNumbers.h"
#include "OrvelleApp.h"
#include "OrvelleLibBinding.h"
#include "RubyCalls.h"
#include "rubyMaterial.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using orvelle::ruby::rubyMaterial;

VALUE ConfiguredMaterial() {
    return orvelle::ruby::RubyEval(
        "m = Sketchup.active_model.materials.add('Bench'); m.color = Sketchup::Color.new(10, 20, 30); "
        "m.set_attribute('KT_mat', 'type', 1); m.set_attribute('KT_mat', 'shine', 40.0); "
        "m.set_attribute('KT_Mat_c2', 'red', 0.5); m.set_attribute('KT_Mat_c7', 'texture', 'bump.png'); m");
}

// With other adapters alive, as during a build of a model with many materials.
void BM_MakeMaterialAdapter(benchmark::State& state) {
    VALUE host = ConfiguredMaterial();
    std::vector<reference_pointer<rubyMaterial>> alive;
    for (int i = 0; i < state.range(0); ++i) alive.emplace_back(new rubyMaterial(host, nullptr, orvelle::bench::App()));
    for (auto _ : state) {
        reference_pointer<rubyMaterial> material(new rubyMaterial(host, nullptr, orvelle::bench::App()));
        benchmark::DoNotOptimize(material.get());
    }
}
BENCHMARK(BM_MakeMaterialAdapter)->Arg(0)->Arg(1000);

void BM_ReadWholeMaterial(benchmark::State& state) {
    reference_pointer<rubyMaterial> material(new rubyMaterial(ConfiguredMaterial(), nullptr, orvelle::bench::App()));
    float sink = 0;
    for (auto _ : state) {
        sink += static_cast<float>(material->GetType());
        for (int p = 0; p < orvelle::iface::MaterialParameterCount; ++p)
            sink += material->GetFloatParameter(p) + (material->GetBoolParameter(p) ? 1.f : 0.f);
        for (int id = 0; id < orvelle::iface::ChannelCount; ++id) {
            auto* channel = material->GetChannel(id);
            float r = 0, g = 0, b = 0;
            channel->GetColor(&r, &g, &b);
            sink += r + g + b + channel->GetAlpha() + static_cast<float>(channel->GetDataType());
            sink += static_cast<float>(channel->GetTextureString().size());
        }
    }
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_ReadWholeMaterial);

} // namespace

ORVELLE_BENCHMARK_MAIN(.app = true)
