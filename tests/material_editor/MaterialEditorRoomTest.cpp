// The material editor on the sample room with the real extension and the engine
// stand-in: the add-on opens it on a room material, a template changes the engine
// material and the preview's colour, and "From Scene" lists and opens the room's
// materials. Pictures of the editor on each page.
#include "AddOnInRoom.h"
#include "EmbeddedRuby.h"
#include "SampleRoom.h"
#include "CutOff.h"
#include "EventPump.h"
#include "ToolkitEnvironment.h"

#include "Context.h"
#include "EngineTestSupport.h"
#include "EmitterChannelEdit.h"
#include "ExpandedComboBox.h"
#include "GuiInterop.h"
#include "IPreviewRender.h"
#include "IRender.h"
#include "ITemplateMaterial.h"
#include "ImageCanvas.h"
#include "MaterialChannelEdit.h"
#include "MaterialOnyx.h"
#include "MaterialTemplateManager.h"
#include "MenuItem.h"
#include "MiddleColour.h"
#include "OptionsManager.h"
#include "OrvelleApp.h"
#include "PathsManager.h"
#include "RenderNumbers.h"
#include "ScreenSaver.h"
#include "CategoryFilePicker.h"
#include "ColorChannelEdit.h"
#include "UserInput.h"
#include "WordedTexts.h"
#include "TemporaryFolder.h"
#include "ThreadShortage.h"
#include "ovMaterialPreview.h"
#include "ovOnyxButton.h"
#include "ovOnyxMenus.h"
#include "TestWait.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

using namespace orvelle::testkit;

using orvelle::testkit::Eval;

namespace {

const auto* toolkit = testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

// The editor the add-on's requests reach, as the controller hands them on.
MaterialBase* shownEditor = nullptr;
void OpenInEditor(orvelle::iface::ITemplateMaterial* material, orvelle::iface::ISketchupContext* context) {
    if (shownEditor) shownEditor->SetMaterial(material, context);
}

// The errors the add-on tells the user, worded as the render window's box would word them.
std::vector<wxString> toldErrors;
void RecordText(const orvelle::iface::ExtensionText* lines, int count, int kind) {
    if (kind == orvelle::iface::message_kind::kError) toldErrors.push_back(WordedLines(lines, count));
}

bool PumpUntil(const std::function<bool()>& done) {
    return orvelle::testkit::WaitUntil(
        done, [] { Turns(20); }, std::chrono::milliseconds(10));
}

class MaterialEditorRoomTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(orvelle::testkit::StartEngine());
        orvelle::testkit::OpenSampleRoom();
        ASSERT_TRUE(addOn.Open("$editor_owner", orvelle::testkit::Application::Kept));
        addOn.app->GetGuiInterop()->OpenMaterialDialog = &OpenInEditor;
        const wxString data = wxString(folder.Path().string()) + "/";
        PathsManager::Create(ORVELLE_PLUGIN_DIR "/", data, data, data);
        OptionsManager::Get().SetDefaults(ORVELLE_PLUGIN_DIR, "");
        OptionsManager::Get().PreviewSelect = 0;
        MaterialTemplateManager::Forget();
        editor = new MaterialOnyx(nullptr, wxPoint(40, 40), MaterialBase::GetDefaultSize());
        shownEditor = editor;
        editor->Show();
    }
    void TearDown() override {
        if (editor) {
            editor->SetMaterial(nullptr, nullptr);
            editor->Destroy();
        }
        shownEditor = nullptr;
        Turns(20);
        if (addOn.context) addOn.context->GetRender()->GetPreviewRender()->StopAndWait();
        addOn.app->GetGuiInterop()->OpenMaterialDialog = nullptr;
        addOn.Close();
    }

    wxString HeldName() const { return editor->GetStatusLine()->GetStatusText(1); }
    // Waits for the preview asked for to start and end and its last picture to be shown. A small preview may start
    // and end within one look at the panel: it is not waited to be seen polling.
    wxImage FinishedPreview() {
        ovMaterialPreview* preview = editor->GetPreview();
        orvelle::iface::IPreviewRender* renderer = addOn.context->GetRender()->GetPreviewRender();
        EXPECT_TRUE(PumpUntil([&] {
            return !preview->IsWaitingToStart() && !preview->IsPolling() && !renderer->IsRendering();
        })) << "the preview finished";
        const wxBitmap* bitmap = preview->GetCanvas()->GetBitmap();
        return bitmap && bitmap->IsOk() ? bitmap->ConvertToImage() : wxImage();
    }

    orvelle::testkit::TemporaryFolder folder;
    orvelle::testkit::AddOnInRoom addOn;
    MaterialOnyx* editor = nullptr;
};

TEST_F(MaterialEditorRoomTest, ATemplateChangesTheEngineMaterialAndThePreviewsColour) {
    addOn.context->OpenMaterialEditor(Eval("Sketchup.active_model.materials['Walnut']"));
    ASSERT_EQ(HeldName(), "Walnut") << "the add-on's request reached the editor";
    const wxImage walnut = FinishedPreview();
    ASSERT_TRUE(walnut.IsOk());
    const Colour before = Middle(walnut);
    EXPECT_GT(before.r, before.b + 5) << "walnut is a red-brown";
    SaveScreen(editor, "material_editor_edit");

    orvelle::testkit::StartLog();
    editor->GetTemplatesMenu()->Click();
    ovOnyxMenuPane* root = editor->GetTemplatesMenu()->GetDropDown()->GetRootColumn();
    auto* basic = dynamic_cast<ovOnyxSubMenuButton*>(MenuItem(root, "Basic"));
    ASSERT_NE(basic, nullptr);
    basic->Click();
    ovOnyxButton* chalk = MenuItem(basic->GetColumn(), "Chalk White");
    ASSERT_NE(chalk, nullptr);
    chalk->Click();
    EXPECT_EQ(editor->GetTypeLabel()->GetLabel(), "Type: Basic[Chalk White]");
    const wxImage white = FinishedPreview();
    ASSERT_TRUE(white.IsOk());
    const Colour after = Middle(white);
    EXPECT_GT(after.g, before.g + 20) << "the preview turned from brown to white";
    EXPECT_LT(std::abs(after.r - after.b), std::abs(before.r - before.b)) << "and lost its red cast";

    // The engine's material was written anew with the template's diffuse colour.
    const std::vector<std::string> calls = orvelle::testkit::LoggedCalls();
    const bool diffuse = std::any_of(calls.begin(), calls.end(), [](const std::string& call) {
        return call.find("KSDK_SetRGBParameter") != std::string::npos && call.find("Diffuse") != std::string::npos &&
               call.find("0.92") != std::string::npos;
    });
    EXPECT_TRUE(diffuse) << "no diffuse write of the template's colour among " << calls.size() << " calls";
    EXPECT_EQ(Eval("Sketchup.active_model.materials['Walnut'].get_attribute('KT_mat', 'alias') == 'basic_chalk'"),
              Qtrue);

    editor->GetNotebook()->SetSelection(MaterialBase::kLibraryPage);
    SaveScreen(editor, "material_editor_library");
}

TEST_F(MaterialEditorRoomTest, FromSceneListsTheRoomsMaterialsAndOpensTheOneChosen) {
    addOn.context->OpenMaterialEditor(Eval("Sketchup.active_model.materials['Walnut']"));
    ovOnyxMenu* menu = editor->GetFromSceneMenu();
    menu->Click();
    ovOnyxMenuPane* pane = menu->GetDropDown()->GetRootColumn();
    std::vector<wxString> labels;
    for (wxWindow* child : pane->GetChildren())
        if (auto* button = dynamic_cast<ovOnyxButton*>(child)) labels.push_back(button->GetLabel());
    EXPECT_EQ(labels, (std::vector<wxString>{"Fabric", "Glass", "Oak Floor", "Plaster", "Steel", "Walnut"}));
    ovOnyxButton* steel = MenuItem(pane, "Steel");
    ASSERT_NE(steel, nullptr);
    steel->Click();
    EXPECT_EQ(HeldName(), "Steel");
    ASSERT_NE(editor->GetMaterial(), nullptr);
    EXPECT_EQ(editor->GetMaterial()->ReferenceCount(), 3) << "the editor's and its two pages' are the only ones";
    EXPECT_TRUE(FinishedPreview().IsOk());
}

// At the size the controller first opens it, with the GTK theme's font: every
// field of the Edit page and the preview strip shows its whole value, every
// row can be reached, and the preview scene is named by its name.
TEST_F(MaterialEditorRoomTest, AtItsFirstSizeEveryFieldShowsItsWholeValue) {
    addOn.context->OpenMaterialEditor(Eval("Sketchup.active_model.materials['Walnut']"));
    ASSERT_EQ(HeldName(), "Walnut");
    editor->GetNotebook()->SetSelection(MaterialBase::kEditPage);
    SaveScreen(editor, "material_editor_first_size");
    for (wxWindow* part : {static_cast<wxWindow*>(editor->GetEditPage()), static_cast<wxWindow*>(editor->GetPreview()),
                           static_cast<wxWindow*>(editor->GetStatusLine())})
        for (const wxString& found : FindCutOff(part)) ADD_FAILURE() << found;
    ovPanel* page = editor->GetEditPage();
    EXPECT_LE(page->GetVirtualSize().x, page->GetClientSize().x) << "the page never needs scrolling sideways";
    // The rows past the page's foot, reached by its scroll bar.
    page->Scroll(0, page->GetVirtualSize().y);
    SaveScreen(editor, "material_editor_first_size_end");

    ExpandedComboBox* scenes = editor->GetPreview()->GetSceneChooser();
    EXPECT_EQ(scenes->GetStringValue(), "Studio - Basic");
    EXPECT_TRUE(scenes->GetComboCtrl()->GetToolTipText().Contains(ORVELLE_PLUGIN_DIR
                                                                  "/Preview/Studio - Basic/Studio - Basic.xml"))
        << scenes->GetComboCtrl()->GetToolTipText();
}

// An emitter shows the emitter row, whose power field shows its whole value at the first size too.
TEST_F(MaterialEditorRoomTest, AtItsFirstSizeAnEmittersPowerShowsWhole) {
    Eval("Sketchup.active_model.materials['Walnut'].set_attribute('KT_mat', 'type', 7)");
    Eval("Sketchup.active_model.materials['Walnut'].set_attribute('KT_mat', 'emitter_power', 1000.0)");
    addOn.context->OpenMaterialEditor(Eval("Sketchup.active_model.materials['Walnut']"));
    ASSERT_EQ(HeldName(), "Walnut");
    ASSERT_TRUE(editor->GetChannelPanel()->GetEmitterPanel()->IsShown());
    SaveScreen(editor, "material_editor_emitter");
    for (const wxString& found : FindCutOff(editor->GetEditPage())) ADD_FAILURE() << found;
}

// At its first size, a typed texture path the editor refuses is told with the file's name and the reason, its
// folder shortened to fit; a good path taken next takes the message back, and its field shows the path's end, the
// file's name.
TEST_F(MaterialEditorRoomTest, AtItsFirstSizeARefusedTexturePathIsToldWithItsNameAndReason) {
    addOn.context->OpenMaterialEditor(Eval("Sketchup.active_model.materials['Walnut']"));
    ASSERT_EQ(HeldName(), "Walnut");
    wxStatusBar* status = editor->GetStatusLine();
    const wxString before = status->GetStatusText(0);
    ASSERT_FALSE(before.empty());
    const wxString textures = wxString(folder.Path().string()) + "/the textures of a long project name";
    ASSERT_TRUE(wxFileName::Mkdir(textures, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    wxTextCtrl* field = editor->GetChannelPanel()->GetColorPanel()->GetTexturePicker()->GetTextField();
    for (int attempt = 0; attempt < 2; ++attempt) {
        TypeKeys(field, textures + "/rough.png");
        PressEnter(field);
        const wxString told = status->GetStatusText(0);
        EXPECT_TRUE(told.StartsWith("There is no file ")) << told;
        EXPECT_TRUE(told.EndsWith("/rough.png.")) << told;
        for (const wxString& found : FindCutOff(status)) ADD_FAILURE() << found;
    }
    SaveScreen(editor, "material_editor_refused_path");

    const wxString good = textures + "/a texture with a name long enough.png";
    ASSERT_TRUE(wxImage(4, 4).SaveFile(good, wxBITMAP_TYPE_PNG));
    TypeKeys(field, good);
    PressEnter(field);
    Turns(5);
    EXPECT_EQ(status->GetStatusText(0), before) << "the refusal goes with a good path";
    EXPECT_EQ(field->GetValue(), good);
    EXPECT_EQ(field->GetInsertionPoint(), field->GetLastPosition()) << "the field shows the path's end";
    SaveScreen(editor, "material_editor_texture_path");
}

// A preview that cannot render for want of threads, whether its render's own thread or its first worker could not
// start: the user is told why in the engine's words (not that the engine refused a part of the scene), once, and
// Refresh, enabled again, renders it once threads start.
TEST_F(MaterialEditorRoomTest, APreviewThatCannotGetItsThreadsSaysWhyAndRefreshRendersItAgain) {
    orvelle::GuiInterop* gui = addOn.app->GetGuiInterop();
    const auto sendTextBefore = gui->SendRenderText;
    gui->SendRenderText = &RecordText;
    addOn.context->OpenMaterialEditor(Eval("Sketchup.active_model.materials['Walnut']"));
    ASSERT_TRUE(FinishedPreview().IsOk()) << "the preview renders first";
    ovMaterialPreview* preview = editor->GetPreview();
    wxButton* refresh = preview->GetRefreshButton();
    orvelle::iface::IPreviewRender* renderer = addOn.context->GetRender()->GetPreviewRender();
    const auto clickRefresh = [&] {
        wxCommandEvent click(wxEVT_BUTTON, refresh->GetId());
        click.SetEventObject(refresh);
        refresh->GetEventHandler()->ProcessEvent(click);
    };
    const wxString reason = std::strerror(EAGAIN);
    const struct {
        const char* name;
        int allowed; // threads that still start
        const char* says;
    } cases[] = {
        {"its render's thread", 0, "The material preview could not start: "},
        {"its first worker", 1, "The material preview ended with an error: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        toldErrors.clear();
        {
            const orvelle::testkit::ThreadShortage shortage(c.allowed);
            clickRefresh();
            EXPECT_TRUE(PumpUntil([&] {
                return !toldErrors.empty() && !preview->IsWaitingToStart() && !preview->IsPolling() &&
                       !renderer->IsRendering();
            })) << "the preview ends and says why";
            EXPECT_GT(shortage.Refused(), 0);
        }
        Turns(5);
        ASSERT_EQ(toldErrors.size(), 1u) << "told once";
        EXPECT_TRUE(toldErrors.front().StartsWith(c.says)) << toldErrors.front();
        EXPECT_TRUE(toldErrors.front().Contains(reason)) << toldErrors.front();
        EXPECT_TRUE(refresh->IsEnabled()) << "Refresh can be pressed again";

        clickRefresh();
        EXPECT_TRUE(FinishedPreview().IsOk()) << "with threads again, Refresh renders the preview";
        EXPECT_TRUE(refresh->IsEnabled());
    }
    EXPECT_EQ(toldErrors.size(), 1u) << "nothing more told";
    gui->SendRenderText = sendTextBefore;
}
} // namespace
