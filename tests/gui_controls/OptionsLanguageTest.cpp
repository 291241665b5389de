// The interface language: the French catalogue that the build puts into the
// plug-in folder, chosen in the options window, translates the windows built
// after the next start.

#include "CutOff.h"
#include "EventPump.h"
#include "ToolkitEnvironment.h"
#include "ExpandedComboBox.h"
#include "OptionsManager.h"
#include "OptionsPages.h"
#include "ScreenSaver.h"
#include "UIHelper.h"
#include "ovOptions.h"

#include <wx/log.h>
#include <wx/filename.h>
#include <wx/treebook.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace orvelle::testkit;

static auto* const environment = ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

// A damaged catalogue in the plug-in folder is refused with a log line before the toolkit
// reads it (it would read past the file's end), and the interface stays in English.
TEST(OptionsLanguageTest, ADamagedCatalogueIsRefusedAndTheInterfaceStaysEnglish) {
    namespace fs = std::filesystem;
    std::ifstream built(ORVELLE_PLUGIN_DIR "/Languages/fr/orvelle.mo", std::ios::binary);
    const std::string sound((std::istreambuf_iterator<char>(built)), std::istreambuf_iterator<char>());
    ASSERT_GT(sound.size(), 100u);
    const fs::path plugin = fs::temp_directory_path() / ("orvelle-damaged-language-" + std::to_string(::getpid()));
    fs::create_directories(plugin / "Languages" / "fr");
    // Cut short, and with the last string's terminator overwritten.
    std::string unterminated = sound;
    unterminated.back() = 'x';
    for (const std::string& damaged : {sound.substr(0, sound.size() / 2), unterminated}) {
        std::ofstream(plugin / "Languages" / "fr" / "orvelle.mo", std::ios::binary) << damaged;
        reference_pointer<UIHelper> helper(new UIHelper);
        struct Recorder : wxLog {
            std::vector<wxString> lines;
            void DoLogTextAtLevel(wxLogLevel, const wxString& text) override { lines.push_back(text); }
        } recorder;
        wxLog* previous = wxLog::SetActiveTarget(&recorder);
        EXPECT_FALSE(helper->SetLanguage(1, wxString(plugin.string())));
        wxLog::SetActiveTarget(previous);
        ASSERT_EQ(recorder.lines.size(), 1u);
        EXPECT_TRUE(recorder.lines[0].Contains("is damaged")) << recorder.lines[0];
        EXPECT_TRUE(recorder.lines[0].Contains("the interface stays in English"));
        EXPECT_EQ(wxGetTranslation("Orvelle Options"), "Orvelle Options");
    }
    fs::remove_all(plugin);
}

TEST(OptionsLanguageTest, FrenchChosenInTheWindowTranslatesItAfterARestart) {
    ASSERT_TRUE(wxFileName::FileExists(wxString(ORVELLE_PLUGIN_DIR) + "/Languages/fr/orvelle.mo"));
    OptionsManager::Get().SetDefaults(ORVELLE_PLUGIN_DIR, "");

    auto* window = new ovOptions(nullptr, wxDefaultPosition, wxSize(650, 350));
    window->Refresh();
    window->Show();
    window->GetBook()->SetSelection(3);
    ExpandedComboBox* languages = window->GetTranslationPage()->languageChoice;
    languages->GetPopup()->SetSelection(1); // committed, as a click commits it
    wxCommandEvent choice(wxEVT_CHOICE, languages->GetId());
    choice.SetEventObject(languages);
    languages->GetEventHandler()->ProcessEvent(choice);
    EXPECT_EQ(OptionsManager::Get().Language, 1);
    EXPECT_EQ(window->GetBook()->GetPageText(0), "About") << "nothing changes before the restart";
    const wxString file = wxFileName::CreateTempFileName("options");
    ASSERT_TRUE(OptionsManager::Get().Save(file));
    window->Destroy();

    // The next start reads the options and sets the language up.
    OptionsManager::Get().SetDefaults(ORVELLE_PLUGIN_DIR, "");
    ASSERT_TRUE(OptionsManager::Get().Load(file, ORVELLE_PLUGIN_DIR, ""));
    wxRemoveFile(file);
    reference_pointer<UIHelper> helper(new UIHelper);
    ASSERT_TRUE(helper->SetLanguage(OptionsManager::Get().Language, ORVELLE_PLUGIN_DIR));

    window = new ovOptions(nullptr, wxDefaultPosition, wxSize(650, 350));
    window->Refresh();
    EXPECT_EQ(window->GetTitle(), wxString(L"Options d'Orvelle"));
    const wxString pages[] = {L"\u00c0 propos", L"Dossiers et fichiers", L"Bo\u00eetes de dialogue", L"Langue"};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(window->GetBook()->GetPageText(i), pages[i]);
    EXPECT_EQ(window->GetTranslationPage()->languageChoice->GetStringValue(), wxString(L"Fran\u00e7ais"));
    window->Show();
    // Each page at the size the window first opens at shows its French texts whole.
    const char* pictures[] = {"options_about_fr", "options_directories_fr", "options_dialogs_fr",
                              "options_language_fr"};
    for (size_t i = 0; i < 4; ++i) {
        window->GetBook()->SetSelection(i);
        SaveScreen(window, pictures[i]);
        for (const wxString& found : FindCutOff(window->GetBook()->GetPage(i)))
            ADD_FAILURE() << pictures[i] << ": " << found;
    }
    window->Destroy();
}
