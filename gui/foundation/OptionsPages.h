#pragma once
// The four pages of the options window. Each edit goes into the options store at
// once; the changed flags only decide whether closing the window warns that a
// restart may be needed.

#include "OptionsPage.h"

class ExpandedComboBox;
class wxButton;
class wxFileDirPickerEvent;
class wxGenericDirButton;
class wxGenericFileButton;
class wxListBox;
class wxWindow;

// Product, version and credits; nothing to edit.
class aboutPage : public OptionsPage {
public:
    explicit aboutPage(wxWindow* parent);
};

// The folders and files the user added for material libraries, preview scenes
// and render presets.
class directoryPage : public OptionsPage {
public:
    explicit directoryPage(wxWindow* parent);

    // Refills the three lists from the store; clears changed.
    void Refresh();

    // Each replaces its store list with the page's list, in list order.
    void StoreLibraryList();
    void StoreSceneList();
    void StorePresetList();

    void OnLibraryPicked(wxFileDirPickerEvent& event);
    void OnLibraryDelete(wxCommandEvent& event);
    void OnLibrarySelected(wxCommandEvent& event);
    void OnScenePicked(wxFileDirPickerEvent& event);
    void OnSceneDelete(wxCommandEvent& event);
    void OnSceneSelected(wxCommandEvent& event);
    void OnPresetPicked(wxFileDirPickerEvent& event);
    void OnPresetDelete(wxCommandEvent& event);
    void OnPresetSelected(wxCommandEvent& event);
    void OnClearAll(wxCommandEvent& event);

    wxGenericDirButton* libraryPicker;
    wxButton* libraryDelete;
    wxListBox* libraryList;
    wxGenericFileButton* scenePicker;
    wxButton* sceneDelete;
    wxListBox* sceneList;
    wxGenericDirButton* presetPicker;
    wxButton* presetDelete;
    wxListBox* presetList;
    wxButton* clearButton;

private:
    void Picked(wxListBox* list, const wxString& path, void (directoryPage::*store)());
    void Delete(wxListBox* list, void (directoryPage::*store)());
    void ConnectHandlers();
};

// Remembered answers and positions, the log, and the editors' look.
class dialogPage : public OptionsPage {
public:
    explicit dialogPage(wxWindow* parent);

    // Shows the stored look (entry 0 for a value out of range); clears changed.
    void Refresh();

    void OnResetAnswers(wxCommandEvent& event);
    void OnResetPositions(wxCommandEvent& event);
    void OnShowLog(wxCommandEvent& event);
    void OnThemeSelected(wxCommandEvent& event);

    wxButton* resetAnswersButton;
    wxButton* resetPositionsButton;
    wxButton* logButton;
    ExpandedComboBox* themeChoice;
};

// The translators' credits and the interface language.
class translationPage : public OptionsPage {
public:
    explicit translationPage(wxWindow* parent);

    // Shows the stored language (entry 0 for a value out of range); clears changed.
    void Refresh();

    void OnLanguageSelected(wxCommandEvent& event);

    ExpandedComboBox* languageChoice;
};
