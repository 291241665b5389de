// The interface in French: the render window with each of its pages and both
// editors, opened on the sample room at the sizes they first open at, show
// none of the English texts that the French catalogue translates. A picture of
// each in French.
#include "AddOnInRoom.h"
#include "EmbeddedRuby.h"
#include "SampleRoom.h"
#include "CutOff.h"
#include "EventPump.h"
#include "FailedRender.h"
#include "RenderToIdle.h"
#include "ToolkitEnvironment.h"

#include "Context.h"
#include "DialogAnswers.h"
#include "EngineTestSupport.h"
#include "ExpandedComboBox.h"
#include "FreshHome.h"
#include "LogRecorder.h"
#include "ExtensionTexts.h"
#include "WordedTexts.h"
#include "GuiExports.h"
#include "GuiInterop.h"
#include "GuiLibrary.h"
#include "ICamera.h"
#include "IFrameManager.h"
#include "IRender.h"
#include "ISceneIterator.h"
#include "EngineLibrary.h"
#include "ITemplateMaterial.h"
#include "RenderNumbers.h"
#include "LayoutManager.h"
#include "LightBase.h"
#include "LightOnyx.h"
#include "MaterialOnyx.h"
#include "MaterialTemplateManager.h"
#include "OptionsManager.h"
#include "OrvelleApp.h"
#include "PathsManager.h"
#include "RenderOnyx.h"
#include "RenderImageFiles.h"
#include "RenderPages.h"
#include "renderPresetPanel.h"
#include "renderSizesSimplePanel.h"
#include "ResourceCollection.h"
#include "ScreenSaver.h"
#include "CategoryFilePicker.h"
#include "ColorChannelEdit.h"
#include "MaterialChannelEdit.h"
#include "UserInput.h"
#include "ScrollBarInSight.h"
#include "TemporaryFolder.h"
#include "TestWait.h"
#include "UIHelper.h"
#include "ovBackground.h"
#include "ovLanguages.h"
#include "ovOptions.h"
#include "ovOnyxButton.h"
#include "ovOnyxTitleBar.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/combo.h>
#include <wx/dialog.h>
#include <wx/aui/framemanager.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/textctrl.h>
#include <wx/textentry.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/tokenzr.h>
#include <wx/toplevel.h>
#include <wx/treebook.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

using namespace orvelle::testkit;

using orvelle::testkit::Eval;

namespace {

const auto* toolkit = testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

// A quoted string of the catalogue's source, its escapes undone.
std::string Unquoted(const std::string& line) {
    const size_t open = line.find('"'), close = line.rfind('"');
    std::string text;
    for (size_t i = open + 1; i < close; ++i) {
        if (line[i] == '\\' && i + 1 < close) {
            ++i;
            text += line[i] == 'n' ? '\n' : line[i] == 't' ? '\t' : line[i];
        } else {
            text += line[i];
        }
    }
    return text;
}

// The catalogue's source list: each English text with its French.
std::map<wxString, wxString> CatalogueEntries() {
    std::ifstream source(ORVELLE_SOURCE_DIR "/resources/Languages/fr/orvelle.po");
    std::map<wxString, wxString> entries;
    std::string line, id, text, *current = nullptr;
    const auto flush = [&] {
        if (!id.empty()) entries[wxString::FromUTF8(id)] = wxString::FromUTF8(text);
        id.clear();
        text.clear();
    };
    while (std::getline(source, line)) {
        if (line.rfind("msgid ", 0) == 0) {
            flush();
            id = Unquoted(line);
            current = &id;
        } else if (line.rfind("msgstr ", 0) == 0) {
            text = Unquoted(line);
            current = &text;
        } else if (!line.empty() && line[0] == '"' && current) {
            *current += Unquoted(line);
        }
    }
    flush();
    return entries;
}

// Every text a window shows or tells: labels, titles, tips, help texts, page
// names, the panes' captions, choices' and lists' entries, the trees' items,
// fields' values, status fields, menus; its children's too, pop-ups included.
void CollectTexts(wxWindow* window, std::vector<wxString>& texts) {
    texts.push_back(window->GetLabel());
    texts.push_back(window->GetToolTipText());
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(window)) texts.push_back(top->GetTitle());
    if (auto* button = dynamic_cast<ovOnyxButton*>(window)) texts.push_back(button->GetHelpText());
    if (auto* bar = dynamic_cast<ovOnyxTitleBar*>(window)) texts.push_back(bar->GetTitle());
    if (auto* book = dynamic_cast<wxAuiNotebook*>(window))
        for (size_t i = 0; i < book->GetPageCount(); ++i) texts.push_back(book->GetPageText(i));
    if (wxAuiManager* panes = wxAuiManager::GetManager(window); panes && panes->GetManagedWindow() == window)
        for (size_t i = 0; i < panes->GetAllPanes().GetCount(); ++i) texts.push_back(panes->GetAllPanes()[i].caption);
    if (auto* status = dynamic_cast<wxStatusBar*>(window))
        for (int i = 0; i < status->GetFieldsCount(); ++i) texts.push_back(status->GetStatusText(i));
    if (auto* choice = dynamic_cast<ExpandedComboBox*>(window))
        for (int i = 0; i < choice->GetCount(); ++i) texts.push_back(choice->GetPopup()->GetString(i));
    if (auto* items = dynamic_cast<wxItemContainerImmutable*>(window))
        for (unsigned i = 0; i < items->GetCount(); ++i) texts.push_back(items->GetString(i));
    if (auto* field = dynamic_cast<wxTextEntry*>(window)) texts.push_back(field->GetValue());
    if (auto* tree = dynamic_cast<wxTreeCtrl*>(window); tree && tree->GetRootItem().IsOk()) {
        std::vector<wxTreeItemId> open{tree->GetRootItem()};
        while (!open.empty()) {
            const wxTreeItemId item = open.back();
            open.pop_back();
            texts.push_back(tree->GetItemText(item));
            wxTreeItemIdValue cookie;
            for (wxTreeItemId child = tree->GetFirstChild(item, cookie); child.IsOk();
                 child = tree->GetNextChild(item, cookie))
                open.push_back(child);
        }
    }
    for (wxWindow* child : window->GetChildren()) CollectTexts(child, texts);
}

// Where the French text has a number or a name put in: "%s", "%d", "%.1f", "%%".
std::vector<wxString> PiecesOf(const wxString& french) {
    std::vector<wxString> pieces;
    wxString piece;
    for (size_t i = 0; i < french.length(); ++i) {
        if (french[i] != '%' || i + 1 == french.length()) {
            piece += french[i];
            continue;
        }
        size_t end = i + 1;
        while (end < french.length() && wxStrchr(wxT("0123456789.-+l"), french[end])) ++end;
        if (end < french.length() && french[end] == '%') {
            piece += '%';
        } else if (end < french.length() && wxStrchr(wxT("sdifgu"), french[end])) {
            pieces.push_back(piece);
            piece.clear();
        } else {
            // A plain "%" of the text ("le % de brume").
            piece += french[i];
            continue;
        }
        i = end;
    }
    pieces.push_back(piece);
    return pieces;
}

// Blanks and line ends as one blank: a label wraps its text where its width ends.
wxString OneBlank(const wxString& text) {
    wxString out;
    for (const wxUniChar c : text)
        if (!wxIsspace(c))
            out += c;
        else if (out.empty() || out.Last() != ' ')
            out += ' ';
    return out;
}

bool IsLetter(wxUniChar c) {
    return wxIsalpha(c) || c.GetValue() > 127;
}

// Takes each whole occurrence of `piece` out of `text`: one that does not start or end
// inside a word.
void TakeOut(wxString& text, const wxString& piece) {
    // Pieces without a letter ("%s.", "%s : %s") account for no word.
    if (std::none_of(piece.begin(), piece.end(), IsLetter)) return;
    for (size_t at = text.find(piece); at != wxString::npos; at = text.find(piece, at + 1)) {
        const size_t end = at + piece.length();
        if (IsLetter(piece[0]) && at > 0 && IsLetter(text[at - 1])) continue;
        if (IsLetter(piece.Last()) && end < text.length() && IsLetter(text[end])) continue;
        text.replace(at, piece.length(), "\x01");
    }
}

// The words of a shown line that neither the catalogue's French, nor a name of the
// shipped data or of the model, nor a file's name accounts for.
// A path or a file's name is the user's or the shipped data's.
bool IsPathOrValue(const wxString& word) {
    const wxFileName file(word);
    const wxString extension = file.GetExt();
    return word.Contains("/") ||
           (!file.GetName().empty() && extension.length() >= 2 && extension.length() <= 4 && extension.IsAscii() &&
            std::all_of(extension.begin(), extension.end(), [](wxUniChar c) { return wxIsalnum(c); }));
}

wxString UntranslatedWords(const wxString& text, const std::vector<wxString>& known) {
    // An address, or a colour as its field writes it ("rgb(90, 60, 40)"), goes first,
    // before the catalogue's words are looked for in it.
    wxString line;
    wxStringTokenizer tokens(OneBlank(text), " ");
    while (tokens.HasMoreTokens())
        if (const wxString token = tokens.GetNextToken(); !token.Contains("://") && !token.StartsWith("rgb("))
            line += token + " ";
    line.Trim();
    for (const wxString& piece : known) TakeOut(line, piece);
    wxString left;
    wxStringTokenizer rest(line, " \x01");
    while (rest.HasMoreTokens()) {
        const wxString token = rest.GetNextToken();
        if (IsPathOrValue(token)) continue;
        wxString letters;
        for (const wxUniChar c : token) letters += IsLetter(c) ? c : wxUniChar(' ');
        wxStringTokenizer words(letters, " ");
        while (words.HasMoreTokens()) {
            const wxString word = words.GetNextToken();
            // "x" of "800x600", a unit's letter.
            if (word.length() > 1) left += (left.empty() ? "" : " ") + word;
        }
    }
    return left;
}

// The names the shipped data gives (presets and their folders, templates and their
// categories, libraries, preview scenes): they show as their files write them.
void AddShippedNames(std::vector<wxString>& names) {
    for (const char* folder : {"RenderSettings", "Materials", "Preview"}) {
        std::error_code error;
        for (auto entry = std::filesystem::recursive_directory_iterator(
                 std::filesystem::path(ORVELLE_PLUGIN_DIR) / folder, error);
             !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
            names.push_back(wxString::FromUTF8(entry->path().stem().string()));
            names.push_back(wxString::FromUTF8(entry->path().filename().string()));
        }
    }
    std::ifstream templates(ORVELLE_PLUGIN_DIR "/materials_eng.dat");
    const std::string text((std::istreambuf_iterator<char>(templates)), std::istreambuf_iterator<char>());
    for (const std::string attribute : {"name=\"", "category=\"", "text=\""})
        for (size_t at = text.find(attribute); at != std::string::npos; at = text.find(attribute, at + 1)) {
            const size_t start = at + attribute.size();
            names.push_back(wxString::FromUTF8(text.substr(start, text.find('"', start) - start)));
        }
}

class FrenchWindowsTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(orvelle::testkit::StartEngine());
        orvelle::testkit::OpenSampleRoom();
        orvelle::testkit::AddLamp("Reading Lamp", 250, 180, 60);
        folder = new orvelle::testkit::TemporaryFolder("ov_french_windows");
        const wxString data = wxString(folder->Path().string()) + "/";
        PathsManager::Create(ORVELLE_PLUGIN_DIR "/", data, data, data);
        OptionsManager::Get().SetDefaults(ORVELLE_PLUGIN_DIR, "");
        MaterialTemplateManager::Forget();
        ASSERT_TRUE(addOn.Open("$french_owner", orvelle::testkit::Application::Kept));
        context = addOn.context.get();
        // The add-on's texts worded by the GUI library linked here, as its start binds the one it loads.
        context->GetGuiInterop()->WordText = &::WordText;
        // French chosen in the options, as the library sets it up at its start;
        // the helper holds the language while it lives.
        helper = new UIHelper;
        ASSERT_TRUE(helper->SetLanguage(1, ORVELLE_PLUGIN_DIR));
        english = CatalogueEntries();
        AddShippedNames(names);
        // The model's names: its materials, and its components', lamps among them.
        VALUE list =
            Eval("m = Sketchup.active_model; (m.materials.map(&:name) + m.definitions.map(&:name)).join(\"\\n\")");
        const wxString model = wxString::FromUTF8(std::string(RSTRING_PTR(list), RSTRING_LEN(list)));
        wxStringTokenizer modelNames(model, "\n");
        while (modelNames.HasMoreTokens()) names.push_back(modelNames.GetNextToken());
    }
    static void TearDownTestSuite() {
        Turns(20);
        addOn.Close();
        context = nullptr;
        helper.Release();
        delete folder;
    }

    // The window shows no English text of the catalogue, and no word the catalogue's
    // French does not account for, but the names of the shipped data, of the model and
    // of files, numbers and the engine's own progress text.
    static void ExpectNoEnglish(wxWindow* window, const char* what) {
        std::vector<wxString> texts;
        CollectTexts(window, texts);
        const std::vector<wxString> known = KnownPieces();
        for (const wxString& text : texts) ExpectInFrench(text, known, what);
        int translated = 0;
        for (const wxString& text : texts)
            for (const auto& [source, translation] : english)
                if (!translation.empty() && source != translation && text.Contains(translation)) ++translated;
        EXPECT_GT(translated, 10) << what << " shows the catalogue's French";
    }

    // The text is no English text of the catalogue and has no word that the catalogue's French, the `known`
    // names, files and numbers do not account for.
    static void ExpectInFrench(const wxString& text, const std::vector<wxString>& known, const char* what) {
        wxStringTokenizer lines(text, "\n");
        while (lines.HasMoreTokens()) {
            const wxString line = lines.GetNextToken();
            const auto found = english.find(line);
            if (found != english.end() && found->second != found->first)
                ADD_FAILURE() << what << " shows the English \"" << line << "\"";
        }
        // The translators' credits are shown as written: "Français (French) - Thanks to ...".
        const bool credit = std::any_of(ovLanguages::DisplayNames().begin(), ovLanguages::DisplayNames().end(),
                                        [&](const wxString& language) {
                                            return text.StartsWith(language + " (") && text.Contains(") - Thanks to ");
                                        });
        if (const wxString left = UntranslatedWords(text, known); !left.empty() && !credit)
            ADD_FAILURE() << what << " shows \"" << text << "\", which the catalogue does not translate (" << left
                          << ")";
    }

    // What a French window may show besides numbers, longest first: the catalogue's
    // French, and the names it shows as their owners write them.
    static std::vector<wxString> KnownPieces() {
        // The product's own name reads alike in every language; each language is named
        // in its own.
        std::vector<wxString> known = names;
        known.push_back("Orvelle");
        for (const wxString& language : ovLanguages::DisplayNames()) known.push_back(language);
        // A sentence of the catalogue told in a few words, as a reason is, begins in lower case.
        for (const auto& [source, translation] : english)
            for (const wxString& piece : PiecesOf(translation)) {
                known.push_back(OneBlank(piece));
                known.push_back(piece.Left(1).Lower() + OneBlank(piece.Mid(1)));
            }
        // The engine's progress text is the engine's own, and so are its words on a worker that failed to start.
        known.push_back("thread start: " + wxString(std::strerror(EAGAIN)));
        char progress[512] = {};
        orvelle::thea::Engine().GetProgress(progress, sizeof progress);
        known.push_back(wxString::FromUTF8(progress));
        std::sort(known.begin(), known.end(),
                  [](const wxString& a, const wxString& b) { return a.length() > b.length(); });
        return known;
    }

    static inline orvelle::testkit::TemporaryFolder* folder = nullptr;
    static inline orvelle::testkit::AddOnInRoom addOn;
    static inline orvelle::Context* context = nullptr;
    static inline reference_pointer<UIHelper> helper;
    static inline std::map<wxString, wxString> english;
    static inline std::vector<wxString> names;
};

// The render set to animate through the model's scenes at two frames a second, its frames saved under `base`;
// answers its frames.
orvelle::iface::IFrameManager* AnimateThroughTheScenes(orvelle::iface::IRender* render, const std::string& base) {
    orvelle::iface::IFrameManager* frames = render->GetFrameManager();
    frames->SetContent(1);
    frames->SetStart(0);
    frames->SetEnd(frames->GetSlideshowTime());
    frames->SetRate(2);
    frames->SetFilename(wxString(base).wc_str());
    return frames;
}

} // namespace

TEST_F(FrenchWindowsTest, TheRenderWindowAndEachOfItsPages) {
    // A first start: the layout store holds no place for the window yet.
    const WindowRectangle fresh("Render");
    WindowRectangle* stored = LayoutManager::Get().GetRectangle("Render");
    stored->width = fresh.width;
    stored->height = fresh.height;
    // The user last closed the window while the add-on spoke English: the layout kept then
    // names its panes in English.
    auto* before = new RenderOnyx(nullptr, wxPoint(20, 20), wxSize(800, 500));
    wxString perspective = before->GetPaneManager().SavePerspective();
    before->Destroy();
    for (const char* caption : {"Render", "Tools", "Settings"})
        ASSERT_TRUE(perspective.Replace("caption=" + english.at(caption) + ";", wxString("caption=") + caption + ";"));
    LayoutManager::Get().AddLayout(kLastLayoutName)->description = perspective;
    auto* window = new RenderOnyx(nullptr, wxPoint(20, 20), wxSize(800, 500));
    window->Show();
    window->SetRender(context->GetRender(), context);
    // Backwards, so that the Render page is the one left shown for the picture.
    for (size_t page = window->GetNotebook()->GetPageCount(); page > 0; --page) {
        window->GetNotebook()->SetSelection(page - 1);
        Turns(20);
        ExpectNoEnglish(window, "the render window");
    }
    SaveScreen(window, "render_window_fr");
    // The model's preset, the last of its folder, is in sight in the preset tree.
    renderPresetPanel* page = window->GetPages()->GetRenderPage();
    wxTreeCtrl* tree = page->GetTree();
    wxRect row;
    ASSERT_TRUE(tree->GetSelection().IsOk() && tree->GetBoundingRect(tree->GetSelection(), row));
    EXPECT_GE(row.GetTop(), 0);
    EXPECT_LE(row.GetBottom(), tree->GetClientSize().y);
    EXPECT_LE(tree->GetRect().GetBottom(), page->GetClientSize().y) << "the tree is not cut off by the page";
    // The size the engine renders shows from the start.
    EXPECT_TRUE(page->GetSizePanel()->GetActualSize()->GetLabel().StartsWith(wxString::FromUTF8("Taille réelle : ")))
        << page->GetSizePanel()->GetActualSize()->GetLabel();
    EXPECT_GT(page->GetSizePanel()->GetActualSize()->GetLabel().length(),
              wxString::FromUTF8("Taille réelle : ").length());
    window->SetRender(nullptr, nullptr);
    window->Destroy();
}

TEST_F(FrenchWindowsTest, TheMaterialEditorOnARoomMaterial) {
    auto* editor = new MaterialOnyx(nullptr, wxPoint(40, 40), MaterialBase::GetDefaultSize());
    editor->Show();
    const reference_pointer<orvelle::iface::ITemplateMaterial> walnut(
        context->GetSceneIterator()->FindMaterial(L"Walnut"));
    ASSERT_TRUE(walnut);
    editor->SetMaterial(walnut.get(), context);
    ExpectNoEnglish(editor, "the material editor's Edit page");
    SaveScreen(editor, "material_editor_fr");
    // A typed texture path refused: the file's name and the reason, whole, in French.
    wxTextCtrl* field = editor->GetChannelPanel()->GetColorPanel()->GetTexturePicker()->GetTextField();
    TypeKeys(field, wxString(folder->Path().string()) + "/un dossier de textures au nom assez long/rugueux.png");
    PressEnter(field);
    const wxString told = editor->GetStatusLine()->GetStatusText(0);
    EXPECT_TRUE(told.StartsWith("Le fichier ") && told.EndsWith("/rugueux.png n'existe pas.")) << told;
    for (const wxString& found : FindCutOff(editor->GetStatusLine())) ADD_FAILURE() << "a refused path: " << found;
    ExpectNoEnglish(editor, "the material editor after a refused path");
    SaveScreen(editor, "material_editor_refused_path_fr");
    for (wxWindow* part :
         {static_cast<wxWindow*>(editor->GetEditPage()), static_cast<wxWindow*>(editor->GetStatusLine())})
        for (const wxString& found : FindCutOff(part)) ADD_FAILURE() << "the material editor: " << found;
    // An emitter's row, shown only for that type.
    const int type = walnut->GetType();
    walnut->SetType(orvelle::iface::TypeEmitter);
    editor->SetMaterial(walnut.get(), context);
    SaveScreen(editor, "material_editor_emitter_fr");
    for (const wxString& found : FindCutOff(editor->GetEditPage())) ADD_FAILURE() << "an emitter: " << found;
    walnut->SetType(type);
    editor->SetMaterial(walnut.get(), context);
    editor->GetNotebook()->SetSelection(MaterialBase::kLibraryPage);
    ExpectNoEnglish(editor, "the material editor's Library page");
    editor->SetMaterial(nullptr, nullptr);
    ExpectNoEnglish(editor, "the material editor holding nothing");
    SaveScreen(editor, "material_editor_empty_fr");
    for (const wxString& found : FindCutOff(editor->GetStatusLine()))
        ADD_FAILURE() << "the material editor holding nothing: " << found;
    editor->Destroy();
}

TEST_F(FrenchWindowsTest, TheLightEditorOnALampOfTheRoom) {
    orvelle::iface::ISceneIterator* scene = context->GetSceneIterator();
    ASSERT_TRUE(scene->CollectLights());
    ASSERT_GT(scene->GetLightCount(), 0);
    auto* editor = new LightOnyx(nullptr, wxPoint(60, 60), LightBase::GetDefaultSize());
    editor->Show();
    editor->SetLight(scene->GetLight(0), context);
    for (size_t page = editor->GetNotebook()->GetPageCount(); page > 0; --page) {
        editor->GetNotebook()->SetSelection(page - 1);
        Turns(20);
        ExpectNoEnglish(editor, "the light editor");
        if (page - 1 == LightBase::kSkyPage) {
            SaveScreen(editor, "light_editor_sky_fr");
            auto* sky = static_cast<ovBackground*>(editor->GetNotebook()->GetPage(page - 1));
            for (const wxString& found : FindCutOff(sky)) ADD_FAILURE() << "the Sun/Sky page: " << found;
            const wxString hidden = orvelle::testkit::HiddenVerticalScrollBar(sky);
            EXPECT_TRUE(hidden.empty()) << "the Sun/Sky page: " << hidden;
            // Its last row, the sky's rotation, is whole once the page is scrolled to its foot.
            sky->Scroll(0, sky->GetVirtualSize().y);
            SaveScreen(editor, "light_editor_sky_end_fr");
            EXPECT_LE(sky->GetRotationSlider()->GetRect().GetBottom(), sky->GetClientSize().y);
            sky->Scroll(0, 0);
        }
    }
    SaveScreen(editor, "light_editor_fr");
    editor->SetLight(nullptr, nullptr);
    editor->Destroy();
}

// A render the engine ended with an error, in French: the status line names the reason and
// that nothing was saved, whole at the window's first size, and the one box says why.
TEST_F(FrenchWindowsTest, ARenderThatEndedWithAnErrorSaysWhyInFrench) {
    const wxString earlier = wxString(folder->Path().string()) + "/earlier.png";
    OptionsManager::Get().SaveMethod = 1;
    auto* window = new RenderOnyx(nullptr, wxPoint(20, 20), wxSize(800, 500));
    window->Show();
    window->SetRender(context->GetRender(), context);
    context->GetRender()->SetPreset(orvelle::testkit::kLowestPreset);
    // Where the GUI's helper puts the textures the engine reads.
    orvelle::ResourceCollection::Instance()->SetTempFolder(folder->Path().wstring());
    DialogAnswers dialogs;
    dialogs.File(earlier);
    dialogs.Button(wxID_OK);
    ASSERT_TRUE(RunRenderWhoseFirstWorkerFails(*window));
    const wxString status = window->GetStatusLine()->GetStatusText(2);
    EXPECT_TRUE(status.StartsWith(wxString::FromUTF8("Erreurs de rendu : thread start: "))) << status;
    for (const wxString& found : FindCutOff(window->GetStatusLine())) ADD_FAILURE() << "the status line: " << found;
    ASSERT_EQ(dialogs.asked.size(), 2u);
    EXPECT_EQ(dialogs.asked.back().title, wxString::FromUTF8("Échec du rendu..."));
    // The engine's own words follow as they came.
    EXPECT_TRUE(dialogs.asked.back().message.StartsWith(
        wxString::FromUTF8("Le rendu s'est terminé sur une erreur : thread start: ")))
        << dialogs.asked.back().message;
    EXPECT_TRUE(dialogs.AllUsed());
    EXPECT_FALSE(wxFileExists(earlier)) << "nothing was saved";
    ExpectNoEnglish(window, "the render window after an error");
    SaveScreen(window, "render_window_error_fr");
    // The scene build's time beside it, in French, leaves the status whole.
    window->ShowStatusMessage(WordedText({orvelle::iface::TextId::BuildTime, {{L"0", {}}}}));
    Turns(5);
    for (const wxString& found : FindCutOff(window->GetStatusLine()))
        if (found.Contains(status)) ADD_FAILURE() << "the status line: " << found;
    SaveScreen(window, "render_window_error_message_fr");
    OptionsManager::Get().SaveMethod = 0;
    orvelle::ResourceCollection::Instance()->SetTempFolder(L"");
    window->SetRender(nullptr, nullptr);
    window->Destroy();
}

// An animation whose second frame lost its picture to an error, in French: the status line says at which frame
// it ended, why and how many frames were saved, whole at the window's first size.
TEST_F(FrenchWindowsTest, AnAnimationCutShortSaysWhereInFrench) {
    const std::string base = folder->Path().string() + "/walk.png";
    Eval("Sketchup.active_model.pages.each { |p| p.transition_time = 1.0; p.delay_time = 0.0 }");
    orvelle::iface::IRender* render = context->GetRender();
    orvelle::testkit::RenderSmall(render, 48, 36);
    orvelle::iface::IFrameManager* frames = AnimateThroughTheScenes(render, base);
    orvelle::ResourceCollection::Instance()->SetTempFolder(folder->Path().wstring());
    auto* window = new RenderOnyx(nullptr, wxPoint(20, 20), wxSize(800, 500));
    window->Show();
    window->SetRender(render, context);
    DialogAnswers dialogs;
    dialogs.Button(wxID_OK); // the one box
    // Each frame starts the render's thread, then its workers: the second frame's first worker fails.
    orvelle::testkit::FailThreadStart(OptionsManager::Get().GetThreadCount() + 3);
    const bool ended = StartAndWaitUntilIdle(*window);
    orvelle::testkit::FailThreadStart(0);
    ASSERT_TRUE(ended) << "the animation ends";
    Turns(5);
    const wxString status = window->GetStatusLine()->GetStatusText(2);
    EXPECT_TRUE(status.StartsWith(wxString::FromUTF8("Fin à l'image 2 : thread start: "))) << status;
    EXPECT_TRUE(status.Contains(wxString::FromUTF8(". Enregistrées : 1.  [Durée : "))) << status;
    for (const wxString& found : FindCutOff(window->GetStatusLine())) ADD_FAILURE() << "the status line: " << found;
    EXPECT_TRUE(dialogs.AllUsed());
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_TRUE(dialogs.asked[0].message.StartsWith(
        wxString::FromUTF8("image 2 : Le rendu s'est terminé sur une erreur : thread start: ")))
        << dialogs.asked[0].message;
    ExpectNoEnglish(window, "the render window after an animation cut short");
    SaveScreen(window, "render_window_animation_cut_fr");
    frames->SetContent(0);
    orvelle::ResourceCollection::Instance()->SetTempFolder(L"");
    window->SetRender(nullptr, nullptr);
    window->Destroy();
}

// A Stop in an animation's second frame, before its first pass ended and after it, says in French where the
// animation was stopped and how many frames were saved.
TEST_F(FrenchWindowsTest, AnAnimationStoppedInALaterFrameSaysWhatWasSavedInFrench) {
    const std::string base = folder->Path().string() + "/stopped.png";
    Eval("Sketchup.active_model.pages.each { |p| p.transition_time = 1.0; p.delay_time = 0.0 }");
    orvelle::iface::IRender* render = context->GetRender();
    const struct {
        bool afterAPass;
        const char* status;
        const char* picture;
    } cases[] = {
        {false, "Fin à l'image 2 : arrêtée avant la fin de sa première passe. Enregistrées : 1.  [Durée : ",
         "render_window_animation_stopped_fr"},
        {true,
         "Fin à l'image 2 : arrêtée. Enregistrées : 2.  [Durée : ", "render_window_animation_stopped_after_pass_fr"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.afterAPass ? "after the first pass" : "in the first pass");
        // In the first pass, a first pass that takes a while; after it, three more passes to come.
        if (c.afterAPass) {
            orvelle::testkit::RenderSmall(render, orvelle::testkit::kFirstPassWidth,
                                          orvelle::testkit::kFirstPassHeight);
            render->SetPreset(orvelle::testkit::kMediumPreset);
        } else {
            orvelle::testkit::RenderSmall(render, 1200, 900);
        }
        orvelle::iface::IFrameManager* frames = AnimateThroughTheScenes(render, base);
        std::filesystem::remove(FrameFileName(base, 0).ToStdString());
        orvelle::ResourceCollection::Instance()->SetTempFolder(folder->Path().wstring());
        auto* window = new RenderOnyx(nullptr, wxPoint(20, 20), wxSize(800, 500));
        window->Show();
        window->SetRender(render, context);
        RenderManager* manager = window->GetRenderManager();
        window->GetStartButton()->Click();
        ASSERT_TRUE(WaitUntil(
            [&] { return manager->GetState() == RenderManager::Rendering && frames->GetFrameCount() == 1; }, Turn))
            << "the second frame starts";
        if (c.afterAPass) {
            ASSERT_TRUE(WaitUntil([&] { return render->FinishedAPass(); }, Turn)) << "its first pass ends";
        }
        window->GetStopButton()->Click();
        ASSERT_TRUE(WaitUntilRenderIdle(*manager)) << "the animation ends";
        Turns(5);
        const wxString status = window->GetStatusLine()->GetStatusText(2);
        EXPECT_TRUE(status.StartsWith(wxString::FromUTF8(c.status))) << status;
        for (const wxString& found : FindCutOff(window->GetStatusLine())) ADD_FAILURE() << "the status line: " << found;
        ExpectNoEnglish(window, "the render window after an animation stopped in its second frame");
        SaveScreen(window, c.picture);
        frames->SetContent(0);
        orvelle::ResourceCollection::Instance()->SetTempFolder(L"");
        window->SetRender(nullptr, nullptr);
        window->Destroy();
    }
}

// Every text of the extension's list has its English and its French, and each wording, English and French, puts in
// every parameter the text holds.
TEST_F(FrenchWindowsTest, EveryTextOfTheExtensionsListHasItsFrenchWithEveryParameter) {
    for (const orvelle::iface::extension_text::Name& entry : orvelle::iface::extension_text::kNames) {
        SCOPED_TRACE(entry.name);
        const wxString english = wxString::FromUTF8(EnglishWording(entry.id));
        ASSERT_FALSE(english.empty());
        const wxString* french = wxTranslations::Get()->GetTranslatedString(english);
        ASSERT_NE(french, nullptr) << "no French for \"" << english << "\"";
        orvelle::iface::ExtensionText text{entry.id, {}};
        std::vector<wxString> markers;
        wxStringTokenizer parameters(entry.parameters, " ");
        while (parameters.HasMoreTokens()) {
            markers.push_back("<" + parameters.GetNextToken() + ">");
            text.parameters.push_back({markers.back().ToStdWstring(), {}});
        }
        // The English with the markers put in, in their order.
        wxString inEnglish = english;
        for (const wxString& marker : markers) inEnglish.Replace("%s", marker, false);
        EXPECT_FALSE(inEnglish.Contains("%")) << "the English names a parameter the text does not hold";
        const wxString shown = WordedText(text);
        for (const wxString& marker : markers) {
            EXPECT_TRUE(inEnglish.Contains(marker)) << marker << " in the English";
            EXPECT_TRUE(shown.Contains(marker)) << marker << " in the French: " << shown;
        }
        // A French wording that names a parameter the text does not hold falls back to the English.
        if (*french != english) {
            EXPECT_NE(shown, inEnglish) << "the French is shown";
        }
    }
}

// Renders that went wrong, through the extension, the engine and the GUI's routing of the extension's messages: the
// status line names the first reason and the box what went wrong, in French, with the model's names as they are.
TEST_F(FrenchWindowsTest, ARenderThatWentWrongSaysWhatInFrench) {
    orvelle::iface::IRender* render = context->GetRender();
    orvelle::testkit::RenderSmall(render, 48, 36);
    orvelle::GuiInterop* gui = context->GetGuiInterop();
    const auto sendBefore = gui->SendRenderMessage;
    const auto sendTextBefore = gui->SendRenderText;
    gui->SendRenderMessage = &::SendRenderMessage;
    gui->SendRenderText = &::SendRenderText;
    ASSERT_NE(GetController(), nullptr);
    const std::filesystem::path textures = folder->Path() / "textures";
    std::filesystem::create_directories(textures);
    const std::string damaged = (folder->Path() / "damaged.png").string();
    std::ofstream(damaged, std::ios::binary) << std::string("\x89PNG\r\n\x1A\n", 8) << "not a picture at all";
    // The floor's own picture was read when the room opened; a readable one takes the damaged one's place after.
    const std::string readable = (folder->Path() / "oak.png").string();
    ASSERT_TRUE(wxImage(8, 8).SaveFile(readable, wxBITMAP_TYPE_PNG));
    struct Case {
        const char* name;
        std::function<void()> arrange, restore;
        const char* status; // UTF-8: the status line starts so
        const char* box;    // UTF-8: the box says so, after a number; null: no box
        const char* picture;
    } cases[] = {
        {"a light the engine refused", [] { orvelle::testkit::FailCall("KSDK_AddLight", 1); }, [] {},
         "Erreurs de rendu : le moteur n'a pas accepté la lumière « ", "Le moteur n'a pas accepté la lumière « ",
         "render_window_refused_light_fr"},
        {"textures left out for want of their folder",
         [&] { orvelle::ResourceCollection::Instance()->SetTempFolder((folder->Path() / "gone").wstring()); },
         [&] { orvelle::ResourceCollection::Instance()->SetTempFolder(textures.wstring()); },
         "Erreurs de rendu : ", " hors du rendu : le dossier temporaire ", "render_window_textures_left_out_fr"},
        {"an unreadable texture",
         [&] { Eval("Sketchup.active_model.materials['Oak Floor'].texture = '" + damaged + "'"); },
         [&] { Eval("Sketchup.active_model.materials['Oak Floor'].texture = '" + readable + "'"); },
         "Erreurs de rendu : 1 texture n'a pas pu être lue (Oak Floor : ce n'est pas une image)  [Durée : ", nullptr,
         "render_window_unreadable_texture_fr"},
        {"a render size the engine refuses",
         [&] {
             reference_pointer<orvelle::iface::ICamera> camera(render->CreateCamera());
             camera->SetRenderWidth(100000);
             camera->SetRenderHeight(100000);
         },
         [&] { orvelle::testkit::RenderSmall(render, 48, 36); }, "Le rendu n'a pas pu démarrer...",
         "Échec du rendu de la scène : le moteur a refusé de rendre 100000 x 100000 pixels.",
         "render_window_refused_size_fr"},
    };
    orvelle::ResourceCollection::Instance()->SetTempFolder(textures.wstring());
    auto* window = new RenderOnyx(nullptr, wxPoint(20, 20), wxSize(800, 500));
    window->Show();
    window->SetRender(render, context);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        DialogAnswers dialogs;
        if (c.box)
            dialogs.Play([&](wxDialog* box) {
                SaveScreen(box, wxString(c.picture) + "_box");
                DialogAnswers::Press(box, wxID_OK);
            });
        const bool ended = StartAndWaitUntilIdle(*window);
        c.restore();
        ASSERT_TRUE(ended) << "the render ends";
        Turns(5);
        const wxString status = window->GetStatusLine()->GetStatusText(2);
        EXPECT_TRUE(status.StartsWith(wxString::FromUTF8(c.status))) << status;
        ExpectNoEnglish(window, "the render window");
        SaveScreen(window, c.picture);
        ASSERT_EQ(dialogs.asked.size(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_EQ(dialogs.asked[0].title, wxString::FromUTF8("Erreur..."));
            EXPECT_TRUE(dialogs.asked[0].message.Contains(wxString::FromUTF8(c.box))) << dialogs.asked[0].message;
            ExpectInFrench(dialogs.asked[0].message, KnownPieces(), "the box");
        }
        EXPECT_TRUE(dialogs.AllUsed());
    }
    // The controller goes as the host's quit takes it, its stores saved while their folder is there.
    ::KillGui();
    Turns(5);
    gui->SendRenderMessage = sendBefore;
    gui->SendRenderText = sendTextBefore;
    orvelle::ResourceCollection::Instance()->SetTempFolder(L"");
    window->SetRender(nullptr, nullptr);
    window->Destroy();
}

// What the add-on puts in the host's windows is French too: its entries in the Plugins menu and its toolbar's
// commands (text, tooltip and status text), made at its start, and the current view the render window's Cameras menu
// offers.
TEST_F(FrenchWindowsTest, TheAddOnsEntriesInTheHostsMenusAreInFrench) {
    orvelle::testkit::AddOnInRoom started;
    ASSERT_TRUE(started.Open("$french_menus_owner"));
    // As the add-on's start does, its GUI library bound.
    started.app->GetGuiInterop()->WordText = &::WordText;
    started.app->BuildMenus();
    // The entries its start added last.
    VALUE texts = Eval("UI.menu('Plugins').find('Orvelle').submenu.texts.last(7).join(\"\\n\")");
    const wxString menu = wxString::FromUTF8(std::string(RSTRING_PTR(texts), RSTRING_LEN(texts)));
    EXPECT_EQ(menu, wxString::FromUTF8("Rendu\nOutil lumière ponctuelle\nOutil projecteur\nÉditeur de lumières\n"
                                       "Matériaux\nOutil de vue\nOptions"));
    // Each command of the toolbar its start made, as text | tooltip | status text.
    texts = Eval(
        "UI._state.toolbars['Orvelle'].items.compact.map { |c| "
        "[c.menu_text, c.tooltip, c.status_bar_text].join(' | ') }.join(\"\\n\")");
    const auto command = [](const std::string& text, const std::string& tip) {
        return text + " | " + tip + " | " + tip + "\n";
    };
    EXPECT_EQ(std::string(RSTRING_PTR(texts), RSTRING_LEN(texts)) + "\n",
              command("Rendu", "Ouvrir le rendu Orvelle") +
                  command("Outil lumière ponctuelle", "Ajouter des lumières ponctuelles Orvelle") +
                  command("Outil projecteur", "Ajouter des projecteurs Orvelle") +
                  command("Éditeur de lumières", "Ouvrir l'éditeur de lumières Orvelle") +
                  command("Choisir un matériau",
                          "Choisir dans le modèle un matériau à modifier dans l'éditeur de matériaux Orvelle") +
                  command("Options", "Ouvrir les options Orvelle") +
                  command("Outil de vue", "Placer la vue de la scène"));
    started.app->GetGuiInterop()->WordText = nullptr;
    started.Close();
    wchar_t page[256] = {};
    context->GetSceneIterator()->GetPageName(0, page, 256);
    EXPECT_EQ(wxString(page), wxString::FromUTF8("<Vue courante>"));
}

// The helper's start, with French the language the user chose, tells its log in French from its first line, the
// toolkit's prefix of an error line too.
TEST_F(FrenchWindowsTest, TheLogStartsInFrench) {
    {
        orvelle::testkit::FreshHome home;
        orvelle::testkit::LogRecorder log;
        const reference_pointer<UIHelper> started(new UIHelper);
        wchar_t temp[1024] = {};
        started->Initialise(wxString(ORVELLE_PLUGIN_DIR).wc_str(), temp, 1024);
        wxLogError("%s", "x");
        EXPECT_TRUE(log.Contains(wxString::FromUTF8("Journal démarré."))) << "Log Started.";
        EXPECT_TRUE(log.Contains(wxString::FromUTF8("Pas de dossier commun à tous les utilisateurs à ")));
        EXPECT_TRUE(log.Contains(wxString::FromUTF8("Erreur : x")));
    }
    // The suite's own folders and options again.
    const wxString data = wxString(folder->Path().string()) + "/";
    PathsManager::Create(ORVELLE_PLUGIN_DIR "/", data, data, data);
    OptionsManager::Get().SetDefaults(ORVELLE_PLUGIN_DIR, "");
}

TEST_F(FrenchWindowsTest, TheOptionsWindowOnEachOfItsPages) {
    auto* window = new ovOptions(nullptr, wxPoint(50, 50), wxSize(650, 350));
    window->Show();
    for (size_t page = window->GetBook()->GetPageCount(); page > 0; --page) {
        window->GetBook()->SetSelection(page - 1);
        Turns(5);
        ExpectNoEnglish(window, "the options window");
    }
    window->Destroy();
}
