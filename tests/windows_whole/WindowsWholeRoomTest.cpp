// Every window of the add-on whole at the size it first opens at, in English and in French: opened from the host's
// menus on the sample room as a new user opens them, each page shown in turn and each status a first use meets (a
// render's build time and end, a material's name, a refused path), no control lies past what its window shows (past
// a parent with no scroll bar in sight to reach it), no text is wider than its field or its place. A picture of each
// page and status in build/screens.

#include "EmbeddedRuby.h"

#include "CategoryFilePicker.h"
#include "ColorChannelEdit.h"
#include "Context.h"
#include "CutOff.h"
#include "DialogAnswers.h"
#include "EventPump.h"
#include "GuiExports.h"
#include "GuiInterop.h"
#include "IRender.h"
#include "ISceneIterator.h"
#include "ITemplateMaterial.h"
#include "LayoutManager.h"
#include "LightOnyx.h"
#include "LinkedAddOn.h"
#include "MaterialChannelEdit.h"
#include "MaterialOnyx.h"
#include "OrvelleApp.h"
#include "RenderManager.h"
#include "RenderOnyx.h"
#include "SampleRoom.h"
#include "AddOnInRoom.h"
#include "ScreenSaver.h"
#include "ShownWindow.h"
#include "TemporaryFolder.h"
#include "TestWait.h"
#include "ToolkitEnvironment.h"
#include "UIHelper.h"
#include "UserInput.h"
#include "ovOnyxButton.h"
#include "ovOptions.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/intl.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/treebook.h>

#include <string>

using namespace orvelle::testkit;
using orvelle::testkit::Eval;

namespace {

const auto* toolkit =
    testing::AddGlobalTestEnvironment(new ToolkitEnvironment({.folder = "ov_windows_whole", .paths = true}));

// A name as long as users give their materials.
constexpr const char* kLongMaterialName = "Courtyard Stone Paving";

class WindowsWholeRoomTest : public testing::TestWithParam<const char*> {
protected:
    // The render's build time reaches the render window's status line as the add-on's start-up routes it.
    static void SetUpTestSuite() {
        app = StartAddOnTellingUser();
        ASSERT_NE(app, nullptr);
    }
    static void TearDownTestSuite() { StopAddOnTellingUser(app); }

    void SetUp() override {
        // The language is the user's before any window is made, as the library's start sets it.
        if (French()) {
            helper = new UIHelper;
            ASSERT_TRUE(helper->SetLanguage(1, ORVELLE_PLUGIN_DIR));
        }
        // A first start: the layout store remembers no window's place.
        *LayoutManager::Get().GetRectangle("Render") = WindowRectangle("Render");
        context = NewSampleRoom(app);
        ASSERT_NE(context, nullptr);
    }
    void TearDown() override {
        KillGui();
        PumpEvents();
        helper.Release();
    }

    static bool French() { return std::string(GetParam()) == "fr"; }
    // The picture's name, with the language's.
    static wxString Picture(const wxString& name) { return "whole_" + name + "_" + GetParam(); }

    // Nothing of the window is cut; its picture saved under the name.
    static void ExpectWhole(wxWindow* window, const wxString& name) {
        Turns(10);
        SaveScreen(window, Picture(name));
        for (const wxString& found : FindCutOff(window)) ADD_FAILURE() << name << ": " << found;
    }

    // Each page of the book shown in turn, whole.
    static void ExpectEachPageWhole(wxWindow* window, wxAuiNotebook* book, const wxString& name) {
        for (size_t page = 0; page < book->GetPageCount(); ++page) {
            book->SetSelection(page);
            ExpectWhole(window, name + "_" + wxString::Format("%zu", page));
        }
    }

    static inline orvelle::OrvelleApp* app = nullptr;
    orvelle::Context* context = nullptr;
    reference_pointer<UIHelper> helper;
};

} // namespace

// The render window from the host's menu, each page, then a first render of the room: the scene build's time beside
// the render's end.
TEST_P(WindowsWholeRoomTest, TheRenderWindowItsPagesAndAFirstRender) {
    Eval("Host.choose_menu('Plugins', 'Orvelle', 'Render')");
    PumpEvents();
    auto* window = ShownWindow<RenderOnyx>();
    ASSERT_NE(window, nullptr);
    ExpectEachPageWhole(window, window->GetNotebook(), "render");

    RenderSmall(context->GetRender(), 160, 120);
    window->GetNotebook()->SetSelection(0);
    wxString message;
    DialogAnswers dialogs; // none is asked
    window->GetStartButton()->Click();
    ASSERT_TRUE(WaitUntil(
        [&] {
            if (const wxString shown = window->GetStatusLine()->GetStatusText(1); !shown.empty()) message = shown;
            return window->GetRenderManager()->GetState() == RenderManager::Idle && !wxTheApp->HasPendingEvents();
        },
        Turn))
        << "the render ends";
    ASSERT_FALSE(message.empty()) << "the scene build's time was shown";
    // A render shorter than the message's few seconds ends with it still shown.
    if (window->GetStatusLine()->GetStatusText(1).empty()) window->ShowStatusMessage(message);
    ExpectWhole(window, "render_ended");
    EXPECT_TRUE(dialogs.asked.empty()) << dialogs.asked[0].message;
}

// The material editor on a material of the room with a long name, each page, then a texture path it refuses.
TEST_P(WindowsWholeRoomTest, TheMaterialEditorItsPagesAndARefusedPath) {
    Eval(std::string("$m.materials.add('") + kLongMaterialName + "')");
    const reference_pointer<orvelle::iface::ITemplateMaterial> material(
        context->GetSceneIterator()->FindMaterial(wxString(kLongMaterialName).wc_str()));
    ASSERT_TRUE(material);
    app->GetGuiInterop()->OpenMaterialDialog(material.get(), context);
    PumpEvents();
    auto* editor = ShownWindow<MaterialOnyx>();
    ASSERT_NE(editor, nullptr);
    ExpectEachPageWhole(editor, editor->GetNotebook(), "material_editor");

    editor->GetNotebook()->SetSelection(MaterialBase::kEditPage);
    wxTextCtrl* field = editor->GetChannelPanel()->GetColorPanel()->GetTexturePicker()->GetTextField();
    const wxString path = wxString::FromUTF8(TestFolder()) + "/textures/a_rather_long_texture_file_name.png";
    TypeKeys(field, path);
    PressEnter(field);
    const wxString told = editor->GetStatusLine()->GetStatusText(0);
    // The sentence whole around the file's name, which keeps its start and its kind where it is shortened.
    const wxString sentence = wxGetTranslation("There is no file %s.");
    EXPECT_TRUE(told.StartsWith(sentence.BeforeFirst('%')) && told.Contains("a_r") &&
                told.EndsWith(".png" + sentence.AfterFirst('%').Mid(1)))
        << told;
    ExpectWhole(editor, "material_editor_refused_path");
}

// The light editor on a lamp of the room, each page.
TEST_P(WindowsWholeRoomTest, TheLightEditorAndItsPages) {
    AddLamp("Reading Lamp", 250, 180, 60);
    orvelle::iface::ISceneIterator* scene = context->GetSceneIterator();
    ASSERT_TRUE(scene->CollectLights());
    ASSERT_GT(scene->GetLightCount(), 0);
    app->GetGuiInterop()->OpenLightDialog(scene->GetLight(0), context);
    PumpEvents();
    auto* editor = ShownWindow<LightOnyx>();
    ASSERT_NE(editor, nullptr);
    ExpectEachPageWhole(editor, editor->GetNotebook(), "light_editor");
}

// The options window from the host's menu, each page.
TEST_P(WindowsWholeRoomTest, TheOptionsWindowAndItsPages) {
    OpenOptionsDialog(nullptr);
    PumpEvents();
    auto* window = ShownWindow<ovOptions>();
    ASSERT_NE(window, nullptr);
    for (size_t page = 0; page < window->GetBook()->GetPageCount(); ++page) {
        window->GetBook()->SetSelection(page);
        ExpectWhole(window, "options_" + wxString::Format("%zu", page));
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowsWholeRoomTest, testing::Values("en", "fr"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
