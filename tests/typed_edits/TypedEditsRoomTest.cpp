// Values typed into the windows' fields on the sample room, with the real
// extension, the host stand-in and the engine stand-in: a value typed key by key
// is one undo step named after what it changed, whichever way the typing ends,
// and a field shows the value in use once its edit ends, also when the model
// refused what was typed.

#include "AddOnInRoom.h"
#include "EmbeddedRuby.h"
#include "SampleRoom.h"

#include "CategoryFilePicker.h"
#include "ColorChannelEdit.h"
#include "Context.h"
#include "DialogAnswers.h"
#include "EditEnd.h"
#include "EngineTestSupport.h"
#include "EventPump.h"
#include "GuiExports.h"
#include "GuiInterop.h"
#include "ICamera.h"
#include "IRender.h"
#include "ISceneIterator.h"
#include "ITemplateMaterial.h"
#include "AlphaChannelEdit.h"
#include "LightOnyx.h"
#include "MaterialChannelEdit.h"
#include "MaterialOnyx.h"
#include "OrvelleApp.h"
#include "RenderNumbers.h"
#include "Spinner.h"
#include "ToolkitEnvironment.h"
#include "UserInput.h"
#include "ovBackground.h"
#include "ovLightIES.h"
#include "ovLightProjector.h"
#include "ovLightStandard.h"
#include "renderAnimationPanel.h"
#include "renderCameraPanel.h"
#include "renderSizesSimplePanel.h"
#include "TestWait.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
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
    const wxWindow* window = wxGetTopLevelParent(field);
    TypeKeys(field, text);
    if (end == End::Enter) PressEnter(field);
    if (end == End::FocusLeft) LeaveField(field);
    // Long enough for a pause to end the typing, and for what the owners leave for after their handlers; on a busy
    // machine the pause may end later still, which is waited for.
    TurnFor(std::chrono::milliseconds(EditEnd::PauseMs + 300));
    EXPECT_TRUE(TurnUntil([&] { return !EditEnd::PendingWithin(window); }, WaitLimit())) << "the typing was taken";
    PumpEvents();
}

class TypedEditsRoomTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(orvelle::testkit::StartEngine());
        rb_gv_set("$m", orvelle::testkit::OpenSampleRoom());
        rb_gv_set("$lamp", orvelle::testkit::AddLamp("Desk Lamp", 120, 120, 60));
        // A spot and a projector beside the lamp, for their own path fields.
        Eval(
            "$spot, $slide = [['Spot Lamp', 7, 40], ['Slide Projector', 8, 80]].map { |name, kind, x| "
            "  $m.definitions.add(name).tap { |d| "
            "    d.set_attribute('Kerkythea', 'Light_GUID', kind); d.set_attribute('KT_Light', 'name', name); "
            "    d.entities.add_face([-4, -4, 0], [4, -4, 0], [4, 4, 0], [-4, 4, 0]) }.then { |d| "
            "    $m.entities.add_instance(d, Geom::Transformation.new([x, 120, 60])) } }; "
            "$m.selection.clear; $m.selection.add($lamp)");
        app = orvelle::testkit::AddOn("$typed_edits_owner");
        ASSERT_NE(app, nullptr);
        ASSERT_TRUE(app->CreateContext(Qnil));
        app->GetGuiInterop()->OpenLightDialog = &OpenLightDialog;
        // The menu's entries are worded by the GUI library.
        app->GetGuiInterop()->WordText = &WordText;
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
        frames = new renderAnimationPanel(frame);
        sizer->Add(sizes, 0, wxEXPAND);
        sizer->Add(lens, 0, wxEXPAND);
        sizer->Add(material, 1, wxEXPAND);
        sizer->Add(frames, 0, wxEXPAND);
        frame->SetSizer(sizer);
        // What a field refuses is told on the status line of its window.
        frame->CreateStatusBar();
        frame->Show();
        sizes->SetRender(render, context);
        lens->SetRender(render, context);
        frames->SetRender(render, context);
        plaster = context->GetSceneIterator()->FindMaterial(L"Plaster");
        ASSERT_TRUE(plaster);
        material->SetMaterial(plaster.get(), context);
        Eval("Host.choose_menu('Plugins', 'Orvelle', 'Light Editor')");
        ASSERT_NE(Editor(), nullptr);
        lamp = Editor()->GetStandardPage();
        PumpEvents();
    }
    void TearDown() override {
        frames->SetRender(nullptr, nullptr);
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
    renderAnimationPanel* frames = nullptr;
    ovLightStandard* lamp = nullptr;
    reference_pointer<orvelle::iface::ITemplateMaterial> plaster;
};

// The text told, where a status line too narrow for the whole path may shorten its folders
// from the start ("The file …/notes/notes.png is no picture.").
bool SaysWithShortenedFolder(const wxString& told, const wxString& expected) {
    if (told == expected) return true;
    const int cut = told.Find(wxString::FromUTF8("\u2026"));
    if (cut == wxNOT_FOUND) return false;
    const wxString before = told.Left(cut), after = told.Mid(cut + 1);
    return after.StartsWith("/") && expected.StartsWith(before) && expected.EndsWith(after) &&
           expected.length() > told.length();
}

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

namespace {

void WriteFile(const wxString& path, const char* text) {
    wxFFile file(path, "w");
    ASSERT_TRUE(file.IsOpened()) << path;
    ASSERT_TRUE(file.Write(wxString::FromUTF8(text)));
}

// Opens the light editor on the light instance the Ruby global holds.
void EditLight(const char* instance) {
    Eval(std::string("$m.selection.clear; $m.selection.add(") + instance + ")");
    Eval("Host.choose_menu('Plugins', 'Orvelle', 'Light Editor')");
    PumpEvents();
}

} // namespace

// Every field that takes a typed path: the path typed key by key is taken once its
// typing ends, as one undo step named after what it changed, and the page shows
// it again when it reloads from the model; a path naming no file the field can use
// is told once, writes nothing and gives way to the path in use.
TEST_F(TypedEditsRoomTest, ATypedPathIsOneNamedStepAndOneNamingNoUsableFileIsToldOnce) {
    const wxString folder = wxString::FromUTF8(TestFolder()) + "/typed paths";
    ASSERT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    const wxString picture = folder + "/evening window light.png";
    ASSERT_TRUE(wxImage(6, 4).SaveFile(picture, wxBITMAP_TYPE_PNG));
    const wxString notes = folder + "/evening window light.txt";
    WriteFile(notes, "no picture here");
    const wxString profile = folder + "/reading lamp.ies";
    WriteFile(profile, "IESNA:LM-63-2002\nTILT=NONE\n1 500 1 4 1 1 2 0 0 0\n1 1 10\n0 10 20 90\n45\n200 180 120 0\n");
    reference_pointer<orvelle::iface::ITemplateMaterial> oak = context->GetSceneIterator()->FindMaterial(L"Oak Floor");
    ASSERT_TRUE(oak);
    material->SetMaterial(oak.get(), context);
    DialogAnswers answers;
    const auto lastBox = [&] {
        return answers.asked.empty() ? wxString() : answers.asked.back().message;
    };
    const auto light = [&] {
        return Editor()->GetLight();
    };

    const auto notice = [&] {
        wxString shown = Editor()->GetIESPage()->GetNotice()->GetLabel();
        shown.Replace("\n", " ");
        return shown;
    };
    const struct {
        const char* what;
        const char* instance; // the light the editor shows, if any
        std::function<wxTextCtrl*()> field;
        // What the model holds, as the page shows it when it loads again (the colour channel's picture is the
        // host material's own).
        std::function<wxString()> stored;
        const char* step;
        // A path the field refuses, and what the user is told then (empty: every path is taken).
        wxString refused;
        std::function<wxString()> told;
        wxString toldText;
        bool box;
    } cases[] = {
        {"material colour texture", nullptr,
         [&] { return material->GetColorPanel()->GetTexturePicker()->GetTextField(); },
         [&] {
             VALUE file = Eval("Sketchup.active_model.materials['Oak Floor'].texture.filename");
             return wxString::FromUTF8(StringValueCStr(file));
         },
         "(ov) Material Color Texture Changed", notes, [&] { return frame->GetStatusBar()->GetStatusText(0); },
         "The file " + notes + " is no picture.", false},
        {"background image", nullptr, [&] { return Editor()->GetBackgroundPage()->GetImagePicker()->GetTextField(); },
         [&] {
             Editor()->GetBackgroundPage()->SetContext(context);
             return Editor()->GetBackgroundPage()->GetImagePicker()->GetPath();
         },
         "(ov) Change Background Image", notes, lastBox, "The file " + notes + " is no picture.", true},
        {"projector picture", "$slide", [&] { return Editor()->GetProjectorPage()->GetImageField(); },
         [&] {
             Editor()->GetProjectorPage()->SetLight(light(), context);
             return Editor()->GetProjectorPage()->GetImageField()->GetValue();
         },
         "(ov) Change Projector Texture", folder + "/nothing here.png", lastBox,
         "There is no file " + folder + "/nothing here.png.", true},
        {"IES file", "$spot", [&] { return Editor()->GetIESPage()->GetPathField(); },
         [&] {
             Editor()->GetIESPage()->SetLight(light(), context);
             return Editor()->GetIESPage()->GetPathField()->GetValue();
         },
         "(ov) Change Light IES", notes, notice, "The specified file is not a valid IES file.", false},
        {"animation frames' name", nullptr, [&] { return frames->GetBaseName()->GetTextField(); },
         [&] {
             frames->SetRender(render, context);
             return frames->GetBaseName()->GetPath();
         },
         "(ov) Change Animation File Name", "", nullptr, "", false},
    };
    const wxString typed[] = {picture, picture, picture, profile, folder + "/frames/walk.png"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.what);
        if (c.instance) EditLight(c.instance);
        ASSERT_NE(Editor(), nullptr);
        const int before = StepCount();
        TypeAndEnd(c.field(), typed[i], End::FocusLeft);
        EXPECT_EQ(StepCount(), before + 1) << "one step for the whole path";
        EXPECT_EQ(LastStep(), c.step);
        EXPECT_EQ(c.stored(), typed[i]) << "the model holds the typed path";
        if (c.refused.empty()) continue;

        const size_t boxes = answers.asked.size();
        for (End end : {End::Pause, End::Enter}) {
            SCOPED_TRACE(NameOf(end));
            if (c.box) answers.Then(wxID_OK);
            const int held = StepCount();
            TypeAndEnd(c.field(), c.refused, end);
            LeaveField(c.field());
            EXPECT_EQ(StepCount(), held) << "nothing is written";
            EXPECT_TRUE(SaysWithShortenedFolder(c.told(), c.toldText)) << c.told();
            EXPECT_EQ(c.field()->GetValue(), typed[i]) << "the field shows the path in use again";
        }
        EXPECT_EQ(answers.asked.size(), boxes + (c.box ? 2 : 0)) << "told once each time, and only so";
        EXPECT_EQ(c.stored(), typed[i]) << "the model keeps the path in use";
    }
    EditLight("$lamp");
}

// Each action on the sun and the sky is one undo step named after what it
// changed: a pick, a click, a typed value, a whole drag of a slider.
TEST_F(TypedEditsRoomTest, EachSunAndSkyEditIsOneNamedUndoStep) {
    ovBackground* sky = Editor()->GetBackgroundPage();
    const auto rest = [&] {
        EXPECT_TRUE(TurnUntil([&] { return !sky->GetSliderTimer().IsRunning(); }, std::chrono::seconds(10)));
    };
    const auto toggle = [](wxCheckBox* box) {
        Tick(box, !box->GetValue());
    };
    const struct {
        const char* what;
        std::function<void()> act;
        const char* step;
    } cases[] = {
        {"sun colour picked", [&] { Pick(sky->GetSunColourPicker(), wxColour(255, 200, 150)); },
         "(ov) Change Sunlight Color"},
        {"sun colour typed",
         [&] { TypeAndEnd(sky->GetSunColourPicker()->GetTextCtrl(), "rgb(250, 180, 120)", End::Enter); },
         "(ov) Change Sunlight Color"},
        {"sunlight switched", [&] { toggle(sky->GetSunEnabledBox()); }, "(ov) Change Sunlight Enabled"},
        {"sun shadow switched", [&] { toggle(sky->GetSunShadowBox()); }, "(ov) Change Sunlight Shadow"},
        {"soft shadows switched", [&] { toggle(sky->GetSoftShadowBox()); }, "(ov) Change Sunlight Soft Shadow"},
        {"haze dragged",
         [&] {
             for (int value = 20; value <= 45; ++value) Slide(sky->GetHazeSlider(), value);
             rest();
         },
         "(ov) Change Sunlight Haze"},
        {"clearer clicked", [&] { Click(sky->GetClearButton()); }, "(ov) Change Sunlight Haze"},
        {"sun intensity typed", [&] { TypeAndEnd(sky->GetSunIntensitySpinner()->GetTextField(), "3.5", End::Pause); },
         "(ov) Change Sun Intensity"},
        {"sky rotated",
         [&] {
             for (int value = 0; value <= 30; value += 5) Slide(sky->GetRotationSlider(), value);
             rest();
         },
         "(ov) Change Sky Rotation"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = StepCount();
        c.act();
        EXPECT_EQ(StepCount(), before + 1);
        EXPECT_EQ(LastStep(), c.step);
    }
    reference_pointer<orvelle::iface::IEnvironment> environment(context->CreateEnvironment());
    EXPECT_EQ(environment->GetSunFactor(), 44) << "the drag's end, one clearer";
    EXPECT_EQ(environment->GetSkyRotation(), 30);
}

// A typed colour or alpha in the material editor is one named step, and nothing
// more is written once the edit settles (the material's custom mark is part of
// the step).
TEST_F(TypedEditsRoomTest, AMaterialEditIsOneNamedStepAlsoOnceItSettles) {
    auto* editor = new MaterialOnyx(nullptr, wxPoint(520, 40), wxSize(400, 675));
    editor->Show();
    reference_pointer<orvelle::iface::ITemplateMaterial> walnut = context->GetSceneIterator()->FindMaterial(L"Walnut");
    ASSERT_TRUE(walnut);
    editor->SetMaterial(walnut.get(), context);
    MaterialChannelEdit* page = editor->GetChannelPanel();
    const struct {
        const char* what;
        std::function<wxTextCtrl*()> field;
        const char* typed;
        const char* step;
    } cases[] = {
        {"colour", [&] { return page->GetColorPanel()->GetColourPicker()->GetTextCtrl(); }, "rgb(120, 80, 50)",
         "(ov) Material Color Changed"},
        {"alpha", [&] { return page->GetAlphaPanel()->GetAlphaSpinner()->GetTextField(); }, "60",
         "(ov) Material Alpha Changed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = StepCount();
        TypeAndEnd(c.field(), c.typed, End::Enter);
        EXPECT_TRUE(TurnUntil([&] { return !page->GetPreviewTimer().IsRunning(); }, std::chrono::seconds(10)));
        TurnFor(std::chrono::milliseconds(500));
        EXPECT_EQ(StepCount(), before + 1);
        EXPECT_EQ(LastStep(), c.step);
        EXPECT_TRUE(walnut->GetBoolParameter(orvelle::iface::ParamCustom));
    }
    editor->SetMaterial(nullptr, nullptr);
    editor->Destroy();
    PumpEvents();
}

// A value still being typed when its page loads other values (another light from
// the editor's own light menu, another material, the page again) goes first, as
// its own named step, into what it was typed for.
TEST_F(TypedEditsRoomTest, AValueStillBeingTypedGoesIntoWhatItWasTypedForBeforeALoad) {
    EditLight("$spot");
    const reference_pointer<orvelle::iface::ILight> spot(Editor()->GetLight());
    EditLight("$lamp");
    const reference_pointer<orvelle::iface::ILight> desk(Editor()->GetLight());
    // As the editor's light menu hands a light to the editor.
    const auto show = [&](orvelle::iface::ILight* light) {
        Editor()->SetLight(light, context);
    };
    reference_pointer<orvelle::iface::ITemplateMaterial> walnut = context->GetSceneIterator()->FindMaterial(L"Walnut");
    ASSERT_TRUE(walnut);
    const struct {
        const char* what;
        std::function<wxTextCtrl*()> field;
        const char* typed;
        std::function<void()> load;
        const char* step;
        std::function<bool()> kept;
    } cases[] = {
        {"light strength, then another light", [&] { return lamp->GetStrengthSpinner()->GetTextField(); }, "321",
         [&] { show(spot.get()); }, "(ov) Change Light Multiplier",
         [&] {
             const bool spotKept = Editor()->GetLight()->GetMultiplier() != 321.0f;
             show(desk.get());
             return spotKept && Editor()->GetStandardPage()->GetStrengthSpinner()->GetValue() == 321.0f;
         }},
        {"light colour, then another light", [&] { return lamp->GetColourPicker()->GetTextCtrl(); }, "rgb(0, 255, 0)",
         [&] { show(spot.get()); }, "(ov) Change Light Color",
         [&] {
             float red = 0, green = 0, blue = 0;
             Editor()->GetLight()->GetColor(&red, &green, &blue);
             const bool spotKept = !(red == 0.0f && green == 1.0f && blue == 0.0f);
             show(desk.get());
             return spotKept && Editor()->GetStandardPage()->GetColourPicker()->GetColour() == wxColour(0, 255, 0);
         }},
        {"image width, then the page again", [&] { return sizes->GetWidth()->GetTextField(); }, "812",
         [&] { sizes->SetRender(render, context); }, "(ov) Change Image Size",
         [&] {
             reference_pointer<orvelle::iface::ICamera> camera(render->CreateCamera());
             return camera->GetRenderWidth() == 812;
         }},
        {"material colour, then another material",
         [&] { return material->GetColorPanel()->GetColourPicker()->GetTextCtrl(); }, "rgb(9, 99, 199)",
         [&] { material->SetMaterial(walnut.get(), context); }, "(ov) Material Color Changed",
         [&] {
             return Eval("Sketchup.active_model.materials['Plaster'].color.to_a[0, 3] == [9, 99, 199]") == Qtrue &&
                    Eval("Sketchup.active_model.materials['Walnut'].color.to_a[0, 3] != [9, 99, 199]") == Qtrue;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        show(desk.get());
        lamp = Editor()->GetStandardPage();
        material->SetMaterial(plaster.get(), context);
        const int before = StepCount();
        TypeKeys(c.field(), c.typed);
        c.load();
        EXPECT_EQ(StepCount(), before + 1);
        EXPECT_EQ(LastStep(), c.step);
        EXPECT_TRUE(c.kept());
    }
    show(desk.get());
}

// A photometric file whose header runs on for kilobytes before its "TILT=" line is one the light reads: the IES
// page takes it when typed, as one step; one whose header has a line longer than the light reads is refused with the
// notice and writes nothing.
TEST_F(TypedEditsRoomTest, TheIesPageTakesEveryFileTheLightReads) {
    const wxString folder = wxString::FromUTF8(TestFolder()) + "/long headers";
    ASSERT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    const std::string lamp = "TILT=NONE\n1 500 1 4 1 1 2 0 0 0\n1 1 10\n0 10 20 90\n45\n200 180 120 0\n";
    std::string keywords = "IESNA:LM-63-2002\n";
    for (int line = 0; keywords.size() < 5632; ++line)
        keywords += "[MORE] Line " + std::to_string(line) + " of the maker's notes on the lamp and its test.\n";
    const struct {
        const char* what;
        wxString file;
        std::string text;
        bool taken;
    } cases[] = {
        {"a 5.5 KB header", folder + "/long header.ies", keywords + lamp, true},
        {"a header line of 2000 characters", folder + "/long line.ies",
         "IESNA:LM-63-2002\n[MORE] " + std::string(2000, 'x') + "\n" + lamp, false},
    };
    EditLight("$spot");
    ASSERT_NE(Editor(), nullptr);
    ovLightIES* page = Editor()->GetIESPage();
    const auto notice = [&] {
        wxString shown = page->GetNotice()->GetLabel();
        shown.Replace("\n", " ");
        return shown;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(c.file, c.text.c_str());
        const int before = StepCount();
        TypeAndEnd(page->GetPathField(), c.file, End::Enter);
        wchar_t stored[1024] = {};
        Editor()->GetLight()->GetIES(stored, 1024);
        if (c.taken) {
            EXPECT_EQ(StepCount(), before + 1);
            EXPECT_EQ(LastStep(), "(ov) Change Light IES");
            EXPECT_EQ(wxString(stored), c.file);
            EXPECT_TRUE(Editor()->GetLight()->HasIESData());
            EXPECT_EQ(notice(), "");
        } else {
            EXPECT_EQ(StepCount(), before) << "nothing is written";
            EXPECT_NE(wxString(stored), c.file);
            EXPECT_EQ(notice(), "The specified file is not a valid IES file.");
        }
    }
    EditLight("$lamp");
}
