// The engine's renderer, driven through the exported functions only: a small
// box on a floor, lit, seen through a pinhole camera.
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "KerkytheaEcho.h"
#include "RenderScene.h"
#include "TemporaryFolder.h"
#include "TestWait.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr int kW = 64, kH = 48;

using render_scene::Eye;
using render_scene::Image;
using render_scene::Mesh;
using render_scene::Take;
using render_scene::V;

// The engine's end callbacks, counted as they come. A render has ended once its callback has run: the engine
// clears its rendering flag just before it calls back, so the flag alone lets a test (or the next one) go on
// while the callback still runs.
std::mutex endMutex;
std::condition_variable endSignal;
std::atomic<int> calls{0}, started{0};
std::atomic<bool> otherThread{false};
std::thread::id testThread;
void OnFinished(void*) {
    std::lock_guard lock(endMutex);
    otherThread = std::this_thread::get_id() != testThread;
    calls++;
    endSignal.notify_all();
}

class Render : public ::testing::Test {
protected:
    void SetUp() override {
        testThread = std::this_thread::get_id();
        calls = 0;
        started = 0;
        ASSERT_TRUE(KSDK_NewScene("RenderTest"));
        ASSERT_TRUE(KSDK_SetDistributedRendering(2, 0, 0, 0, 4));
        SetPasses(4);
        ASSERT_TRUE(KSDK_SetStringParameter("./Ray Tracers/Standard Ray Tracer/Super Sampling", "None"));
    }
    void TearDown() override {
        KSDK_StopRendering();
        WaitForEnd();
    }
    static void SetPasses(int n) {
        ASSERT_TRUE(KSDK_SetIntegerParameter("./Ray Tracers/Standard Ray Tracer/Max Passes", n));
    }

    static void Floor(V colour = {0.8f, 0.8f, 0.8f}) {
        Mesh("floor", {-6, -6, 0, 6, -6, 0, 6, 6, 0, -6, 6, 0}, {0, 1, 2, 2, 3, 0}, colour);
    }
    // The unit cube standing on the floor at the origin.
    static void Box(V colour) {
        std::vector<float> v;
        for (int i = 0; i < 8; ++i)
            v.insert(v.end(), {i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 1.0f : 0.0f});
        Mesh("box", v, {0, 1, 3, 0, 3, 2, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                        2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 3, 7, 1, 7, 5},
             colour);
    }
    static int Light(const char* kind, const float frame[12], float multiplier) {
        int l = KSDK_AddLight("light");
        EXPECT_TRUE(KSDK_SetLightFrame(l, frame));
        std::string path = Take(KSDK_GetLightIdentifier(l));
        EXPECT_TRUE(KSDK_ParseMessage((path + "/Null Emittance/Set " + kind).c_str()));
        EXPECT_TRUE(KSDK_SetRealParameter((path + "/Multiplier").c_str(), multiplier));
        return l;
    }
    static void Omni(V at, float multiplier) {
        const float frame[12] = {1, 0, 0, at.x, 0, 1, 0, at.y, 0, 0, 1, at.z};
        Light("Omni Light", frame, multiplier);
    }
    static int Camera(const Eye& eye) {
        int c = KSDK_AddPinholeCamera("camera");
        float f[12];
        eye.Frame(f);
        EXPECT_TRUE(KSDK_SetCameraFrame(c, f));
        EXPECT_TRUE(KSDK_SetActiveNthCamera(c, (std::to_string(kW) + "x" + std::to_string(kH)).c_str()));
        return c;
    }
    // The box of that colour on the floor, lit from above at the front right, seen by the eye.
    void LitBox(V colour) const {
        Floor();
        Box(colour);
        Omni({3, -1, 4}, 20);
        Camera(eye_);
    }
    static bool Start() {
        const bool ok = KSDK_StartRendering(OnFinished, nullptr, 1);
        if (ok) started++;
        return ok;
    }
    // Until every render started has called back; the bound only keeps a render that never ends from hanging.
    static bool WaitForEnd() {
        std::unique_lock lock(endMutex);
        return endSignal.wait_for(lock, orvelle::testkit::WaitLimit(), [] { return calls >= started; });
    }
    template <class Condition>
    static bool Until(Condition condition) {
        return orvelle::testkit::WaitUntil(
            condition, [] {}, 1ms);
    }
    static Image Grab() {
        Image image;
        float* p = nullptr;
        float scale = 0;
        EXPECT_TRUE(KSDK_GetImage(&image.w, &image.h, &p, &scale));
        EXPECT_EQ(scale, 1.0f);
        if (p) image.rgb.assign(p, p + static_cast<std::size_t>(image.w) * image.h * 3);
        return image;
    }
    static Image RenderToEnd() {
        EXPECT_TRUE(Start());
        EXPECT_TRUE(WaitForEnd());
        return Grab();
    }
    static std::string ProgressText(float* fraction = nullptr) {
        char text[256];
        float f = KSDK_GetProgress(text, sizeof text);
        if (fraction) *fraction = f;
        return text;
    }
    // The pass the progress text names ("Rendering pass 3 of 4", "Render stopped after pass 2 of 4"); 0 if none.
    static int PassNamed() {
        const std::string text = ProgressText();
        const auto at = text.find("pass ");
        return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + 5);
    }
    std::string Path(const char* name) const { return (dir_ / name).string(); }

    const orvelle::testkit::TemporaryFolder folder_{"kt_render"};
    const fs::path dir_ = folder_.Path();
    const Eye eye_ = Eye::LookAt({0, -4, 2.5f}, {0, 0, 0.5f}, kW, kH);
};

TEST_F(Render, LitBoxOnAFloorShowsItsColourAndCastsAShadow) {
    LitBox({0.9f, 0.1f, 0.1f});
    Image image = RenderToEnd();
    ASSERT_EQ(image.w, kW);
    ASSERT_EQ(image.h, kH);
    int bx, by, sx, sy, fx, fy;
    eye_.Pixel({0, -0.5f, 0.5f}, bx, by); // the box's front face, which the light reaches
    eye_.Pixel({-1.0f, 0.2f, 0}, sx, sy); // floor behind the box, away from the light
    eye_.Pixel({1.5f, -1.0f, 0}, fx, fy); // floor in the open
    const float* box = image.At(bx, by);
    EXPECT_GT(box[0], 4 * box[1]) << "the box is red";
    EXPECT_GT(box[0], 4 * box[2]);
    EXPECT_GT(image.Luma(bx, by), 3 * image.Luma(sx, sy)) << "lit side against shadowed floor";
    EXPECT_GT(image.Luma(fx, fy), 5 * image.Luma(sx, sy)) << "the shadow is dark";
    const float* floor = image.At(fx, fy);
    EXPECT_NEAR(floor[0], floor[1], 0.05f * floor[0]) << "a grey floor stays grey";
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(otherThread) << "the callback runs on an engine thread";
    EXPECT_EQ(ProgressText().rfind("Render finished: 4 passes", 0), 0u) << ProgressText();
}

// Mean column of the red pixels.
float RedColumn(const Image& image) {
    double sum = 0;
    int count = 0;
    for (int y = 0; y < image.h; ++y)
        for (int x = 0; x < image.w; ++x)
            if (image.At(x, y)[0] > 3 * image.At(x, y)[1] + 0.01f) sum += x, ++count;
    return count ? static_cast<float>(sum / count) : -1;
}

TEST_F(Render, MovingTheCameraFrameMovesThePicture) {
    Floor();
    Box({0.9f, 0.1f, 0.1f});
    Omni({0, -3, 4}, 20);
    int camera = Camera(eye_);
    SetPasses(1);
    float before = RedColumn(RenderToEnd());
    Eye moved = eye_;
    moved.eye.x += 0.5f; // half a metre to the right: the box slides left in the picture
    float frame[12];
    moved.Frame(frame);
    ASSERT_TRUE(KSDK_SetCameraFrame(camera, frame));
    float after = RedColumn(RenderToEnd());
    ASSERT_GT(before, 0);
    ASSERT_GT(after, 0);
    int expectedBefore, expectedAfter, y;
    eye_.Pixel({0, 0, 0.5f}, expectedBefore, y);
    moved.Pixel({0, 0, 0.5f}, expectedAfter, y);
    EXPECT_NEAR(before - after, expectedBefore - expectedAfter, 2.0f);
    EXPECT_GT(before - after, 3.0f);
}

TEST_F(Render, PauseHoldsThePassesResumeGoesOnStopEnds) {
    LitBox({0.9f, 0.1f, 0.1f});
    SetPasses(1000000);
    ASSERT_TRUE(Start());
    float fraction = 0;
    ASSERT_TRUE(Until([&] {
        ProgressText(&fraction);
        return fraction >= 2e-6f;
    })) << "two passes done";
    Image first = Grab();
    EXPECT_GT(first.Luma(kW / 2, kH / 2), 0.0f) << "the image is readable while the render runs";
    // Pausing returns once the tiles under way are done: from then on neither progress nor image moves. The
    // window only gives a fault the time to show; nothing in it has to happen.
    ASSERT_TRUE(KSDK_PauseRendering());
    float held = 0, later = 0;
    EXPECT_EQ(ProgressText(&held).rfind("Paused at pass ", 0), 0u);
    const Image paused = Grab();
    std::this_thread::sleep_for(200ms);
    ProgressText(&later);
    EXPECT_EQ(held, later) << "no work while paused";
    EXPECT_EQ(Grab().rgb, paused.rgb) << "the picture stays as it was paused";
    EXPECT_TRUE(KSDK_IsRendering());
    ASSERT_TRUE(KSDK_ContinueRendering());
    EXPECT_TRUE(Until([&] {
        ProgressText(&later);
        return later > held;
    }));
    EXPECT_GT(later, held) << "resumed";
    EXPECT_EQ(ProgressText().rfind("Rendering pass ", 0), 0u);
    EXPECT_TRUE(KSDK_StopRendering());
    EXPECT_TRUE(WaitForEnd()) << "stop ends the render";
    EXPECT_EQ(calls, 1) << "one callback, also after a stop";
    EXPECT_EQ(ProgressText().rfind("Render stopped after pass ", 0), 0u) << ProgressText();
}

TEST_F(Render, PausedRenderStopsAndAnImageSnapshotStaysPut) {
    LitBox({0.2f, 0.9f, 0.2f});
    SetPasses(1000000);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Until([] { return PassNamed() >= 2; })) << "a pass done";
    int w, h;
    float* pixels;
    ASSERT_TRUE(KSDK_GetImage(&w, &h, &pixels, nullptr));
    const std::vector<float> copy(pixels, pixels + static_cast<std::size_t>(w) * h * 3);
    const int handedOut = PassNamed();
    ASSERT_TRUE(Until([&] { return PassNamed() >= handedOut + 2; })) << "two more passes done";
    EXPECT_EQ(std::vector<float>(pixels, pixels + copy.size()), copy)
        << "what was handed out does not change under the reader";
    EXPECT_NE(Grab().rgb, copy) << "while the engine's picture went on";
    ASSERT_TRUE(KSDK_PauseRendering());
    EXPECT_TRUE(KSDK_StopRendering());
    EXPECT_TRUE(WaitForEnd()) << "a paused render stops too";
    EXPECT_EQ(calls, 1);
}

TEST_F(Render, EachRenderStartsItsProgressAtNought) {
    Floor();
    Omni({3, -1, 4}, 20);
    // Large enough that a pass takes a while: held at once, the second render is in its first pass, and its
    // progress is below one half however far the tiles got before the hold (the old render's 1.0 is not). Should
    // the machine stall the test for a whole pass, the progress still lies within the pass the text names.
    ASSERT_TRUE(KSDK_SetActiveNthCamera(Camera(eye_), "640x480"));
    SetPasses(2);
    RenderToEnd();
    float fraction = 0;
    ProgressText(&fraction);
    ASSERT_EQ(fraction, 1.0f);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(KSDK_PauseRendering());
    const std::string text = ProgressText(&fraction);
    EXPECT_EQ(text.rfind("Paused at pass ", 0), 0u) << text;
    const int pass = PassNamed();
    EXPECT_GE(fraction, (pass - 1) / 2.0f) << text;
    EXPECT_LT(fraction, pass / 2.0f) << text;
    ASSERT_TRUE(KSDK_StopRendering());
    EXPECT_TRUE(WaitForEnd());
}

TEST_F(Render, StopTracingNextPassEndsAfterThePassUnderWay) {
    Floor();
    Omni({3, -1, 4}, 20);
    Camera(eye_);
    SetPasses(1000000);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Until([] { return PassNamed() >= 2; })) << "a pass done";
    // Held, the render names the pass under way, and that pass is the one it stops after.
    ASSERT_TRUE(KSDK_PauseRendering());
    const int underWay = PassNamed();
    ASSERT_TRUE(KSDK_ParseMessage("./Ray Tracers/Standard Ray Tracer/Stop Tracing Next Pass"));
    ASSERT_TRUE(KSDK_ContinueRendering());
    EXPECT_TRUE(WaitForEnd());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ProgressText(), "Render stopped after pass " + std::to_string(underWay) + " of 1000000");
}

TEST_F(Render, ScenesThatCannotBeDrawnEndAtOnceWithAMessage) {
    struct Case {
        bool camera, geometry, light;
        const char* text;
    };
    for (const Case& c : {Case{false, true, true, "Render ended: the scene has no camera"},
                          Case{true, false, true, "Render ended: the scene has no geometry"},
                          Case{true, true, false, "Render ended: nothing lights the scene"}}) {
        ASSERT_TRUE(KSDK_NewScene("Empty"));
        calls = 0;
        started = 0;
        if (c.geometry) Floor();
        if (c.light) Omni({0, 0, 3}, 1);
        if (c.camera) Camera(eye_);
        ASSERT_TRUE(Start()) << c.text;
        EXPECT_TRUE(WaitForEnd());
        EXPECT_EQ(calls, 1) << c.text;
        float fraction = 0;
        EXPECT_EQ(ProgressText(&fraction), c.text);
        EXPECT_EQ(fraction, 0.0f) << "no pass finished";
    }
}

// A camera whose rays start past what the tracer takes (a model's view of a far-flung
// scene, a parallel view zoomed out that far) renders the background to the end: from
// there the box is far below a pixel.
TEST_F(Render, ACameraBeyondTheTracersRangeSeesTheBackground) {
    struct Case {
        const char* name;
        Eye eye;
        double parallelFilmHeight; // millimetres; 0 for the pinhole
    };
    for (const Case& c : {Case{"an eye 1e19 m away", Eye::LookAt({0, -1e19f, 0.5f}, {0, 0, 0.5f}, kW, kH), 0},
                          Case{"a parallel view 1e27 m high", eye_, 1e30}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(KSDK_NewScene("Far"));
        calls = 0;
        started = 0;
        SetPasses(1);
        Floor();
        Box({0.9f, 0.1f, 0.1f});
        Omni({3, -1, 4}, 20);
        const std::string camera = Take(KSDK_GetCameraIdentifier(Camera(c.eye)));
        if (c.parallelFilmHeight > 0) {
            ASSERT_TRUE(KSDK_SetStringParameter((camera + "/Projection").c_str(), "Parallel"));
            ASSERT_TRUE(KSDK_SetDoubleParameter((camera + "/Film Height (mm)").c_str(), c.parallelFilmHeight));
        }
        const Image image = RenderToEnd();
        EXPECT_EQ(ProgressText().rfind("Render finished: 1 passes", 0), 0u) << ProgressText();
        ASSERT_EQ(image.rgb.size(), std::size_t(kW) * kH * 3);
        for (std::size_t i = 3; i < image.rgb.size(); ++i)
            ASSERT_EQ(image.rgb[i], image.rgb[i % 3]) << "one background colour, at value " << i;
    }
}

TEST_F(Render, SuperSamplingEnlargesTheEngineImageAndFilesTakeTheAskedSize) {
    LitBox({0.9f, 0.1f, 0.1f});
    SetPasses(1);
    std::string progress = Path("tmp_inprogress_image.png");
    ASSERT_TRUE(KSDK_SetStringParameter("./Ray Tracers/Standard Ray Tracer/Super Sampling", "2x3"));
    ASSERT_TRUE(KSDK_SetStringParameter("./Ray Tracers/Standard Ray Tracer/Image Filename", progress.c_str()));
    Image image = RenderToEnd();
    EXPECT_EQ(image.w, 2 * kW);
    EXPECT_EQ(image.h, 3 * kH);
    FreeImage_Initialise(FALSE);
    for (const char* name : {"saved.png", "saved.hdr", "saved.exr"}) {
        std::string path = name == std::string("saved.png") ? progress : Path(name);
        if (path != progress) {
            EXPECT_TRUE(KSDK_SaveImage(path.c_str())) << name;
        }
        FIBITMAP* file = FreeImage_Load(FreeImage_GetFileType(path.c_str(), 0), path.c_str(), 0);
        ASSERT_NE(file, nullptr) << name;
        EXPECT_EQ(FreeImage_GetWidth(file), static_cast<unsigned>(kW)) << name;
        EXPECT_EQ(FreeImage_GetHeight(file), static_cast<unsigned>(kH)) << name;
        FreeImage_Unload(file);
    }
    EXPECT_FALSE(KSDK_SaveImage(Path("saved.unknown").c_str())) << "no such format";
    EXPECT_FALSE(KSDK_SaveImage((Path("missing") + "/folder/x.png").c_str())) << "a failed write is a failure";
    EXPECT_FALSE(fs::exists(Path("missing"))) << "nothing half-written left behind";
    // A factor of 0 counts as 1.
    ASSERT_TRUE(KSDK_SetStringParameter("./Ray Tracers/Standard Ray Tracer/Super Sampling", "0x2"));
    image = RenderToEnd();
    EXPECT_EQ(image.w, kW);
    EXPECT_EQ(image.h, 2 * kH);
}

} // namespace
