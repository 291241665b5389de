// The render window's image refresh while a render runs, through the real
// render object path: the engine's float picture fetched from the render
// object, its raw copy kept (written off the window's thread), tone-mapped,
// shrunk where the picture is super-sampled, made a bitmap in the image view
// and drawn on screen. The window is a real one on the display.
//
// Its floor is the least a refresh can do with the same picture: one tone map
// (the window's own, on its threads), one threaded downscale of a super-sampled
// picture (the window's own Catmull-Rom filter), one bitmap of a kept image and
// one paint of it through a buffer, as the image view paints, in a plain panel of
// the image view's size. A super-sampled picture gets a second floor that shrinks
// by averaging each 2 x 2 block (the plainest downscale, on the same threads).
// The floors and the refresh run in blocks of frames that take turns, so all see
// the same load, after a few untimed frames of each (and two at each block's
// start), and each figure is the median of its timed frames ("_q1_ms" and
// "_q3_ms" their quartiles); render_window_alone_bench
// does the same work one side at a time, the check of these figures. Each window is
// timed only once it has painted, and "unpainted" counts the frames that drew
// nothing (0, or the figures time work not done). Both windows are on screen side by
// side, neither covering the other, and every paint is timed until the display server has drawn it (a
// round trip after it): the drawing requests are sent without waiting, and a
// paint timed only to its return would leave its drawing to whatever is timed
// next. "x_floor" is the refresh over the floor that does the same work,
// "floor_faults" and "refresh_faults" the fresh pages one frame of each touches,
// "x_box_floor" over the box floor, "load" the machine's one-minute load
// average at the end; "overlap" is 1 when the display was too small to show
// both windows side by side (the figures then flatter whichever window lies on
// top).

#include "DisplayDownscale.h"
#include "FittedFloorPicture.h"
#include "DisplayImage.h"
#include "EventPump.h"
#include "RecordingContext.h"
#include "RecordingRender.h"
#include "PathsManager.h"
#include "RowBands.h"
#include "RenderManager.h"
#include "RenderOnyx.h"
#include "TemporaryFolder.h"
#include "ToolkitEnvironment.h"
#include "ToneMapSettings.h"
#include "UltraLightImageProcessor.h"

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/display.h>
#include <wx/dcbuffer.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/panel.h>

#include <sys/resource.h>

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

// The same tone map as the render object hands a refresh.
ToneMapSettings PageSettings() {
    const orvelle::testkit::ToneMapValues values = PageToneMap();
    ToneMapSettings settings;
    settings.filter = values.filter;
    settings.exposure = values.exposure;
    return settings;
}

double LoadAverage() {
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1.0;
}

using Clock = std::chrono::steady_clock;

constexpr int kWindowWidth = 1200, kWindowHeight = 800, kGap = 20;

// Waits until the display server has carried out every request sent so far, the
// drawing of the last paint among them.
void Drawn() {
    gdk_display_sync(gdk_display_get_default());
}

// Turns the loop until a window has painted once: before that the toolkit may drop the
// paints asked of it, and a frame would time no drawing.
void FirstPaint(const int& paints) {
    if (!orvelle::testkit::TurnUntil([&] { return paints > 0; }, std::chrono::seconds(60)))
        std::fprintf(stderr, "render_window_bench: a window never painted\n");
}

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
        render.superSamplingX = factor;
        render.superSamplingY = factor;
        render.toneMap = PageToneMap();
        render.toneMapPresent = true;
        window = new RenderOnyx(nullptr, wxPoint(0, 0), wxSize(kWindowWidth, kWindowHeight));
        // The picture's panel in the image view: its paints are counted, then drawn as ever.
        window->GetImageView()->GetChildren().GetFirst()->GetData()->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
            ++paints;
            event.Skip();
        });
        window->Show();
        window->SetRender(&render, &context);
        window->GetRenderManager()->Start(0);
        FirstPaint(paints);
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
    int paints = 0;
};

// The floor's screen: a frame beside the render window whose panel, of the image
// view's size, paints one bitmap of the picture fitted to it. It paints into a buffer
// and then onto the screen, as the image view does, so that the two paints are alike.
class FloorWindow {
public:
    explicit FloorWindow(const wxSize& view) {
        frame = new wxFrame(nullptr, wxID_ANY, "floor", wxPoint(kWindowWidth + kGap, 0), wxDefaultSize);
        frame->SetClientSize(view);
        panel = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), view);
        panel->SetBackgroundStyle(wxBG_STYLE_PAINT);
        panel->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            ++paints;
            wxBufferedPaintDC dc(panel);
            if (picture.Bitmap().IsOk()) dc.DrawBitmap(picture.Bitmap(), picture.Origin());
        });
        frame->Show();
        FirstPaint(paints);
    }
    ~FloorWindow() {
        frame->Destroy();
        orvelle::testkit::Turn();
    }
    FloorWindow(const FloorWindow&) = delete;
    FloorWindow& operator=(const FloorWindow&) = delete;

    void Show(const wxImage& image) {
        picture.Take(image, panel->GetClientSize());
        panel->Refresh();
        panel->Update();
        Drawn();
    }

    // Whether the whole frame lies on the display.
    bool OnScreen() const { return wxRect(wxPoint(0, 0), wxGetDisplaySize()).Contains(frame->GetScreenRect()); }

    int paints = 0;

private:
    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    FittedFloorPicture picture;
};

// Each output pixel the rounded mean of a 2 x 2 block of the full-size bytes, the
// rows spread over threads.
void BoxShrink(const std::uint8_t* full, std::size_t width, std::size_t height, std::uint8_t* target) {
    const std::size_t outWidth = width / 2, outHeight = height / 2;
    ForEachRowBand(RowBandCount(outHeight, outWidth), outHeight, [&](std::size_t, std::size_t first, std::size_t end) {
        for (std::size_t y = first; y < end; ++y) {
            const std::uint8_t* top = full + 2 * y * width * 3;
            const std::uint8_t* bottom = top + width * 3;
            std::uint8_t* out = target + y * outWidth * 3;
            for (std::size_t x = 0; x < outWidth * 3; x += 3)
                for (std::size_t c = 0; c < 3; ++c) {
                    const std::size_t at = 2 * x + c;
                    out[x + c] =
                        static_cast<std::uint8_t>((top[at] + top[at + 3] + bottom[at] + bottom[at + 3] + 2) / 4);
                }
        }
    });
}

// One tone map, one threaded downscale where super-sampled, the picture shrunk to the size
// the panel views it at, one bitmap, one paint.
class Floor {
public:
    Floor(const orvelle::testkit::RecordingRender& render, int factor, const wxSize& view)
        : render(render),
          factor(factor),
          settings(PageSettings()),
          buffer(7),
          image(render.width / factor, render.height / factor),
          screen(view) {
        buffer.SetWidth(render.width);
        buffer.SetHeight(render.height);
    }

    // `box`: a super-sampled picture shrunk by 2 x 2 means instead of the window's filter.
    void Refresh(bool box = false) {
        const std::size_t w = render.width, h = render.height;
        if (factor == 1) {
            buffer.ToneMap(render.pixels.data(), image.GetData(), settings);
        } else {
            buffer.ToneMap(render.pixels.data(), downscale.FullSize(w, h), settings);
            if (box)
                BoxShrink(downscale.FullSize(w, h), w, h, image.GetData());
            else
                downscale.Shrink(w, h, image.GetData(), w / factor, h / factor);
        }
        screen.Show(image);
    }

    bool OnScreen() const { return screen.OnScreen(); }
    int Paints() const { return screen.paints; }

private:
    const orvelle::testkit::RecordingRender& render;
    const int factor;
    const ToneMapSettings settings;
    UltraLightImageProcessor buffer;
    DisplayDownscale downscale;
    wxImage image;
    FloorWindow screen;
};

// The value a share q of the values lies below, between neighbours as a straight line.
double Quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const double at = q * static_cast<double>(values.size() - 1);
    const std::size_t below = static_cast<std::size_t>(at);
    const std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (at - static_cast<double>(below));
}

double Median(std::vector<double> values) {
    return Quantile(std::move(values), 0.5);
}

// Pages the process has been given so far: each first touch of fresh memory is one.
double PageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_minflt + usage.ru_majflt);
}

// Each side runs in blocks of kRun frames one after the other, as a plain program doing
// that work alone runs it, and the blocks take turns (floors first in one round,
// refreshes first in the next), so that the load's drift falls on both. Interleaving
// single frames made each side pay for what the other had just left in the caches and
// the display server, and a mean of a few frames was one slow frame's: the figures are
// medians of all frames, with their quartiles. The first frames of either side run
// slower (the bitmap's fresh pages, then the caches and threads settling): kWarm of
// each are drawn untimed first, so that the figures are those of a window refreshing
// again, as a plain program doing that work alone finds them. Each block starts with kSettle
// untimed frames of its side too: a block's first frames paid for what the other side had
// left (its picture and copy through the caches), and the floor's blocks, after the
// refreshes' 25-100 MB copies, read 20-50% over the same floor done alone while the
// refreshes agreed.
constexpr int kRun = 4, kRounds = 8, kWarm = 4, kSettle = 2;

void WindowRefresh(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const int factor = static_cast<int>(state.range(2));
    RunningWindow running(width, height, factor);
    DisplayImage* view = running.window->GetImageView();
    Floor floor(running.render, factor, view->GetClientSize());
    RenderManager* manager = running.window->GetRenderManager();
    wxCommandEvent refresh(wxEVT_MENU);
    // The first of each makes its buffers and the raw copy's file; both windows
    // are then drawn and their first exposures handled.
    for (int k = 0; k < kWarm; ++k) {
        running.window->OnRefreshImage(refresh);
        view->Update();
        manager->WaitForRawCopy();
        floor.Refresh();
        if (factor > 1) floor.Refresh(true);
    }
    orvelle::testkit::Turn();
    Drawn();
    const bool overlap = !floor.OnScreen();
    if (overlap) std::fprintf(stderr, "render_window_bench: the display cannot show both windows side by side\n");
    std::vector<double> floorMs, boxMs, refreshMs, copyMs, floorFaults, refreshFaults;
    // Frames whose window drew nothing: their time is that of work not done.
    int unpainted = 0;
    const auto floors = [&] {
        for (int k = 0; k < kSettle; ++k) floor.Refresh();
        for (int k = 0; k < kRun; ++k) {
            const double faults = PageFaults();
            const int paints = floor.Paints();
            const auto t0 = Clock::now();
            floor.Refresh();
            floorMs.push_back(Milliseconds(t0, Clock::now()));
            floorFaults.push_back(PageFaults() - faults);
            unpainted += floor.Paints() == paints;
            if (factor > 1) {
                const auto t1 = Clock::now();
                floor.Refresh(true);
                boxMs.push_back(Milliseconds(t1, Clock::now()));
            }
        }
    };
    const auto refreshes = [&] {
        for (int k = 0; k < kSettle; ++k) {
            running.window->OnRefreshImage(refresh);
            view->Update();
            Drawn();
            manager->WaitForRawCopy();
        }
        for (int k = 0; k < kRun; ++k) {
            const double faults = PageFaults();
            const int paints = running.paints;
            const auto t0 = Clock::now();
            running.window->OnRefreshImage(refresh);
            view->Update();
            Drawn();
            const auto t1 = Clock::now();
            refreshFaults.push_back(PageFaults() - faults);
            unpainted += running.paints == paints;
            // A window refreshes every few seconds: the copy of one refresh is
            // written before the next, which then copies again.
            manager->WaitForRawCopy();
            refreshMs.push_back(Milliseconds(t0, t1));
            copyMs.push_back(Milliseconds(t1, Clock::now()));
        }
    };
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            if (round % 2 == 0) {
                floors();
                refreshes();
            } else {
                refreshes();
                floors();
            }
        }
        state.SetIterationTime(Median(refreshMs) / 1000.0);
    }
    const double floorMedian = Median(floorMs), refreshMedian = Median(refreshMs);
    state.counters["floor_ms"] = floorMedian;
    state.counters["floor_q1_ms"] = Quantile(floorMs, 0.25);
    state.counters["floor_q3_ms"] = Quantile(floorMs, 0.75);
    state.counters["refresh_ms"] = refreshMedian;
    state.counters["refresh_q1_ms"] = Quantile(refreshMs, 0.25);
    state.counters["refresh_q3_ms"] = Quantile(refreshMs, 0.75);
    state.counters["unpainted"] = unpainted;
    state.counters["x_floor"] = floorMedian > 0 ? refreshMedian / floorMedian : 0.0;
    state.counters["slowest_refresh_ms"] = *std::max_element(refreshMs.begin(), refreshMs.end());
    state.counters["floor_faults"] = Median(floorFaults);
    state.counters["refresh_faults"] = Median(refreshFaults);
    if (factor > 1) {
        const double box = Median(boxMs);
        state.counters["box_floor_ms"] = box;
        state.counters["x_box_floor"] = box > 0 ? refreshMedian / box : 0.0;
    }
    state.counters["copy_written_after_ms"] = Median(copyMs);
    state.counters["overlap"] = overlap ? 1 : 0;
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
        Drawn();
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

// Thirty-two timed frames of each side (kRounds blocks of kRun, each after kSettle
// untimed) in one iteration, after kWarm untimed ones of each.
BENCHMARK(WindowRefresh)->Apply(Sizes)->Iterations(1)->UseManualTime();
BENCHMARK(RefreshParts)->Apply(Sizes)->Iterations(8)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // The raw copy of the picture goes to the user data folder, as in the add-on.
    const orvelle::testkit::TemporaryFolder folder("orvelle-window-bench");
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
