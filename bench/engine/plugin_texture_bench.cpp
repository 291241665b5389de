// One shading sample of a plug-in texture as the renderer takes it: the
// context built, the plug-in object evaluated, the colour checked.
#include <benchmark/benchmark.h>

#include "EngineLog.h"
#include "Node.h"
#include "PluginTexture.h"
#include "TextureSources.h"

namespace {

void PluginTextureSample(benchmark::State& state, const char* plugin) {
    kt::EngineLog log(false);
    kt::TextureSources sources;
    sources.plugins = kt::TexturePluginSet::Load(ORVELLE_PLUGIN_DIR, log);
    kt::Node node("Plugin Texture", *kt::Schema::Find("Plugin Texture"));
    node.SetParam("Plugin", kt::Value::String(plugin));
    auto texture = kt::PluginTexture::Make(node, sources);
    if (!texture) {
        state.SkipWithError("plug-in not found");
        return;
    }
    kt::ShadePoint at;
    at.onSurface = true;
    at.view = {0.3f, 0.2f, 0.93f};
    float x = 0;
    for (auto _ : state) {
        at.position = {x, 0.5f, -0.25f};
        x += 0.001f;
        benchmark::DoNotOptimize(texture->Colour(at));
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK_CAPTURE(PluginTextureSample, Section, "Slicetex Texture");
BENCHMARK_CAPTURE(PluginTextureSample, ThinFilm, "Sheentex Texture");

} // namespace
