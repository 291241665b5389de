// What the render window asks of the render object on every refresh while a render
// runs: the progress with its text, and the fill of its image buffer with the engine's
// picture (the render size times the 2x2 super sampling of the default preset).
#include "Context.h"
#include "EmbeddedRuby.h"
#include "EngineLibrary.h"
#include "EngineTestSupport.h"
#include "ICamera.h"
#include "OrvelleApp.h"
#include "OrvelleLibBinding.h"
#include "Render.h"
#include "RenderNumbers.h"
#include "RubyCalls.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace {

orvelle::OrvelleApp* g_app = nullptr;

class Buffer : public orvelle::iface::RenderData {
public:
    int GetSuperSamplingX() const override { return x; }
    void SetSuperSamplingX(int f) override { x = f; }
    int GetSuperSamplingY() const override { return y; }
    void SetSuperSamplingY(int f) override { y = f; }
    float GetIntensityScale() const override { return scale; }
    void SetIntensityScale(float s) override { scale = s; }
    int GetWidth() const override { return width; }
    void SetWidth(int w) override { width = w; }
    int GetHeight() const override { return height; }
    void SetHeight(int h) override { height = h; }
    int GetRenderKind() const override { return orvelle::iface::render_kind::kFinal; }

    int x = 1, y = 1, width = 0, height = 0;
    float scale = 1;
    std::vector<float> pixels;
};

// The GUI's buffer copies the pixels.
bool Copy(orvelle::iface::RenderData* target, const float* rgb, int width, int height) {
    auto* buffer = static_cast<Buffer*>(target);
    buffer->width = width;
    buffer->height = height;
    buffer->pixels.assign(rgb, rgb + static_cast<std::size_t>(width) * height * 3);
    return true;
}

// A render of the model's context at the given size, given one triangle so the engine
// renders it to the end.
reference_pointer<orvelle::Context> RenderedContext(int width, int height) {
    reference_pointer<orvelle::Context> context(
        new orvelle::Context(g_app, orvelle::ruby::RubyEval("Sketchup.file_new; Sketchup.active_model"), 1, g_app));
    orvelle::iface::IRender* render = context->GetRender();
    reference_pointer<orvelle::iface::ICamera> camera(render->CreateCamera());
    camera->SetFixedAspect(false);
    camera->SetRenderWidth(width);
    camera->SetRenderHeight(height);
    render->Start(0, nullptr, 2);
    const orvelle::thea::EngineTable& engine = orvelle::thea::Engine();
    while (engine.IsRendering()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const int model = engine.AddModel("triangle");
    engine.SetModelTriangularMesh(model);
    const float vertices[9] = {1000, 1000, -1000, 1001, 1000, -1000, 1000, 1001, -1000};
    const int indices[3] = {0, 1, 2};
    engine.SetMeshVertexList(model, 3, vertices);
    engine.SetMeshIndexList(model, 3, indices);
    engine.StartRendering(nullptr, nullptr, 1);
    while (engine.IsRendering()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return context;
}

void BM_ProgressWithText(benchmark::State& state) {
    reference_pointer<orvelle::Context> context = RenderedContext(32, 24);
    orvelle::iface::IRender* render = context->GetRender();
    wchar_t text[512];
    for (auto _ : state) {
        benchmark::DoNotOptimize(render->GetProgress());
        render->GetProgressText(text, 512);
    }
    benchmark::DoNotOptimize(text[0]);
}
BENCHMARK(BM_ProgressWithText);

void BM_ImageFill(benchmark::State& state) {
    reference_pointer<orvelle::Context> context =
        RenderedContext(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    orvelle::iface::IRender* render = context->GetRender();
    Buffer buffer;
    for (auto _ : state)
        if (!render->GetImage(&Copy, &buffer)) return state.SkipWithError("no image");
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(buffer.pixels.size() * sizeof(float)));
}
BENCHMARK(BM_ImageFill)->ArgNames({"width", "height"})->Args({160, 120})->Args({640, 480});

} // namespace

int main(int argc, char** argv) {
    ORVELLE_START_EMBEDDED_RUBY(argc, argv);
    g_app = orvelle::ruby::AppOfValue(orvelle::ruby::RubyEval("$bench_owner = OrvelleLib.new"));
    if (!engine_test::StartEngine()) {
        std::fprintf(stderr, "the engine stand-in did not start from %s\n", ORVELLE_PLUGIN_DIR);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ruby_cleanup(0);
    return 0;
}
