// The material editor and the light editor follow the model they edit, on the
// sample room with the real extension, its observers, the GUI's windows as the
// controller opens them, the host stand-in and the engine stand-in: a picture
// changed again, a template and what the user does after it reach the preview
// with no box; a light or a material that leaves the model (Edit > Undo, erased)
// leaves the editor with nothing to edit, and Edit > Redo brings it back; a
// material recoloured in the modeller shows its new colour.

#include "EmbeddedRuby.h"

#include "CategoryFilePicker.h"
#include "ColorChannelEdit.h"
#include "Context.h"
#include "DialogAnswers.h"
#include "EditorShowsModel.h"
#include "EngineTestSupport.h"
#include "EventPump.h"
#include "GuiExports.h"
#include "LinkedAddOn.h"
#include "GuiInterop.h"
#include "IPreviewRender.h"
#include "IRender.h"
#include "ISceneIterator.h"
#include "ITemplateMaterial.h"
#include "ImageCanvas.h"
#include "LightOnyx.h"
#include "MaterialChannelEdit.h"
#include "MaterialOnyx.h"
#include "MaterialTemplate.h"
#include "MaterialTemplateManager.h"
#include "MenuItem.h"
#include "MiddleColour.h"
#include "OptionsManager.h"
#include "OrvelleApp.h"
#include "RenderOnyx.h"
#include "RenderPages.h"
#include "SampleRoom.h"
#include "ScreenSaver.h"
#include "ShownWindow.h"
#include "Spinner.h"
#include "TestWait.h"
#include "ToolkitEnvironment.h"
#include "UserInput.h"
#include "AlphaChannelEdit.h"
#include "BaseChannelEdit.h"
#include "BumpChannelEdit.h"
#include "IChannel.h"
#include "RenderNumbers.h"
#include "ovLightStandard.h"
#include "LightBase.h"
#include "ovMaterialPreview.h"
#include "ovOnyxButton.h"
#include "ovOnyxMenus.h"
#include "renderCameraPanel.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace orvelle::testkit;
using orvelle::testkit::Eval;

namespace {

const auto* toolkit =
    testing::AddGlobalTestEnvironment(new ToolkitEnvironment({.folder = "ov_editors_follow", .paths = true}));

bool Near(const Colour& a, const Colour& b) {
    return std::abs(a.r - b.r) < 6 && std::abs(a.g - b.g) < 6 && std::abs(a.b - b.b) < 6;
}

std::string Named(const Colour& c) {
    return wxString::Format("(%.0f, %.0f, %.0f)", c.r, c.g, c.b).utf8_string();
}

class EditorsFollowRoomTest : public testing::Test {
protected:
    // What the engine refused reaches the user as the controller's box.
    static void SetUpTestSuite() {
        app = StartAddOnTellingUser();
        ASSERT_NE(app, nullptr);
        // The preview renders the first of the shipped preview scenes.
        OptionsManager::Get().PreviewSelect = 0;
    }
    static void TearDownTestSuite() { StopAddOnTellingUser(app); }

    void SetUp() override {
        context = NewSampleRoom(app);
        ASSERT_NE(context, nullptr);
        Eval("Host.choose_menu('Plugins', 'Orvelle', 'Render')");
        renderWindow = ShownWindow<RenderOnyx>();
        ASSERT_NE(renderWindow, nullptr);
        PumpEvents();
    }
    void TearDown() override {
        KillGui();
        PumpEvents();
    }

    // The material editor on the room's material of that name, as "Orvelle Material" opens it.
    MaterialOnyx* EditMaterial(const wchar_t* name) {
        reference_pointer<orvelle::iface::ITemplateMaterial> material = context->GetSceneIterator()->FindMaterial(name);
        EXPECT_TRUE(material);
        if (!material) return nullptr;
        app->GetGuiInterop()->OpenMaterialDialog(material.get(), context);
        PumpEvents();
        return ShownWindow<MaterialOnyx>();
    }

    // The preview that the action asked for has rendered and shows its picture. An edit in the editor asks for
    // it once the edit settles; asked while another renders, it starts once that one has stopped.
    wxImage PreviewAfter(MaterialOnyx* editor, const std::function<void()>& action) {
        StartLog();
        action();
        ovMaterialPreview* preview = editor->GetPreview();
        orvelle::iface::IPreviewRender* render = context->GetRender()->GetPreviewRender();
        EXPECT_TRUE(TurnUntil(
            [&] {
                return !editor->GetChannelPanel()->GetPreviewTimer().IsRunning() && !preview->IsWaitingToStart() &&
                       !render->IsRendering() && !preview->IsPolling();
            },
            std::chrono::seconds(60)))
            << "the preview finished";
        calls = LoggedCalls();
        EXPECT_TRUE(std::any_of(calls.begin(), calls.end(),
                                [](const std::string& call) { return call.starts_with("KSDK_StartRendering"); }))
            << "a preview started; the editor says " << editor->GetStatusLine()->GetStatusText(0);
        const wxBitmap* bitmap = preview->GetCanvas()->GetBitmap();
        return bitmap && bitmap->IsOk() ? bitmap->ConvertToImage() : wxImage();
    }

    // The preview the editor started as it opened has rendered.
    void OpeningPreviewEnds(MaterialOnyx* editor) {
        orvelle::iface::IPreviewRender* render = context->GetRender()->GetPreviewRender();
        ASSERT_TRUE(TurnUntil(
            [&] {
                return !editor->GetPreview()->IsWaitingToStart() && !render->IsRendering() &&
                       !editor->GetPreview()->IsPolling();
            },
            std::chrono::seconds(60)));
    }

    // A template of the editor's Templates menu, clicked as the user clicks it.
    static void ChooseTemplate(MaterialOnyx* editor, const wxString& category, const wxString& name) {
        editor->GetTemplatesMenu()->Click();
        ovOnyxMenuPane* root = editor->GetTemplatesMenu()->GetDropDown()->GetRootColumn();
        auto* sub = dynamic_cast<ovOnyxSubMenuButton*>(MenuItem(root, category));
        ASSERT_NE(sub, nullptr) << category;
        sub->Click();
        ovOnyxButton* item = MenuItem(sub->GetColumn(), name);
        ASSERT_NE(item, nullptr) << name;
        item->Click();
    }

    // Material Tools > Reset All, answered as given.
    void ResetAll(MaterialOnyx* editor, int answer) {
        answers.Button(answer);
        editor->GetToolsMenu()->Click();
        ovOnyxButton* item = MenuItem(editor->GetToolsMenu()->GetDropDown()->GetRootColumn(), "Reset All");
        ASSERT_NE(item, nullptr);
        item->Click();
        editor->GetToolsMenu()->GetDropDown()->Hide();
        PumpEvents();
    }

    // The alpha of a channel of the room's material of that name, as the model holds it now.
    float AlphaOf(const wchar_t* name, int channel) {
        const reference_pointer<orvelle::iface::ITemplateMaterial> material(
            context->GetSceneIterator()->FindMaterial(name));
        orvelle::iface::IChannel* held = material ? material->GetChannel(channel) : nullptr;
        EXPECT_NE(held, nullptr);
        return held ? held->GetAlpha() : -1;
    }

    // The picture files the engine was given for the last preview.
    std::vector<std::string> PicturesWritten() const {
        std::vector<std::string> files;
        for (const std::string& call : calls)
            if (call.starts_with("KSDK_SetStringParameter") &&
                call.find("Bitmap Texture/Filename") != std::string::npos)
                files.push_back(call);
        return files;
    }

    static inline orvelle::OrvelleApp* app = nullptr;
    orvelle::Context* context = nullptr;
    RenderOnyx* renderWindow = nullptr;
    DialogAnswers answers;
    // The engine calls of the last preview.
    std::vector<std::string> calls;
};

// Picture 1, 2 and 1 again in each channel that takes a picture, typed or browsed: every change reaches the
// preview, which the engine takes whole (no box), and the preview shows the picture in the field.
TEST_F(EditorsFollowRoomTest, EachPictureChangedAgainReachesThePreviewWithNoBox) {
    const wxString folder = wxString::FromUTF8(TestFolder()) + "/pictures";
    ASSERT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    const wxString pictures[] = {folder + "/brick red.png", folder + "/sea blue.png"};
    const unsigned char paints[][3] = {{220, 30, 20}, {20, 40, 220}};
    for (int i = 0; i < 2; ++i) {
        wxImage image(8, 8);
        image.SetRGB(wxRect(0, 0, 8, 8), paints[i][0], paints[i][1], paints[i][2]);
        ASSERT_TRUE(image.SaveFile(pictures[i], wxBITMAP_TYPE_PNG));
    }
    MaterialOnyx* editor = EditMaterial(L"Plaster");
    ASSERT_NE(editor, nullptr);
    MaterialChannelEdit* page = editor->GetChannelPanel();
    ColorChannelEdit* colour = page->GetColorPanel();
    // Each type shows its own channel in the colour panel.
    const struct {
        const char* what;
        const char* category;
        const char* name;
        bool coloursPreview;
    } cases[] = {
        {"diffuse", "Basic", "Chalk White", true},
        {"refraction", "Glass", "Clear Glass", false},
        {"transmittance", "Glass", "Frosted Glass", false},
        {"thin glass reflection", "Glass", "Tinted Thin Glass", false},
        {"radiance", "Light", "Warm Panel", false},
        {"subsurface diffuse", "Plastic", "Wax", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PreviewAfter(editor, [&] { ChooseTemplate(editor, c.category, c.name); });
        // Picture 1 given as the textured style asks for it, picture 2 typed, picture 1 again browsed to.
        // A channel that holds an existing picture takes it back with the textured style, asking for none: then
        // picture 1 is typed, and the Browse below takes the answer left waiting.
        const std::function<void()> steps[] = {
            [&] {
                if (!colour->IsTextured()) {
                    answers.Path(pictures[0]);
                    Choose(colour->GetStyleList(), BaseChannelEdit::TextureStyle);
                }
                if (colour->GetTexturePath() != pictures[0])
                    TypeValue(colour->GetTexturePicker()->GetTextField(), pictures[0]);
            },
            [&] { TypeValue(colour->GetTexturePicker()->GetTextField(), pictures[1]); },
            [&] {
                if (answers.AllUsed()) answers.Path(pictures[0]);
                Click(colour->GetTexturePicker()->GetBrowseButton());
            },
        };
        std::vector<Colour> shown;
        const int order[] = {0, 1, 0};
        for (int step = 0; step < 3; ++step) {
            const wxString& picture = pictures[order[step]];
            SCOPED_TRACE(picture.utf8_string());
            const wxImage image = PreviewAfter(editor, steps[step]);
            ASSERT_TRUE(image.IsOk());
            EXPECT_EQ(colour->GetTexturePath().utf8_string(), picture.utf8_string());
            shown.push_back(Middle(image));
            const std::vector<std::string> written = PicturesWritten();
            ASSERT_FALSE(written.empty()) << "the preview was given the picture";
            // The host writes the picture as a file of the same name into the add-on's temporary folder.
            const wxString file = "/" + wxFileName(picture).GetFullName() + "\"";
            EXPECT_NE(written.back().find(file.utf8_string()), std::string::npos) << written.back();
        }
        if (c.coloursPreview) {
            EXPECT_GT(shown[0].r, shown[0].b + 20) << Named(shown[0]);
            EXPECT_GT(shown[1].b, shown[1].r + 20) << Named(shown[1]);
        }
        EXPECT_TRUE(Near(shown[2], shown[0]))
            << "picture 1 again shows as the first time: " << Named(shown[0]) << " then " << Named(shown[2]);
    }
    EXPECT_TRUE(answers.AllUsed());
    for (const DialogAnswers::Asked& asked : answers.asked) EXPECT_TRUE(asked.file) << "only file dialogs were shown";
    SaveScreen(editor, "editors_follow_pictures");
}

// Every shipped template, then a value typed in the render window, its Undo and its Redo: each refresh of the
// preview is taken by the engine (no box), and the preview shows the template's material each time.
TEST_F(EditorsFollowRoomTest, EveryTemplateThenATypedValueUndoAndRedoRefreshThePreviewWithNoBox) {
    MaterialOnyx* editor = EditMaterial(L"Plaster");
    ASSERT_NE(editor, nullptr);
    wxTextCtrl* exposure = renderWindow->GetPages()->GetCameraPage()->GetExposure()->GetTextField();
    const MaterialTemplateManager* store = MaterialTemplateManager::Get();
    int templates = 0;
    const char* typed[] = {"0.4", "0.7"};
    for (int category = 0; category < store->GetCategoryCount(); ++category) {
        for (int index = 0; index < store->GetTemplateCount(category); ++index, ++templates) {
            const wxString name = store->GetTemplate(category, index)->GetName();
            SCOPED_TRACE(name.utf8_string());
            const wxImage chosen =
                PreviewAfter(editor, [&] { ChooseTemplate(editor, store->GetCategoryName(category), name); });
            ASSERT_TRUE(chosen.IsOk());
            TypeValue(exposure, typed[templates % 2]);
            const wxImage undone = PreviewAfter(editor, [] { Eval("Host.undo"); });
            const wxImage redone = PreviewAfter(editor, [] { Eval("Host.redo"); });
            ASSERT_TRUE(undone.IsOk() && redone.IsOk());
            EXPECT_TRUE(Near(Middle(undone), Middle(chosen)))
                << Named(Middle(chosen)) << " then " << Named(Middle(undone)) << " after Undo";
            EXPECT_TRUE(Near(Middle(redone), Middle(chosen)))
                << Named(Middle(chosen)) << " then " << Named(Middle(redone)) << " after Redo";
        }
    }
    EXPECT_GE(templates, 14);
    EXPECT_TRUE(answers.asked.empty()) << "no box";
}

// A light whose placing is undone, or that is erased in the modeller, leaves the light editor with nothing to edit:
// no name, no switches, its pages disabled; Edit > Redo (or Undo of the erase) shows it again.
TEST_F(EditorsFollowRoomTest, ALightThatLeavesTheModelLeavesTheEditorWithNothingToEdit) {
    Eval("$m.start_operation('Place Light')");
    rb_gv_set("$hall", AddLamp("Hall Lamp", 60, 60, 80));
    Eval("$m.commit_operation; $m.selection.clear; $m.selection.add($hall)");
    Eval("Host.choose_menu('Plugins', 'Orvelle', 'Light Editor')");
    PumpEvents();
    LightOnyx* editor = ShownWindow<LightOnyx>();
    ASSERT_NE(editor, nullptr);
    ovLightStandard* page = editor->GetStandardPage();
    const auto shows = [&](const char* name) {
        const bool held = *name != '\0';
        EXPECT_EQ(page->GetNameField()->GetValue(), name);
        EXPECT_EQ(page->GetEnabledBox()->GetValue(), held) << "the enabled box";
        EXPECT_EQ(page->IsEnabled(), held) << "the light's page takes edits";
        EXPECT_EQ(editor->GetNotebook()->GetSelection(), held ? LightBase::kStandardPage : LightBase::kSkyPage);
    };
    const auto comesBack = [&] {
        // The user clicks the editor again.
        wxActivateEvent active(wxEVT_ACTIVATE, true, editor->GetId());
        active.SetEventObject(editor);
        editor->GetEventHandler()->ProcessEvent(active);
    };
    const struct {
        const char* what;
        std::function<void()> leave;
        std::function<void()> back;
    } cases[] = {
        {"placing undone, then redone", [] { Eval("Host.undo"); },
         [] {
             Eval("Host.redo");
         }},
        {"erased, then the erase undone",
         [&] {
             Eval("$hall.erase!");
             comesBack();
         },
         [] {
             Eval("Host.undo");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        shows("Hall Lamp");
        c.leave();
        PumpEvents();
        ASSERT_EQ(Eval("$hall.valid?"), Qfalse);
        shows("");
        if (&c == &cases[0]) SaveScreen(editor, "editors_follow_light_gone");
        c.back();
        PumpEvents();
        ASSERT_EQ(Eval("$hall.valid?"), Qtrue);
        shows("Hall Lamp");
    }
    SaveScreen(editor, "editors_follow_light_editor");
}

// A material whose adding is undone leaves the material editor with nothing to edit, as when none is chosen; Edit >
// Redo shows it again, with its preview.
TEST_F(EditorsFollowRoomTest, AMaterialThatLeavesTheModelLeavesTheEditorWithNothingToEdit) {
    Eval(
        "$m.start_operation('Add Material'); $m.materials.add('Terracotta').color = [200, 90, 60]; "
        "$m.commit_operation");
    MaterialOnyx* editor = EditMaterial(L"Terracotta");
    ASSERT_NE(editor, nullptr);
    const auto shows = [&](bool held) {
        EXPECT_EQ(editor->GetNotebook()->IsShown(), held) << "the pages";
        EXPECT_EQ(editor->GetPreview()->IsShown(), held) << "the preview";
        EXPECT_EQ(editor->GetStatusLine()->GetStatusText(1), held ? "Terracotta" : "<None>");
    };
    shows(true);
    OpeningPreviewEnds(editor);
    Eval("Host.undo");
    PumpEvents();
    ASSERT_EQ(Eval("$m.materials['Terracotta']"), Qnil);
    shows(false);
    SaveScreen(editor, "editors_follow_material_gone");
    const wxImage redone = PreviewAfter(editor, [] { Eval("Host.redo"); });
    shows(true);
    ASSERT_TRUE(redone.IsOk());
    const Colour terracotta = Middle(redone);
    EXPECT_GT(terracotta.r, terracotta.b + 20) << Named(terracotta);
}

// A material recoloured in the modeller, with the material editor open on it: the editor's colour and its preview
// follow at once.
TEST_F(EditorsFollowRoomTest, TheMaterialEditorFollowsAMaterialRecolouredInTheModeller) {
    MaterialOnyx* editor = EditMaterial(L"Plaster");
    ASSERT_NE(editor, nullptr);
    wxColourPickerCtrl* picker = editor->GetChannelPanel()->GetColorPanel()->GetColourPicker();
    OpeningPreviewEnds(editor);
    const struct {
        const char* colour;
        wxColour shown;
        std::function<bool(const Colour&)> looks;
    } cases[] = {
        {"[30, 60, 220]", wxColour(30, 60, 220),
         [](const Colour& c) {
             return c.b > c.r + 20;
         }},
        {"[220, 50, 30]", wxColour(220, 50, 30),
         [](const Colour& c) {
             return c.r > c.b + 20;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colour);
        const wxImage image =
            PreviewAfter(editor, [&] { Eval(std::string("$m.materials['Plaster'].color = ") + c.colour); });
        EXPECT_EQ(picker->GetColour(), c.shown);
        ASSERT_TRUE(image.IsOk());
        EXPECT_TRUE(c.looks(Middle(image))) << Named(Middle(image));
    }
}

// After each action the material editor runs on the model itself (a template, a lock, a style, Material Tools >
// Reset All), every field shows what the model holds, whatever the user did before it; an edit made then goes into
// the channel the material now uses, not into one it used before.
TEST_F(EditorsFollowRoomTest, EveryFieldShowsTheModelAfterEachActionOfTheEditorOnIt) {
    const wxString picture = wxString::FromUTF8(TestFolder()) + "/reset.png";
    ASSERT_TRUE(wxImage(8, 8).SaveFile(picture, wxBITMAP_TYPE_PNG));
    MaterialOnyx* editor = EditMaterial(L"Plaster");
    ASSERT_NE(editor, nullptr);
    OpeningPreviewEnds(editor);
    MaterialChannelEdit* page = editor->GetChannelPanel();
    const struct {
        const char* what;
        std::function<void()> action;
    } steps[] = {
        {"template Light > Glow",
         [&] {
             ChooseTemplate(editor, "Light", "Glow");
         }},
        {"the colour unlocked",
         [&] {
             Click(page->GetColorPanel()->GetLockButton());
         }},
        {"a picture as the colour's style",
         [&] {
             answers.Path(picture);
             Choose(page->GetColorPanel()->GetStyleList(), BaseChannelEdit::TextureStyle);
         }},
        {"the bump unlocked",
         [&] {
             Click(page->GetBumpPanel()->GetLockButton());
         }},
        {"Reset All answered No",
         [&] {
             ResetAll(editor, wxID_NO);
         }},
        {"Reset All answered Yes",
         [&] {
             ResetAll(editor, wxID_YES);
         }},
        {"template Glass > Clear Glass",
         [&] {
             ChooseTemplate(editor, "Glass", "Clear Glass");
         }},
        {"the reflection unlocked",
         [&] {
             Click(page->GetReflectionPanel()->GetLockButton());
         }},
        {"Reset All answered Yes again",
         [&] {
             ResetAll(editor, wxID_YES);
         }},
        {"template Light > Glow again",
         [&] {
             ChooseTemplate(editor, "Light", "Glow");
         }},
        {"Reset All answered Yes after it",
         [&] {
             ResetAll(editor, wxID_YES);
         }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.action();
        PumpEvents();
        EXPECT_EQ(WhereEditorDiffersFromModel(*editor), "");
    }
    EXPECT_TRUE(answers.AllUsed());
    SaveScreen(editor, "editors_follow_after_reset_all");

    // The material is no emitter any more: the alpha typed goes into the channel it uses now.
    const float radiance = AlphaOf(L"Plaster", orvelle::iface::ChannelRadiance);
    TypeValue(page->GetAlphaPanel()->GetAlphaSpinner()->GetTextField(), "40");
    EXPECT_NEAR(AlphaOf(L"Plaster", orvelle::iface::ChannelDiffuse), 0.4f, 0.001f);
    EXPECT_EQ(AlphaOf(L"Plaster", orvelle::iface::ChannelRadiance), radiance);
    EXPECT_EQ(WhereEditorDiffersFromModel(*editor), "");
}

// A picture typed, or a colour picked, in a channel locked to the modeller's material changes that material: every
// other channel locked to it shows the new picture or colour at once.
TEST_F(EditorsFollowRoomTest, AValueTypedOnALockedChannelShowsInEveryChannelLockedToTheSameMaterial) {
    const wxString folder = wxString::FromUTF8(TestFolder()) + "/locked";
    ASSERT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    const wxString pictures[] = {folder + "/first.png", folder + "/second.png"};
    for (const wxString& picture : pictures) ASSERT_TRUE(wxImage(8, 8).SaveFile(picture, wxBITMAP_TYPE_PNG));
    // The modeller's material wears a picture, which each channel locked to it shows.
    Eval("$m.materials['Plaster'].texture = '" + pictures[0].utf8_string() + "'");
    MaterialOnyx* editor = EditMaterial(L"Plaster");
    ASSERT_NE(editor, nullptr);
    OpeningPreviewEnds(editor);
    MaterialChannelEdit* page = editor->GetChannelPanel();
    BaseChannelEdit* panels[] = {page->GetColorPanel(), page->GetReflectionPanel(), page->GetBumpPanel()};
    for (BaseChannelEdit* panel : panels)
        if (!panel->IsLocked()) Click(panel->GetLockButton());
    PumpEvents();
    ASSERT_EQ(WhereEditorDiffersFromModel(*editor), "");
    const struct {
        const char* what;
        std::function<void()> action;
    } cases[] = {
        {"a picture typed on the colour channel",
         [&] {
             TypeValue(page->GetColorPanel()->GetTexturePicker()->GetTextField(), pictures[1]);
         }},
        {"a picture typed on the reflection channel, the colour unlocked",
         [&] {
             Click(page->GetColorPanel()->GetLockButton());
             TypeValue(page->GetReflectionPanel()->GetTexturePicker()->GetTextField(), pictures[0]);
         }},
        {"a picture typed on the bump channel",
         [&] {
             TypeValue(page->GetBumpPanel()->GetTexturePicker()->GetTextField(), pictures[1]);
         }},
        {"the colour locked again and its picture typed",
         [&] {
             Click(page->GetColorPanel()->GetLockButton());
             TypeValue(page->GetColorPanel()->GetTexturePicker()->GetTextField(), pictures[0]);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.action();
        PumpEvents();
        EXPECT_EQ(WhereEditorDiffersFromModel(*editor), "");
    }
    // A colour picked on the colour channel, the modeller's picture let go of: the reflection, locked to the same
    // material, shows it.
    Eval("$m.materials['Plaster'].texture = nil");
    PumpEvents();
    ASSERT_TRUE(page->GetColorPanel()->IsLocked() && page->GetReflectionPanel()->IsLocked());
    for (const wxColour& colour : {wxColour(200, 30, 30), wxColour(30, 30, 200)}) {
        SCOPED_TRACE(colour.GetAsString().utf8_string());
        Pick(page->GetColorPanel()->GetColourPicker(), colour);
        PumpEvents();
        EXPECT_EQ(page->GetReflectionPanel()->GetColour().GetAsString(), colour.GetAsString());
        EXPECT_EQ(WhereEditorDiffersFromModel(*editor), "");
    }
}

} // namespace
