// Edit > Undo and Edit > Redo in the host, with the add-on's windows open on the
// sample room: the real extension, its observers and the GUI's windows as the
// controller opens them, in the host stand-in and the engine stand-in. After an
// edit made in a window is undone or redone, every field of every open window
// shows the value the model holds, and showing it writes nothing: the step
// stays redoable and no new step appears. In English and in French, with a
// picture of each window after the undo.

#include "EmbeddedRuby.h"

#include "ColorChannelEdit.h"
#include "Context.h"
#include "EditorColours.h"
#include "EngineTestSupport.h"
#include "EventPump.h"
#include "ExpandedComboBox.h"
#include "GuiExports.h"
#include "LinkedAddOn.h"
#include "GuiInterop.h"
#include "ICamera.h"
#include "IEnvironment.h"
#include "IFrameManager.h"
#include "IImageProcessing.h"
#include "ILight.h"
#include "IRender.h"
#include "ISceneIterator.h"
#include "ITemplateMaterial.h"
#include "LightOnyx.h"
#include "MaterialChannelEdit.h"
#include "MaterialOnyx.h"
#include "OrvelleApp.h"
#include "RenderNumbers.h"
#include "RenderOnyx.h"
#include "SampleRoom.h"
#include "RenderPages.h"
#include "ScreenSaver.h"
#include "ShownWindow.h"
#include "Spinner.h"
#include "ToolkitEnvironment.h"
#include "UIHelper.h"
#include "UserInput.h"
#include "ovBackground.h"
#include "ovLightStandard.h"
#include "renderAdvancedPanel.h"
#include "renderAnimationPanel.h"
#include "renderCameraPanel.h"
#include "renderPresetPanel.h"
#include "renderSizesSimplePanel.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/clrpicker.h>
#include <wx/textctrl.h>

#include <chrono>
#include <functional>
#include <string>

using namespace orvelle::testkit;
using orvelle::testkit::Eval;

namespace {

// Registered during static initialisation, so gtest owns this environment and sets it up before
// the suite's first test runs.
const auto* toolkit =
    testing::AddGlobalTestEnvironment(new ToolkitEnvironment({.folder = "ov_undo_shown", .paths = true}));

int Count(const char* expression) {
    // Reads the host's undo and redo list lengths; NUM2INT raises a Ruby error if the expression
    // does not give an integer.
    return NUM2INT(Eval(expression));
}

std::string Text(const char* expression) {
    VALUE text = Eval(expression);
    // StringValueCStr raises a Ruby error if the string holds a NUL byte; the characters are
    // copied into the returned std::string.
    return StringValueCStr(text);
}

// Numbers as the spinners show them.
std::string Number(double value) {
    // Fields and model are both compared through this one format, so a typed "400" and a stored
    // 400.0 both give "400.000".
    return wxString::Format("%.3f", value).utf8_string();
}

std::string Shown(const wxTextCtrl* field) {
    double value = 0;
    // ToCDouble reads with the C locale's decimal point, so text that parses is reformatted like a
    // stored number, while text that does not, such as a lamp name or a comma decimal, is returned
    // exactly as written.
    return field->GetValue().ToCDouble(&value) ? Number(value) : field->GetValue().utf8_string();
}

std::string Shown(const wxColourPickerCtrl* picker) {
    // CSS syntax gives "rgb(r, g, b)", the same shape the material colour case builds from Ruby
    // and the light colour case builds from its channels.
    return picker->GetColour().GetAsString(wxC2S_CSS_SYNTAX).utf8_string();
}

// The language of the windows: English, or French as the options choose it.
class UndoShownRoomTest : public testing::TestWithParam<const char*> {
protected:
    // Runs once for both language parameters: the engine first, then the add-on, whose app pointer
    // every test then shares.
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartEngine());
        app = StartLinkedAddOn();
        ASSERT_NE(app, nullptr);
    }
    static void TearDownTestSuite() { StopLinkedAddOn(app); }

    void SetUp() override {
        // Only the "fr" parameter sets a language, and it is set before any window opens so that
        // every window is built with French text.
        if (std::string(GetParam()) == "fr") {
            french = new UIHelper;
            ASSERT_TRUE(french->SetLanguage(1, ORVELLE_PLUGIN_DIR));
        }
        // Each test gets its own sample room; the windows below are opened on this context.
        context = NewSampleRoom(app);
        SelectDeskLamp();
        ASSERT_NE(context, nullptr);
        render = context->GetRender();
        // The render window is opened through the host's menu, the material editor directly on
        // Plaster, and the light editor through the menu again.
        Eval("Host.choose_menu('Plugins', 'Orvelle', 'Render')");
        plaster = context->GetSceneIterator()->FindMaterial(L"Plaster");
        ASSERT_TRUE(plaster);
        app->GetGuiInterop()->OpenMaterialDialog(plaster.get(), context);
        Eval("Host.choose_menu('Plugins', 'Orvelle', 'Light Editor')");
        renderWindow = ShownWindow<RenderOnyx>();
        materialEditor = ShownWindow<MaterialOnyx>();
        lightEditor = ShownWindow<LightOnyx>();
        ASSERT_NE(renderWindow, nullptr);
        ASSERT_NE(materialEditor, nullptr);
        ASSERT_NE(lightEditor, nullptr);
        // The lamp name, strength and colour cases read this light, so it must be present before
        // any case runs.
        ASSERT_NE(lightEditor->GetLight(), nullptr);
        // Lets the new windows finish filling their fields before the first case compares them
        // with the model.
        PumpEvents();
    }
    void TearDown() override {
        // The material reference goes first and the GUI is killed next, with events pumped so the
        // windows' teardown runs before the French helper is released.
        plaster.Release();
        KillGui();
        PumpEvents();
        french.Release();
    }

    // For example Picture("light_editor") under "fr" gives "undo_shown_light_editor_fr".
    std::string Picture(const char* window) const { return std::string("undo_shown_") + window + "_" + GetParam(); }

    static inline orvelle::OrvelleApp* app = nullptr;
    orvelle::Context* context = nullptr;
    orvelle::iface::IRender* render = nullptr;
    reference_pointer<orvelle::iface::ITemplateMaterial> plaster;
    reference_pointer<UIHelper> french;
    RenderOnyx* renderWindow = nullptr;
    MaterialOnyx* materialEditor = nullptr;
    LightOnyx* lightEditor = nullptr;
};

TEST_P(UndoShownRoomTest, EachFieldShowsTheStoredValueAfterUndoAndRedo) {
    RenderPages* pages = renderWindow->GetPages();
    renderSizesSimplePanel* sizes = pages->GetRenderPage()->GetSizePanel();
    renderCameraPanel* lens = pages->GetCameraPage();
    ColorChannelEdit* colour = materialEditor->GetChannelPanel()->GetColorPanel();
    ovLightStandard* lamp = lightEditor->GetStandardPage();
    ovBackground* sky = lightEditor->GetBackgroundPage();
    // Each call asks the render again, so a stored value is read fresh after every Undo or Redo
    // rather than held from before.
    const auto camera = [&] {
        return reference_pointer<orvelle::iface::ICamera>(render->CreateCamera());
    };
    const auto toneMap = [&] {
        return reference_pointer<orvelle::iface::IImageProcessing>(camera()->GetImageProcessing());
    };
    const auto environment = [&] {
        return reference_pointer<orvelle::iface::IEnvironment>(context->CreateEnvironment());
    };
    const auto lampName = [&] {
        // Zero-filled so the buffer is terminated even if GetName writes nothing.
        wchar_t name[256] = {};
        lightEditor->GetLight()->GetName(name, 256);
        return wxString(name).utf8_string();
    };
    // Per case: an edit made as a user makes it, what the window shows, and what the model holds,
    // both as strings so a failure prints both values.
    const struct {
        const char* what;
        std::function<void()> edit;
        std::function<std::string()> shown;
        std::function<std::string()> stored;
    } cases[] = {
        {"render page: image width", [&] { TypeValue(sizes->GetWidth()->GetTextField(), "1024"); },
         [&] { return Shown(sizes->GetWidth()->GetTextField()); },
         [&] {
             return Number(camera()->GetRenderWidth());
         }},
        {"camera page: exposure", [&] { TypeValue(lens->GetExposure()->GetTextField(), "0.3"); },
         [&] { return Shown(lens->GetExposure()->GetTextField()); },
         [&] {
             return Number(toneMap()->GetExposure());
         }},
        {"camera page: f-number", [&] { Choose(lens->GetFNumberChoice(), 3); },
         [&] { return std::to_string(lens->GetFNumberChoice()->GetSelection()); },
         [&] {
             // The choice's selection index is compared with the stored f-number as it is, so the
             // test requires the two to be the same integer.
             return std::to_string(camera()->GetFNumber());
         }},
        // The list names instances first, then one mesh per material.
        {"advanced page: grouping", [&] { Choose(pages->GetAdvancedPage()->GetGroupingChoice(), 1); },
         [&] { return std::to_string(pages->GetAdvancedPage()->GetGroupingChoice()->GetSelection()); },
         [&] {
             // Any export method other than kInstanced counts as index 1.
             return std::to_string(render->GetExport() == orvelle::iface::export_method::kInstanced ? 0 : 1);
         }},
        {"animation page: frame rate", [&] { TypeValue(pages->GetAnimationPage()->GetRate()->GetTextField(), "12"); },
         [&] { return Shown(pages->GetAnimationPage()->GetRate()->GetTextField()); },
         [&] {
             // Wrapped so the frame manager's reference is released once the rate has been read.
             return Number(reference_pointer<orvelle::iface::IFrameManager>(render->GetFrameManager())->GetRate());
         }},
        {"material editor: colour", [&] { TypeValue(colour->GetColourPicker()->GetTextCtrl(), "rgb(200, 20, 20)"); },
         [&] { return Shown(colour->GetColourPicker()); },
         [&] {
             // Read from the host's model through Ruby rather than from the engine, and formatted
             // to match Shown for a colour picker.
             return Text(
                 "c = Sketchup.active_model.materials['Plaster'].color; "
                 "\"rgb(#{c.red}, #{c.green}, #{c.blue})\"");
         }},
        {"light editor: strength", [&] { TypeValue(lamp->GetStrengthSpinner()->GetTextField(), "400"); },
         [&] { return Shown(lamp->GetStrengthSpinner()->GetTextField()); },
         [&] {
             return Number(lightEditor->GetLight()->GetMultiplier());
         }},
        {"light editor: name", [&] { TypeValue(lamp->GetNameField(), "Reading lamp"); },
         [&] { return lamp->GetNameField()->GetValue().utf8_string(); }, lampName},
        {"light editor: colour", [&] { Pick(lamp->GetColourPicker(), wxColour(10, 200, 30)); },
         [&] { return Shown(lamp->GetColourPicker()); },
         [&] {
             float red = 0, green = 0, blue = 0;
             lightEditor->GetLight()->GetColor(&red, &green, &blue);
             // The light keeps float channels; ColourFromChannels turns them into the same CSS
             // string the picker gives.
             return ColourFromChannels(red, green, blue).GetAsString(wxC2S_CSS_SYNTAX).utf8_string();
         }},
        {"sun and sky page: turbidity", [&] { TypeValue(sky->GetTurbiditySpinner()->GetTextField(), "7"); },
         [&] { return Shown(sky->GetTurbiditySpinner()->GetTextField()); },
         [&] {
             return Number(environment()->GetTurbidity());
         }},
    };
    // Sums the steps of every case so that all of them can be undone together before the pictures
    // are taken.
    int total = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases run in order and each ends with its edit redone, so a case's value before its
        // edit already includes every earlier case's edit.
        const std::string before = c.stored();
        ASSERT_EQ(c.shown(), before) << "shown as stored when the window opened";
        const int steps = Count("Host.undo_steps.length");
        c.edit();
        const std::string after = c.stored();
        // Fatal, because if the edit did not change the model, the Undo and Redo checks that
        // follow would prove nothing.
        ASSERT_NE(after, before) << "the edit reached the model";
        EXPECT_EQ(c.shown(), after);
        // Each step the edit made, undone.
        const int made = Count("Host.undo_steps.length") - steps;
        ASSERT_GE(made, 1);
        total += made;
        for (int i = 0; i < made; ++i) Eval("Host.undo");
        // Lets the windows handle the host's notification before the field is read.
        PumpEvents();
        EXPECT_EQ(c.stored(), before) << "undone in the model";
        EXPECT_EQ(c.shown(), before) << "the field shows the value the model holds after Undo";
        // Displaying the undone value must add no step, so the redo list must still hold exactly
        // the steps just undone.
        EXPECT_EQ(Count("Host.redo_steps.length"), made) << "showing it wrote nothing";
        for (int i = 0; i < made; ++i) Eval("Host.redo");
        PumpEvents();
        EXPECT_EQ(c.stored(), after) << "made again in the model";
        EXPECT_EQ(c.shown(), after) << "the field shows the value the model holds after Redo";
        // After Redo, the undo list must be back to its length before the edit plus the edit's own
        // steps, with nothing added.
        EXPECT_EQ(Count("Host.undo_steps.length"), steps + made) << "showing it wrote nothing";
        EXPECT_EQ(Count("Host.redo_steps.length"), 0);
    }
    // Each window as it shows the room once every edit above is undone: the camera page, the material's
    // colour, the sky page.
    for (int i = 0; i < total; ++i) Eval("Host.undo");
    // Every field now shows the room as it was before the first case.
    PumpEvents();
    // Shows page 1 of the render window's notebook and the light editor's sky page for the
    // pictures.
    renderWindow->GetNotebook()->SetSelection(1);
    lightEditor->GetNotebook()->SetSelection(LightBase::kSkyPage);
    // Gives the newly selected pages time to lay out and paint before the screens are saved.
    TurnFor(std::chrono::milliseconds(300));
    SaveScreen(renderWindow, Picture("render_window"));
    SaveScreen(materialEditor, Picture("material_editor"));
    SaveScreen(lightEditor, Picture("light_editor"));
}

// Typing not yet ended in a field the undone step did not touch: the field keeps what was typed through Undo and
// Redo, and takes it when the typing ends.
TEST_P(UndoShownRoomTest, AValueStillBeingTypedElsewhereStaysThroughUndoAndRedo) {
    ovLightStandard* lamp = lightEditor->GetStandardPage();
    const struct {
        const char* what;
        wxTextCtrl* field;
        const char* typed;
        std::function<std::string()> stored;
    } cases[] = {
        {"light name", lamp->GetNameField(), "Hall light",
         [&] {
             wchar_t name[256] = {};
             lightEditor->GetLight()->GetName(name, 256);
             return wxString(name).utf8_string();
         }},
        {"light strength", lamp->GetStrengthSpinner()->GetTextField(), "250.000",
         [&] {
             return Number(lightEditor->GetLight()->GetMultiplier());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case first makes a step on the camera page, away from the light field, so there is
        // something to undo while the typing is still open.
        TypeValue(renderWindow->GetPages()->GetCameraPage()->GetExposure()->GetTextField(), "0.3");
        // Counted after the exposure step, so it includes it; Undo followed by Redo must bring the
        // list back to this length.
        const int steps = Count("Host.undo_steps.length");
        // Keys only, without ending the edit, so the typed text is not yet written to the light.
        TypeKeys(c.field, c.typed);
        Eval("Host.undo");
        EXPECT_EQ(c.field->GetValue().utf8_string(), c.typed) << "still as typed after Undo";
        // Exactly the exposure step can be redone; the text still being typed must not have been
        // written meanwhile.
        EXPECT_EQ(Count("Host.redo_steps.length"), 1) << "nothing was written meanwhile";
        Eval("Host.redo");
        EXPECT_EQ(c.field->GetValue().utf8_string(), c.typed) << "still as typed after Redo";
        EXPECT_EQ(Count("Host.undo_steps.length"), steps) << "nothing was written meanwhile";
        PressEnter(c.field);
        // Waits out the edit's end pause plus a 300 ms margin so the typed value reaches the light
        // before it is read.
        TurnFor(std::chrono::milliseconds(EditEnd::PauseMs + 300));
        // The strength is typed as "250.000" so that it matches Number's format for the stored
        // multiplier.
        EXPECT_EQ(c.stored(), c.typed) << "taken when the typing ended";
    }
}

// With no name generator, the two languages appear as test suffixes /0 for English and /1 for
// French.
INSTANTIATE_TEST_SUITE_P(Languages, UndoShownRoomTest, testing::Values("en", "fr"));

} // namespace
