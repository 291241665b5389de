// The undo steps the user finds in the host after working with the add-on's windows on
// the sample room, through the real extension, its observers and the GUI's windows as
// the controller opens them, in the host stand-in and the engine stand-in. The host has
// one operation open at a time and a start commits the open one, so every operation
// the add-on opens at the host is watched: none may start while another is open.

#include "AddOnInRoom.h"
#include "EmbeddedRuby.h"

#include "BumpChannelEdit.h"
#include "CategoryFilePicker.h"
#include "AlphaChannelEdit.h"
#include "ColorChannelEdit.h"
#include "Context.h"
#include "DialogAnswers.h"
#include "EditEnd.h"
#include "EditorShowsModel.h"
#include "EngineLibrary.h"
#include "EngineTestSupport.h"
#include "EmitterChannelEdit.h"
#include "EventPump.h"
#include "GuiExports.h"
#include "LinkedAddOn.h"
#include "GuiInterop.h"
#include "IFrameManager.h"
#include "IPreviewRender.h"
#include "ILight.h"
#include "IRender.h"
#include "ISceneIterator.h"
#include "ITemplateMaterial.h"
#include "LightOnyx.h"
#include "MaterialMisc.h"
#include "MaterialChannelEdit.h"
#include "MaterialOnyx.h"
#include "MaterialTemplate.h"
#include "MaterialTemplateManager.h"
#include "MenuItem.h"
#include "OptionsManager.h"
#include "OrvelleApp.h"
#include "RenderManager.h"
#include "RenderNumbers.h"
#include "RenderOnyx.h"
#include "ResourceCollection.h"
#include "SampleRoom.h"
#include "Spinner.h"
#include "ShownWindow.h"
#include "RenderToIdle.h"
#include "TestWait.h"
#include "ToolkitEnvironment.h"
#include "UserInput.h"
#include "ovOnyxButton.h"
#include "ovMaterialPreview.h"
#include "ovOnyxMenus.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace orvelle::testkit;
using orvelle::testkit::Eval;

namespace {

const auto* toolkit =
    testing::AddGlobalTestEnvironment(new ToolkitEnvironment({.folder = "ov_host_steps", .paths = true}));

std::string Text(const std::string& expression) {
    VALUE text = Eval(expression);
    return std::string(RSTRING_PTR(text), static_cast<std::size_t>(RSTRING_LEN(text)));
}

// The model's undo steps made since it had `before`, by name.
std::string StepsSince(std::size_t before) {
    return Text("Sketchup.active_model._undo_steps.drop(" + std::to_string(before) + ").inspect");
}

std::size_t StepCount() {
    return NUM2ULONG(Eval("Sketchup.active_model._undo_steps.length"));
}

ovOnyxMenuButton* Item(ovOnyxMenu* menu, const wxString& label) {
    for (wxWindow* child : menu->GetDropDown()->GetRootColumn()->GetChildren())
        if (auto* item = dynamic_cast<ovOnyxMenuButton*>(child); item && item->GetLabel() == label) return item;
    return nullptr;
}

// The open model as its file would hold it, byte for byte.
std::string ModelBytes() {
    return Text("JSON.generate(Sketchup::ModelFile::Writer.new(Sketchup.active_model).document, allow_nan: true)");
}

std::size_t RedoCount() {
    return NUM2ULONG(Eval("Sketchup.active_model._redo_steps.length"));
}

// Empty when the two models are the same, else where they part (the whole files would bury it).
std::string Parting(const std::string& expected, const std::string& actual) {
    if (expected == actual) return {};
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
    const std::size_t from = at < 80 ? 0 : at - 80;
    return "expected ..." + expected.substr(from, 200) + "...\nfound    ..." + actual.substr(from, 200) + "...";
}

class HostStepsRoomTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartEngine());
        app = StartLinkedAddOn();
        ASSERT_NE(app, nullptr);
        // Where the GUI's helper would put the textures the engine reads.
        const std::string textures = TestFolder() + "/textures";
        ASSERT_TRUE(wxFileName::Mkdir(wxString::FromUTF8(textures), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        orvelle::ResourceCollection::Instance()->SetTempFolder(wxString::FromUTF8(textures).ToStdWstring());
    }
    static void TearDownTestSuite() { StopLinkedAddOn(app); }

    void SetUp() override {
        context = NewSampleRoom(app);
        SelectDeskLamp();
        ASSERT_NE(context, nullptr);
        render = context->GetRender();
        orvelle::testkit::RenderSmall(render, 48, 36);
        Eval("Host.choose_menu('Plugins', 'Orvelle', 'Render')");
        Eval("Host.choose_menu('Plugins', 'Orvelle', 'Light Editor')");
        renderWindow = ShownWindow<RenderOnyx>();
        lightEditor = ShownWindow<LightOnyx>();
        ASSERT_NE(renderWindow, nullptr);
        ASSERT_NE(lightEditor, nullptr);
        // The material editor's preview renders the first of the shipped preview scenes.
        OptionsManager::Get().SetDefaults(ORVELLE_PLUGIN_DIR, "");
        OptionsManager::Get().PreviewSelect = 0;
        PumpEvents();
        // Every start of a host operation from now on, with whether one was open then.
        Eval(
            "$starts = []; "
            "def $m.start_operation(name, *rest) = ($starts << [name, _operation_open?]; super)");
    }
    void TearDown() override {
        KillGui();
        PumpEvents();
    }

    // The operations started at the host since SetUp; empty when none found another open.
    static std::string StartsCuttingAnOpenOne() { return Text("$starts.select(&:last).map(&:first).inspect"); }

    bool RenderEnds() { return WaitUntilRenderIdle(*renderWindow->GetRenderManager()); }

    // The material editor opened on a material of the room, as the pick tool opens it.
    MaterialOnyx* EditMaterial(const wchar_t* name) {
        reference_pointer<orvelle::iface::ITemplateMaterial> material = context->GetSceneIterator()->FindMaterial(name);
        if (!material) return nullptr;
        app->GetGuiInterop()->OpenMaterialDialog(material.get(), context);
        return ShownWindow<MaterialOnyx>();
    }

    // The material chosen in the editor's From Scene menu, as the user chooses it.
    static void ChooseFromScene(MaterialOnyx* editor, const wxString& name) {
        editor->GetFromSceneMenu()->Click();
        ovOnyxButton* item = MenuItem(editor->GetFromSceneMenu()->GetDropDown()->GetRootColumn(), name);
        ASSERT_NE(item, nullptr) << name;
        item->Click();
        editor->GetFromSceneMenu()->GetDropDown()->Hide();
    }

    // Material Tools > Reset All clicked, as the user clicks it; the caller answers the question.
    void ClickResetAll(MaterialOnyx* editor) {
        editor->GetToolsMenu()->Click();
        ovOnyxButton* item = MenuItem(editor->GetToolsMenu()->GetDropDown()->GetRootColumn(), "Reset All");
        ASSERT_NE(item, nullptr);
        item->Click();
        editor->GetToolsMenu()->GetDropDown()->Hide();
        Settle(editor);
    }

    // What the windows do once an action has ended has ended too: the editor's edit has settled and the preview
    // it asked for has rendered.
    void Settle(MaterialOnyx* editor) {
        orvelle::iface::IPreviewRender* preview = render->GetPreviewRender();
        ASSERT_TRUE(TurnUntil(
            [&] {
                return (!editor || (!editor->GetChannelPanel()->GetPreviewTimer().IsRunning() &&
                                    !editor->GetPreview()->IsWaitingToStart() && !editor->GetPreview()->IsPolling())) &&
                       !preview->IsRendering() && !wxTheApp->HasPendingEvents();
            },
            std::chrono::seconds(60)));
        PumpEvents();
    }

    // A text field's new value, typed and left as the user leaves it, once the typing has ended.
    void TypeAndLeave(wxTextCtrl* field, const wxString& text, MaterialOnyx* editor) {
        field->SetFocus();
        TypeKeys(field, text);
        LeaveField(field);
        TurnFor(std::chrono::milliseconds(EditEnd::PauseMs + 300));
        Settle(editor);
    }

    // Edit > Undo takes the model from `after` back to `before` in one step, and Edit > Redo makes it again, with
    // the windows open: nothing they do after either is a step, and both stay open to the next.
    void ExpectUndoAndRedo(MaterialOnyx* editor, const std::string& before, const std::string& after) {
        const std::size_t steps = StepCount();
        const std::size_t redoable = RedoCount();
        ASSERT_GT(steps, 0u);
        Eval("Host.undo");
        Settle(editor);
        EXPECT_EQ(Parting(before, ModelBytes()), "") << "Undo took back the last action whole, and only it";
        EXPECT_EQ(StepCount(), steps - 1) << StepsSince(0);
        EXPECT_EQ(RedoCount(), redoable + 1) << "nothing was written after Undo";
        Eval("Host.redo");
        Settle(editor);
        EXPECT_EQ(Parting(after, ModelBytes()), "") << "Redo made it again";
        EXPECT_EQ(StepCount(), steps) << StepsSince(0);
        EXPECT_EQ(RedoCount(), redoable) << "nothing was written after Redo";
    }

    static inline orvelle::OrvelleApp* app = nullptr;
    orvelle::Context* context = nullptr;
    orvelle::iface::IRender* render = nullptr;
    RenderOnyx* renderWindow = nullptr;
    LightOnyx* lightEditor = nullptr;
};

} // namespace

// A texture path typed into the material editor is one step named after the channel, on the
// colour channel, which takes the host material's own picture, as on the reflection and bump
// channels, also after a render that wrote other textures than the material's: the pictures
// written while the edit is open (each through a group of a moment in the model) open no
// operation of their own inside the edit's and leave the model as it was.
TEST_F(HostStepsRoomTest, ATypedTexturePathIsOneNamedStepOnEveryChannel) {
    const wxString folder = wxString::FromUTF8(TestFolder()) + "/host steps";
    ASSERT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    reference_pointer<orvelle::iface::ITemplateMaterial> oak = context->GetSceneIterator()->FindMaterial(L"Oak Floor");
    ASSERT_TRUE(oak);
    app->GetGuiInterop()->OpenMaterialDialog(oak.get(), context);
    auto* editor = ShownWindow<MaterialOnyx>();
    ASSERT_NE(editor, nullptr);
    MaterialChannelEdit* page = editor->GetChannelPanel();
    const auto settle = [&] {
        EXPECT_TRUE(TurnUntil([&] { return !page->GetPreviewTimer().IsRunning(); }, std::chrono::seconds(10)));
        TurnFor(std::chrono::milliseconds(500));
    };
    settle();
    // A box of its own, whose render writes no texture of the floor's.
    Eval("$box = $m.entities.add_group; SampleRoom.box($box.entities, 180, 138, 30, 40, 24, 30)");
    const int entities = NUM2INT(Eval("$m.entities.count"));
    const struct {
        const char* what;
        BaseChannelEdit* panel;
        const char* step;
    } cases[] = {
        {"colour", page->GetColorPanel(), "(ov) Material Color Texture Changed"},
        {"reflection", page->GetReflectionPanel(), "(ov) Material Reflection Texture Changed"},
        {"bump", page->GetBumpPanel(), "(ov) Material Bump Texture Changed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const wxString picture = folder + "/" + c.what + " boards.png";
        ASSERT_TRUE(wxImage(8, 8).SaveFile(picture, wxBITMAP_TYPE_PNG));
        // The user renders the box alone first: the floor's texture, written out for the
        // editor's preview, is not among what that render's build wrote.
        Eval("$m.selection.clear; $m.selection.add($box)");
        ASSERT_TRUE(renderWindow->GetRenderManager()->Start(orvelle::iface::start_mode::kSelectionOnly));
        ASSERT_TRUE(RenderEnds());
        const std::size_t before = StepCount();
        Eval("$starts.clear");
        wxTextCtrl* field = c.panel->GetTexturePicker()->GetTextField();
        TypeKeys(field, picture);
        LeaveField(field);
        TurnFor(std::chrono::milliseconds(EditEnd::PauseMs + 300));
        settle();
        EXPECT_EQ(StepsSince(before), std::string("[\"") + c.step + "\"]");
        EXPECT_EQ(StartsCuttingAnOpenOne(), "[]") << Text("$starts.inspect");
        EXPECT_EQ(NUM2INT(Eval("$m.entities.count")), entities) << "no group of a moment stays";
    }
    EXPECT_EQ(Text("$m.materials['Oak Floor'].texture.filename"), (folder + "/colour boards.png").utf8_string());
    oak.Release();
}

// A still render of the room, whose walls wear a picture of the modeller's, is no step; an animation whose physics
// moves a body frame by frame (and puts it back at the end) is one step, "Orvelle Render", however many scene builds
// and texture writes it runs. Neither opens an operation while another is open.
TEST_F(HostStepsRoomTest, AStillIsNoStepAndAPhysicsAnimationOneOrvelleRenderStep) {
    const std::string folder = TestFolder() + "/renders";
    ASSERT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    // The physics add-on, and a crate it lets fall from above the table.
    Eval(
        "load 'sketchy_physics/client.rb'; $crate = $m.entities.add_group; "
        "SampleRoom.box($crate.entities, 200, 100, 80, 20, 20, 20); $crate.set_attribute('SPOBJ', 'shape', 'box'); "
        "def $crate.transform!(t) = ($moves += 1; super); "
        "$m.pages.each { |p| p.transition_time = 1.0; p.delay_time = 0.0 }");
    const wxString picture = wxString::FromUTF8(folder) + "/plaster.png";
    ASSERT_TRUE(wxImage(8, 8).SaveFile(picture, wxBITMAP_TYPE_PNG));
    Eval("$m.materials['Plaster'].texture = '" + picture.utf8_string() + "'");
    RenderManager* manager = renderWindow->GetRenderManager();
    orvelle::iface::IFrameManager* frames = render->GetFrameManager();
    const struct {
        const char* what;
        int content;
        const char* steps;
    } cases[] = {{"a still", 0, "[]"}, {"an animation with physics", 1, "[\"Orvelle Render\"]"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        frames->SetContent(c.content);
        frames->SetPhysics(c.content != 0);
        frames->SetStart(0);
        frames->SetEnd(1.5f);
        frames->SetRate(2);
        frames->SetFilename(wxString::FromUTF8(folder + "/walk.png").wc_str());
        const std::size_t before = StepCount();
        Eval("$starts.clear; $moves = 0");
        ASSERT_TRUE(manager->Start(0));
        ASSERT_TRUE(RenderEnds());
        EXPECT_EQ(StepsSince(before), c.steps);
        EXPECT_EQ(StartsCuttingAnOpenOne(), "[]") << Text("$starts.inspect");
        EXPECT_EQ(Eval("$moves > 0"), c.content == 0 ? Qfalse : Qtrue) << "the physics moved the crate";
    }
    frames->SetContent(0);
}

// A render adds no step, run to its end or stopped, whether the walls' material wears a picture of the modeller's or
// not (the room's floor does): the render writes those pictures out for the engine through groups of a moment, and
// leaves the model as it was. Edit > Undo then takes back the user's own last action.
TEST_F(HostStepsRoomTest, ARenderIsNoStepWithOrWithoutAModellersPicture) {
    const wxString picture = wxString::FromUTF8(TestFolder()) + "/plaster.png";
    ASSERT_TRUE(wxImage(8, 8).SaveFile(picture, wxBITMAP_TYPE_PNG));
    MaterialOnyx* editor = EditMaterial(L"Plaster");
    ASSERT_NE(editor, nullptr);
    Settle(editor);
    RenderManager* manager = renderWindow->GetRenderManager();
    const struct {
        const char* what;
        bool picture;
        bool stopped;
    } cases[] = {
        {"walls without a picture of the modeller's, to the end", false, false},
        {"walls without a picture of the modeller's, stopped", false, true},
        {"walls with a picture of the modeller's, to the end", true, false},
        {"walls with a picture of the modeller's, stopped", true, true},
        {"walls with a picture of the modeller's, to the end again", true, false},
    };
    const char* values[] = {"1.1", "1.2"};
    int typed = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Eval(c.picture ? "$m.materials['Plaster'].texture = '" + picture.utf8_string() + "'"
                       : std::string("$m.materials['Plaster'].texture = nil"));
        Settle(editor);
        // The user's own last action before the render.
        const std::string unedited = ModelBytes();
        TypeAndLeave(editor->GetChannelPanel()->GetMiscPanel()->GetIorSpinner()->GetTextField(), values[typed++ % 2],
                     editor);
        const std::string edited = ModelBytes();
        ASSERT_NE(edited, unedited);
        const std::size_t before = StepCount();
        ASSERT_TRUE(manager->Start(0));
        if (c.stopped) manager->Stop();
        ASSERT_TRUE(RenderEnds());
        Settle(editor);
        EXPECT_EQ(StepsSince(before), "[]");
        EXPECT_EQ(Parting(edited, ModelBytes()), "") << "the render left the model as it was";
        ExpectUndoAndRedo(editor, unedited, edited);
    }
}

// The light editor's light menu selects the light it shows in the model. A selection that
// holds only lights holds nothing a render of the selection would draw: the render asks
// nothing and renders the whole room. Geometry selected beside a light is still offered.
TEST_F(HostStepsRoomTest, ALightPickedInTheLightEditorLeavesTheRenderOfTheWholeModel) {
    ovOnyxMenu* lights = lightEditor->GetLightsMenu();
    lights->Click();
    ovOnyxMenuButton* deskLamp = Item(lights, "Desk Lamp[1]");
    ASSERT_NE(deskLamp, nullptr);
    lights->GetDropDown()->Hide();
    Eval("$m.selection.clear");
    deskLamp->Click();
    PumpEvents();
    ASSERT_EQ(Text("$m.selection.to_a.inspect"), Text("[$lamp].inspect")) << "the editor selects its light";
    EXPECT_FALSE(render->HasSelection());

    OptionsManager::Get().SaveMethod = 0;
    DialogAnswers dialogs;
    renderWindow->GetStartButton()->Click();
    ASSERT_TRUE(RenderEnds());
    EXPECT_TRUE(dialogs.asked.empty()) << dialogs.asked.front().message;
    EXPECT_TRUE(renderWindow->GetStatusLine()->GetStatusText(2).StartsWith("Complete!"))
        << renderWindow->GetStatusLine()->GetStatusText(2);
    int width = 0, height = 0;
    float* pixels = nullptr;
    ASSERT_TRUE(orvelle::thea::Engine().GetImage(&width, &height, &pixels, nullptr));
    double sum = 0;
    for (int i = 0; i < width * height * 3; ++i) sum += pixels[i];
    EXPECT_GT(sum, 0.0) << "the room is lit, not a black picture";

    const struct {
        const char* what;
        const char* selected;
        bool offered;
    } selections[] = {
        {"nothing", "[]", false},
        {"the lamp", "[$lamp]", false},
        {"the lamp and a face", "[$lamp, $m.entities.add_face([0, 0, 200], [10, 0, 200], [10, 10, 200])]", true},
        {"the lamp and a group", "[$lamp, $m.entities.grep(Sketchup::Group).first]", true},
        {"an edge", "[$m.entities.add_line([0, 0, 300], [10, 10, 300])]", false},
        {"a group holding only a light",
         "[$m.entities.add_group.tap { |g| g.entities.add_instance($lamp.definition, Geom::Transformation.new) }]",
         false},
    };
    for (const auto& s : selections) {
        SCOPED_TRACE(s.what);
        Eval(std::string("$m.selection.clear; $m.selection.add(*") + s.selected + ")");
        EXPECT_EQ(render->HasSelection(), s.offered);
    }
}

// Converting a light to the kind it is already changes nothing, and leaves no step; a real
// conversion is one named step.
TEST_F(HostStepsRoomTest, ConvertingALightToItsOwnKindLeavesNoStep) {
    ASSERT_NE(lightEditor->GetLight(), nullptr);
    ovOnyxMenu* convert = lightEditor->GetConvertMenu();
    const auto convertTo = [&](const char* kind) {
        convert->Click();
        ovOnyxMenuButton* item = Item(convert, kind);
        ASSERT_NE(item, nullptr);
        item->Click();
        convert->GetDropDown()->Hide();
        PumpEvents();
    };
    const std::string drawing = "$lamp.definition.entities.map { |e| [e.class, e.bounds.min.to_a] }.inspect";
    const struct {
        const char* kind;
        const char* step; // null: none
    } cases[] = {{"Point", nullptr}, {"Point", nullptr}, {"Spot", "(ov) Convert Light to Spot"}, {"Spot", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::size_t before = StepCount();
        const std::string drawn = Text(drawing);
        convertTo(c.kind);
        EXPECT_EQ(StepsSince(before), c.step ? std::string("[\"") + c.step + "\"]" : "[]");
        if (!c.step) {
            EXPECT_EQ(Text(drawing), drawn) << "the light's drawing stays";
        }
    }
}

namespace {

// Showing a material in the material editor and the previews the editor renders are no steps, on each channel that
// can follow the modeller's material, locked to it or not, with and without a picture of the modeller's on the
// material (the previews write that picture out through the model for a moment). The lock and a typed picture are
// one named step each, which Edit > Undo takes back whole with the editor open, and Edit > Redo makes again.
TEST_F(HostStepsRoomTest, ShowingAndPreviewingAMaterialAreNoStepOnAnyChannelLockOrModellerPicture) {
    const wxString folder = wxString::FromUTF8(TestFolder()) + "/preview steps";
    ASSERT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    const wxString modellers = folder + "/modeller.png", typed = folder + "/typed.png", other = folder + "/other.png";
    ASSERT_TRUE(wxImage(8, 8).SaveFile(modellers, wxBITMAP_TYPE_PNG));
    ASSERT_TRUE(wxImage(4, 4).SaveFile(typed, wxBITMAP_TYPE_PNG));
    ASSERT_TRUE(wxImage(6, 6).SaveFile(other, wxBITMAP_TYPE_PNG));
    DialogAnswers answers; // any box but those answered below fails the test
    MaterialOnyx* editor = EditMaterial(L"Plaster");
    ASSERT_NE(editor, nullptr);
    Settle(editor);
    MaterialChannelEdit* page = editor->GetChannelPanel();
    const struct {
        const char* what;
        BaseChannelEdit* panel;
        const char* lockStep;
        const char* textureStep;
    } channels[] = {
        {"colour", page->GetColorPanel(), "(ov) Material Color Lock Changed", "(ov) Material Color Texture Changed"},
        {"reflection", page->GetReflectionPanel(), "(ov) Material Reflection Lock Changed",
         "(ov) Material Reflection Texture Changed"},
        {"bump", page->GetBumpPanel(), "(ov) Material Bump Lock Changed", "(ov) Material Bump Texture Changed"},
    };
    int made = 0;
    for (const auto& channel : channels) {
        for (const bool locked : {true, false}) {
            for (const bool picture : {true, false}) {
                const std::string name = "Case " + std::to_string(++made);
                SCOPED_TRACE(name + ": " + channel.what + (locked ? ", locked" : ", unlocked") +
                             (picture ? ", with the modeller's picture" : ", no picture"));
                Eval("$case = $m.materials.add('" + name + "')" +
                     (picture ? "; $case.texture = '" + modellers.utf8_string() + "'" : ""));
                std::size_t before = StepCount();
                ChooseFromScene(editor, name);
                Settle(editor);
                ASSERT_EQ(editor->GetStatusLine()->GetStatusText(1), name) << "the editor shows the material";
                EXPECT_EQ(StepsSince(before), "[]") << "showing it and its preview";
                if (channel.panel->IsLocked() != locked) {
                    const std::string unlocked = ModelBytes();
                    before = StepCount();
                    // A channel let go of the modeller's picture asks for one of its own.
                    if (!locked && picture && channel.panel == page->GetColorPanel()) answers.Path(typed);
                    Click(channel.panel->GetLockButton());
                    Settle(editor);
                    ASSERT_EQ(channel.panel->IsLocked(), locked);
                    EXPECT_EQ(StepsSince(before), std::string("[\"") + channel.lockStep + "\"]");
                    ExpectUndoAndRedo(editor, unlocked, ModelBytes());
                }
                const std::string untyped = ModelBytes();
                before = StepCount();
                TypeAndLeave(channel.panel->GetTexturePicker()->GetTextField(), other, editor);
                EXPECT_EQ(StepsSince(before), std::string("[\"") + channel.textureStep + "\"]");
                const bool shown = channel.panel->IsLocked();
                ExpectUndoAndRedo(editor, untyped, ModelBytes());
                EXPECT_EQ(channel.panel->IsLocked(), shown) << "the editor shows the lock after Undo and Redo";
            }
        }
    }
}

// A write that would store what the model holds already is no step. Opening a saved model leaves one step, the
// context id that the running add-on gives every opening (so the modeller calls the model modified); recolouring a material in the modeller is the modeller's one step; Material Tools > Reset
// All is one named step when answered Yes (taken back whole by Undo), none when answered No or when nothing is set.
TEST_F(HostStepsRoomTest, AWriteThatChangesNothingIsNoStep) {
    const std::string file = TestFolder() + "/written again.skp";
    MaterialOnyx* editor = EditMaterial(L"Plaster");
    ASSERT_NE(editor, nullptr);
    Settle(editor);
    // Some render settings on two materials, as a user leaves them.
    TypeAndLeave(editor->GetChannelPanel()->GetMiscPanel()->GetIorSpinner()->GetTextField(), "1.3", editor);
    ChooseFromScene(editor, "Oak Floor");
    Settle(editor);
    TypeAndLeave(editor->GetChannelPanel()->GetBumpPanel()->GetSizeSpinner()->GetTextField(), "2", editor);
    const auto resetAll = [&](int answer) {
        DialogAnswers answers;
        answers.Button(answer);
        ClickResetAll(editor);
        EXPECT_EQ(answers.asked.size(), 1u) << "the user was asked";
    };
    const struct {
        const char* what;
        std::function<void()> action;
        const char* steps;
        bool undone; // the step, undone, gives the model before the action
    } cases[] = {
        {"recolouring a material in the modeller", [] { Eval("$m.materials['Plaster'].color = [120, 40, 30]"); },
         "[\"Edit Material\"]", true},
        {"Reset All answered No", [&] { resetAll(wxID_NO); }, "[]", false},
        {"Reset All answered Yes", [&] { resetAll(wxID_YES); }, "[\"(ov) Reset All Materials\"]", true},
        {"Reset All with nothing to reset", [&] { resetAll(wxID_YES); }, "[]", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string unchanged = ModelBytes();
        const std::size_t before = StepCount();
        c.action();
        EXPECT_EQ(StepsSince(before), c.steps);
        if (c.undone) {
            ExpectUndoAndRedo(editor, unchanged, ModelBytes());
        } else {
            EXPECT_EQ(Parting(unchanged, ModelBytes()), "");
        }
    }

    // Saved and opened again: of what the add-on's start on the opened model writes, only the context id that the
    // running add-on gives each opening differs from the file, and only it is written. (The cameras are left out
    // of the comparison: the modeller rounds their up directions again as it reads them.)
    Eval("$m.save('" + file + "')");
    Eval(
        "$without_id = lambda { |m| d = Sketchup::ModelFile::Writer.new(m).document; "
        "d['dictionaries']['Orvelle'].delete('ContextID'); d.delete('camera'); d['pages'].each { |p| "
        "p.delete('camera') }; "
        "JSON.generate(d, allow_nan: true) }");
    const std::string saved = Text("$without_id.($m)");
    const std::string id = "Sketchup.active_model.get_attribute('Orvelle', 'ContextID').inspect";
    const std::string savedId = Text(id);
    Eval("Sketchup.open_file('" + file + "')");
    PumpEvents();
    ASSERT_NE(Eval("Sketchup.active_model.equal?($m)"), Qtrue) << "a new model";
    EXPECT_EQ(StepsSince(0), "[\"Set Attribute\"]") << "the context id alone";
    EXPECT_NE(Text(id), savedId);
    EXPECT_EQ(Parting(saved, Text("$without_id.(Sketchup.active_model)")), "");
}

// What the modeller does to a material is its own one step, none of the add-on's trailing it: adding a material
// ("Add Material"), and recolouring one ("Edit Material"), also after Edit > Undo took back the add-on's earlier step
// on it. So the next Undo always takes back what the modeller did.
TEST_F(HostStepsRoomTest, TheModellersAddAndRecolourAreTheirOneStepAfterAnyUndo) {
    std::string unadded = ModelBytes();
    std::size_t before = StepCount();
    Eval("$m.materials.add('Terracotta')");
    PumpEvents();
    EXPECT_EQ(StepsSince(before), "[\"Add Material\"]");
    ExpectUndoAndRedo(nullptr, unadded, ModelBytes());
    MaterialOnyx* editor = EditMaterial(L"Terracotta");
    ASSERT_NE(editor, nullptr);
    Settle(editor);
    MaterialChannelEdit* page = editor->GetChannelPanel();
    const auto resetAll = [&] {
        DialogAnswers answers;
        answers.Button(wxID_YES);
        ClickResetAll(editor);
    };
    const struct {
        const char* what;
        std::function<void()> action;
    } cases[] = {
        {"a value typed",
         [&] {
             TypeAndLeave(page->GetMiscPanel()->GetIorSpinner()->GetTextField(), "1.3", editor);
         }},
        {"a colour picked on the locked colour channel",
         [&] {
             Pick(page->GetColorPanel()->GetColourPicker(), wxColour(30, 200, 30));
             Settle(editor);
         }},
        {"the colour unlocked",
         [&] {
             Click(page->GetColorPanel()->GetLockButton());
             Settle(editor);
         }},
        {"Reset All answered Yes, after a value typed and kept",
         [&] {
             TypeAndLeave(page->GetMiscPanel()->GetIorSpinner()->GetTextField(), "1.4", editor);
             resetAll();
         }},
    };
    const char* colours[] = {"[120, 40, 30]", "[40, 120, 30]"};
    int recoloured = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.action();
        ASSERT_EQ(Text("Sketchup.active_model._undo_steps.last").rfind("(ov) ", 0), 0u) << StepsSince(0);
        Eval("Host.undo");
        Settle(editor);
        const std::string undone = ModelBytes();
        before = StepCount();
        Eval(std::string("$m.materials['Terracotta'].color = ") + colours[recoloured++ % 2]);
        Settle(editor);
        EXPECT_EQ(StepsSince(before), "[\"Edit Material\"]");
        ExpectUndoAndRedo(editor, undone, ModelBytes());
    }
}

// A walk of mixed user actions drawn from seeded numbers, on a material that wears a picture of the modeller's:
// typed pictures, locks and styles on each channel that can follow the modeller's material (locked to it or not), the
// other channels' values, templates, Material Tools > Reset All answered Yes or No, the modeller's own recolour and
// picture change, Edit > Undo and Edit > Redo, renders, and the editors closed and opened again. After every action
// the model has changed in exactly one step or not at all, Edit > Undo takes back exactly the last step made (Redo
// making it again), and every field of the open material editor shows what the model holds.
TEST_F(HostStepsRoomTest, UndoTakesBackTheLastActionThroughASeededWalkOfUserActions) {
    const wxString folder = wxString::FromUTF8(TestFolder()) + "/walk";
    ASSERT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    const wxString pictures[] = {folder + "/first.png", folder + "/second.png", folder + "/third.png"};
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(wxImage(4 + i, 4 + i).SaveFile(pictures[i], wxBITMAP_TYPE_PNG));
    Eval("$m.materials['Plaster'].texture = '" + pictures[0].utf8_string() + "'");
    MaterialOnyx* editor = EditMaterial(L"Plaster");
    ASSERT_NE(editor, nullptr);
    Settle(editor);
    const MaterialTemplateManager* store = MaterialTemplateManager::Get();
    ASSERT_GT(store->GetCategoryCount(), 0);
    const auto channelOf = [&](int which) -> BaseChannelEdit* {
        MaterialChannelEdit* page = editor->GetChannelPanel();
        BaseChannelEdit* panels[] = {page->GetColorPanel(), page->GetReflectionPanel(), page->GetBumpPanel()};
        return panels[which % 3];
    };

    for (const unsigned seed : {7u, 2024u}) {
        std::mt19937 draw(seed);
        const auto pick = [&](int count) {
            return static_cast<int>(draw() % static_cast<unsigned>(count));
        };
        // The model after each step made since the walk began; `at` names the one the model holds, those after it
        // are the steps Redo makes again.
        std::vector<std::string> states{ModelBytes()};
        std::size_t at = 0;
        const std::size_t start = StepCount();
        for (int step = 0; step < 24; ++step) {
            std::string what;
            bool moved = false; // Undo or Redo moved along the steps; any other action makes one or none
            // A box but those the action expects fails the test; a picture asked for is given.
            DialogAnswers answers;
            switch (pick(15)) {
            case 0:
            case 1: {
                const int channel = pick(3), picture = pick(3);
                what = "picture " + std::to_string(picture) + " typed on channel " + std::to_string(channel);
                if (!editor) break;
                TypeAndLeave(channelOf(channel)->GetTexturePicker()->GetTextField(), pictures[picture], editor);
                break;
            }
            case 2: {
                const int channel = pick(3);
                what = "lock clicked on channel " + std::to_string(channel);
                if (!editor) break;
                // A textured channel let go of the modeller's material asks for a picture when it has none.
                if (channelOf(channel)->IsLocked() && channelOf(channel)->IsTextured()) answers.Path(pictures[channel]);
                Click(channelOf(channel)->GetLockButton());
                Settle(editor);
                break;
            }
            case 3: {
                const wxColour colours[] = {wxColour(200, 30, 30), wxColour(30, 200, 30), wxColour(30, 30, 200)};
                const int colour = pick(3);
                what = "colour " + std::to_string(colour) + " picked";
                if (!editor) break;
                Pick(editor->GetChannelPanel()->GetColorPanel()->GetColourPicker(), colours[colour]);
                Settle(editor);
                break;
            }
            case 4: {
                const char* values[] = {"1.5", "2.25", "40"};
                const int field = pick(3), value = pick(3);
                what = "value " + std::string(values[value]) + " typed in field " + std::to_string(field);
                if (!editor) break;
                MaterialChannelEdit* page = editor->GetChannelPanel();
                wxTextCtrl* fields[] = {page->GetBumpPanel()->GetSizeSpinner()->GetTextField(),
                                        page->GetEmitterPanel()->GetPowerSpinner()->GetTextField(),
                                        page->GetMiscPanel()->GetIorSpinner()->GetTextField()};
                TypeAndLeave(fields[field], values[value], editor);
                break;
            }
            case 5: {
                const int category = pick(store->GetCategoryCount());
                const int index = pick(store->GetTemplateCount(category));
                const wxString name = store->GetTemplate(category, index)->GetName();
                what = "template " + name.utf8_string();
                if (!editor) break;
                editor->GetTemplatesMenu()->Click();
                auto* sub = dynamic_cast<ovOnyxSubMenuButton*>(MenuItem(
                    editor->GetTemplatesMenu()->GetDropDown()->GetRootColumn(), store->GetCategoryName(category)));
                ASSERT_NE(sub, nullptr);
                sub->Click();
                ovOnyxButton* item = MenuItem(sub->GetColumn(), name);
                ASSERT_NE(item, nullptr);
                item->Click();
                editor->GetTemplatesMenu()->GetDropDown()->Hide();
                Settle(editor);
                break;
            }
            case 6:
                what = "Edit > Undo";
                if (at == 0) break;
                Eval("Host.undo");
                Settle(editor);
                --at;
                moved = true;
                break;
            case 7:
                what = "Edit > Redo";
                if (at + 1 >= states.size()) break;
                Eval("Host.redo");
                Settle(editor);
                ++at;
                moved = true;
                break;
            case 8:
                what = "a render";
                ASSERT_TRUE(renderWindow->GetRenderManager()->Start(0));
                ASSERT_TRUE(RenderEnds());
                Settle(editor);
                break;
            case 9:
                what = editor ? "the material editor closed" : "the material editor opened";
                if (editor) {
                    editor->Close();
                    editor = nullptr;
                } else {
                    editor = EditMaterial(L"Plaster");
                    ASSERT_NE(editor, nullptr);
                }
                Settle(editor);
                break;
            case 11: {
                const int channel = pick(3), style = pick(2);
                what = "style " + std::to_string(style) + " chosen on channel " + std::to_string(channel);
                if (!editor) break;
                BaseChannelEdit* panel = channelOf(channel);
                if (style == BaseChannelEdit::TextureStyle && !wxFileName::FileExists(panel->GetTexturePath()))
                    answers.Path(pictures[channel]);
                Choose(panel->GetStyleList(), style);
                Settle(editor);
                break;
            }
            case 12: {
                const bool yes = pick(2) == 0;
                what = yes ? "Reset All answered Yes" : "Reset All answered No";
                if (!editor) break;
                answers.Button(yes ? wxID_YES : wxID_NO);
                ClickResetAll(editor);
                break;
            }
            case 13: {
                const char* colours[] = {"[200, 30, 30]", "[30, 200, 30]", "[30, 30, 200]"};
                int colour = pick(3);
                // The modeller makes a step of any recolour, to the colour it has too: the walk's is another.
                if (Text("$m.materials['Plaster'].color.to_a.first(3).inspect") == colours[colour])
                    colour = (colour + 1) % 3;
                what = "the modeller's recolour " + std::string(colours[colour]);
                Eval(std::string("$m.materials['Plaster'].color = ") + colours[colour]);
                Settle(editor);
                break;
            }
            case 14: {
                int picture = pick(3);
                // As with a recolour, the walk gives the material another picture than the one it wears.
                if (Text("$m.materials['Plaster'].texture&.filename.to_s") == pictures[picture].utf8_string())
                    picture = (picture + 1) % 3;
                what = "the modeller's picture " + std::to_string(picture);
                Eval("$m.materials['Plaster'].texture = '" + pictures[picture].utf8_string() + "'");
                Settle(editor);
                break;
            }
            case 10:
                what = lightEditor ? "the light editor closed" : "the light editor opened";
                if (lightEditor) {
                    lightEditor->Close();
                    lightEditor = nullptr;
                } else {
                    Eval("Host.choose_menu('Plugins', 'Orvelle', 'Light Editor')");
                    lightEditor = ShownWindow<LightOnyx>();
                    ASSERT_NE(lightEditor, nullptr);
                }
                Settle(editor);
                break;
            }
            SCOPED_TRACE("seed " + std::to_string(seed) + ", action " + std::to_string(step) + ": " + what);
            const std::string now = ModelBytes();
            if (!moved && now != states[at]) {
                EXPECT_EQ(StepCount(), start + at + 1) << "one step for the action: " << StepsSince(start);
                states.resize(at + 1);
                states.push_back(now);
                ++at;
            } else {
                EXPECT_EQ(Parting(states[at], now), "") << "the model as it was at that step";
            }
            ASSERT_EQ(StepCount(), start + at) << "no step for what changed nothing: " << StepsSince(start);
            if (editor) {
                EXPECT_EQ(WhereEditorDiffersFromModel(*editor), "");
            }
            if (at > 0) ExpectUndoAndRedo(editor, states[at - 1], states[at]);
            if (editor) {
                EXPECT_EQ(WhereEditorDiffersFromModel(*editor), "") << "after Undo and Redo";
            }
            if (HasFatalFailure() || HasFailure()) return;
        }
    }
}

} // namespace
