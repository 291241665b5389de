// The "Edit" page over a material of the sample room, with the real extension, the
// host stand-in and the engine stand-in: a colour chosen in the page reaches the host
// material, the engine material of the next scene build, and the rendered picture.
#include "AddOnInRoom.h"
#include "EmbeddedRuby.h"
#include "SampleRoom.h"

#include "ColorChannelEdit.h"
#include "Context.h"
#include "EngineTestSupport.h"
#include "IChannel.h"
#include "IRender.h"
#include "ISceneIterator.h"
#include "ITemplateMaterial.h"
#include "MaterialChannelEdit.h"
#include "RenderManager.h"
#include "EventPump.h"
#include "RenderToIdle.h"
#include "TestWait.h"
#include "ToolkitEnvironment.h"
#include "UserInput.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <algorithm>
#include <chrono>
#include <thread>

using orvelle::testkit::Eval;

namespace {

// Registered with gtest at load time, so the toolkit and the paths under the "ov_panels" folder
// are set up once before any test here runs.
const auto* toolkit =
    testing::AddGlobalTestEnvironment(new orvelle::testkit::ToolkitEnvironment({.folder = "ov_panels", .paths = true}));

// Each turn of the wait handles the app's pending events, which lets the manager's progress reach
// it; the result is whatever WaitUntilRenderIdle reports.
bool PumpUntilIdle(RenderManager& manager) {
    return orvelle::testkit::WaitUntilRenderIdle(manager, [] { wxTheApp->ProcessPendingEvents(); });
}

// A fresh manager renders each time; the render object is detached again at the end, so the next
// call's manager starts from a clean binding.
wxImage Render(orvelle::iface::IRender* render, orvelle::iface::ISketchupContext* context) {
    RenderManager manager;
    manager.SetRenderObject(render, context);
    EXPECT_TRUE(manager.Start(0));
    EXPECT_TRUE(PumpUntilIdle(manager)) << "the render ends";
    wxImage image = manager.GetImage();
    manager.SetRenderObject(nullptr, nullptr);
    return image;
}

// How much redder than green the picture is, on average over its pixels.
double Redness(const wxImage& image) {
    // The data is packed RGB, three bytes a pixel, and the subtraction is done in int, so it can
    // go negative: a pure red pixel adds 255, a grey one 0. An empty image gives 0 rather than a
    // division by zero.
    const int pixels = image.GetWidth() * image.GetHeight();
    double sum = 0;
    for (int i = 0; i < pixels; ++i) sum += image.GetData()[3 * i] - image.GetData()[3 * i + 1];
    return pixels ? sum / pixels : 0;
}

TEST(SampleRoomEdit, AColourChosenInThePageReachesTheEngineMaterialAndTheNextRender) {
    ASSERT_TRUE(orvelle::testkit::StartEngine());
    orvelle::testkit::OpenSampleRoom();
    orvelle::testkit::AddOnInRoom addOn;
    ASSERT_TRUE(addOn.Open("$panels_owner"));
    orvelle::iface::IRender* render = addOn.render;
    // Both renders below use this 48 by 36 size, so their Redness values compare like for like.
    orvelle::testkit::RenderSmall(render, 48, 36);
    orvelle::Context* context = addOn.context.get();
    const wxImage before = Render(render, context);
    ASSERT_TRUE(before.IsOk());

    reference_pointer<orvelle::iface::ITemplateMaterial> plaster(context->GetSceneIterator()->FindMaterial(L"Plaster"));
    ASSERT_TRUE(plaster);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Edit", wxPoint(40, 40), wxSize(420, 720));
    auto* edit = new MaterialChannelEdit(frame);
    frame->SetSizer(new wxBoxSizer(wxVERTICAL));
    frame->GetSizer()->Add(edit, 1, wxEXPAND);
    frame->Show();
    edit->SetMaterial(plaster.get(), context);
    ColorChannelEdit* colour = edit->GetColorPanel();
    ASSERT_EQ(colour->GetChannelId(), 0);
    ASSERT_TRUE(colour->IsLocked()) << "a material never edited follows the host material";
    EXPECT_EQ(colour->GetColour(), wxColour(235, 230, 220));

    // Picking red should change the host material itself, which the two Ruby checks read back,
    // together with the undo step it records.
    orvelle::testkit::Pick(colour->GetColourPicker(), wxColour(255, 0, 0));
    EXPECT_EQ(Eval("Sketchup.active_model.materials['Plaster'].color.to_a[0, 3] == [255, 0, 0]"), Qtrue);
    EXPECT_EQ(Eval("Sketchup.active_model._undo_steps.last == '(ov) Material Color Changed'"), Qtrue);

    // The log starts only now, so LoggedCalls holds just the second render's engine calls.
    orvelle::testkit::StartLog();
    const wxImage after = Render(render, context);
    const std::vector<std::string> calls = orvelle::testkit::LoggedCalls();
    // Pure red 255, 0, 0 reaches the engine scaled to 0..1, so the call ends in ", 1, 0, 0)".
    const bool written = std::any_of(calls.begin(), calls.end(), [](const std::string& call) {
        return call.starts_with("KSDK_SetRGBParameter(") && call.find("Diffuse") != std::string::npos &&
               call.ends_with(", 1, 0, 0)");
    });
    EXPECT_TRUE(written) << "the wall's diffuse colour is written pure red";
    ASSERT_TRUE(after.IsOk());
    EXPECT_GT(Redness(after), Redness(before) + 10.0) << "the walls render red";
    frame->Destroy();
    // Destroy only schedules the frame's deletion; turning the loop lets it happen before the test
    // ends.
    orvelle::testkit::TurnFor(std::chrono::milliseconds(50));
}

} // namespace
