// The light editor on the sample room with the real extension and the engine
// stand-in: the host's menu entry, toolbar button and light picking tool open
// it on a light of the model, and what is edited in it shows in the render.

#include "AddOnInRoom.h"
#include "EmbeddedRuby.h"
#include "SampleRoom.h"

#include "Context.h"
#include "EngineTestSupport.h"
#include "DialogAnswers.h"
#include "EventPump.h"
#include "GuiExports.h"
#include "GuiInterop.h"
#include "LightOnyx.h"
#include "OrvelleApp.h"
#include "PathsManager.h"
#include "Render.h"
#include "ResourceCollection.h"
#include "RenderManager.h"
#include "Spinner.h"
#include "TemporaryFolder.h"
#include "ovBackground.h"
#include "ovLightIES.h"
#include "ovLightSpot.h"
#include "ovLightStandard.h"
#include "ovOnyxButton.h"
#include "ovOnyxMenus.h"
#include "RenderToIdle.h"
#include "TestWait.h"
#include "ScreenSaver.h"
#include "ToolkitEnvironment.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/stattext.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/textctrl.h>

#include <chrono>
#include <filesystem>
#include <cmath>
#include <thread>

using orvelle::testkit::Eval;

namespace {

// The toolkit, and the plug-in's folders with a user folder of the test's own; the library's windows go first.
class RenderEnvironment : public orvelle::testkit::ToolkitEnvironment {
public:
    RenderEnvironment() : ToolkitEnvironment({.folder = "ov_light_render", .paths = true}) {}
    void TearDown() override {
        KillGui();
        wxTheApp->ProcessPendingEvents();
        ToolkitEnvironment::TearDown();
    }
};
const auto* toolkit = testing::AddGlobalTestEnvironment(new RenderEnvironment);

// The average red, green and blue of a picture, 0 to 255.
struct Mean {
    double red = 0, green = 0, blue = 0;
    double Level() const { return (red + green + blue) / 3; }
};
Mean MeanOf(const wxImage& image) {
    Mean mean;
    const int pixels = image.GetWidth() * image.GetHeight();
    const unsigned char* data = image.GetData();
    for (int i = 0; i < pixels; ++i) {
        mean.red += data[3 * i];
        mean.green += data[3 * i + 1];
        mean.blue += data[3 * i + 2];
    }
    mean.red /= pixels;
    mean.green /= pixels;
    mean.blue /= pixels;
    return mean;
}

double MeanDifference(const wxImage& a, const wxImage& b) {
    const int count = a.GetWidth() * a.GetHeight() * 3;
    double sum = 0;
    for (int i = 0; i < count; ++i) sum += std::abs(a.GetData()[i] - b.GetData()[i]);
    return sum / count;
}

// How the light that one picture adds over another spreads: the standard
// deviations (in pixels) of the added brightness across and down the picture.
struct Spread {
    double across = 0, down = 0;
};
Spread SpreadOf(const wxImage& lit, const wxImage& unlit) {
    double total = 0, sx = 0, sy = 0, sxx = 0, syy = 0;
    const int width = lit.GetWidth();
    for (int y = 0; y < lit.GetHeight(); ++y)
        for (int x = 0; x < width; ++x) {
            double added = 0;
            for (int c = 0; c < 3; ++c)
                added += lit.GetData()[3 * (y * width + x) + c] - unlit.GetData()[3 * (y * width + x) + c];
            if (added <= 0) continue;
            total += added;
            sx += added * x;
            sy += added * y;
            sxx += added * x * x;
            syy += added * y * y;
        }
    if (total <= 0) return {};
    const double mx = sx / total, my = sy / total;
    return {std::sqrt(std::max(0.0, sxx / total - mx * mx)), std::sqrt(std::max(0.0, syy / total - my * my))};
}

void SaveRender(const wxImage& image, const char* name) {
    orvelle::testkit::SavePicture(image.Scale(image.GetWidth() * 4, image.GetHeight() * 4, wxIMAGE_QUALITY_NEAREST),
                                  name);
}

class LightEditorRenderTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(orvelle::testkit::StartEngine());
        rb_gv_set("$m", orvelle::testkit::OpenSampleRoom());
        // Two light components of our own, pointing down: a reading lamp hanging over the floor beside the sofa
        // (each case makes its own), and a second lamp by the table.
        rb_gv_set("$lamp", Qnil);
        rb_gv_set("$other", orvelle::testkit::AddLamp("Table Lamp", 120, 120, 60, true));
        Eval(
            "$m.active_view.camera = Sketchup::Camera.new([200, -120, 260], [220, 170, 0], [0, 0, 1]); "
            "def le_select(e) = $m.selection.tap(&:clear).add(e)");
        app = orvelle::testkit::AddOn("$light_editor_owner");
        ASSERT_NE(app, nullptr);
        ASSERT_TRUE(app->CreateContext(Qnil));
        app->GetGuiInterop()->OpenLightDialog = &OpenLightDialog;
        // The menu's entries are worded by the GUI library.
        app->GetGuiInterop()->WordText = &WordText;
        app->BuildMenus();
        // Where the scene build writes the textures it hands the engine.
        orvelle::ResourceCollection::Instance()->SetTempFolder(
            (std::filesystem::path(orvelle::testkit::TestFolder()) / "").wstring());
        context = app->GetContext();
        render = context->GetRender();
        orvelle::testkit::RenderSmall(render, 64, 48);
    }
    // Each case starts from a reading lamp of its own, whatever an earlier case made of the last one (a spot light
    // with a profile, say).
    void SetUp() override {
        if (LightOnyx* editor = Editor()) editor->Close();
        orvelle::testkit::PumpEvents();
        Eval("$lamp.erase! if $lamp&.valid?");
        rb_gv_set("$lamp", orvelle::testkit::AddLamp("Reading Lamp", 250, 180, 60, true));
    }
    static void TearDownTestSuite() {
        if (LightOnyx* editor = Editor()) editor->Close();
        orvelle::testkit::PumpEvents();
        if (app) app->GetGuiInterop()->OpenLightDialog = nullptr;
    }

    // The editor the controller made, if it is open.
    static LightOnyx* Editor() {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* editor = dynamic_cast<LightOnyx*>(window); editor && !editor->IsBeingDeleted()) return editor;
        return nullptr;
    }
    static wxString ShownName() {
        LightOnyx* editor = Editor();
        return editor ? editor->GetStandardPage()->GetNameField()->GetValue() : wxString("(no editor)");
    }
    // One render of the current view, as the render window starts it.
    static wxImage Render() {
        RenderManager manager;
        manager.SetRenderObject(render, context);
        EXPECT_TRUE(manager.Start(0));
        EXPECT_TRUE(orvelle::testkit::WaitUntilRenderIdle(manager, [] { wxTheApp->ProcessPendingEvents(); }))
            << "the render did not end";
        wxImage image = manager.GetImage();
        manager.SetRenderObject(nullptr, nullptr);
        EXPECT_TRUE(image.IsOk());
        return image;
    }

    static inline orvelle::OrvelleApp* app = nullptr;
    static inline orvelle::Context* context = nullptr;
    static inline orvelle::iface::IRender* render = nullptr;
};

} // namespace

TEST_F(LightEditorRenderTest, TheMenuEntryToolbarButtonAndPickingToolOpenTheEditorOnALight) {
    Eval("le_select($lamp); Host.choose_menu('Plugins', 'Orvelle', 'Light Editor')");
    ASSERT_NE(Editor(), nullptr);
    EXPECT_TRUE(Editor()->IsShown());
    EXPECT_EQ(Editor()->GetStandardPage()->GetNameLabel()->GetLabel(), "Point Light Name:");
    EXPECT_EQ(ShownName(), "Reading Lamp");

    Editor()->Close();
    orvelle::testkit::PumpEvents();
    ASSERT_EQ(Editor(), nullptr) << "closing destroys it";
    Eval("le_select($other); Host.choose_toolbar('Orvelle', 'Light Editor')");
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(ShownName(), "Table Lamp");

    Editor()->GetLightToolButton()->Click();
    EXPECT_EQ(Eval("Host.tool.class.name == 'OrvelleLightSelectTool'"), Qtrue);
    Eval(
        "at = Host.view.screen_coords(Geom::Point3d.new(250, 180, 60)).to_a; "
        "Host.mouse_down(at[0], at[1]); Host.mouse_up(at[0], at[1])");
    EXPECT_EQ(ShownName(), "Reading Lamp") << "the picked light";
}

TEST_F(LightEditorRenderTest, EditsInTheEditorShowInTheRender) {
    Eval("le_select($lamp); Host.choose_menu('Plugins', 'Orvelle', 'Light Editor')");
    LightOnyx* editor = Editor();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(ShownName(), "Reading Lamp");
    ovLightStandard* lamp = editor->GetStandardPage();
    lamp->GetStrengthSpinner()->SetValue(0.0f);
    const wxImage sunOnly = Render();

    // The sun switched off on the sky page.
    ovBackground* sky = editor->GetBackgroundPage();
    ASSERT_TRUE(sky->GetSunEnabledBox()->GetValue());
    sky->GetSunEnabledBox()->SetValue(false);
    wxCommandEvent untick(wxEVT_CHECKBOX, sky->GetSunEnabledBox()->GetId());
    untick.SetEventObject(sky->GetSunEnabledBox());
    sky->GetSunEnabledBox()->GetEventHandler()->ProcessEvent(untick);
    const wxImage dark = Render();
    SaveRender(sunOnly, "light_editor_render_sun");
    SaveRender(dark, "light_editor_render_no_sun");
    EXPECT_LT(MeanOf(dark).Level() + 10, MeanOf(sunOnly).Level()) << "without the sun the room is darker";

    // The lamp's strength and colour.
    lamp->GetStrengthSpinner()->SetValue(40.0f);
    const wxImage white = Render();
    wxColourPickerCtrl* colour = lamp->GetColourPicker();
    colour->SetColour(wxColour(255, 40, 40));
    wxColourPickerEvent picked(colour, colour->GetId(), wxColour(255, 40, 40));
    colour->GetEventHandler()->ProcessEvent(picked);
    const wxImage red = Render();
    lamp->GetStrengthSpinner()->SetValue(120.0f);
    const wxImage brighter = Render();
    SaveRender(white, "light_editor_render_lamp");
    SaveRender(red, "light_editor_render_red_lamp");
    SaveRender(brighter, "light_editor_render_stronger_lamp");
    EXPECT_GT(MeanOf(white).Level(), MeanOf(dark).Level() + 5) << "the lamp lights the room";
    EXPECT_GT(MeanOf(red).red - MeanOf(red).green, MeanOf(white).red - MeanOf(white).green + 5)
        << "the lamp's light turned red";
    EXPECT_GT(MeanOf(brighter).red, MeanOf(red).red + 5) << "a stronger lamp";

    // A spot light, then an IES profile on it: the patch of light changes shape.
    colour->SetColour(*wxWHITE);
    wxColourPickerEvent back(colour, colour->GetId(), *wxWHITE);
    colour->GetEventHandler()->ProcessEvent(back);
    editor->GetConvertMenu()->Click();
    ovOnyxMenuPane* conversions = editor->GetConvertMenu()->GetDropDown()->GetRootColumn();
    for (wxWindow* child : conversions->GetChildren())
        if (auto* item = dynamic_cast<ovOnyxMenuButton*>(child); item && item->GetLabel() == "Spot") item->Click();
    ASSERT_EQ(editor->GetStandardPage()->GetNameLabel()->GetLabel(), "Spotlight Name:");
    editor->GetSpotPage()->GetFalloffSpinner()->SetValue(90.0f);
    editor->GetSpotPage()->GetHotspotSpinner()->SetValue(60.0f);
    const wxImage spot = Render();
    editor->GetNotebook()->SetSelection(LightOnyx::kIESPage);
    orvelle::testkit::DialogAnswers files;
    files.Path(ORVELLE_SOURCE_DIR "/tests/lights/fixtures/quadrant.ies");
    wxButton* load = editor->GetIESPage()->GetLoadButton();
    wxCommandEvent click(wxEVT_BUTTON, load->GetId());
    click.SetEventObject(load);
    load->GetEventHandler()->ProcessEvent(click);
    ASSERT_TRUE(files.AllUsed());
    ASSERT_NE(Editor()->GetLight(), nullptr);
    EXPECT_TRUE(Editor()->GetLight()->HasIESData());
    editor->GetNotebook()->SetSelection(LightOnyx::kStandardPage);
    EXPECT_EQ(editor->GetStandardPage()->GetNameLabel()->GetLabel(), "IES (Photometric) Light Name:");
    const wxImage profiled = Render();
    SaveRender(spot, "light_editor_render_spot");
    SaveRender(profiled, "light_editor_render_ies");
    EXPECT_GT(MeanDifference(spot, profiled), 2.0);
    const Spread cone = SpreadOf(spot, dark), profile = SpreadOf(profiled, dark);
    // The cone lights a small round patch; the profile, which ignores the cone,
    // spreads its light far wider.
    EXPECT_GT(profile.across, 2 * cone.across) << cone.across << " against " << profile.across;
    EXPECT_GT(profile.down, 2 * cone.down) << cone.down << " against " << profile.down;

    // A file the extension's reader refuses is refused in the editor too, and the
    // light keeps the profile it had.
    editor->GetNotebook()->SetSelection(LightOnyx::kIESPage);
    files.Path(ORVELLE_SOURCE_DIR "/tests/lights/fixtures/truncated_table.ies");
    files.Button(wxID_OK);
    load->GetEventHandler()->ProcessEvent(click);
    ASSERT_EQ(files.Messages().size(), 1u);
    EXPECT_EQ(files.Messages()[0].title, "IES File Error...");
    EXPECT_TRUE(Editor()->GetLight()->HasIESData());
    EXPECT_TRUE(editor->GetIESPage()->GetPathField()->GetValue().EndsWith("quadrant.ies"));
    wchar_t stored[1024] = {};
    Editor()->GetLight()->GetIES(stored, 1024);
    EXPECT_TRUE(wxString(stored).EndsWith("quadrant.ies")) << stored;
}
