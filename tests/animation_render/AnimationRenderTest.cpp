// A page animation of the sample room rendered end to end as the render window starts
// it: the GUI's render manager drives the render object, which builds every frame by
// the frame manager's animation content and renders it in the engine stand-in; the
// manager saves each frame as its own numbered file.
#include "AddOnInRoom.h"
#include "EmbeddedRuby.h"
#include "LogRecorder.h"
#include "RenderToIdle.h"
#include "SampleRoom.h"
#include "ToolkitEnvironment.h"

#include "Context.h"
#include "EngineTestSupport.h"
#include "ICamera.h"
#include "IFrameManager.h"
#include "OptionsManager.h"
#include "Render.h"
#include "RenderImageFiles.h"
#include "RenderManager.h"
#include "ResourceCollection.h"
#include "TestWait.h"
#include "ovEvents.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

using namespace orvelle::testkit;

using orvelle::testkit::Eval;

namespace {

const auto* toolkit = testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

// Runs the queued events until the manager is idle again.
bool PumpUntilIdle(RenderManager& manager) {
    return WaitUntilRenderIdle(manager, [] { wxTheApp->ProcessPendingEvents(); });
}

double MeanDifference(const wxImage& a, const wxImage& b) {
    const int count = a.GetWidth() * a.GetHeight() * 3;
    double sum = 0;
    for (int i = 0; i < count; ++i) sum += std::abs(a.GetData()[i] - b.GetData()[i]);
    return sum / count;
}

// The sample room, its pages a second apart with no pause at each, and the add-on in it set to render small.
class AnimationRender : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(orvelle::testkit::StartEngine());
        orvelle::testkit::OpenSampleRoom();
        Eval("Sketchup.active_model.pages.each { |p| p.transition_time = 1.0; p.delay_time = 0.0 }");
        ASSERT_TRUE(addOn.Open("$animation_owner"));
        render = addOn.render;
        context = addOn.context.get();
        orvelle::testkit::RenderSmall(render, 48, 36);
    }

    orvelle::testkit::AddOnInRoom addOn;
    orvelle::iface::IRender* render = nullptr;
    orvelle::Context* context = nullptr;
};

TEST_F(AnimationRender, EveryFrameOfAPageAnimationIsRenderedToItsOwnNumberedFile) {
    reference_pointer<orvelle::iface::ICamera> camera(render->CreateCamera());

    // A page chosen in the Cameras menu for stills does not hold the moving view still.
    for (const int chosenPage : {-1, 2}) {
        SCOPED_TRACE(testing::Message() << "page chosen: " << chosenPage);
        camera->SetAltIndex(chosenPage);
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() /
            ("ov_animation_" + std::to_string(::getpid()) + "_" + std::to_string(chosenPage));
        std::filesystem::create_directories(folder / "textures");
        // Where the GUI's helper puts the textures the engine reads.
        orvelle::ResourceCollection::Instance()->SetTempFolder((folder / "textures").wstring());
        orvelle::iface::IFrameManager* frames = render->GetFrameManager();
        frames->SetContent(1); // only the view moves
        frames->SetStart(0);
        frames->SetEnd(frames->GetSlideshowTime());
        frames->SetRate(2);
        frames->SetFilename((folder / "walk.png").wstring().c_str());
        ASSERT_GT(frames->GetEnd(), 1.0f) << "three pages with their transitions";

        RenderManager manager;
        manager.SetRenderObject(render, context);
        ASSERT_TRUE(manager.Start(0));
        ASSERT_TRUE(PumpUntilIdle(manager)) << "the animation ends";
        manager.SetRenderObject(nullptr, nullptr);
        orvelle::ResourceCollection::Instance()->SetTempFolder(L"");

        // Frames at 0, 0.5, 1, ... seconds up to the end, numbered from 0.
        const int expected = static_cast<int>(std::floor(frames->GetEnd() * 2 + 1e-3)) + 1;
        std::vector<wxImage> pictures;
        for (int number = 0;; ++number) {
            const wxString file = FrameFileName((folder / "walk.png").wstring(), number);
            if (!wxFileExists(file)) break;
            pictures.emplace_back(file);
            ASSERT_TRUE(pictures.back().IsOk()) << file;
            EXPECT_EQ(pictures.back().GetWidth(), 48);
            EXPECT_EQ(pictures.back().GetHeight(), 36);
        }
        EXPECT_EQ(static_cast<int>(pictures.size()), expected);
        ASSERT_GE(pictures.size(), 3u);
        for (std::size_t i = 1; i < pictures.size(); ++i)
            EXPECT_GT(MeanDifference(pictures[i - 1], pictures[i]), 1.0) << "frames " << i - 1 << " and " << i;
        EXPECT_GT(MeanDifference(pictures.front(), pictures.back()), 5.0) << "the camera has moved";
        std::filesystem::remove_all(folder);
    }
}

// A texture the engine cannot read from the second frame on: the status and the log name
// that frame, and the texture goes by its material there as it would in the first.
TEST_F(AnimationRender, ATextureUnreadableFromTheSecondFrameOnIsToldWithItsFrameAndMaterial) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("ov_animation_texture_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "textures");
    std::filesystem::create_directories(folder / "source");
    const std::filesystem::path cobbles = folder / "source" / "cobbles.png";
    ASSERT_TRUE(wxImage(8, 8).SaveFile(cobbles.string(), wxBITMAP_TYPE_PNG));
    Eval("Sketchup.active_model.materials['Oak Floor'].texture = '" + cobbles.string() + "'");
    orvelle::ResourceCollection::Instance()->SetTempFolder((folder / "textures").wstring());
    orvelle::iface::IFrameManager* frames = render->GetFrameManager();
    frames->SetContent(1); // only the view moves: the scene and its textures stay
    frames->SetStart(0);
    frames->SetEnd(1.0f);
    frames->SetRate(2);
    frames->SetFilename((folder / "walk.png").wstring().c_str());

    RenderManager manager;
    manager.SetRenderObject(render, context);
    // The first frame's end: the texture written for the floor loses its picture.
    int ended = 0;
    manager.Bind(ovEVT_RENDER_ENDED, [&](wxCommandEvent&) {
        if (++ended != 1) return;
        for (const auto& entry : std::filesystem::directory_iterator(folder / "textures"))
            if (entry.path().filename().string().starts_with("cobbles"))
                std::ofstream(entry.path(), std::ios::binary | std::ios::trunc) << "no picture now";
    });
    LogRecorder log;
    ASSERT_TRUE(manager.Start(0));
    ASSERT_TRUE(PumpUntilIdle(manager)) << "the animation ends";
    manager.SetRenderObject(nullptr, nullptr);
    orvelle::ResourceCollection::Instance()->SetTempFolder(L"");
    EXPECT_GE(ended, 2) << "the animation went on past the frame";
    // Every frame from the second on could not read it, and each is named.
    wxString failing = "frame 2";
    if (ended > 2) {
        failing = "frames 2";
        for (int frame = 3; frame <= ended; ++frame) failing << ", " << frame;
        failing << ", the first";
    }
    EXPECT_TRUE(manager.GetStatusText().StartsWith("Render had errors: " + failing +
                                                   ": 1 texture could not be read (Oak Floor: it is not a picture)  "
                                                   "[Elapsed: "))
        << manager.GetStatusText();
    EXPECT_TRUE(log.Contains("frame 2: The file \"")) << "the log names the frame";
    std::filesystem::remove_all(folder);
}

} // namespace
