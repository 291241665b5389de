// What the render window asks of the render object on every refresh while a render
// runs: the progress with its text, and the fill of its image buffer with the engine's
// picture (the render size times the 2x2 super sampling of the default preset).
// The material editor's preview from its start to its first picture, against the
// engine called directly; and the scene build of a later animation frame that only
// moves the view, against the whole build of a single image of the same model.
#include "Context.h"
#include "BenchmarkMain.h"
#include "EngineLibrary.h"
#include "EngineTestSupport.h"
#include "ICamera.h"
#include "IFrameManager.h"
#include "IPreviewRender.h"
#include "OrvelleApp.h"
#include "OrvelleLibBinding.h"
#include "Render.h"
#include "RenderNumbers.h"
#include "RenderOperation.h"
#include "RubyCalls.h"
#include "rubyMaterial.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace {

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
    int GetRenderKind() const override { return kind; }

    int kind = orvelle::iface::render_kind::kFinal;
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
        new orvelle::Context(orvelle::bench::App(), orvelle::ruby::RubyEval("Sketchup.file_new; Sketchup.active_model"),
                             1, orvelle::bench::App()));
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

reference_pointer<orvelle::Context> SampleRoomContext() {
    return reference_pointer<orvelle::Context>(new orvelle::Context(
        orvelle::bench::App(),
        orvelle::ruby::RubyEval("Sketchup.file_new; load '" ORVELLE_SOURCE_DIR
                                "/examples/sample_room.rb'; SampleRoom.build; Sketchup.active_model"),
        1, orvelle::bench::App()));
}

const char* const kPreviewScene = ORVELLE_PLUGIN_DIR "/Preview/Studio - Basic/Studio - Basic.xml";

// The first pass is in the engine's picture (or the render already ended).
void WaitForFirstPass(bool (*rendering)(void*), void* value) {
    const orvelle::thea::EngineTable& engine = orvelle::thea::Engine();
    char scratch[256];
    while (engine.GetProgress(scratch, sizeof scratch) <= 0.0f && rendering(value))
        std::this_thread::sleep_for(std::chrono::microseconds(50));
}

void WaitUntilIdle() {
    while (orvelle::thea::Engine().IsRendering()) std::this_thread::sleep_for(std::chrono::microseconds(50));
}

// An edit in the material editor: the preview stops, takes the other material (so it
// loads its scene again, as after any change) and starts; timed until it has a picture.
void BM_PreviewFirstImage(benchmark::State& state) {
    reference_pointer<orvelle::Context> context = SampleRoomContext();
    orvelle::iface::IPreviewRender* preview = context->GetRender()->GetPreviewRender();
    reference_pointer<orvelle::ruby::rubyMaterial> materials[2] = {
        new orvelle::ruby::rubyMaterial(orvelle::ruby::RubyEval("Sketchup.active_model.materials['Walnut']"),
                                        context->GetLibrary(), orvelle::bench::App()),
        new orvelle::ruby::rubyMaterial(orvelle::ruby::RubyEval("Sketchup.active_model.materials['Steel']"),
                                        context->GetLibrary(), orvelle::bench::App())};
    const std::wstring scene(kPreviewScene, kPreviewScene + std::strlen(kPreviewScene));
    preview->SetScene(scene.c_str());
    Buffer buffer;
    buffer.kind = orvelle::iface::render_kind::kMaterialPreview;
    int turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        preview->StopAndWait();
        WaitUntilIdle();
        state.ResumeTiming();
        if (!preview->SetMaterial(materials[turn++ % 2].get()) || !preview->Start())
            return state.SkipWithError("the preview did not start");
        WaitForFirstPass([](void* p) { return static_cast<orvelle::iface::IPreviewRender*>(p)->IsRendering(); },
                         preview);
        if (!preview->GetImage(&Copy, &buffer)) return state.SkipWithError("no preview image");
    }
    preview->StopAndWait();
}
BENCHMARK(BM_PreviewFirstImage)->Unit(benchmark::kMillisecond);

// The floor: the same scene opened, the material's colour written and the render
// started by the engine's own calls, until the first pass is in the picture.
void BM_PlainEngineFirstImage(benchmark::State& state) {
    const orvelle::thea::EngineTable& engine = orvelle::thea::Engine();
    Buffer buffer;
    int turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine.StopRendering();
        WaitUntilIdle();
        state.ResumeTiming();
        engine.OpenScene(kPreviewScene);
        const std::string path =
            orvelle::thea::EngineString(engine.GetModelMaterialIdentifier(engine.FindModel("@Material@")));
        const float grey = (turn++ % 2) ? 0.7f : 0.35f;
        engine.SetRGBParameter((path + "/Diffuse/Constant Texture/Color").c_str(), grey, grey * 0.7f, grey * 0.5f);
        engine.SetActiveNthCamera(0, "128x128");
        if (!engine.StartRendering(nullptr, nullptr, 1)) return state.SkipWithError("the engine did not start");
        WaitForFirstPass([](void*) { return orvelle::thea::Engine().IsRendering(); }, nullptr);
        int width = 0, height = 0;
        float* pixels = nullptr;
        if (!engine.GetImage(&width, &height, &pixels, nullptr)) return state.SkipWithError("no image");
        Copy(&buffer, pixels, width, height);
    }
    engine.StopRendering();
    WaitUntilIdle();
}
BENCHMARK(BM_PlainEngineFirstImage)->Unit(benchmark::kMillisecond);

double BuildSeconds(orvelle::Context& context) {
    auto* render = static_cast<orvelle::Render*>(context.GetRender());
    const auto begin = std::chrono::steady_clock::now();
    reference_pointer<orvelle::RenderOperation> operation(render->Builder().CreateRenderOperation(false, 0, 1));
    operation->Build();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// A later frame of an animation that only moves the view, over the sample room; the
// counters give a single image's whole build of the same model and the frame's share
// of it (the per-frame overhead of an animation render).
void BM_AnimationFrameBuild(benchmark::State& state) {
    reference_pointer<orvelle::Context> context = SampleRoomContext();
    orvelle::iface::IRender* render = context->GetRender();
    orvelle::iface::IFrameManager* frames = render->GetFrameManager();
    frames->SetContent(0);
    render->SetContent(0);
    constexpr int kSingles = 5;
    double single = 0;
    for (int i = 0; i < kSingles; ++i) single += BuildSeconds(*context);
    single /= kSingles;

    frames->SetContent(1);
    frames->SetEnd(frames->GetSlideshowTime());
    frames->BeginAnimation(0);
    frames->NextFrame(frames->GetEnd());
    double frame = 0;
    for (auto _ : state) frame += BuildSeconds(*context);
    frames->EndAnimation();
    frames->SetContent(0);
    state.counters["single_image_build_ms"] = single * 1000;
    state.counters["frame_over_single"] = frame / static_cast<double>(state.iterations()) / single;
}
BENCHMARK(BM_AnimationFrameBuild)->Unit(benchmark::kMillisecond);

} // namespace

ORVELLE_BENCHMARK_MAIN(.app = true, .engine = true)
