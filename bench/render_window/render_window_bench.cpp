// The render window's image refresh while a render runs: the engine's float
// picture fetched from the render object, its raw copy kept, tone-mapped into
// the window's image, made a bitmap in the image view and drawn on screen.
// Each refresh is reported as "x_tonemap": its time over that of the tone map
// alone over the same frame (the conversion the refresh cannot do without),
// measured in the same run. The window is a real one on the display.

#include "FakeRender.h"
#include "PathsManager.h"
#include "RenderManager.h"
#include "RenderOnyx.h"
#include "TemporaryFolder.h"
#include "ToneMapSettings.h"
#include "UltraLightImageProcessor.h"
#include "DisplayImage.h"

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <chrono>
#include <cstdint>
#include <algorithm>
#include <map>
#include <vector>

namespace {

FakeToneMap PageToneMap() {
    return {true, 1, 1.2f};
}

std::map<std::pair<int, int>, double>& ToneMapSeconds() {
    static std::map<std::pair<int, int>, double> seconds;
    return seconds;
}

void Settle() {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    wxTheApp->ProcessPendingEvents();
}

// A render-like spread: mostly below 1, some highlights, a few blacks.
void FillPicture(FakeRender& render, int width, int height) {
    render.SetPicture(width, height);
    std::uint32_t seed = 12345;
    for (float& v : render.pixels) {
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<float>(seed >> 8) / 16777216.0f * 1.4f - 0.05f;
    }
}

template <class Body>
double SecondsPerIteration(benchmark::State& state, Body body) {
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        body();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return state.iterations() ? total / static_cast<double>(state.iterations()) : 0.0;
}

void ToneMapAlone(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    FakeRender render;
    FillPicture(render, width, height);
    std::atomic<int> alive{0};
    FakeImageProcessing page(PageToneMap(), alive);
    const ToneMapSettings settings(&page);
    UltraLightImageProcessor buffer(7);
    buffer.SetWidth(width);
    buffer.SetHeight(height);
    std::vector<std::uint8_t> bytes(std::size_t(width) * height * 3);
    const double seconds = SecondsPerIteration(state, [&] {
        buffer.ToneMap(render.pixels.data(), bytes.data(), settings);
        benchmark::ClobberMemory();
    });
    ToneMapSeconds()[{width, height}] = seconds;
    state.SetItemsProcessed(state.iterations() * std::int64_t(width) * height);
}

// A shown Onyx render window bound to a scripted render object whose render
// runs, with a render-like picture of the given size.
class RunningWindow {
public:
    RunningWindow(int width, int height) {
        render.AddReference(); // ours: the window's release never deletes it
        FillPicture(render, width, height);
        render.toneMap = PageToneMap();
        window = new RenderOnyx(nullptr, wxPoint(0, 0), wxSize(1200, 800));
        window->Show();
        window->SetRender(&render, &context);
        window->GetRenderManager()->Start(0);
        Settle();
    }
    ~RunningWindow() {
        window->SetRender(nullptr, nullptr);
        window->Destroy();
        Settle();
        wxTheApp->ProcessIdle();
    }
    RunningWindow(const RunningWindow&) = delete;
    RunningWindow& operator=(const RunningWindow&) = delete;

    FakeRender render;
    FakeContext context;
    RenderOnyx* window = nullptr;
};

void WindowRefresh(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    RunningWindow running(width, height);
    wxCommandEvent refresh(wxEVT_MENU);
    running.window->OnRefreshImage(refresh); // the first makes the raw copy's file
    const double seconds = SecondsPerIteration(state, [&] {
        running.window->OnRefreshImage(refresh);
        running.window->GetImageView()->Update();
        benchmark::ClobberMemory();
    });
    const auto floor = ToneMapSeconds().find({width, height});
    if (floor != ToneMapSeconds().end() && floor->second > 0.0) state.counters["x_tonemap"] = seconds / floor->second;
    state.SetItemsProcessed(state.iterations() * std::int64_t(width) * height);
}

// Where a refresh's time goes, in milliseconds: the image from the render
// manager (fetch, raw copy, tone map), the view taking it (the bitmap) and
// the drawing on screen.
void RefreshParts(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    RunningWindow running(width, height);
    DisplayImage* view = running.window->GetImageView();
    view->SetImage(running.window->GetRenderManager()->GetImage()); // the first makes the raw copy's file
    double image = 0, bitmap = 0, draw = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const wxImage pulled = running.window->GetRenderManager()->GetImage();
        const auto t1 = std::chrono::steady_clock::now();
        view->SetImage(pulled);
        const auto t2 = std::chrono::steady_clock::now();
        view->Update();
        const auto t3 = std::chrono::steady_clock::now();
        image += std::chrono::duration<double, std::milli>(t1 - t0).count();
        bitmap += std::chrono::duration<double, std::milli>(t2 - t1).count();
        draw += std::chrono::duration<double, std::milli>(t3 - t2).count();
    }
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["image_ms"] = image / n;
    state.counters["bitmap_ms"] = bitmap / n;
    state.counters["draw_ms"] = draw / n;
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(ToneMapAlone)->Apply(Sizes);
// A refresh takes long enough that a fixed count of them, after a first
// untimed one, gives steadier figures than a minimum time.
BENCHMARK(WindowRefresh)->Apply(Sizes)->Iterations(8);

BENCHMARK(RefreshParts)->Apply(Sizes)->Iterations(8);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // The raw copy of the picture goes to the user data folder, as in the add-on.
    const test_support::TemporaryFolder folder("orvelle-window-bench");
    const wxString root = folder.Path().string() + "/";
    wxApp::SetInstance(new wxApp);
    int wxArgc = 0;
    if (!wxEntryStart(wxArgc, static_cast<wxChar**>(nullptr)) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "render_window_bench: no display for the window\n");
        return 1;
    }
    wxLog::EnableLogging(false);
    PathsManager::Create(wxString(ORVELLE_PLUGIN_DIR) + "/", root, root, root);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxEntryCleanup();
    return 0;
}
