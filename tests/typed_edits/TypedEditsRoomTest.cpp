// Values typed into the windows' fields on the sample room, with the real
// extension, the host stand-in and the engine stand-in: a value typed key by key
// is one undo step named after what it changed, whichever way the typing ends,
// and a field shows the value in use once its edit ends, also when the model
// refused what was typed.

#include "EmbeddedRuby.h"
#include "SampleRoom.h"

#include "ColorChannelEdit.h"
#include "Context.h"
#include "EditEnd.h"
#include "EngineTestSupport.h"
#include "EventPump.h"
#include "GuiExports.h"
#include "GuiInterop.h"
#include "ICamera.h"
#include "IRender.h"
#include "ISceneIterator.h"
#include "ITemplateMaterial.h"
#include "LightOnyx.h"
#include "MaterialChannelEdit.h"
#include "OrvelleApp.h"
#include "OrvelleLibBinding.h"
#include "Spinner.h"
#include "ToolkitEnvironment.h"
#include "UserInput.h"
#include "ovLightStandard.h"
#include "renderCameraPanel.h"
#include "renderSizesSimplePanel.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <chrono>
#include <functional>
#include <string>

using namespace orvelle::testkit;
using orvelle::testkit::Eval;

namespace {

const auto* toolkit =
    testing::AddGlobalTestEnvironment(new ToolkitEnvironment({.folder = "ov_typed_edits", .paths = true}));

int StepCount() {
    return NUM2INT(Eval("Sketchup.active_model._undo_steps.length"));
}

std::string LastStep() {
    VALUE name = Eval("Sketchup.active_model._undo_steps.last.to_s");
    return StringValueCStr(name);
}

// The ways a user ends the typing of a value.
enum class End { Enter, FocusLeft, Pause };

const char* NameOf(End end) {
    switch (end) {
    case End::Enter:
        return "Enter";
    case End::FocusLeft:
        return "the focus leaving";
    case End::Pause:
        return "a pause";
    }
    return "";
}

// Types the text key by key over what the field held, then ends the typing.
void TypeAndEnd(wxTextCtrl* field, const wxString& text, End end) {
    TypeKeys(field, text);
    if (end == End::Enter) PressEnter(field);
    if (end == End::FocusLeft) LeaveField(field);
    // Long enough for a pause to end the typing, and for what the owners leave for after their handlers.
    TurnFor(std::chrono::milliseconds(EditEnd::PauseMs + 300));
}

class TypedEditsRoomTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(orvelle::testkit::StartEngine());
        rb_gv_set("$m", orvelle::testkit::OpenSampleRoom());
        rb_gv_set("$lamp", orvelle::testkit::AddLamp("Desk Lamp", 120, 120, 60));
        Eval("$m.selection.clear; $m.selection.add($lamp)");
        app = orvelle::ruby::AppOfValue(Eval("$typed_edits_owner = OrvelleLib.new"));
        ASSERT_NE(app, nullptr);
        ASSERT_TRUE(app->CreateContext(Qnil));
        app->GetGuiInterop()->OpenLightDialog = &OpenLightDialog;
        app->BuildMenus();
        context = app->GetContext();
        render = context->GetRender();
    }
    // The library's windows go before the toolkit does.
    static void TearDownTestSuite() {
        if (LightOnyx* editor = Editor()) editor->Close();
        PumpEvents();
        if (app) app->GetGuiInterop()->OpenLightDialog = nullptr;
        KillGui();
        wxTheApp->ProcessPendingEvents();
    }

    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "typed edits", wxPoint(40, 40), wxSize(480, 1100));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizes = new renderSizesSimplePanel(frame);
        lens = new renderCameraPanel(frame);
        material = new MaterialChannelEdit(frame);
        sizer->Add(sizes, 0, wxEXPAND);
        sizer->Add(lens, 0, wxEXPAND);
        sizer->Add(material, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        sizes->SetRender(render, context);
        lens->SetRender(render, context);
        plaster = context->GetSceneIterator()->FindMaterial(L"Plaster");
        ASSERT_TRUE(plaster);
        material->SetMaterial(plaster.get(), context);
        Eval("Host.choose_menu('Plugins', 'Orvelle', 'Light Editor')");
        ASSERT_NE(Editor(), nullptr);
        lamp = Editor()->GetStandardPage();
        PumpEvents();
    }
    void TearDown() override {
        material->SetMaterial(nullptr, nullptr);
        lens->SetRender(nullptr, nullptr);
        sizes->SetRender(nullptr, nullptr);
        plaster.Release();
        frame->Destroy();
        PumpEvents();
    }

    static LightOnyx* Editor() {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* editor = dynamic_cast<LightOnyx*>(window); editor && !editor->IsBeingDeleted()) return editor;
        return nullptr;
    }
    float LensInUse() {
        reference_pointer<orvelle::iface::ICamera> camera(render->CreateCamera());
        return camera->GetFocalLength();
    }

    static inline orvelle::OrvelleApp* app = nullptr;
    static inline orvelle::Context* context = nullptr;
    static inline orvelle::iface::IRender* render = nullptr;
    wxFrame* frame = nullptr;
    renderSizesSimplePanel* sizes = nullptr;
    renderCameraPanel* lens = nullptr;
    MaterialChannelEdit* material = nullptr;
    ovLightStandard* lamp = nullptr;
    reference_pointer<orvelle::iface::ITemplateMaterial> plaster;
};

} // namespace

TEST_F(TypedEditsRoomTest, EachTypedValueIsOneUndoStepNamedAfterWhatItChanged) {
    const struct {
        const char* what;
        std::function<wxTextCtrl*()> field;
        const char* typed;
        End end;
        const char* step;
    } cases[] = {
        {"light strength", [&] { return lamp->GetStrengthSpinner()->GetTextField(); }, "400", End::Enter,
         "(ov) Change Light Multiplier"},
        {"light strength", [&] { return lamp->GetStrengthSpinner()->GetTextField(); }, "250", End::Pause,
         "(ov) Change Light Multiplier"},
        {"light colour", [&] { return lamp->GetColourPicker()->GetTextCtrl(); }, "rgb(10, 200, 30)", End::FocusLeft,
         "(ov) Change Light Color"},
        {"light colour", [&] { return lamp->GetColourPicker()->GetTextCtrl(); }, "#ff8000", End::Pause,
         "(ov) Change Light Color"},
        {"material colour", [&] { return material->GetColorPanel()->GetColourPicker()->GetTextCtrl(); },
         "rgb(200, 20, 20)", End::Enter, "(ov) Material Color Changed"},
        {"image width", [&] { return sizes->GetWidth()->GetTextField(); }, "1024", End::Enter,
         "(ov) Change Image Size"},
        {"image height", [&] { return sizes->GetHeight()->GetTextField(); }, "300", End::FocusLeft,
         "(ov) Change Image Size"},
        {"image width", [&] { return sizes->GetWidth()->GetTextField(); }, "640", End::Pause, "(ov) Change Image Size"},
        {"light name", [&] { return lamp->GetNameField(); }, "Reading lamp", End::Enter, "(ov) Change Light Name"},
        {"light name", [&] { return lamp->GetNameField(); }, "Hall light", End::FocusLeft, "(ov) Change Light Name"},
        {"light name", [&] { return lamp->GetNameField(); }, "Kitchen lamp", End::Pause, "(ov) Change Light Name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " typed as " + c.typed + ", ended by " + NameOf(c.end));
        const int before = StepCount();
        TypeAndEnd(c.field(), c.typed, c.end);
        EXPECT_EQ(StepCount(), before + 1);
        EXPECT_EQ(LastStep(), c.step);
    }
    EXPECT_EQ(Eval("Sketchup.active_model.materials['Plaster'].color.to_a[0, 3] == [200, 20, 20]"), Qtrue);
    reference_pointer<orvelle::iface::ICamera> camera(render->CreateCamera());
    EXPECT_EQ(camera->GetRenderWidth(), 640);
    EXPECT_EQ(Eval("$lamp.definition.get_attribute('KT_Light', 'name') == 'Kitchen lamp'"), Qtrue);
}

TEST_F(TypedEditsRoomTest, TheFitSwitchIsOneNamedUndoStep) {
    // A model starts with the switch on.
    for (bool fit : {false, true}) {
        const int before = StepCount();
        Tick(sizes->GetFitBox(), fit);
        EXPECT_EQ(StepCount(), before + 1) << fit;
        EXPECT_EQ(LastStep(), "(ov) Change Fit to View") << fit;
    }
}

// A lens the camera refuses (none, a negative one, one past the host's field of
// view) or text that is no number leaves the camera's lens, and the field shows
// that lens once the edit ends.
TEST_F(TypedEditsRoomTest, TheFocalLengthFieldShowsTheLensInUse) {
    TypeAndEnd(lens->GetFocalLength()->GetTextField(), "35", End::Enter);
    const float accepted = LensInUse();
    ASSERT_NEAR(accepted, 35.0f, 0.01f);
    const struct {
        const char* typed;
        End end;
        float lens;
    } cases[] = {
        {"-5", End::Enter, accepted},   {"0", End::FocusLeft, accepted}, {"abc", End::Enter, accepted},
        {"5000", End::Pause, accepted}, {"-5", End::Pause, accepted},    {"85", End::FocusLeft, 85.0f},
        {"abc", End::FocusLeft, 85.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + ", ended by " + NameOf(c.end));
        TypeAndEnd(lens->GetFocalLength()->GetTextField(), c.typed, c.end);
        if (c.end == End::Pause) LeaveField(lens->GetFocalLength()->GetTextField());
        EXPECT_NEAR(LensInUse(), c.lens, 0.01f) << "the camera's lens";
        double shown = 0;
        ASSERT_TRUE(lens->GetFocalLength()->GetTextField()->GetValue().ToDouble(&shown))
            << lens->GetFocalLength()->GetTextField()->GetValue();
        EXPECT_NEAR(shown, LensInUse(), 0.0005) << "the field shows the lens in use";
    }
}

// Text that reads as no colour gives way to the colour in use; a colour past the
// byte range is taken within it and shown as taken.
TEST_F(TypedEditsRoomTest, TheColourFieldsShowTheColourInUse) {
    const std::function<wxColourPickerCtrl*()> pickers[] = {
        [&] { return lamp->GetColourPicker(); },
        [&] { return material->GetColorPanel()->GetColourPicker(); },
    };
    const struct {
        const char* typed;
        End end;
        wxColour inUse;
    } cases[] = {
        {"rgb(10, 20, 30)", End::Enter, wxColour(10, 20, 30)},
        {"banana", End::Enter, wxColour(10, 20, 30)},
        {"banana", End::FocusLeft, wxColour(10, 20, 30)},
        {"rgb(300, -5, 20)", End::FocusLeft, wxColour(255, 0, 20)},
        {"rgb(12, 34", End::Enter, wxColour(255, 0, 20)},
        {"", End::FocusLeft, wxColour(255, 0, 20)},
        {"white", End::Enter, wxColour(255, 255, 255)},
        {"#0000ff", End::Pause, wxColour(0, 0, 255)},
    };
    for (const auto& picker : pickers) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.typed) + ", ended by " + NameOf(c.end));
            TypeAndEnd(picker()->GetTextCtrl(), c.typed, c.end);
            if (c.end == End::Pause) LeaveField(picker()->GetTextCtrl());
            EXPECT_EQ(picker()->GetColour(), c.inUse);
            EXPECT_EQ(picker()->GetTextCtrl()->GetValue(), c.inUse.GetAsString(wxC2S_CSS_SYNTAX))
                << "the field shows the colour in use, in numbers whatever the language";
        }
    }
    EXPECT_EQ(Eval("Sketchup.active_model.materials['Plaster'].color.to_a[0, 3] == [0, 0, 255]"), Qtrue);
    // The light's colour as the model holds it: the editor shows it again when it opens on the light.
    Editor()->Close();
    PumpEvents();
    Eval("Host.choose_menu('Plugins', 'Orvelle', 'Light Editor')");
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->GetStandardPage()->GetColourPicker()->GetColour(), wxColour(0, 0, 255));
}
