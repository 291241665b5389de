// The material editor over scripted extension objects: the held material and its
// type line, the pages, templates, "From Scene", "Tools" and the paint button, the
// preview strip's scenes, restarts and pictures; pictures of the editor.

#include "EventPump.h"
#include "ToolkitEnvironment.h"
#include "DialogAnswers.h"
#include "ColorChannelEdit.h"
#include "UserInput.h"
#include "EditorFakes.h"
#include "ExpandedComboBox.h"
#include "ImageCanvas.h"
#include "MaterialChannelEdit.h"
#include "MaterialOnyx.h"
#include "MaterialTemplateManager.h"
#include "MenuItem.h"
#include "OptionsManager.h"
#include "PathsManager.h"
#include "ScreenSaver.h"
#include "SendEditorEvent.h"
#include "TemporaryFolder.h"
#include "ovEvents.h"
#include "ovLibraryIconic.h"
#include "ovMaterialPreview.h"
#include "ovOnyxButton.h"
#include "ovOnyxMenus.h"
#include "ovPanel.h"
#include "TestWait.h"

#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

using namespace orvelle::testkit;

// Adds the toolkit environment to gtest's global environments, which gtest sets up before the
// first test and tears down after the last; the pointer is kept only so that the call runs while
// the file's statics are made.
static auto* const environment = ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

namespace {

// The labels of a drop-down's root column, top to bottom.
std::vector<wxString> Labels(ovOnyxMenuPane* pane) {
    // Children that are not buttons are skipped, so the list holds only the clickable items, in
    // the pane's child order.
    std::vector<wxString> labels;
    for (wxWindow* child : pane->GetChildren())
        if (auto* button = dynamic_cast<ovOnyxButton*>(child)) labels.push_back(button->GetLabel());
    return labels;
}

// Counts exact matches only, so a check of "preview start" ignores every other entry of the log.
int Count(const std::vector<std::string>& log, const std::string& entry) {
    return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

// Hands WaitUntil twenty turns of the event loop between looks at done and a ten-millisecond step;
// callers wrap the result in EXPECT or ASSERT, so a wait that never meets done is reported as a
// failure.
bool PumpUntil(const std::function<bool()>& done) {
    return orvelle::testkit::WaitUntil(
        done, [] { Turns(20); }, std::chrono::milliseconds(10));
}

class MaterialEditorTest : public ::testing::Test {
protected:
    // Paths, options and templates are set before the editor is made, so each test's editor starts
    // on the plug-in folder's defaults and a fresh data folder rather than on what an earlier test
    // left.
    void SetUp() override {
        // The trailing slash lets PathsManager join names straight onto the folder; the same
        // folder stands in for all three data roots.
        const wxString data = wxString(folder.Path().string()) + "/";
        PathsManager::Create(ORVELLE_PLUGIN_DIR "/", data, data, data);
        OptionsManager::Get().SetDefaults(ORVELLE_PLUGIN_DIR, "");
        MaterialTemplateManager::Forget();
        // The reference_pointer holds the test's own reference, which is one of the four that
        // TheSameMaterialAgain counts.
        material = new RecordingMaterial;
        // A fixed size and place, so the saved pictures of the editor match from run to run.
        editor = new MaterialOnyx(nullptr, wxPoint(60, 60), wxSize(400, 675));
        editor->Show();
    }
    void TearDown() override {
        // Letting go of the material first releases the editor's and its pages' references and
        // stops the preview; Destroy on a top-level window only schedules its deletion, which
        // PumpEvents lets run.
        editor->SetMaterial(nullptr, nullptr);
        editor->Destroy();
        PumpEvents();
        // Every answer a test queued for a dialog must have been taken, so a dialog that was
        // expected but never shown fails the test.
        EXPECT_TRUE(answers.AllUsed());
    }

    // The editor gets the test's material and the scripted context, whose log every test reads.
    void Open() { editor->SetMaterial(material.get(), &context); }
    // As the user reads it.
    wxString TypeLine() const { return editor->GetTypeLabel()->GetLabelText(); }
    wxString Status(int field) const { return editor->GetStatusLine()->GetStatusText(field); }
    int Page() const { return editor->GetNotebook()->GetSelection(); }
    // Each call clicks the menu again, which refills its drop-down from the context's scene list;
    // the root column is read only after that.
    ovOnyxMenuPane* FromScene() {
        editor->GetFromSceneMenu()->Click();
        return editor->GetFromSceneMenu()->GetDropDown()->GetRootColumn();
    }
    // Gives nullptr when the category is missing, and also when the category has no item of that
    // name.
    ovOnyxButton* TemplateItem(const wxString& category, const wxString& name) {
        editor->GetTemplatesMenu()->Click();
        ovOnyxMenuPane* root = editor->GetTemplatesMenu()->GetDropDown()->GetRootColumn();
        auto* sub = dynamic_cast<ovOnyxSubMenuButton*>(MenuItem(root, category));
        return sub ? MenuItem(sub->GetColumn(), name) : nullptr;
    }

    orvelle::testkit::TemporaryFolder folder;
    // Declared before the material, so the material's reference is released before the context is
    // destroyed.
    EditorContext context;
    // Assigning a new material to it drops the test's reference to the one before.
    reference_pointer<RecordingMaterial> material;
    MaterialOnyx* editor = nullptr;
    DialogAnswers answers;
};

TEST_F(MaterialEditorTest, EachTabHoldsItsPage) {
    EXPECT_EQ(editor->GetNotebook()->GetPage(MaterialBase::kEditPage), editor->GetEditPage());
    EXPECT_EQ(editor->GetChannelPanel()->GetParent(), editor->GetEditPage());
    EXPECT_EQ(editor->GetNotebook()->GetPage(MaterialBase::kLibraryPage), editor->GetLibraryTab());
    EXPECT_EQ(editor->GetNotebook()->GetPageText(MaterialBase::kEditPage), "Edit");
    EXPECT_EQ(editor->GetNotebook()->GetPageText(MaterialBase::kLibraryPage), "Library");
    Open();
    // After Open both pages hold the same material as the editor, which is why the reference count
    // below is four.
    EXPECT_EQ(editor->GetChannelPanel()->GetMaterial(), material.get()) << "the Edit page edits the held material";
    EXPECT_EQ(editor->GetLibraryTab()->GetMaterial(), material.get());
    editor->SetMaterial(nullptr, nullptr);
    EXPECT_EQ(editor->GetLibraryTab()->GetMaterial(), nullptr);
}

// Reopening the material the editor already holds must neither add a reference nor skip refreshing
// the type line, status and preview.
TEST_F(MaterialEditorTest, TheSameMaterialAgainKeepsOneReferenceAndRefreshesEverything) {
    Open();
    EXPECT_EQ(material->ReferenceCount(), 4) << "the test's, the editor's and its two pages'";
    EXPECT_EQ(TypeLine(), "Type: Generic [Custom]") << "a material that never had a template";
    EXPECT_EQ(Status(0), "Choose from Templates or Library");
    // It names the menu and the page the user will find.
    EXPECT_TRUE(Status(0).Contains(editor->GetTemplatesMenu()->GetLabel())) << editor->GetTemplatesMenu()->GetLabel();
    EXPECT_TRUE(Status(0).Contains(editor->GetNotebook()->GetPageText(MaterialBase::kLibraryPage)));
    EXPECT_EQ(Status(1), "Brick");
    EXPECT_TRUE(editor->GetTemplatesMenu()->IsEnabled());
    EXPECT_TRUE(editor->GetNotebook()->IsShown());
    // Without this turn of events the preview has not yet been given the material, and the check
    // below would fail.
    PumpEvents(); // the preview starts out of the step the showing holds open
    EXPECT_EQ(context.preview.material, static_cast<orvelle::iface::IApply*>(material.get()));
    // The first three entries are the opening of the undo step the showing holds open: the
    // validity ask, the operation ask and its start.
    ASSERT_GE(context.log.size(), 3u);
    const std::vector<std::string> undo(context.log.begin(), context.log.begin() + 3);
    EXPECT_EQ(undo, (std::vector<std::string>{"valid?", "get operation", "start (ov) Initialize Material Editor"}));

    // The material is changed behind the editor's back; only reopening it may bring the new type
    // and name into view.
    material->type = 2;
    material->name = L"Brick Renamed";
    PumpEvents();
    const int starts = Count(context.log, "preview start");
    Open();
    EXPECT_EQ(material->ReferenceCount(), 4);
    EXPECT_EQ(editor->GetRememberedType(), 2);
    EXPECT_EQ(Status(1), "Brick Renamed");
    // The preview restart is deferred past the open step, so no start is logged until events are
    // pumped.
    EXPECT_EQ(Count(context.log, "preview start"), starts) << "not inside the step the showing holds open";
    PumpEvents();
    EXPECT_EQ(Count(context.log, "preview start"), starts + 1) << "the preview renders again";

    // Closing leaves the test's reference alone: four drop to one, and the pages, preview and type
    // line hide.
    editor->SetMaterial(nullptr, nullptr);
    EXPECT_EQ(material->ReferenceCount(), 1);
    EXPECT_FALSE(editor->GetNotebook()->IsShown());
    EXPECT_FALSE(editor->GetPreview()->IsShown());
    EXPECT_FALSE(editor->GetTypeLabel()->IsShown());
    EXPECT_FALSE(editor->GetTemplatesMenu()->IsEnabled());
    EXPECT_EQ(Status(0), "Use the From Scene menu or selection tool.");
    EXPECT_EQ(Status(1), "<None>");
    EXPECT_EQ(context.log.back(), "preview stop") << "closing stops the preview";
    SaveScreen(editor, "material_editor_empty");
}

TEST_F(MaterialEditorTest, TheTypeLineNamesTypeAndTemplate) {
    // Per case, type is the material's type, alias goes to text 17, custom to flag 18, description
    // and template name to texts 15 and 16; the line and page are what the editor must show.
    const struct {
        int type;
        const wchar_t* alias;
        bool custom;
        const wchar_t* description;
        const wchar_t* templateName;
        const char* line;
        int page;
    } cases[] = {
        {-1, L"glass_clear", false, nullptr, nullptr, "Type: Library", MaterialBase::kLibraryPage},
        {2, L"glass_clear", false, nullptr, nullptr, "Type: Glass[Clear Glass]", MaterialBase::kEditPage},
        {2, L"glass_clear", true, nullptr, nullptr, "Type: Glass[Custom]", MaterialBase::kEditPage},
        {0, L"no_such_alias", false, nullptr, nullptr, "Type: Unknown", MaterialBase::kEditPage},
        {1, L"", false, L" Wood ", L" Oak", "Type:  Wood  [ Oak]", MaterialBase::kEditPage},
        {1, L"", false, L"Tiles & <Grout>", L"\"R&D\"", "Type: Tiles & <Grout> [\"R&D\"]", MaterialBase::kEditPage},
    };
    // One material serves every case, and texts 15 and 16 are written only when given, so a case
    // keeps what earlier cases wrote; the last two cases give both.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        material->type = c.type;
        material->texts[17] = c.alias;
        material->flags[18] = c.custom;
        if (c.description) material->texts[15] = c.description;
        if (c.templateName) material->texts[16] = c.templateName;
        Open();
        // With a known alias the category touches the bracket, as "Glass[Clear Glass]"; from the
        // description a space comes first, and nothing is trimmed: " Wood " and " Oak" give "Type:
        // Wood  [ Oak]".
        EXPECT_EQ(TypeLine(), c.line);
        EXPECT_EQ(Page(), c.page);
        // Only a library material, type -1, disables the Edit page's channels.
        EXPECT_EQ(editor->GetChannelPanel()->IsEnabled(), c.type != -1);
    }
}

TEST_F(MaterialEditorTest, ATemplateIsAppliedInOneUndoStepAndRendered) {
    EXPECT_FALSE(editor->GetTemplatesMenu()->IsEnabled()) << "no material yet";
    Open();
    // Cleared after Open, so the step searched for below can only be the template's own.
    context.log.clear();
    ovOnyxButton* item = TemplateItem("Glass", "Clear Glass");
    ASSERT_NE(item, nullptr);
    item->Click();
    EXPECT_EQ(material->type, 2);
    EXPECT_EQ(material->texts[17], L"glass_clear");
    EXPECT_EQ(material->texts[16], L"Clear Glass");
    EXPECT_FLOAT_EQ(material->floats[0], 1.52f);
    EXPECT_EQ(TypeLine(), "Type: Glass[Clear Glass]");
    // The preview's start must fall after the step's start and before its commit, which is the
    // last entry.
    const auto start = std::find(context.log.begin(), context.log.end(), "start (ov) Material Type");
    ASSERT_NE(start, context.log.end());
    EXPECT_NE(std::find(start, context.log.end(), "preview start"), context.log.end()) << "inside the step";
    EXPECT_EQ(context.log.back(), "commit");
    // The material's own log must begin with the type, written before any of the template's
    // values.
    EXPECT_EQ(material->log.front(), "type 2") << "the type is written before the template";
}

TEST_F(MaterialEditorTest, TheCategoryDescriptionIsTheSubMenusHelp) {
    // No material is open: the templates drop-down is filled whatever the editor holds.
    ovOnyxMenuPane* root = editor->GetTemplatesMenu()->GetDropDown()->GetRootColumn();
    const std::vector<wxString> categories = Labels(root);
    EXPECT_EQ(categories, (std::vector<wxString>{"Basic", "Metal", "Glass", "Plastic", "Light"}));
    EXPECT_EQ(MenuItem(root, "Metal")->GetHelpText(), "Polished and brushed metals.");
}

TEST_F(MaterialEditorTest, EditsAndLibraryMaterialsReachTheFrame) {
    const struct {
        const wchar_t* alias;
        const char* line;
    } cases[] = {{L"plastic_wax", "Type: Plastic[Custom]"}, {L"", "Type: Generic [Custom]"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The texts are reset to the alias alone and the flags cleared, so each case starts as a
        // material never edited.
        material->texts = {{17, c.alias}};
        material->flags.clear();
        Open();
        PumpEvents();
        // Counted after the open's own restart has run, so only the edit's restart adds to it.
        const int starts = Count(context.log, "preview start");
        // An edit on the edit page marks the material custom at once, inside its own step ...
        Pick(editor->GetChannelPanel()->GetColorPanel()->GetColourPicker(), wxColour(10, 20, 30));
        EXPECT_TRUE(material->flags[18]);
        EXPECT_EQ(material->texts[16], L"Custom");
        EXPECT_EQ(TypeLine(), c.line);
        EXPECT_EQ(context.log.back(), "commit");
        // ... and the preview starts again once the edit settled.
        EXPECT_TRUE(PumpUntil([&] { return !editor->GetChannelPanel()->GetPreviewTimer().IsRunning(); }));
        PumpEvents();
        EXPECT_EQ(Count(context.log, "preview start"), starts + 1);
    }
    // The type is set on the material before the event, since the editor takes the remembered type
    // from the material it holds.
    material->type = -1;
    SendEditorEvent(editor->GetLibraryTab(), ovEVT_LIBRARY_MATERIAL_APPLIED);
    EXPECT_EQ(editor->GetRememberedType(), -1);
    EXPECT_EQ(TypeLine(), "Type: Library");
    EXPECT_EQ(Page(), MaterialBase::kLibraryPage);
}

// A colour edit marks its material custom in its own step and waits a second to
// settle; whatever takes the material's place meanwhile finds the edit on the
// material it was made on.
TEST_F(MaterialEditorTest, AnEditWaitingToSettleStaysWithItsMaterial) {
    // Outside the cases, so the lambdas see the Stone material made fresh for each case.
    reference_pointer<RecordingMaterial> other;
    const struct {
        const char* meanwhile;
        std::function<void()> act;
        bool editedCustom;
        const char* line;
    } cases[] = {
        {"another material opened", [&] { editor->SetMaterial(other.get(), &context); }, true,
         "Type: Generic [Custom]"},
        {"the editor closed", [&] { editor->SetMaterial(nullptr, nullptr); }, true, nullptr},
        {"a template chosen", [&] { TemplateItem("Glass", "Clear Glass")->Click(); }, false,
         "Type: Glass[Clear Glass]"},
        {"a library material applied",
         [&] {
             // As in EditsAndLibraryMaterialsReachTheFrame, the type goes on the material before
             // the library's event.
             material->type = -1;
             SendEditorEvent(editor->GetLibraryTab(), ovEVT_LIBRARY_MATERIAL_APPLIED);
         },
         true, "Type: Library"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.meanwhile);
        // Fresh materials per case; assigning them drops the test's references to the previous
        // case's pair.
        material = new RecordingMaterial(L"Brick");
        other = new RecordingMaterial(L"Stone");
        Open();
        Pick(editor->GetChannelPanel()->GetColorPanel()->GetColourPicker(), wxColour(200, 10, 10));
        // The act below runs while the edit is still waiting on the preview timer, which is the
        // case under test.
        ASSERT_TRUE(editor->GetChannelPanel()->GetPreviewTimer().IsRunning());
        c.act();
        EXPECT_TRUE(PumpUntil([&] { return !editor->GetChannelPanel()->GetPreviewTimer().IsRunning(); }));
        PumpEvents();
        // A template chosen meanwhile leaves the edited material not custom; in every other case
        // the custom mark stays on Brick.
        EXPECT_EQ(material->flags[18], c.editedCustom);
        EXPECT_EQ(other->flags.count(18), 0u) << "the material opened after the edit was not edited";
        // A closed editor shows no type line, so its case gives none to check.
        if (c.line) {
            EXPECT_EQ(TypeLine(), c.line);
        }
    }
}

TEST_F(MaterialEditorTest, AnEditedMaterialsTypeLineShowsItsDescriptionAsWritten) {
    material->texts[15] = L"Tiles & Grout";
    Open();
    Pick(editor->GetChannelPanel()->GetColorPanel()->GetColourPicker(), wxColour(1, 2, 3));
    // The description stands in for the category, followed by a space and "[Custom]", with the
    // ampersand shown as written.
    EXPECT_EQ(TypeLine(), "Type: Tiles & Grout [Custom]");
}

TEST_F(MaterialEditorTest, FromSceneListsNamesDifferingInCaseTogetherInOneOrder) {
    context.sceneList.materials = {L"b", L"Walnut", L"B", L"a", L"apple", L"A", L"Oak"};
    Open();
    // Names are ordered ignoring case and, where they match, capital first: "A", then "a", then
    // "apple"; "B" then "b".
    const std::vector<wxString> expected{"A", "a", "apple", "B", "b", "Oak", "Walnut"};
    EXPECT_EQ(Labels(FromScene()), expected);
    std::reverse(context.sceneList.materials.begin(), context.sceneList.materials.end());
    EXPECT_EQ(Labels(FromScene()), expected) << "refilled, not appended; the same order from any model order";
    EXPECT_TRUE(editor->IsEnabled()) << "the windows are enabled again after the fill";

    context.log.clear();
    MenuItem(FromScene(), "Oak")->Click();
    // Choosing a material from the menu is one undo step of its own, opened and committed around
    // the scene's edit.
    EXPECT_EQ(context.log, (std::vector<std::string>{"valid?", "get operation", "start (ov) Edit Material",
                                                     "edit Oak held by 1", "valid?", "get operation", "commit"}));
}

TEST_F(MaterialEditorTest, CompareMaterialNamesIsAStrictWeakOrder) {
    const wxString names[] = {"a", "A", "b", "B", "", "ab", "Ab", "aB", "é", "É", "z"};
    for (const wxString& a : names) {
        EXPECT_FALSE(CompareMaterialNames(a, a)) << a;
        for (const wxString& b : names) {
            if (a == b) continue;
            // Stronger than a strict weak order asks: two distinct names are never equivalent, so
            // "a" and "A" always come in one fixed order.
            EXPECT_NE(CompareMaterialNames(a, b), CompareMaterialNames(b, a)) << a << " " << b;
            for (const wxString& c : names) {
                // Every triple is tried, empty and accented names included, for transitivity.
                if (CompareMaterialNames(a, b) && CompareMaterialNames(b, c)) {
                    EXPECT_TRUE(CompareMaterialNames(a, c)) << a << " " << b << " " << c;
                }
            }
        }
    }
}

TEST_F(MaterialEditorTest, FromSceneListsAtMostTwoHundredMaterials) {
    Open();
    // Two hundred names fit in the menu; one more empties the menu and tells the user once.
    for (const int count : {200, 201}) {
        SCOPED_TRACE(count);
        context.sceneList.materials.clear();
        for (int i = 0; i < count; ++i) context.sceneList.materials.push_back(L"m" + std::to_wstring(i));
        // The answer is queued before the fill, since the message box is shown while the menu
        // fills.
        if (count > 200) answers.Then(wxID_OK);
        EXPECT_EQ(Labels(FromScene()).size(), count > 200 ? 0u : 200u);
    }
    // Only the count of 201 asked; two hundred passed with no message.
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0].title, "Materials...");
    EXPECT_EQ(answers.asked[0].message, "There are too many materials in the scene to display in the menu.");
}

TEST_F(MaterialEditorTest, ToolsAndThePaintButtonActOnTheContext) {
    Open();
    // The menu is not clicked: its items are there from the start.
    ovOnyxMenuPane* tools = editor->GetToolsMenu()->GetDropDown()->GetRootColumn();
    EXPECT_EQ(Labels(tools), (std::vector<wxString>{"Install Library", "Import Material Attributes", "Reset All"}));
    context.log.clear();
    // Answering No to the confirmation must leave the context untouched.
    answers.Then(wxID_NO);
    MenuItem(tools, "Reset All")->Click();
    EXPECT_EQ(Count(context.log, "reset all"), 0);
    answers.Then(wxID_YES);
    MenuItem(tools, "Reset All")->Click();
    const std::vector<std::string> reset{
        "valid?", "get operation", "start (ov) Reset All Materials", "reset all", "valid?", "get operation", "commit"};
    EXPECT_EQ(context.log, reset) << "one undo step around it";
    // The first question was the one answered No; the second, answered Yes, is checked for its
    // title.
    ASSERT_EQ(answers.asked.size(), 2u);
    EXPECT_EQ(answers.asked[1].title, "Reset All Materials?");

    // The library tools ask first; cancelled, they change nothing.
    std::vector<wxString> asked;
    // Records what the file or folder dialog asked and cancels it, as a user would.
    const auto cancel = [&](wxDialog* dialog) {
        if (auto* file = dynamic_cast<wxFileDialog*>(dialog)) asked.push_back(file->GetMessage());
        if (auto* folder = dynamic_cast<wxDirDialog*>(dialog)) asked.push_back(folder->GetMessage());
        return static_cast<int>(wxID_CANCEL);
    };
    answers.Then(cancel);
    answers.Then(cancel);
    MenuItem(tools, "Install Library")->Click();
    MenuItem(tools, "Import Material Attributes")->Click();
    EXPECT_EQ(asked, (std::vector<wxString>{"Install Material Library...", "Select the directory to import..."}));
    // Both cancelled tools left the log as the reset left it.
    EXPECT_EQ(context.log, reset);

    editor->GetPaintButton()->Click();
    // The scripted context records the paint button's request as "material tool", since it selects
    // tools.
    EXPECT_EQ(context.log.back(), "material tool");
    EXPECT_EQ(editor->GetPaintButton()->GetHelpText(), "Launch material selection tool.");
    EXPECT_TRUE(editor->GetPaintButton()->GetBitmap().IsOk()) << "the picture of the plug-in folder";
}

class PreviewStripTest : public MaterialEditorTest {
protected:
    ovMaterialPreview* Preview() const { return editor->GetPreview(); }
    // The colour in the middle of the shown picture.
    wxColour Shown() const {
        const wxBitmap* bitmap = Preview()->GetCanvas()->GetBitmap();
        if (!bitmap || !bitmap->IsOk()) return wxNullColour;
        const wxImage image = bitmap->ConvertToImage();
        return wxColour(image.GetRed(8, 8), image.GetGreen(8, 8), image.GetBlue(8, 8));
    }
    // The render ends; the next poll shows its picture.
    void Finish() {
        // The poll has begun before the render is ended, so the end is seen by the poll, not
        // before it.
        ASSERT_TRUE(PumpUntil([&] { return Preview()->IsPolling(); }));
        // Unlike End, clearing the flag tells no listener: only the next poll can find the render
        // over, and GetImage then stops refusing.
        context.preview.rendering = false;
        ASSERT_TRUE(PumpUntil([&] { return !Preview()->IsPolling(); }));
    }
};

TEST_F(PreviewStripTest, TheRememberedSceneIsChosenWhenItExists) {
    // The plug-in folder holds two built-in scenes; the cases below index them.
    const wxArrayString& scenes = OptionsManager::Get().GetBuiltInPreviewScenes();
    ASSERT_EQ(scenes.size(), 2u);
    // A remembered index of 1 picks the second scene; 2, 99 and -1 fall outside the two and fall
    // back to the first.
    for (const auto& [select, expected] : std::vector<std::pair<int, int>>{{1, 1}, {2, 0}, {99, 0}, {-1, 0}}) {
        SCOPED_TRACE(select);
        OptionsManager::Get().PreviewSelect = select;
        Open();
        EXPECT_EQ(Preview()->GetSceneChooser()->GetCount(), 2);
        EXPECT_EQ(context.preview.scene, scenes[static_cast<size_t>(expected)].ToStdWstring());
        // The chooser names the scene; the path is in its tip.
        const wxString path = scenes[static_cast<size_t>(expected)];
        EXPECT_EQ(Preview()->GetSceneChooser()->GetStringValue(), wxFileName(path).GetName());
        // The tip ends with the path on its own line after whatever precedes it.
        EXPECT_TRUE(Preview()->GetSceneChooser()->GetComboCtrl()->GetToolTipText().EndsWith("\n" + path));
    }
}

TEST_F(PreviewStripTest, APictureIsPolledWhileRenderingAndShownWhenDone) {
    // Floats 1, 0, 0 become 255, 0, 0 on the shown picture.
    context.preview.Paint(1, 0, 0);
    Open();
    Finish();
    EXPECT_EQ(Shown(), wxColour(255, 0, 0));
    EXPECT_TRUE(Preview()->GetRefreshButton()->IsEnabled());

    context.preview.Paint(0, 0, 1);
    SendEditorEvent(editor->GetChannelPanel(), ovEVT_MATERIAL_EDITED);
    // Refresh stays off while a render runs and comes back when the poll shows its picture.
    EXPECT_FALSE(Preview()->GetRefreshButton()->IsEnabled()) << "while it renders";
    Finish();
    EXPECT_EQ(Shown(), wxColour(0, 0, 255)) << "the new picture replaces the old";

    // With no pixels GetImage fails, and the shown picture must stay the blue one.
    context.preview.pixels.clear();
    SendEditorEvent(editor->GetChannelPanel(), ovEVT_MATERIAL_EDITED);
    Finish();
    EXPECT_EQ(Shown(), wxColour(0, 0, 255)) << "no picture: the last one stays";
}

// The end the engine reports (on its own thread) shows the picture with the
// next turn of the window's events, without waiting for a tick of the poll.
TEST_F(PreviewStripTest, TheFinishedPictureIsShownWhenTheEngineReportsTheEnd) {
    context.preview.Paint(1, 0, 0);
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Preview()->IsPolling(); }));
    // End clears rendering and calls the listener on another thread, as the engine would.
    std::thread engine([&] { context.preview.End(); });
    engine.join();
    // Only the event queued from the engine's thread can show the picture here.
    wxTheApp->ProcessPendingEvents(); // no timer runs here
    EXPECT_EQ(Shown(), wxColour(255, 0, 0));
    EXPECT_FALSE(Preview()->IsPolling());
    EXPECT_TRUE(Preview()->GetRefreshButton()->IsEnabled());

    // A panel that is gone is no longer told.
    editor->SetMaterial(nullptr, nullptr);
    // Closing took the panel off the renderer's listener, so a later end reaches nobody.
    EXPECT_EQ(context.preview.listener, nullptr);
}

TEST_F(PreviewStripTest, ARestartWaitsUntilTheRunningPreviewHasStopped) {
    Open();
    Finish();
    // The fake is set running again; with stopsAfter at 3 it takes three stop requests to end: 3
    // to 2 to 1 to 0.
    context.preview.rendering = true;
    context.preview.stopsAfter = 3;
    context.log.clear();
    SendEditorEvent(editor->GetChannelPanel(), ovEVT_MATERIAL_EDITED);
    EXPECT_TRUE(Preview()->IsWaitingToStart());
    EXPECT_EQ(Count(context.log, "preview start"), 0);
    // The start comes only after the third stop has ended the render; an earlier start would have
    // been refused while still rendering.
    ASSERT_TRUE(PumpUntil([&] { return Count(context.log, "preview start") == 1; }));
    EXPECT_EQ(Count(context.log, "preview stop"), 3);
    EXPECT_FALSE(Preview()->IsWaitingToStart());
    EXPECT_TRUE(Preview()->IsPolling());
}

TEST_F(PreviewStripTest, ALockedPreviewWaitsForRefresh) {
    Open();
    Finish();
    // Locked, the fake refuses both the material and a start.
    context.preview.locked = true;
    context.log.clear();
    SendEditorEvent(editor->GetChannelPanel(), ovEVT_MATERIAL_EDITED);
    // An edit on a locked preview neither stops nor starts it.
    EXPECT_EQ(Count(context.log, "preview start"), 0);
    EXPECT_EQ(Count(context.log, "preview stop"), 0);
    wxCommandEvent click(wxEVT_BUTTON, Preview()->GetRefreshButton()->GetId());
    click.SetEventObject(Preview()->GetRefreshButton());
    Preview()->GetRefreshButton()->GetEventHandler()->ProcessEvent(click);
    EXPECT_FALSE(context.preview.locked);
    // Refresh unlocks the preview and starts it once.
    EXPECT_EQ(Count(context.log, "preview start"), 1);
}

TEST_F(PreviewStripTest, FailuresAreShownOnTheStatusLine) {
    // Every start fails, so the edit's restart must turn into the status line's error.
    context.preview.starts = false;
    Open();
    // The open's own restart has not run yet, so the status still shows its first line.
    EXPECT_EQ(Status(0), "Choose from Templates or Library");
    SendEditorEvent(editor->GetChannelPanel(), ovEVT_MATERIAL_EDITED);
    EXPECT_EQ(Status(0), "ERROR: Unable to start material preview render.");
    EXPECT_FALSE(Preview()->IsPolling());

    // No preview scene anywhere: nothing reaches the renderer.
    editor->SetMaterial(nullptr, nullptr);
    // Options now point at the empty data folder, where no preview scene exists.
    OptionsManager::Get().SetDefaults(wxString(folder.Path().string()), "");
    EditorContext other;
    // A fresh context, so its log holds only what this open does.
    editor->SetMaterial(material.get(), &other);
    EXPECT_EQ(Count(other.log, "preview scene"), 0);
    EXPECT_EQ(Status(0), "Choose from Templates or Library");
    SendEditorEvent(editor->GetChannelPanel(), ovEVT_MATERIAL_EDITED);
    EXPECT_EQ(Status(0), "ERROR: Selected preview scene is invalid.");
    EXPECT_EQ(Count(other.log, "preview start"), 0);
    // The editor lets go of the local context before it is destroyed at the end of the test.
    editor->SetMaterial(nullptr, nullptr);
}

} // namespace
