// The options window: its pages and their pictures, the restart warning, the
// folder lists and their store copies, "Clear All", the remembered answers and
// positions, the look and language choices, edits through a restart, and the
// controller opening it.

#include "CutOff.h"
#include "EventPump.h"
#include "ToolkitEnvironment.h"
#include "DialogAnswers.h"
#include "UserInput.h"
#include "ExpandedComboBox.h"
#include "LayoutManager.h"
#include "OptionsManager.h"
#include "OptionsPages.h"
#include "ScreenSaver.h"
#include "ovController.h"
#include "ovOnyxButton.h"
#include "ovOnyxTitleBar.h"
#include "ovOptions.h"

#include <wx/button.h>
#include <wx/filepicker.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/treebook.h>

#include <functional>

using namespace orvelle::testkit;

// Gtest owns the environment from here on, and the static initializer registers it before any test
// runs.
static auto* const environment = ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

namespace {

// Each test gets a new options window built from defaults. TearDown destroys it, pumps events so
// the deferred deletion finishes, then fails the test if any scripted dialog answer was queued but
// never used.
class OptionsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The store is one shared instance across tests, so it is reset before the window is built
        // and the window shows defaults rather than what an earlier test left.
        OptionsManager::Get().SetDefaults(ORVELLE_PLUGIN_DIR, "");
        window = new ovOptions(nullptr, wxPoint(50, 50), wxSize(650, 350));
        // Refresh loads the pages from the store; later cases rely on this by editing the store
        // and calling Refresh to see the lists, and on it clearing each page's changed flag.
        window->Refresh();
        window->Show();
        directories = window->GetDirectoryPage();
    }
    void TearDown() override {
        // Null when a test destroyed the window itself and built none. Destroy is deferred, which
        // is why events are pumped before the check.
        if (window) window->Destroy();
        PumpEvents();
        EXPECT_TRUE(answers.AllUsed());
    }
    // The close box: the window's hook runs, the window stays for the next case.
    void CloseBox() {
        // The event is processed directly rather than through Close, so any warning box is asked
        // before this returns and the test can inspect it at once.
        wxCloseEvent close(wxEVT_CLOSE_WINDOW, window->GetId());
        close.SetEventObject(window);
        close.SetCanVeto(true);
        window->GetEventHandler()->ProcessEvent(close);
    }
    // Copies the entries in display order, duplicates included, so comparisons with List catch
    // both order and repeats.
    static wxArrayString Entries(const wxListBox* list) {
        wxArrayString entries;
        for (unsigned i = 0; i < list->GetCount(); ++i) entries.Add(list->GetString(i));
        return entries;
    }

    ovOptions* window = nullptr;
    directoryPage* directories = nullptr;
    DialogAnswers answers;
};

// Builds the store's list type from literals, keeping their order, for comparison with store lists
// and list boxes.
wxArrayString List(std::initializer_list<const char*> entries) {
    wxArrayString list;
    for (const char* entry : entries) list.Add(entry);
    return list;
}

} // namespace

TEST_F(OptionsWindowTest, FourPagesUnderTheirLabelsAboutFirstAndAPictureOfEach) {
    wxTreebook* book = window->GetBook();
    ASSERT_EQ(book->GetPageCount(), 4u);
    const char* labels[] = {"About", "Directories and Files", "Dialogs", "Language"};
    const char* pictures[] = {"options_about", "options_directories", "options_dialogs", "options_language"};
    EXPECT_EQ(book->GetSelection(), 0);
    EXPECT_EQ(window->GetTitle(), "Orvelle Options");
    EXPECT_EQ(book->GetPage(0), window->GetAboutPage());
    EXPECT_EQ(window->GetTitleBar()->GetTitle(), "Options");
    EXPECT_EQ(book->GetPage(3), window->GetTranslationPage());
    // Store lists set after the window exists appear only after the Refresh below, so the
    // directory page's picture shows entries.
    OptionsManager::Get().libraries = List({"/data/materials/wood", "/data/materials/metal"});
    OptionsManager::Get().previewScenes = List({"/data/scenes/sphere.xml"});
    window->Refresh();
    window->Show();
    // The title bar lays its close button out once the shown frame has given it its width.
    PumpEvents();
    ovOnyxTitleBar* bar = window->GetTitleBar();
    EXPECT_GT(bar->GetCloseButton()->GetPosition().x, bar->GetClientSize().x / 2)
        << "the close button keeps to the bar's right edge";
    // Each page is selected before its picture; FindCutOff yields one entry per text not wholly
    // shown, each reported as its own failure.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(book->GetPageText(i), labels[i]);
        book->SetSelection(i);
        SaveScreen(window, pictures[i]);
        for (const wxString& found : FindCutOff(book->GetPage(i))) ADD_FAILURE() << pictures[i] << ": " << found;
    }
    // The about page never scrolls; the others do, in steps of 5 pixels.
    int x = 0, y = 0;
    // A rate of 0 pixels per unit on x means the about page does not scroll that way.
    window->GetAboutPage()->GetScrollPixelsPerUnit(&x, &y);
    EXPECT_EQ(x, 0);
    directories->GetScrollPixelsPerUnit(&x, &y);
    EXPECT_EQ(y, 5);
}

TEST_F(OptionsWindowTest, ClosingWarnsOnceAfterAnyEditAndNeverWithout) {
    CloseBox();
    EXPECT_TRUE(answers.asked.empty()) << "no edit, no warning";

    // Each edit is named for the failure messages; the lambdas capture the fixture's pointers by
    // reference.
    const std::vector<std::pair<const char*, std::function<void()>>> edits = {
        {"folder picked",
         [&] {
             Pick(directories->libraryPicker, wxEVT_DIRPICKER_CHANGED, "/data/lib");
         }},
        {"scene picked",
         [&] {
             Pick(directories->scenePicker, wxEVT_FILEPICKER_CHANGED, "/data/s.xml");
         }},
        {"preset deleted",
         [&] {
             // A preset is picked first so the list has an entry at index 0 to select and delete.
             Pick(directories->presetPicker, wxEVT_DIRPICKER_CHANGED, "/data/presets");
             window->Refresh();
             Select(directories->presetList, 0);
             Click(directories->presetDelete);
         }},
        // Choosing the look already shown is an edit too.
        {"theme chosen",
         [&] {
             Choose(window->GetDialogPage()->themeChoice, 0);
         }},
        {"language chosen",
         [&] {
             Choose(window->GetTranslationPage()->languageChoice, 2);
         }},
    };
    // Refresh clears the changed flag before each edit, so each warning comes from that edit
    // alone; the queue holds exactly one OK for the one box expected.
    for (const auto& [what, edit] : edits) {
        window->Refresh();
        edit();
        answers.asked.clear();
        answers.Then(wxID_OK);
        CloseBox();
        ASSERT_EQ(answers.asked.size(), 1u) << what;
        EXPECT_EQ(answers.asked[0].title, "Options changed...") << what;
        EXPECT_EQ(answers.asked[0].message,
                  "Options have changed.  Restarting SketchUp may be required to effect all changes.");
    }

    // Once the box is ticked the warning is not shown again.
    answers.Then(wxID_OK, true);
    CloseBox();
    answers.asked.clear();
    CloseBox();
    EXPECT_TRUE(answers.asked.empty());
    // The remembered tick is cleared so it does not stay in the shared store.
    OptionsManager::Get().ClearDialogAnswers();
}

// Picking the same folder twice keeps both entries, and each pick is written to the store at once,
// not on close.
TEST_F(OptionsWindowTest, FolderListsKeepEveryPickAndDeleteOnlyTheSelection) {
    Pick(directories->libraryPicker, wxEVT_DIRPICKER_CHANGED, "/data/wood");
    Pick(directories->libraryPicker, wxEVT_DIRPICKER_CHANGED, "/data/wood");
    Pick(directories->libraryPicker, wxEVT_DIRPICKER_CHANGED, "/data/metal");
    EXPECT_EQ(Entries(directories->libraryList), List({"/data/wood", "/data/wood", "/data/metal"}));
    EXPECT_EQ(OptionsManager::Get().libraries, List({"/data/wood", "/data/wood", "/data/metal"}));
    EXPECT_TRUE(directories->IsChanged());

    // After Refresh nothing is selected, so Delete is disabled and a click on it removes nothing
    // and leaves the page unchanged.
    window->Refresh();
    EXPECT_FALSE(directories->IsChanged());
    EXPECT_FALSE(directories->libraryDelete->IsEnabled());
    Click(directories->libraryDelete);
    EXPECT_EQ(directories->libraryList->GetCount(), 3u) << "no selection, nothing deleted";
    EXPECT_FALSE(directories->IsChanged());

    // Index 1 is the second of the two identical entries; deleting it leaves the first, so entries
    // are removed by position, not by text.
    Select(directories->libraryList, 1);
    EXPECT_TRUE(directories->libraryDelete->IsEnabled());
    Click(directories->libraryDelete);
    EXPECT_EQ(OptionsManager::Get().libraries, List({"/data/wood", "/data/metal"}));
    EXPECT_TRUE(directories->libraryDelete->IsEnabled()) << "the button keeps its state";
    // The button stays enabled, yet this second click leaves the list as it was.
    Click(directories->libraryDelete);
    EXPECT_EQ(OptionsManager::Get().libraries, List({"/data/wood", "/data/metal"}));

    // The other two lists store into their own store lists only.
    Pick(directories->scenePicker, wxEVT_FILEPICKER_CHANGED, "/data/room.xml");
    Pick(directories->presetPicker, wxEVT_DIRPICKER_CHANGED, "/data/presets");
    EXPECT_EQ(OptionsManager::Get().previewScenes, List({"/data/room.xml"}));
    EXPECT_EQ(OptionsManager::Get().presets, List({"/data/presets"}));
    EXPECT_EQ(OptionsManager::Get().libraries, List({"/data/wood", "/data/metal"}));
}

TEST_F(OptionsWindowTest, ClearAllAnsweredNoChangesNothingAndYesEmptiesEveryList) {
    OptionsManager& options = OptionsManager::Get();
    options.libraries = List({"/a"});
    options.previewScenes = List({"/b.xml"});
    options.presets = List({"/c", "/d"});
    window->Refresh();

    // Answering No leaves the store, the list box and the changed flag as they were; Yes below
    // empties all three store lists and their list boxes and marks the page changed.
    answers.Then(wxID_NO);
    Click(directories->clearButton);
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0].title, "Clear All?");
    EXPECT_EQ(answers.asked[0].message, "Do you want to delete all additional resource files and directories");
    EXPECT_EQ(options.presets.size(), 2u);
    EXPECT_EQ(directories->presetList->GetCount(), 2u);
    EXPECT_FALSE(directories->IsChanged());

    answers.Then(wxID_YES);
    Click(directories->clearButton);
    EXPECT_TRUE(options.libraries.empty());
    EXPECT_TRUE(options.previewScenes.empty());
    EXPECT_TRUE(options.presets.empty());
    EXPECT_EQ(
        directories->libraryList->GetCount() + directories->sceneList->GetCount() + directories->presetList->GetCount(),
        0u);
    EXPECT_TRUE(directories->IsChanged());
}

TEST_F(OptionsWindowTest, StoredChoicesOutOfRangeShowTheFirstEntry) {
    struct Case {
        int stored;
        int theme;
        int language;
    };
    // Each stored value goes to both the look and the language: the look shows 3 and 4 as
    // themselves and 5 and up as entry 0, the language shows up to 7 and falls back to 0 for 8, 99
    // and -1.
    const std::vector<Case> cases = {{3, 3, 3}, {-1, 0, 0}, {5, 0, 5}, {7, 0, 7}, {8, 0, 0}, {99, 0, 0}, {4, 4, 4}};
    for (const Case& c : cases) {
        OptionsManager::Get().Appearance = c.stored;
        OptionsManager::Get().Language = c.stored;
        window->Refresh();
        EXPECT_EQ(window->GetDialogPage()->themeChoice->GetPopup()->GetValue(), c.theme) << c.stored;
        EXPECT_EQ(window->GetTranslationPage()->languageChoice->GetPopup()->GetValue(), c.language) << c.stored;
    }
    // The last case stored 4, so the language box shows the name at index 4.
    EXPECT_EQ(window->GetTranslationPage()->languageChoice->GetStringValue(), wxString(L"\u65e5\u672c\u8a9e"));
}

TEST_F(OptionsWindowTest, ResetAnswersAndPositionsOnlyUnlessAnsweredNo) {
    OptionsManager::Get().SetDialogAnswer("OverwriteImage", wxID_YES);
    dialogPage* page = window->GetDialogPage();
    answers.Then(wxID_NO);
    Click(page->resetAnswersButton);
    EXPECT_EQ(OptionsManager::Get().GetDialogAnswer("OverwriteImage"), wxID_YES);
    answers.Then(wxID_YES);
    Click(page->resetAnswersButton);
    // With the stored answer reset, GetDialogAnswer gives -1; back() is used because the earlier
    // No box is also recorded.
    EXPECT_EQ(OptionsManager::Get().GetDialogAnswer("OverwriteImage"), -1);
    EXPECT_EQ(answers.asked.back().title, "Reset?");
    EXPECT_EQ(answers.asked.back().message, "Are you sure you want to reset all dialog answers?");

    // A hidden render window still exists and goes back to the default place.
    auto* render = new wxFrame(nullptr, wxID_ANY, "Orvelle Render", wxPoint(400, 300), wxSize(300, 200),
                               wxDEFAULT_FRAME_STYLE, "Orvelle Render");
    // The rectangle text is x, y, width, height, matching the frame made just above.
    LayoutManager::Get().GetRectangle("Render")->SetFromText("400,300,300,200");
    answers.Then(wxID_NO);
    Click(page->resetPositionsButton);
    EXPECT_EQ(LayoutManager::Get().GetRectangle("Render")->ToText(), "400,300,300,200");
    answers.Then(wxID_YES);
    Click(page->resetPositionsButton);
    // Yes restores the default rectangle and also resizes the existing frame to it, here 800 by
    // 600.
    EXPECT_EQ(LayoutManager::Get().GetRectangle("Render")->ToText(), "100,100,800,600");
    EXPECT_EQ(render->GetSize(), wxSize(800, 600));
    render->Destroy();

    // A look chosen in the window is written to the store at once and marks the page changed.
    Choose(page->themeChoice, 2);
    EXPECT_EQ(OptionsManager::Get().Appearance, 2);
    EXPECT_TRUE(page->IsChanged());
}

TEST_F(OptionsWindowTest, EditsSurviveARestartThroughTheOptionsFile) {
    Pick(directories->libraryPicker, wxEVT_DIRPICKER_CHANGED, "/data/wood");
    Pick(directories->scenePicker, wxEVT_FILEPICKER_CHANGED, L"/data/sc\u00e8ne.xml");
    Pick(directories->presetPicker, wxEVT_DIRPICKER_CHANGED, "/data/presets");
    Choose(window->GetDialogPage()->themeChoice, 4);
    Choose(window->GetTranslationPage()->languageChoice, 3);
    const wxString file = wxFileName::CreateTempFileName("options");
    ASSERT_TRUE(OptionsManager::Get().Save(file));

    // A new start: defaults, the file, a new window.
    OptionsManager::Get().SetDefaults(ORVELLE_PLUGIN_DIR, "");
    // Load runs after SetDefaults, as a start would; the saved non-ASCII scene path must come back
    // unchanged.
    ASSERT_TRUE(OptionsManager::Get().Load(file, ORVELLE_PLUGIN_DIR, ""));
    wxRemoveFile(file);
    // The old window is replaced; TearDown destroys the new one.
    window->Destroy();
    window = new ovOptions(nullptr, wxPoint(50, 50), wxSize(650, 350));
    window->Refresh();
    window->Show();
    directories = window->GetDirectoryPage();
    EXPECT_EQ(Entries(directories->libraryList), List({"/data/wood"}));
    EXPECT_EQ(directories->sceneList->GetString(0), wxString(L"/data/sc\u00e8ne.xml"));
    EXPECT_EQ(Entries(directories->presetList), List({"/data/presets"}));
    EXPECT_EQ(window->GetDialogPage()->themeChoice->GetStringValue(), "Simple Dark");
    EXPECT_EQ(window->GetTranslationPage()->languageChoice->GetStringValue(), "Deutsch");
}

// Last: the controller makes its log window the log target.
TEST_F(OptionsWindowTest, TheControllerOpensRevealsAndRebuildsTheWindow) {
    window->Destroy();
    // Nulled so TearDown does not destroy it twice; the controller builds its own windows.
    window = nullptr;
    auto* controller = new ovController(nullptr);
    const auto find = [] {
        ovOptions* found = nullptr;
        // Destroy is deferred, so a destroyed window can still be among the top-level windows
        // until events are pumped; IsBeingDeleted skips it.
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* options = dynamic_cast<ovOptions*>(top); options && !options->IsBeingDeleted()) found = options;
        return found;
    };
    OptionsManager::Get().libraries = List({"/data/wood"});
    controller->SendOpenOptionsDialog(nullptr);
    ovOptions* first = find();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsShown());
    EXPECT_EQ(first->GetDirectoryPage()->libraryList->GetCount(), 1u) << "refreshed before showing";

    // Asked again while open: the same window, refreshed and brought back.
    OptionsManager::Get().libraries = List({"/data/wood", "/data/stone"});
    // A second request while the window is open reuses it and reloads its lists from the store.
    controller->SendOpenOptionsDialog(nullptr);
    EXPECT_EQ(find(), first);
    EXPECT_EQ(first->GetDirectoryPage()->libraryList->GetCount(), 2u);

    // Closing deletes the window after the pump, so the next request builds a new one.
    first->Close();
    PumpEvents();
    EXPECT_EQ(find(), nullptr);
    controller->SendOpenOptionsDialog(nullptr);
    ASSERT_NE(find(), nullptr);
    find()->Close();
    PumpEvents();
    // The controller is destroyed last and events pumped so its deferred deletion completes before
    // the test ends.
    controller->Destroy();
    PumpEvents();
}
