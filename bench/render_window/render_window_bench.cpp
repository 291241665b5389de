// The render window's image refresh while a render runs, through the real
// render object path: the engine's float picture fetched from the render
// object, its raw copy kept (written off the window's thread), tone-mapped,
// shrunk where the picture is super-sampled, made a bitmap in the image view
// and drawn on screen. The window is a real one on the display.
//
// Its floor is the least a refresh can do with the same picture: one tone map
// (the window's own, on its threads), one threaded downscale of a super-sampled
// picture (the window's own), one bitmap of a kept image and one paint of it in
// a plain panel. Each iteration times the floor and the refresh one after the
// other, so both see the same load; "x_floor" is the refresh over the floor,
// "load" the machine's one-minute load average at the end.

#include "DisplayDownscale.h"
#include "DisplayImage.h"
#include "EventPump.h"
#include "RecordingContext.h"
#include "RecordingRender.h"
#include "PathsManager.h"
#include "RenderManager.h"
#include "RenderOnyx.h"
#include "TemporaryFolder.h"
#include "ToolkitEnvironment.h"
#include "ToneMapSettings.h"
#include "UltraLightImageProcessor.h"

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/panel.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// The tone map of the render window's camera page: filter Simple, exposure 1.2.
orvelle::testkit::ToneMapValues PageToneMap() {
    orvelle::testkit::ToneMapValues values;
    values.filter = 1;
    values.exposure = 1.2f;
    return values;
}

double LoadAverage() {
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1.0;
}

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// A render-like spread: mostly below 1, some highlights, a few blacks.
void FillPicture(orvelle::testkit::RecordingRender& render, int width, int height) {
    render.SetPicture(width, height);
    std::uint32_t seed = 12345;
    for (float& v : render.pixels) {
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<float>(seed >> 8) / 16777216.0f * 1.4f - 0.05f;
    }
}

// A shown Onyx render window bound to a scripted render object whose render
// runs, with a render-like picture of the given display size and super sampling.
class RunningWindow {
public:
    RunningWindow(int width, int height, int factor) {
        render.AddReference(); // ours: the window's release never deletes it
        FillPicture(render, width * factor, height * factor);
        render.superSampling = factor;
        render.toneMap = PageToneMap();
        render.toneMapPresent = true;
        window = new RenderOnyx(nullptr, wxPoint(0, 0), wxSize(1200, 800));
        window->Show();
        window->SetRender(&render, &context);
        window->GetRenderManager()->Start(0);
        orvelle::testkit::Turn();
    }
    ~RunningWindow() {
        window->GetRenderManager()->WaitForRawCopy();
        window->SetRender(nullptr, nullptr);
        window->Destroy();
        orvelle::testkit::Turn();
        wxTheApp->ProcessIdle();
    }
    RunningWindow(const RunningWindow&) = delete;
    RunningWindow& operator=(const RunningWindow&) = delete;

    orvelle::testkit::RecordingRender render;
    orvelle::testkit::RecordingContext context;
    RenderOnyx* window = nullptr;
};

// The floor's screen: a frame of the render window's size whose panel paints
// one bitmap at actual size.
class FloorWindow {
public:
    FloorWindow() {
        frame = new wxFrame(nullptr, wxID_ANY, "floor", wxPoint(0, 0), wxSize(1200, 800));
        panel = new wxPanel(frame);
        panel->SetBackgroundStyle(wxBG_STYLE_PAINT);
        panel->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(panel);
            if (bitmap.IsOk()) dc.DrawBitmap(bitmap, 0, 0);
        });
        frame->Show();
        orvelle::testkit::Turn();
    }
    ~FloorWindow() {
        frame->Destroy();
        orvelle::testkit::Turn();
    }
    FloorWindow(const FloorWindow&) = delete;
    FloorWindow& operator=(const FloorWindow&) = delete;

    void Show(const wxImage& image) {
        bitmap = wxBitmap(image);
        panel->Refresh();
        panel->Update();
    }

private:
    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    wxBitmap bitmap;
};

// One tone map, one threaded downscale where super-sampled, one bitmap, one paint.
class Floor {
public:
    Floor(const orvelle::testkit::RecordingRender& render, int factor)
        : render(render),
          factor(factor),
          page(pageValues, nullptr, &alive),
          settings(&page),
          buffer(7),
          image(render.width / factor, render.height / factor) {
        buffer.SetWidth(render.width);
        buffer.SetHeight(render.height);
    }

    void Refresh() {
        const std::size_t w = render.width, h = render.height;
        if (factor == 1) {
            buffer.ToneMap(render.pixels.data(), image.GetData(), settings);
        } else {
            buffer.ToneMap(render.pixels.data(), downscale.FullSize(w, h), settings);
            downscale.Shrink(w, h, image.GetData(), w / factor, h / factor);
        }
        screen.Show(image);
    }

private:
    const orvelle::testkit::RecordingRender& render;
    const int factor;
    std::atomic<int> alive{0};
    orvelle::testkit::ToneMapValues pageValues = PageToneMap();
    orvelle::testkit::RecordingImageProcessing page;
    const ToneMapSettings settings;
    UltraLightImageProcessor buffer;
    DisplayDownscale downscale;
    wxImage image;
    FloorWindow screen;
};

void WindowRefresh(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const int factor = static_cast<int>(state.range(2));
    RunningWindow running(width, height, factor);
    Floor floor(running.render, factor);
    RenderManager* manager = running.window->GetRenderManager();
    wxCommandEvent refresh(wxEVT_MENU);
    // The first of each makes its buffers and the raw copy's file.
    running.window->OnRefreshImage(refresh);
    floor.Refresh();
    double floorMs = 0, refreshMs = 0, copyMs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        floor.Refresh();
        const auto t1 = Clock::now();
        running.window->OnRefreshImage(refresh);
        running.window->GetImageView()->Update();
        const auto t2 = Clock::now();
        // A window refreshes every few seconds: the copy of one refresh is
        // written before the next, which then copies again.
        manager->WaitForRawCopy();
        const auto t3 = Clock::now();
        floorMs += Milliseconds(t0, t1);
        refreshMs += Milliseconds(t1, t2);
        copyMs += Milliseconds(t2, t3);
        state.SetIterationTime(Milliseconds(t1, t2) / 1000.0);
    }
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["floor_ms"] = floorMs / n;
    state.counters["refresh_ms"] = refreshMs / n;
    state.counters["x_floor"] = floorMs > 0 ? refreshMs / floorMs : 0.0;
    state.counters["copy_written_after_ms"] = copyMs / n;
    state.counters["load"] = LoadAverage();
}

// Where a refresh's time goes, in milliseconds: the image from the render
// manager (fetch, raw copy started, tone map, downscale), the view taking it
// (the bitmap) and the drawing on screen.
void RefreshParts(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    RunningWindow running(width, height, static_cast<int>(state.range(2)));
    RenderManager* manager = running.window->GetRenderManager();
    DisplayImage* view = running.window->GetImageView();
    view->SetImage(manager->GetImage()); // the first makes the buffers and the raw copy's file
    double image = 0, bitmap = 0, draw = 0;
    for (auto _ : state) {
        state.PauseTiming();
        manager->WaitForRawCopy();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        const wxImage pulled = manager->GetImage();
        const auto t1 = Clock::now();
        view->SetImage(pulled);
        const auto t2 = Clock::now();
        view->Update();
        const auto t3 = Clock::now();
        image += Milliseconds(t0, t1);
        bitmap += Milliseconds(t1, t2);
        draw += Milliseconds(t2, t3);
    }
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["image_ms"] = image / n;
    state.counters["bitmap_ms"] = bitmap / n;
    state.counters["draw_ms"] = draw / n;
}

// Display sizes 1920 x 1080 and 3840 x 2160, without and with 2 x 2 super sampling.
void Sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"w", "h", "ss"});
    for (int factor : {1, 2}) b->Args({1920, 1080, factor})->Args({3840, 2160, factor});
    b->Unit(benchmark::kMillisecond);
}

// A refresh takes long enough that a fixed count of them, after a first
// untimed one, gives steadier figures than a minimum time.
BENCHMARK(WindowRefresh)->Apply(Sizes)->Iterations(8)->UseManualTime();
BENCHMARK(RefreshParts)->Apply(Sizes)->Iterations(8)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // The raw copy of the picture goes to the user data folder, as in the add-on.
    const test_support::TemporaryFolder folder("orvelle-window-bench");
    const wxString root = folder.Path().string() + "/";
    if (!orvelle::testkit::StartToolkit()) {
        std::fprintf(stderr, "render_window_bench: no display for the window\n");
        return 1;
    }
    wxLog::EnableLogging(false);
    PathsManager::Create(wxString(ORVELLE_PLUGIN_DIR) + "/", root, root, root);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    orvelle::testkit::StopToolkit();
    return 0;
}
