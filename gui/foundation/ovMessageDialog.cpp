/*
 * Builds a message box from the message, a button row chosen by the style, a separator and a "do
 * not show again" box. Every button, the close box and Escape end through EndWith or OnCloseBox,
 * which either end the modal loop or, when the dialog is modeless, set the return code and hide
 * it. ShowModal with a key first looks up a remembered answer in the options and stores the new
 * answer when the box is ticked.
 */
#include "ovMessageDialog.h"

#include "ApplyWindowTextColour.h"
#include "OptionsManager.h"
#include "ovAuiDockArt.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

namespace {

constexpr long kDialogStyle = wxCAPTION | wxSTAY_ON_TOP | wxCLOSE_BOX;

// The background every Onyx window shares, read from the dock art that defines it.
wxColour OnyxBackground() {
    ovAuiDockArt art;
    return art.GetColour(wxAUI_DOCKART_BACKGROUND_COLOUR);
}

} // namespace

ovMessageDialog::ovMessageDialog(wxWindow* parent, wxWindowID id, const wxString& caption, const wxString& message,
                                 long style, const wxPoint& pos, const wxSize& size)
    : wxDialog(parent, id, caption, pos, size, kDialogStyle, "ovMessageDialog"), modal(true) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    messageText = new wxStaticText(this, wxID_ANY, message, wxDefaultPosition, wxDefaultSize, 0, "staticText");
    sizer->Add(messageText, 1, wxEXPAND | wxALL, 10);
    // Icon bits are masked off before the buttons are made; when no sizer comes back, no button
    // row is added.
    if (wxSizer* buttons = CreateButtonSizer(style & ~wxICON_MASK))
        sizer->Add(buttons, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 10);
    sizer->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL, "staticLine"), 0,
               wxEXPAND | wxALL, 4);
    checkBox = new wxCheckBox(this, wxID_ANY, _("Do not show this dialog again."), wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, "check");
    sizer->Add(checkBox, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(sizer);
    Layout();
    // Fit runs after the sizer is attached, so the dialog takes the size of its content.
    sizer->Fit(this);

    Bind(wxEVT_BUTTON, &ovMessageDialog::OnApply, this, wxID_APPLY);
    Bind(wxEVT_BUTTON, &ovMessageDialog::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_BUTTON, &ovMessageDialog::OnHelp, this, wxID_HELP);
    Bind(wxEVT_BUTTON, &ovMessageDialog::OnNo, this, wxID_NO);
    Bind(wxEVT_BUTTON, &ovMessageDialog::OnOk, this, wxID_OK);
    Bind(wxEVT_BUTTON, &ovMessageDialog::OnSave, this, wxID_SAVE);
    Bind(wxEVT_BUTTON, &ovMessageDialog::OnYes, this, wxID_YES);
    // The close box and Esc answer Cancel, even where no Cancel button exists
    // (a Yes/No question), so neither is taken for a Yes or a No.
    Bind(wxEVT_CLOSE_WINDOW, &ovMessageDialog::OnCloseBox, this);
    Bind(wxEVT_CHAR_HOOK, &ovMessageDialog::OnEscape, this);

    ApplyWindowTextColour(this);
    SetBackgroundColour(OnyxBackground());
    CentreOnParent(wxBOTH);
    // A return code of 0 means no button has answered yet, which OnCloseBox tests.
    SetReturnCode(0);
}

int ovMessageDialog::ShowModal() {
    // Without a key there is nowhere to store the answer, so the box is greyed out.
    checkBox->Disable();
    return wxDialog::ShowModal();
}

int ovMessageDialog::ShowModal(const wxString& key) {
    const int stored = OptionsManager::Get().GetDialogAnswer(key);
    // Any negative stored value counts as no remembered answer, and the dialog is shown.
    if (stored >= 0) return AnswerFromStored(stored);
    const int result = wxDialog::ShowModal();
    // Apply and Help are never remembered, even with the box ticked.
    if (checkBox->IsChecked() && result != wxID_APPLY && result != wxID_HELP)
        OptionsManager::Get().SetDialogAnswer(key, result);
    return result;
}

void ovMessageDialog::ShowModeless() {
    // Clearing modal sends every later answer down the modeless path of EndWith and OnCloseBox.
    modal = false;
    checkBox->Disable();
    Show(true);
}

int ovMessageDialog::AnswerFromStored(int stored) {
    // Whole values only: the button ids themselves have these bits set too.
    switch (stored) {
    case wxYES:
        return wxID_YES;
    case wxNO:
        return wxID_NO;
    case wxCANCEL:
        return wxID_CANCEL;
    case wxOK:
        return wxID_OK;
    default:
        return stored;
    }
}

void ovMessageDialog::OnApply(wxCommandEvent&) {
    EndWith(wxID_APPLY);
}
void ovMessageDialog::OnCancel(wxCommandEvent&) {
    EndWith(wxID_CANCEL);
}
void ovMessageDialog::OnHelp(wxCommandEvent&) {
    EndWith(wxID_HELP);
}
void ovMessageDialog::OnNo(wxCommandEvent&) {
    EndWith(wxID_NO);
}
void ovMessageDialog::OnOk(wxCommandEvent&) {
    EndWith(wxID_OK);
}
void ovMessageDialog::OnSave(wxCommandEvent&) {
    EndWith(wxID_SAVE);
}
void ovMessageDialog::OnYes(wxCommandEvent&) {
    EndWith(wxID_YES);
}

void ovMessageDialog::EndWith(int id) {
    // EndModal is used only inside a running modal loop; a dialog made modal but shown with Show
    // takes the modeless path.
    if (modal && IsModal()) {
        EndModal(id);
        return;
    }
    SetReturnCode(id);
    // Close sends a close event to OnCloseBox, which keeps this nonzero code and hides the dialog.
    Close(false);
}

void ovMessageDialog::OnCloseBox(wxCloseEvent&) {
    if (modal && IsModal()) {
        EndModal(wxID_CANCEL);
        return;
    }
    // Shown without blocking: an answer chosen by a button stays; closing
    // without one is a Cancel. The dialog is hidden, as wxWidgets does by default.
    if (GetReturnCode() == 0) SetReturnCode(wxID_CANCEL);
    Hide();
}

void ovMessageDialog::OnEscape(wxKeyEvent& event) {
    if (event.GetKeyCode() != WXK_ESCAPE) {
        // Other keys are passed on, so normal keyboard handling goes on.
        event.Skip();
        return;
    }
    // Goes through OnCloseBox, so Escape answers Cancel.
    Close(false);
}
