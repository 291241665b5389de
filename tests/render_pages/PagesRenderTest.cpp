// The pages over the real extension on the sample room, rendered by the GUI's
// render manager in the engine stand-in: an exposure typed on the camera page
// reaches the displayed image once the refresh delay has passed, and a size
// typed on the settings page is the size of the picture saved at the end.

#include "AddOnInRoom.h"
#include "EmbeddedRuby.h"
#include "SampleRoom.h"
#include "ToolkitEnvironment.h"

#include "Context.h"
#include "EngineTestSupport.h"
#include "ExpandedComboBox.h"
#include "ICamera.h"
#include "IImageProcessing.h"
#include "IRender.h"
#include "OptionsManager.h"
#include "RenderManager.h"
#include "Spinner.h"
#include "ResourceCollection.h"
#include "TemporaryFolder.h"
#include "ovEvents.h"
#include "renderCameraPanel.h"
#include "renderPresetPanel.h"
#include "renderSizesSimplePanel.h"
#include "RenderToIdle.h"
#include "TestWait.h"
#include "UserInput.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

using orvelle::testkit::Eval;

namespace {

const auto* toolkit = testing::AddGlobalTestEnvironment(new orvelle::testkit::ToolkitEnvironment);

// Runs the host's loop until the condition holds or the time is up.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        wxYield();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

bool Rendered(RenderManager& manager) {
    return PumpUntil([&] { return orvelle::testkit::RenderIsIdle(manager); }, orvelle::testkit::WaitLimit());
}

double MeanDifference(const wxImage& a, const wxImage& b) {
    const int count = a.GetWidth() * a.GetHeight() * 3;
    double sum = 0;
    for (int i = 0; i < count; ++i) sum += std::abs(a.GetData()[i] - b.GetData()[i]);
    return sum / count;
}

class PagesRender : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(orvelle::testkit::StartEngine());
        orvelle::testkit::OpenSampleRoom();
        ASSERT_TRUE(addOn.Open("$pages_owner"));
        render = addOn.render;
        render->SetPreset(orvelle::testkit::kLowestPreset);
        // Where the GUI's helper puts the textures the engine reads.
        orvelle::ResourceCollection::Instance()->SetTempFolder(textures.Path().wstring());
        OptionsManager::Get().SetDefaults(ORVELLE_PLUGIN_DIR, "");
        frame = new wxFrame(nullptr, wxID_ANY, "pages", wxPoint(40, 40), wxSize(320, 720));
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
    }
    void TearDown() override {
        manager.SetRenderObject(nullptr, nullptr);
        if (frame) frame->Destroy();
        wxTheApp->ProcessIdle();
        addOn.Close();
        orvelle::ResourceCollection::Instance()->SetTempFolder(L"");
    }
    template <class Page>
    Page* Show() {
        auto* page = new Page(frame, wxID_ANY);
        frame->GetSizer()->Add(page, 1, wxEXPAND, 0);
        frame->Show();
        frame->Layout();
        page->SetRender(render, addOn.context.get());
        return page;
    }
    void SetSize(int width, int height) { orvelle::testkit::SetRenderSize(render, width, height); }

    const orvelle::testkit::TemporaryFolder textures{"ov_pages_textures"};
    orvelle::testkit::AddOnInRoom addOn;
    orvelle::iface::IRender* render = nullptr;
    RenderManager manager;
    wxFrame* frame = nullptr;
};

// The window shows the image again one second after the last tone-map edit;
// here the test's own timer plays that part.
TEST_F(PagesRender, AnExposureTypedOnTheCameraPageReachesTheDisplayedImageAfterTheDelay) {
    SetSize(64, 48);
    auto* page = Show<renderCameraPanel>();
    orvelle::testkit::Choose(page->GetFilterChoice(), 1); // Simple: exposure and gamma apply
    manager.SetRenderObject(render, addOn.context.get());
    ASSERT_TRUE(manager.Start(0));
    ASSERT_TRUE(Rendered(manager));
    wxImage displayed = manager.GetImage();
    ASSERT_TRUE(displayed.IsOk());
    const wxImage before = displayed.Copy();

    wxTimer refresh;
    refresh.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { displayed = manager.GetImage(); });
    page->Bind(ovEVT_TONEMAP_CHANGED, [&](wxCommandEvent&) { refresh.StartOnce(1000); });
    const float exposure = page->GetExposure()->GetValue();
    orvelle::testkit::Type(page->GetExposure(), wxString::Format("%g", exposure + 3.0f));
    ASSERT_TRUE(refresh.IsRunning()) << "the edit announced a tone-map change";
    ASSERT_TRUE(PumpUntil([&] { return !refresh.IsRunning(); }, orvelle::testkit::WaitLimit()));
    ASSERT_TRUE(displayed.IsOk());
    EXPECT_GT(MeanDifference(displayed, before), 5.0) << "three stops more exposure show";

    // The model keeps the exposure: a camera made afresh reads it back.
    reference_pointer<orvelle::iface::ICamera> camera(render->CreateCamera());
    reference_pointer<orvelle::iface::IImageProcessing> toneMap(camera->GetImageProcessing());
    EXPECT_FLOAT_EQ(toneMap->GetExposure(), exposure + 3.0f);
}

TEST_F(PagesRender, TheSizeTypedOnTheSettingsPageIsTheSizeOfTheSavedPicture) {
    SetSize(80, 80);
    orvelle::testkit::TemporaryFolder folder("ov_pages_render");
    const wxString file = (folder / "room.png").string();
    OptionsManager::Get().SetSaveFileName(file);
    auto* page = Show<renderPresetPanel>();
    orvelle::testkit::Choose(page->GetSaveMethodChoice(), 1); // automatically when finished
    renderSizesSimplePanel* sizes = page->GetSizePanel();
    wxCommandEvent click(wxEVT_BUTTON);
    sizes->GetLockButton()->GetEventHandler()->ProcessEvent(click);
    ASSERT_FALSE(sizes->IsLocked());
    orvelle::testkit::Type(sizes->GetWidth(), "320");
    orvelle::testkit::Type(sizes->GetHeight(), "240");
    ASSERT_FALSE(sizes->GetFitBox()->GetValue());

    // Bound, the page stored back the preset as it resolved it, which here names the plug-in folder, no file:
    // a render with that error saves nothing, so the preset is named again.
    render->SetPreset(L"RenderSettings/Express/1) Easy/01. Very Low.xml");
    manager.SetRenderObject(render, addOn.context.get());
    ASSERT_TRUE(manager.Start(0));
    ASSERT_TRUE(Rendered(manager));
    wxImage saved;
    ASSERT_TRUE(saved.LoadFile(file, wxBITMAP_TYPE_PNG)) << file;
    EXPECT_EQ(saved.GetWidth(), 320);
    EXPECT_EQ(saved.GetHeight(), 240);
}

// The width and height typed on the size page, with the fit switch, reach the engine
// through the one fit rule the page's label shows: sizes whose fitted side falls on a
// half pixel are where two roundings would part, and a side fitted to under half a pixel is
// kept at one (no engine renders none).
TEST_F(PagesRender, TheSizePagesActualSizeIsTheSizeTheEngineIsGiven) {
    const struct {
        const char* width;
        const char* height;
        bool fit;
        int viewportWidth, viewportHeight;
        const char* engineSize;
    } cases[] = {
        {"615", "2000", true, 600, 460, "615x471"},  {"3000", "447", true, 600, 400, "671x447"},
        {"3000", "937", true, 600, 400, "1405x937"}, {"800", "600", true, 1000, 500, "800x400"},
        {"800", "600", true, 500, 1000, "300x600"},  {"800", "600", false, 1000, 500, "800x600"},
        {"640", "480", true, 640, 480, "640x480"},   {"1", "500", true, 1600, 700, "1x1"},
    };
    SetSize(80, 80);
    orvelle::testkit::TemporaryFolder folder("ov_pages_size");
    auto* page = new renderSizesSimplePanel(frame, wxID_ANY);
    frame->GetSizer()->Add(page, 1, wxEXPAND, 0);
    frame->Show();
    page->SetRender(render, addOn.context.get());
    orvelle::testkit::Click(page->GetLockButton());
    ASSERT_FALSE(page->IsLocked());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.width) + "x" + c.height + (c.fit ? " fitted to " : " over ") +
                     std::to_string(c.viewportWidth) + "x" + std::to_string(c.viewportHeight));
        Eval("Sketchup.active_model.active_view._resize(" + std::to_string(c.viewportWidth) + ", " +
             std::to_string(c.viewportHeight) + ")");
        orvelle::testkit::Type(page->GetWidth(), c.width);
        orvelle::testkit::Type(page->GetHeight(), c.height);
        orvelle::testkit::Tick(page->GetFitBox(), c.fit);
        page->UpdateActualSize();
        EXPECT_EQ(page->GetActualSize()->GetLabel().ToStdString(), std::string("Actual Size: ") + c.engineSize);

        orvelle::testkit::StartLog();
        ASSERT_TRUE(render->ExportScene((folder / "sized.xml").wstring().c_str(), 0, 1));
        const std::vector<std::string> calls = orvelle::testkit::LoggedCalls();
        EXPECT_TRUE(std::any_of(calls.begin(), calls.end(),
                                [&](const std::string& call) {
                                    return call.starts_with("KSDK_SetActiveNthCamera(") &&
                                           call.ends_with(std::string(", \"") + c.engineSize + "\")");
                                }))
            << "the engine renders " << c.engineSize;
    }
}

} // namespace
