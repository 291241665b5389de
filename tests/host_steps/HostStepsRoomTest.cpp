// The undo steps the user finds in the host after working with the add-on's windows on
// the sample room, through the real extension, its observers and the GUI's windows as
// the controller opens them, in the host stand-in and the engine stand-in. The host has
// one operation open at a time and a start commits the open one, so every operation
// the add-on opens at the host is watched: none may start while another is open.

#include "AddOnInRoom.h"
#include "EmbeddedRuby.h"

#include "BumpChannelEdit.h"
#include "CategoryFilePicker.h"
#include "ColorChannelEdit.h"
#include "Context.h"
#include "DialogAnswers.h"
#include "EditEnd.h"
#include "EngineLibrary.h"
#include "EngineTestSupport.h"
#include "EventPump.h"
#include "GuiExports.h"
#include "LinkedAddOn.h"
#include "GuiInterop.h"
#include "IFrameManager.h"
#include "ILight.h"
#include "IRender.h"
#include "ISceneIterator.h"
#include "ITemplateMaterial.h"
#include "LightOnyx.h"
#include "MaterialChannelEdit.h"
#include "MaterialOnyx.h"
#include "OptionsManager.h"
#include "OrvelleApp.h"
#include "RenderManager.h"
#include "RenderNumbers.h"
#include "RenderOnyx.h"
#include "ResourceCollection.h"
#include "SampleRoom.h"
#include "ShownWindow.h"
#include "RenderToIdle.h"
#include "TestWait.h"
#include "ToolkitEnvironment.h"
#include "UserInput.h"
#include "ovOnyxButton.h"
#include "ovOnyxMenus.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <chrono>
#include <functional>
#include <string>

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

// A render, and an animation whose physics moves a body frame by frame (and puts it back
// at the end), are one step each, "Orvelle Render", however many scene builds and texture
// writes they run.
TEST_F(HostStepsRoomTest, ARenderAndAPhysicsAnimationAreOneOrvelleRenderStepEach) {
    const std::string folder = TestFolder() + "/renders";
    ASSERT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    // The physics add-on, and a crate it lets fall from above the table.
    Eval(
        "load 'sketchy_physics/client.rb'; $crate = $m.entities.add_group; "
        "SampleRoom.box($crate.entities, 200, 100, 80, 20, 20, 20); $crate.set_attribute('SPOBJ', 'shape', 'box'); "
        "def $crate.transform!(t) = ($moves += 1; super); "
        "$m.pages.each { |p| p.transition_time = 1.0; p.delay_time = 0.0 }");
    RenderManager* manager = renderWindow->GetRenderManager();
    orvelle::iface::IFrameManager* frames = render->GetFrameManager();
    const struct {
        const char* what;
        int content;
    } cases[] = {{"a still", 0}, {"an animation with physics", 1}};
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
        EXPECT_EQ(StepsSince(before), "[\"Orvelle Render\"]");
        EXPECT_EQ(Text("$starts.map(&:first).inspect"), "[\"Orvelle Render\"]") << "nothing opened inside the render";
        EXPECT_EQ(Eval("$moves > 0"), c.content == 0 ? Qfalse : Qtrue) << "the physics moved the crate";
    }
    frames->SetContent(0);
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
