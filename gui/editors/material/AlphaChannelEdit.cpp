/*
 * Shows a row with a lock picture, an alpha picture, a label and a 0 to 100 percent spinner for a
 * material's opacity, and tells the parent editor of changes by sending ovEVT_ALPHA_CHANGED. The
 * constructor only loads the pictures. CreateControls must run before GetAlpha, SetAlpha or
 * SetLocked, since those use the controls it creates. A value changed in the spinner and a
 * SetAlpha call with a new value both send the event; SetLocked only swaps the lock picture.
 */
#include "AlphaChannelEdit.h"

#include "ApplyWindowTextColour.h"
#include "ButtonPicture.h"
#include "EditorLook.h"
#include "ImageCarousel.h"
#include "SendEditorEvent.h"
#include "Spinner.h"
#include "ovEvents.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

// The pictures are loaded at 24 and 48 pixels to match the carousels CreateControls makes.
AlphaChannelEdit::AlphaChannelEdit(wxWindow* parent)
    : ovPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel"),
      chainBitmap(LoadButtonPicture("Images/chain.png", 24)),
      brokenChainBitmap(LoadButtonPicture("Images/chain_broken.png", 24)),
      alphaBitmap(LoadButtonPicture("Images/alpha.png", 48)) {
    SetBackgroundColour(EditorBackgroundColour());
}

void AlphaChannelEdit::CreateControls() {
    auto* row = new wxBoxSizer(wxHORIZONTAL);

    lockImage = new ImageCarousel(this, wxID_ANY, wxDefaultPosition, wxSize(24, 24));
    lockImage->SetImage(0, chainBitmap);
    lockImage->SetImage(1, brokenChainBitmap);
    row->Add(lockImage, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);

    alphaImage = new ImageCarousel(this, wxID_ANY, wxDefaultPosition, wxSize(48, 48));
    alphaImage->SetImage(0, alphaBitmap);
    // Both slots hold the same picture, so the alpha image looks the same whichever slot is
    // current.
    alphaImage->SetImage(1, alphaBitmap);
    row->Add(alphaImage, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    row->AddSpacer(11);

    row->Add(new wxStaticText(this, wxID_ANY, _("Alpha"), wxDefaultPosition, wxDefaultSize, 0, "staticText"), 0,
             wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    alphaSpinner = new Spinner(this, wxID_ANY, wxDefaultPosition, wxSize(kEditorSpinnerWidth, -1));
    alphaSpinner->SetIncrement(5.0f);
    alphaSpinner->SetRange(0.0f, 100.0f);
    FitSpinnerTo(alphaSpinner, "100.000");
    alphaSpinner->SetToolTip(_("Sets the amount of opacity in the material."));
    row->Add(alphaSpinner, 0, wxALIGN_CENTER_VERTICAL);

    alphaSpinner->Bind(ovEVT_VALUE_CHANGED, [this](wxCommandEvent&) { OnAlphaChanged(); });
    SetSizer(row);
    Layout();
    ApplyWindowTextColour(this);
}

void AlphaChannelEdit::OnLockChanged() {
    // Slot 0 is the whole chain, shown when locked; slot 1 is the broken chain.
    lockImage->current = locked ? 0 : 1;
    lockImage->Refresh();
}

void AlphaChannelEdit::OnAlphaChanged() {
    SendEditorEvent(this, ovEVT_ALPHA_CHANGED);
}

void AlphaChannelEdit::SetLocked(bool lock) {
    if (lock == locked) return;
    locked = lock;
    OnLockChanged();
}

float AlphaChannelEdit::GetAlpha() const {
    return alphaSpinner->GetValue();
}

// An equal value returns early and sends nothing; otherwise the event is sent after the spinner is
// set.
void AlphaChannelEdit::SetAlpha(float percent) {
    if (percent == alphaSpinner->GetValue()) return;
    alphaSpinner->SetValue(percent);
    OnAlphaChanged();
}
