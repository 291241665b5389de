/*
 * Builds the about, directory, dialog and translation pages and ties their controls to the shared
 * OptionsManager store. Each constructor lays out its controls with sizers, binds its handlers and
 * calls ApplyWindowTextColour as its last step. Refresh copies stored values into the controls and
 * clears changed. Handlers write each edit straight back into the store and set changed. The
 * directory page treats its three list boxes as the source: every add or delete rewrites the whole
 * matching store array from its box.
 */
#include "OptionsPages.h"

#include "ApplyWindowTextColour.h"
#include "ExpandedComboBox.h"
#include "LayoutManager.h"
#include "OptionsManager.h"
#include "TippedControls.h"
#include "ovLanguages.h"
#include "ovMessageDialog.h"

#include <wx/button.h>
#include <wx/filepicker.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

// Read-only combo boxes accept only listed entries, so a selection is always a position in the
// appended list, and that position is what the store keeps.
constexpr long kChoiceStyle = wxTAB_TRAVERSAL | wxCB_READONLY;
// Matches the five theme names dialogPage appends. Refresh shows entry 0 for a stored Appearance
// outside 0 to 4; for example, 7 shows entry 0.
constexpr int kThemeCount = 5;
// Wide enough for the longest theme and language names.
const wxSize kChoiceSize(160, -1);

// Default size lets the label take its best size from its text; style carries alignment such as
// wxALIGN_CENTRE from aboutPage.
wxStaticText* Text(wxWindow* parent, const wxString& text, long style = 0) {
    return new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, style, "staticText");
}

// A sentence over a page, in lines as wide as the narrowest page the window shows at its first size (650 wide, less
// the page list): a language whose words run longer would otherwise cut it at the page's edge.
constexpr int kParagraphWidth = 440;
wxStaticText* Paragraph(wxWindow* parent, const wxString& text) {
    wxStaticText* paragraph = Text(parent, text);
    // Wrap breaks the text at word boundaries so no line is wider than 440 pixels, which keeps the
    // label's best width within that.
    paragraph->Wrap(kParagraphWidth);
    return paragraph;
}

// Height is fixed in pixels and width is left at -1, so AddSection's row, where the list has
// proportion 1, sets the width. The list starts empty until Fill supplies entries.
wxListBox* MakeList(wxWindow* parent, int height, const wxString& tip) {
    auto* list = new wxListBox(parent, wxID_ANY, wxDefaultPosition, wxSize(-1, height), 0, nullptr,
                               wxLB_SINGLE | wxBORDER_DOUBLE, wxDefaultValidator, "listBox");
    list->SetToolTip(tip);
    return list;
}

// Starts disabled because Delete does nothing without a selection; the list's selection handler
// turns it on.
wxButton* MakeDelete(wxWindow* parent, const wxString& tip) {
    wxButton* button = TippedButton(parent, _("Delete"), tip);
    button->Disable();
    return button;
}

// One section: its label, then the picker over its "Delete" button beside the list.
void AddSection(wxSizer* sizer, wxWindow* page, const wxString& label, wxWindow* picker, wxWindow* remove,
                wxWindow* list) {
    sizer->Add(Text(page, label), 0, wxALL, 1);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(picker, 0, wxALL, 3);
    column->Add(remove, 0, wxALL, 3);
    // The picker column keeps its own width with proportion 0; the list added next takes the rest
    // of the row.
    row->Add(column, 0, 0, 0);
    row->Add(list, 1, wxALL, 1);
    // wxEXPAND stretches the row to the page width, and with it the list.
    sizer->Add(row, 0, wxEXPAND, 0);
    sizer->AddSpacer(2);
}

// Clears first, so calling Refresh again replaces the entries rather than adding to them; entry
// order is kept.
void Fill(wxListBox* list, const wxArrayString& entries) {
    list->Clear();
    for (const wxString& entry : entries) list->Append(entry);
}

// Replaces the stored array wholesale with the box's entries in box order; an empty box leaves the
// stored array empty.
void Store(wxArrayString& stored, const wxListBox* list) {
    stored.Clear();
    for (unsigned i = 0; i < list->GetCount(); ++i) stored.Add(list->GetString(i));
}

bool AskYesNo(wxWindow* parent, const wxString& text) {
    // With wxYES_NO, any result other than wxNO counts as agreement.
    return wxMessageBox(text, _("Reset?"), wxYES_NO, parent) != wxNO;
}

} // namespace

aboutPage::aboutPage(wxWindow* parent) : OptionsPage(parent) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    // Each line is centred text with proportion 1, so extra height is shared evenly among the
    // lines; border is the margin on all sides.
    const auto line = [&](const wxString& text, int border) {
        column->Add(Text(this, text, wxALIGN_CENTRE), 1, wxALL | wxEXPAND, border);
    };
    // Appends the formatted numbers, giving the translated title followed by ", v.1.5.4".
    line(_("Orvelle Render, photorealistic rendering for SketchUp") + ", v." + wxString::Format("%d.%d.%d", 1, 5, 4),
         5);
    column->AddSpacer(5);
    line(_("Copyright (C) the Orvelle developers. All rights reserved."), 5);
    column->AddSpacer(5);
    line(_("Icons, where applicable, derived from the Tango Project."), 5);
    line("http://tango.freedesktop.org", 3);
    column->AddSpacer(5);
    line(_("Some image manipulation provided by FreeImage."), 5);
    line("http://freeimage.sourceforge.net", 3);
    line(_("FreeImage is used under the FIPL, version 1.0."), 3);
    column->AddSpacer(10);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // Inside a horizontal row, proportion 1 gives the column the full width, and each label's
    // centre alignment centres its text.
    row->Add(column, 1, wxALIGN_CENTRE, 0);
    SetSizer(row);
    // Sets the virtual size from the sizer's minimum, so scrolling can reach every line.
    FitInside();
    ApplyWindowTextColour(this);
}

directoryPage::directoryPage(wxWindow* parent) : OptionsPage(parent) {
    // A non-zero scroll rate enables scrolling in steps of 5 pixels each way; the same holds for
    // the dialog and translation pages.
    SetScrollRate(5, 5);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(Paragraph(this, _("This page lists the additional directories and files that Orvelle will use.")), 0,
               wxALL | wxEXPAND, 1);
    sizer->AddSpacer(3);

    // Browse buttons only: the lists show what was picked.
    libraryPicker = new wxGenericDirButton(this, wxID_ANY, _("Browse"), wxEmptyString,
                                           _("Select the root folder for your material libraries"), wxDefaultPosition,
                                           wxDefaultSize, wxDIRP_DIR_MUST_EXIST, wxDefaultValidator, "dirpicker");
    libraryPicker->SetToolTip(
        _("Locate a directory containing material libraries.  Orvelle will search "
          "subdirectories of selection as well."));
    libraryDelete = MakeDelete(this, _("Delete selected material library directory"));
    libraryList = MakeList(this, 60, _("Directories that Orvelle will search for material libraries"));
    AddSection(sizer, this, _("Additional Material Library Directories:"), libraryPicker, libraryDelete, libraryList);

    scenePicker = new wxGenericFileButton(this, wxID_ANY, _("Browse"), wxEmptyString, _("Select a file"),
                                          "XML (*.xml)|*.xml|All (*.*)|*.*", wxDefaultPosition, wxDefaultSize,
                                          wxFLP_OPEN | wxFLP_FILE_MUST_EXIST, wxDefaultValidator, "filepicker");
    scenePicker->SetToolTip(_("Browse to and select a .xml scene to use as a material preview scene."));
    sceneDelete = MakeDelete(this, _("Delete the selected material preview scene."));
    sceneList = MakeList(this, 70, _("The .xml scene to use to render material previews."));
    AddSection(sizer, this, _("Additional Material Preview Scenes:"), scenePicker, sceneDelete, sceneList);

    presetPicker = new wxGenericDirButton(this, wxID_ANY, _("Browse"), wxEmptyString,
                                          _("Select a folder of render presets"), wxDefaultPosition, wxDefaultSize,
                                          wxDIRP_DIR_MUST_EXIST, wxDefaultValidator, "dirpicker");
    presetPicker->SetToolTip(
        _("Select directories to search for render presets.  Orvelle will search "
          "subdirectories of selection as  well."));
    presetDelete = MakeDelete(this, _("Delete the selected render preset directory"));
    presetList = MakeList(this, 70, _("Directories where Orvelle will search for render presets."));
    AddSection(sizer, this, _("Additional Render Preset Directories:"), presetPicker, presetDelete, presetList);

    clearButton = TippedButton(this, _("Clear All"), _("Delete all additional directory and file selections"));
    sizer->Add(clearButton, 0, wxALL, 5);
    SetSizer(sizer);
    // Binding comes after every control is created, because ConnectHandlers dereferences all ten
    // control pointers.
    ConnectHandlers();
    ApplyWindowTextColour(this);
}

void directoryPage::ConnectHandlers() {
    // Each section binds three events: a picked path adds an entry, Delete removes the selected
    // one, and a selection change enables or disables that section's Delete button.
    libraryPicker->Bind(wxEVT_DIRPICKER_CHANGED, &directoryPage::OnLibraryPicked, this);
    libraryDelete->Bind(wxEVT_BUTTON, &directoryPage::OnLibraryDelete, this);
    libraryList->Bind(wxEVT_LISTBOX, &directoryPage::OnLibrarySelected, this);
    scenePicker->Bind(wxEVT_FILEPICKER_CHANGED, &directoryPage::OnScenePicked, this);
    sceneDelete->Bind(wxEVT_BUTTON, &directoryPage::OnSceneDelete, this);
    sceneList->Bind(wxEVT_LISTBOX, &directoryPage::OnSceneSelected, this);
    presetPicker->Bind(wxEVT_DIRPICKER_CHANGED, &directoryPage::OnPresetPicked, this);
    presetDelete->Bind(wxEVT_BUTTON, &directoryPage::OnPresetDelete, this);
    presetList->Bind(wxEVT_LISTBOX, &directoryPage::OnPresetSelected, this);
    clearButton->Bind(wxEVT_BUTTON, &directoryPage::OnClearAll, this);
}

// Fills the boxes from the store's three arrays; clearing changed marks the page as matching the
// store again.
void directoryPage::Refresh() {
    const OptionsManager& options = OptionsManager::Get();
    Fill(libraryList, options.libraries);
    Fill(presetList, options.presets);
    Fill(sceneList, options.previewScenes);
    changed = false;
}

void directoryPage::StoreLibraryList() {
    Store(OptionsManager::Get().libraries, libraryList);
}
void directoryPage::StoreSceneList() {
    Store(OptionsManager::Get().previewScenes, sceneList);
}
void directoryPage::StorePresetList() {
    Store(OptionsManager::Get().presets, presetList);
}

// The same folder may be listed twice; the user removes what they do not want.
void directoryPage::Picked(wxListBox* list, const wxString& path, void (directoryPage::*store)()) {
    // Appends the path and then rewrites the whole stored array from the box, so the box and the
    // store keep the same order.
    list->Append(path);
    (this->*store)();
    changed = true;
}

void directoryPage::Delete(wxListBox* list, void (directoryPage::*store)()) {
    // Nothing selected means a return with no change. For example, with A, B and C listed and B
    // selected, the box and the stored array both become A, C, and changed becomes true.
    const int selected = list->GetSelection();
    if (selected == wxNOT_FOUND) return;
    list->Delete(static_cast<unsigned>(selected));
    (this->*store)();
    changed = true;
}

void directoryPage::OnLibraryPicked(wxFileDirPickerEvent& event) {
    Picked(libraryList, event.GetPath(), &directoryPage::StoreLibraryList);
}
void directoryPage::OnScenePicked(wxFileDirPickerEvent& event) {
    Picked(sceneList, event.GetPath(), &directoryPage::StoreSceneList);
}
void directoryPage::OnPresetPicked(wxFileDirPickerEvent& event) {
    Picked(presetList, event.GetPath(), &directoryPage::StorePresetList);
}
void directoryPage::OnLibraryDelete(wxCommandEvent&) {
    Delete(libraryList, &directoryPage::StoreLibraryList);
}
void directoryPage::OnSceneDelete(wxCommandEvent&) {
    Delete(sceneList, &directoryPage::StoreSceneList);
}
void directoryPage::OnPresetDelete(wxCommandEvent&) {
    Delete(presetList, &directoryPage::StorePresetList);
}
void directoryPage::OnLibrarySelected(wxCommandEvent&) {
    // Enabled only while the list has a selection; the same rule applies to the scene and preset
    // lists.
    libraryDelete->Enable(libraryList->GetSelection() != wxNOT_FOUND);
}
void directoryPage::OnSceneSelected(wxCommandEvent&) {
    sceneDelete->Enable(sceneList->GetSelection() != wxNOT_FOUND);
}
void directoryPage::OnPresetSelected(wxCommandEvent&) {
    presetDelete->Enable(presetList->GetSelection() != wxNOT_FOUND);
}

void directoryPage::OnClearAll(wxCommandEvent&) {
    ovMessageDialog ask(this, wxID_ANY, _("Clear All?"),
                        _("Do you want to delete all additional resource files and directories"),
                        wxYES_NO | wxICON_QUESTION);
    // Any result but wxID_YES leaves the lists and the store untouched.
    if (ask.ShowModal() != wxID_YES) return;
    OptionsManager& options = OptionsManager::Get();
    options.libraries.Clear();
    options.presets.Clear();
    options.previewScenes.Clear();
    // Refills the boxes from the now empty store arrays, which empties the boxes too.
    Refresh();
    // Must follow Refresh, which resets changed to false.
    changed = true;
}

dialogPage::dialogPage(wxWindow* parent) : OptionsPage(parent) {
    SetScrollRate(5, 5);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(Paragraph(this, _("This page provides system options for the various dialogs and editors in Orvelle.")),
               0, wxALL | wxEXPAND, 5);
    // Adds one row: a wrapped label in a fixed column, then its control, both centred vertically.
    const auto row = [&](const wxString& label, wxWindow* control) {
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        auto* text = new wxStaticText(this, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, "staticText");
        // As many lines as the wrapped label needs, in a column 160 wide.
        text->Wrap(160);
        // A minimum width of 160 gives every label the same column width even when its text is
        // shorter, so the controls line up. The height is taken from the wrapped text, so a label
        // that wraps onto two lines keeps both.
        text->SetMinSize(wxSize(160, text->GetBestSize().y));
        line->Add(text, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
        line->Add(control, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
        sizer->Add(line, 0, wxEXPAND, 0);
    };
    resetAnswersButton =
        TippedButton(this, _("Reset"), _("Resets all the saved answers for warning and information dialogs."));
    row(_("Reset all saved dialog answers:"), resetAnswersButton);
    resetPositionsButton = TippedButton(this, _("Reset"), _("Resets all the saved positions and size for dialogs."));
    row(_("Reset all saved dialog positions:"), resetPositionsButton);
    logButton = TippedButton(this, _("Log"), _("View the Orvelle system log."));
    row(_("Show system log file:"), logButton);
    themeChoice = new ExpandedComboBox(this, wxID_ANY, wxDefaultPosition, kChoiceSize, kChoiceStyle);
    for (const wxString& theme : {_("Shiny"), _("Brushed"), _("Flat"), _("Simple Light"), _("Simple Dark")})
        themeChoice->Append(theme);
    // Shows entry 0 until Refresh loads the stored look.
    themeChoice->SetSelection(0);
    row(_("Orvelle editor theme:"), themeChoice);
    SetSizer(sizer);

    resetAnswersButton->Bind(wxEVT_BUTTON, &dialogPage::OnResetAnswers, this);
    resetPositionsButton->Bind(wxEVT_BUTTON, &dialogPage::OnResetPositions, this);
    logButton->Bind(wxEVT_BUTTON, &dialogPage::OnShowLog, this);
    themeChoice->Bind(wxEVT_CHOICE, &dialogPage::OnThemeSelected, this);
    ApplyWindowTextColour(this);
}

void dialogPage::Refresh() {
    const int appearance = OptionsManager::Get().Appearance;
    // Clamps to the five entries; a negative or too-large value shows entry 0.
    themeChoice->SetSelection(appearance >= 0 && appearance < kThemeCount ? appearance : 0);
    changed = false;
}

void dialogPage::OnResetAnswers(wxCommandEvent&) {
    // A declined question leaves the saved answers untouched and does not set changed.
    if (!AskYesNo(this, _("Are you sure you want to reset all dialog answers?"))) return;
    OptionsManager::Get().ClearDialogAnswers();
}

// The render window may be hidden but still exist; it goes back to its default
// place at once.
void dialogPage::OnResetPositions(wxCommandEvent&) {
    if (!AskYesNo(this, _("Are you sure you want to reset all dialog positions?"))) return;
    LayoutManager& layouts = LayoutManager::Get();
    // The rectangles are cleared before the render window's rectangle is read, so the size applied
    // is the one the layout store gives after the clear.
    layouts.ClearRectangles();
    wxWindow* render = wxWindow::FindWindowByName("Orvelle Render");
    // Searches by window name first and falls back to the label; if neither matches, the reset
    // stops after the clear.
    if (!render) render = wxWindow::FindWindowByLabel("Orvelle Render");
    if (!render) return;
    const WindowRectangle* place = layouts.GetRectangle("Render");
    render->SetSize(place->x, place->y, place->width, place->height);
}

void dialogPage::OnShowLog(wxCommandEvent&) {
    // Acts only when the active log target is a wxLogWindow; with any other target, nothing
    // happens.
    if (auto* window = dynamic_cast<wxLogWindow*>(wxLog::GetActiveTarget())) window->Show();
}

void dialogPage::OnThemeSelected(wxCommandEvent&) {
    // Stores the position in the list, 0 to 4, in the order the names were appended.
    OptionsManager::Get().Appearance = themeChoice->GetSelection();
    changed = true;
}

translationPage::translationPage(wxWindow* parent) : OptionsPage(parent) {
    SetScrollRate(5, 5);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(
        Paragraph(this, _("Special thanks to all the wonderful volunteers who helped translate Orvelle Render.")), 0,
        wxALL | wxEXPAND, 5);
    // Display names in ovLanguages order; the credits' index fields and the combo box entries both
    // refer to positions in this list.
    const wxArrayString& names = ovLanguages::DisplayNames();
    // Own name, English name and translators, shown as written.
    const struct {
        int index;
        const char* english;
        const char* translators;
    } credits[] = {
        {1, "French", "the French translation team"},
        {2, "Spanish", "the Spanish translation team"},
        {3, "German", "the German translation team"},
        {4, "Japanese", "the Japanese translation team"},
        {6, "Traditional Chinese", "the Traditional Chinese translation team"},
    };
    // Each line is the display name at the credit's index followed by, for example, " (French) -
    // Thanks to the French translation team".
    for (const auto& credit : credits)
        sizer->Add(Paragraph(this, names[credit.index] + " (" + credit.english + ") - Thanks to " + credit.translators),
                   0, wxALL | wxEXPAND, 5);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(Text(this, _("Orvelle language:")), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    languageChoice = new ExpandedComboBox(this, wxID_ANY, wxDefaultPosition, kChoiceSize, kChoiceStyle);
    // Appended in DisplayNames order, so the selection index is also a position in names and is
    // the value Language stores.
    for (const wxString& name : names) languageChoice->Append(name);
    languageChoice->SetSelection(0);
    row->Add(languageChoice, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    sizer->Add(row, 0, wxEXPAND, 0);
    SetSizer(sizer);
    languageChoice->Bind(wxEVT_CHOICE, &translationPage::OnLanguageSelected, this);
    ApplyWindowTextColour(this);
}

void translationPage::Refresh() {
    const int language = OptionsManager::Get().Language;
    // Falls back to entry 0 when the stored value is negative or not below the entry count.
    languageChoice->SetSelection(language >= 0 && language < languageChoice->GetCount() ? language : 0);
    changed = false;
}

// Applied when the library next starts, which is why closing warns.
void translationPage::OnLanguageSelected(wxCommandEvent&) {
    // Stores the selection index; setting changed is what makes closing the window warn.
    OptionsManager::Get().Language = languageChoice->GetSelection();
    changed = true;
}
