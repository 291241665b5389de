// The render window's refresh and its floor, each done alone, frame after frame, with
// nothing else between its frames: a plain program to check what render_window_bench
// reports. No benchmark library and no taking turns: for each display size the floor
// runs its frames in a row in a window of its own, then the real render window is
// opened and refreshed frame after frame, and each side prints the median of its
// frames and their spread (quartiles, fastest, slowest).
//
// The floor is one tone map (the window's own), one downscale of a super-sampled
// picture (the window's own filter), the picture shrunk to the size it is viewed at in
// a plain panel of the image view's size (fitted, as the window opens), one bitmap of
// that and one paint through a buffer, timed until the display server has drawn it.
// A refresh is the window's own "Refresh Image" of a running render, the image view
// brought up to date and drawn, timed to the same point; the raw copy each refresh
// starts is written before the next frame, untimed, as a window refreshing every few
// seconds finds it written.
//
//   render_window_alone_bench [--frames=N] [--side=floor|refresh|both] [--refresh-first] [--size=WxHxS]...
//
// Each window is timed only once it has painted, and a side whose frame drew nothing
// gives no figure. By default 48 frames a side after 4 untimed, at 1920x1080 and
// 3840x2160, without super sampling and with 2 x 2. Options it does not know (the benchmark library's, which ./orvelle bench
// passes to every benchmark) are left alone.

#include "DisplayDownscale.h"
#include "FittedFloorPicture.h"
#include "DisplayImage.h"
#include "EventPump.h"
#include "PathsManager.h"
#include "RecordingContext.h"
#include "RecordingRender.h"
#include "RenderManager.h"
#include "RenderOnyx.h"
#include "TemporaryFolder.h"
#include "ToneMapSettings.h"
#include "ToolkitEnvironment.h"
#include "UltraLightImageProcessor.h"

#include <gtk/gtk.h>
#include <wx/dcbuffer.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/panel.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The render window's size in the bench.
constexpr int kWindowWidth = 1200, kWindowHeight = 800;

// Filter Simple at exposure 1.2, the camera page's tone map in the bench.
constexpr int kFilter = 1;
constexpr float kExposure = 1.2f;

struct Size {
    int width, height, factor;
};

double Load() {
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1.0;
}

void Drawn() {
    gdk_display_sync(gdk_display_get_default());
}

double Since(Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

// The bench's picture: the same generator, so both programs convert the same floats.
void Fill(orvelle::testkit::RecordingRender& render, int width, int height) {
    render.SetPicture(width, height);
    std::uint32_t seed = 12345;
    for (float& v : render.pixels) {
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<float>(seed >> 8) / 16777216.0f * 1.4f - 0.05f;
    }
}

double Quantile(const std::vector<double>& sorted, double q) {
    const double at = q * static_cast<double>(sorted.size() - 1);
    const std::size_t below = static_cast<std::size_t>(at);
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (sorted[above] - sorted[below]) * (at - static_cast<double>(below));
}

// Frames of one side: each timed until drawn, `settle` after each (untimed), after
// `warmUp` untimed ones; a frame whose window did not paint is counted, not hidden.
struct Frames {
    std::vector<double> ms;
    int unpainted = 0;
    double load = 0;
};

template <class Frame, class Settle>
Frames TimeFrames(int frames, int warmUp, int& paints, Frame one, Settle settle) {
    for (int k = 0; k < warmUp; ++k) {
        one();
        settle();
    }
    Frames timed;
    timed.load = Load();
    for (int k = 0; k < frames; ++k) {
        paints = 0;
        const auto t0 = Clock::now();
        one();
        timed.ms.push_back(Since(t0));
        timed.unpainted += paints == 0;
        settle();
    }
    return timed;
}

// Prints one side's frames and gives their median; none when a frame drew nothing (its
// time would be that of work not done).
double Report(const char* side, const Size& size, std::vector<double> ms, int unpainted, double loadBefore) {
    if (unpainted > 0) {
        std::printf("%-7s %4dx%-4d ss %d  %d of %zu frames drew nothing: no figure\n", side, size.width, size.height,
                    size.factor, unpainted, ms.size());
        return 0;
    }
    std::sort(ms.begin(), ms.end());
    const double median = Quantile(ms, 0.5);
    std::printf(
        "%-7s %4dx%-4d ss %d  frames %3zu  median %8.2f ms  quartiles %8.2f - %8.2f  fastest %8.2f  slowest "
        "%8.2f  load %.1f - %.1f\n",
        side, size.width, size.height, size.factor, ms.size(), median, Quantile(ms, 0.25), Quantile(ms, 0.75),
        ms.front(), ms.back(), loadBefore, Load());
    std::fflush(stdout);
    return median;
}

// Turns the loop until a window whose paints `paints` counts has painted once: until
// then the toolkit may drop a paint asked of it, and a frame would time no drawing.
bool FirstPaint(const int& paints) {
    return orvelle::testkit::TurnUntil([&] { return paints > 0; }, std::chrono::seconds(60));
}

// The image view's size inside a render window of the bench's size, once on screen: the
// floor's panel takes it.
wxSize ViewSize() {
    auto* window = new RenderOnyx(nullptr, wxPoint(0, 0), wxSize(kWindowWidth, kWindowHeight));
    int paints = 0;
    window->GetImageView()->GetChildren().GetFirst()->GetData()->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    });
    window->Show();
    if (!FirstPaint(paints)) std::fprintf(stderr, "render_window_alone_bench: the render window never painted\n");
    const wxSize view = window->GetImageView()->GetClientSize();
    window->Destroy();
    orvelle::testkit::Turns(3);
    return view;
}

double FloorAlone(const Size& size, const wxSize& view, int frames, int warmUp) {
    orvelle::testkit::RecordingRender render;
    render.AddReference();
    const int w = size.width * size.factor, h = size.height * size.factor;
    Fill(render, w, h);
    ToneMapSettings settings;
    settings.filter = kFilter;
    settings.exposure = kExposure;
    UltraLightImageProcessor toneMap(7);
    toneMap.SetWidth(w);
    toneMap.SetHeight(h);
    DisplayDownscale downscale;
    wxImage image(size.width, size.height);

    auto* frame = new wxFrame(nullptr, wxID_ANY, "floor", wxPoint(0, 0), wxDefaultSize);
    frame->SetClientSize(view);
    auto* panel = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), view);
    panel->SetBackgroundStyle(wxBG_STYLE_PAINT);
    FittedFloorPicture picture;
    int paints = 0;
    panel->Bind(wxEVT_PAINT, [&](wxPaintEvent&) {
        ++paints;
        wxBufferedPaintDC dc(panel);
        if (picture.Bitmap().IsOk()) dc.DrawBitmap(picture.Bitmap(), picture.Origin());
    });
    frame->Show();
    if (!FirstPaint(paints)) std::fprintf(stderr, "render_window_alone_bench: the floor's window never painted\n");
    Drawn();

    const auto one = [&] {
        if (size.factor == 1) {
            toneMap.ToneMap(render.pixels.data(), image.GetData(), settings);
        } else {
            toneMap.ToneMap(render.pixels.data(), downscale.FullSize(w, h), settings);
            downscale.Shrink(w, h, image.GetData(), size.width, size.height);
        }
        picture.Take(image, view);
        panel->Refresh();
        panel->Update();
        Drawn();
    };
    const Frames timed = TimeFrames(frames, warmUp, paints, one, [] {});
    frame->Destroy();
    orvelle::testkit::Turns(3);
    return Report("floor", size, timed.ms, timed.unpainted, timed.load);
}

double RefreshAlone(const Size& size, int frames, int warmUp) {
    orvelle::testkit::RecordingRender render;
    orvelle::testkit::RecordingContext context;
    render.AddReference();
    Fill(render, size.width * size.factor, size.height * size.factor);
    render.superSamplingX = size.factor;
    render.superSamplingY = size.factor;
    render.toneMap.filter = kFilter;
    render.toneMap.exposure = kExposure;
    render.toneMapPresent = true;
    auto* window = new RenderOnyx(nullptr, wxPoint(0, 0), wxSize(kWindowWidth, kWindowHeight));
    // The picture's panel inside the image view: its paints are counted, then drawn as ever.
    DisplayImage* view = window->GetImageView();
    wxWindow* picture = view->GetChildren().GetFirst()->GetData();
    int paints = 0;
    picture->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    });
    window->Show();
    window->SetRender(&render, &context);
    RenderManager* manager = window->GetRenderManager();
    manager->Start(0);
    if (!FirstPaint(paints)) std::fprintf(stderr, "render_window_alone_bench: the render window never painted\n");
    Drawn();
    wxCommandEvent refresh(wxEVT_MENU);

    const auto one = [&] {
        window->OnRefreshImage(refresh);
        view->Update();
        Drawn();
    };
    const Frames timed = TimeFrames(frames, warmUp, paints, one, [&] { manager->WaitForRawCopy(); });
    window->SetRender(nullptr, nullptr);
    window->Destroy();
    orvelle::testkit::Turns(3);
    return Report("refresh", size, timed.ms, timed.unpainted, timed.load);
}

bool Starts(const char* arg, const char* with) {
    return std::strncmp(arg, with, std::strlen(with)) == 0;
}

} // namespace

int main(int argc, char** argv) {
    int frames = 48, warmUp = 4;
    std::string side = "both";
    bool refreshFirst = false;
    std::vector<Size> sizes;
    for (int i = 1; i < argc; ++i) {
        Size size{};
        if (Starts(argv[i], "--frames="))
            frames = std::max(1, std::atoi(argv[i] + 9));
        else if (std::strcmp(argv[i], "--refresh-first") == 0)
            refreshFirst = true;
        else if (Starts(argv[i], "--side="))
            side = argv[i] + 7;
        else if (Starts(argv[i], "--size=") &&
                 std::sscanf(argv[i] + 7, "%dx%dx%d", &size.width, &size.height, &size.factor) == 3 && size.width > 0 &&
                 size.height > 0 && size.factor >= 1 && size.factor <= 4)
            sizes.push_back(size);
    }
    if (sizes.empty()) sizes = {{1920, 1080, 1}, {3840, 2160, 1}, {1920, 1080, 2}, {3840, 2160, 2}};

    // The raw copy of the picture goes to the user data folder, as in the add-on.
    const orvelle::testkit::TemporaryFolder folder("orvelle-window-alone");
    const wxString root = folder.Path().string() + "/";
    if (!orvelle::testkit::StartToolkit()) {
        std::fprintf(stderr, "render_window_alone_bench: no display for the window\n");
        return 1;
    }
    wxLog::EnableLogging(false);
    PathsManager::Create(wxString(ORVELLE_PLUGIN_DIR) + "/", root, root, root);
    const wxSize view = ViewSize();
    std::printf("image view %dx%d, %d frames a side after %d untimed\n", view.x, view.y, frames, warmUp);
    for (const Size& size : sizes) {
        double floor = 0, refresh = 0;
        if (refreshFirst && side != "floor") refresh = RefreshAlone(size, frames, warmUp);
        if (side != "refresh") floor = FloorAlone(size, view, frames, warmUp);
        if (!refreshFirst && side != "floor") refresh = RefreshAlone(size, frames, warmUp);
        if (floor > 0 && refresh > 0)
            std::printf("x_floor %4dx%-4d ss %d  %.2f\n", size.width, size.height, size.factor, refresh / floor);
    }
    orvelle::testkit::StopToolkit();
    return 0;
}
