#pragma once
// The options window: the user's view of the options store, in a tree book of
// four pages. Edits are stored at once; closing after any edit warns that a
// restart may be needed, since looks and languages apply to later windows.

#include "ovFrame.h"

class aboutPage;
class directoryPage;
class dialogPage;
class ovOnyxTitleBar;
class translationPage;
class wxTreebook;

class ovOptions : public ovFrame {
public:
    ovOptions(wxWindow* parent, const wxPoint& pos, const wxSize& size);

    // Loads every page from the store and clears the changed flags.
    void Refresh();

    // Warns about a restart when a page changed, then lets the close go on.
    void OnClose(wxCloseEvent& event) override;

    wxTreebook* GetBook() const { return book; }
    ovOnyxTitleBar* GetTitleBar() const { return titleBar; }
    aboutPage* GetAboutPage() const { return about; }
    directoryPage* GetDirectoryPage() const { return directories; }
    dialogPage* GetDialogPage() const { return dialogs; }
    translationPage* GetTranslationPage() const { return translation; }

private:
    wxTreebook* book;
    ovOnyxTitleBar* titleBar;
    directoryPage* directories;
    dialogPage* dialogs;
    aboutPage* about;
    translationPage* translation;
};
