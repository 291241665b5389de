// The interface language: the French catalogue that the build puts into the
// plug-in folder, chosen in the options window, translates the windows built
// after the next start.

#include "ControlsEnvironment.h"
#include "ExpandedComboBox.h"
#include "OptionsManager.h"
#include "OptionsPages.h"
#include "Screens.h"
#include "UIHelper.h"
#include "ovOptions.h"

#include <wx/filename.h>
#include <wx/treebook.h>

static auto* const environment = ::testing::AddGlobalTestEnvironment(new ControlsEnvironment);

TEST(OptionsLanguageTest, FrenchChosenInTheWindowTranslatesItAfterARestart) {
    ASSERT_TRUE(wxFileName::FileExists(wxString(ORVELLE_PLUGIN_DIR) + "/Languages/fr/orvelle.mo"));
    OptionsManager::Get().SetDefaults(ORVELLE_PLUGIN_DIR, "");

    auto* window = new ovOptions(nullptr, wxDefaultPosition, wxSize(650, 350));
    window->Refresh();
    window->Show();
    window->GetBook()->SetSelection(3);
    ExpandedComboBox* languages = window->GetTranslationPage()->languageChoice;
    languages->GetPopup()->wxListBox::SetSelection(1);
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
    window->GetBook()->SetSelection(1);
    SaveScreen(window, "options_directories_fr");
    window->Destroy();
}
