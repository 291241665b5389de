/*
 * Builds and runs the emitter row, laid out like the channel rows but standing alone: a chain
 * picture in place of a lock button, one of four style pictures, a style list, and a value column
 * with the power spinner above the IES picker. The Style enum, the bitmap array and the list's
 * items share one order, so a selection index is at once the style and the picture slot. Style,
 * power and IES path each reach the owner as an editor event from their hook, whether the user or
 * a setter changed them; the lock only changes the picture.
 */
#include "EmitterChannelEdit.h"

#include "ApplyWindowTextColour.h"
#include "ButtonPicture.h"
#include "CategoryFilePicker.h"
#include "PathProblems.h"
#include "EditorLook.h"
#include "ExpandedComboBox.h"
#include "ImageCarousel.h"
#include "SendEditorEvent.h"
#include "Spinner.h"
#include "ovEvents.h"

#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/statline.h>
#include <wx/stattext.h>

namespace {

constexpr int kCaptionWidth = 68;

} // namespace

EmitterChannelEdit::EmitterChannelEdit(wxWindow* parent)
    : ovPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel"),
      chainBitmap(LoadButtonPicture("Images/chain.png", 24)),
      brokenChainBitmap(LoadButtonPicture("Images/chain_broken.png", 24)),
      styleBitmaps{LoadButtonPicture("Images/emit.png", 48), LoadButtonPicture("Images/fake_emit.png", 48),
                   LoadButtonPicture("Images/invisible_emit.png", 48), LoadButtonPicture("Images/ies_emit.png", 48)} {
    SetBackgroundColour(EditorBackgroundColour());
}

void EmitterChannelEdit::CreateControls() {
    auto* row = new wxBoxSizer(wxHORIZONTAL);

    lockImage = new ImageCarousel(this, wxID_ANY, wxDefaultPosition, wxSize(24, 24));
    // Slot 0 is the chain (locked) and slot 1 the broken chain, matching the choice OnLockChanged
    // makes.
    lockImage->SetImage(0, chainBitmap);
    lockImage->SetImage(1, brokenChainBitmap);
    row->Add(lockImage, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);

    styleImage = new ImageCarousel(this, wxID_ANY, wxDefaultPosition, wxSize(48, 48));
    for (int style = Normal; style <= Ies; ++style) styleImage->SetImage(style, styleBitmaps[style]);
    row->Add(styleImage, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);

    auto* captionColumn = new wxBoxSizer(wxVERTICAL);
    caption = new wxStaticText(this, wxID_ANY, _("Emitter"), wxDefaultPosition, wxSize(kCaptionWidth, -1),
                               wxALIGN_RIGHT, "staticText");
    caption->Wrap(kCaptionWidth);
    captionColumn->Add(caption, 0, wxALL, 2);
    styleList = new ExpandedComboBox(this, wxID_ANY, wxDefaultPosition, wxSize(kEditorStyleListWidth, -1));
    // Translated at append time; the order must stay that of the Style enum.
    for (const char* name : {wxTRANSLATE("Normal"), wxTRANSLATE("Fake"), wxTRANSLATE("Invisible"), wxTRANSLATE("IES")})
        styleList->Append(wxGetTranslation(name));
    // Matches the disabled IES picker below, since Normal is not IES; no style event is sent at
    // build.
    styleList->SetSelection(Normal);
    styleList->SetToolTip(_("Set the emitter type to be either normal, invisible, fake, or IES."));
    captionColumn->Add(styleList, 0, wxALL, 2);
    row->Add(captionColumn, 0, wxALIGN_CENTER_VERTICAL);

    row->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL, "staticLine"), 0,
             wxEXPAND | wxALL, 3);

    auto* valueColumn = new wxBoxSizer(wxVERTICAL);
    // The caption over its spinner: side by side they would not fit the editor.
    valueColumn->Add(
        new wxStaticText(this, wxID_ANY, _("Power(W/m^2):"), wxDefaultPosition, wxDefaultSize, 0, "staticText"), 0,
        wxLEFT | wxRIGHT | wxTOP, 2);
    powerSpinner = new Spinner(this, wxID_ANY, wxDefaultPosition, wxSize(kEditorSpinnerWidth, -1));
    powerSpinner->SetIncrement(1.0f);
    powerSpinner->SetToolTip(_("Sets the intensity of the emitted light in Watts/m^2 with efficiency of 2.1%"));
    // The column's whole width: at the spinners' common width the field cut a power of a thousand and more.
    valueColumn->Add(powerSpinner, 0, wxEXPAND | wxALL, 2);
    iesPicker = new CategoryFilePicker(this, wxID_ANY);
    iesPicker->SetMessage(wxTRANSLATE("Select IES data file..."));
    iesPicker->SetWildcard(_("IES (*.ies)|*.ies|All (*.*)|*.*"));
    iesPicker->SetDefaultExtension("ies");
    iesPicker->SetDirectoryKey("IES");
    iesPicker->SetPathCheck(FileProblem);
    iesPicker->SetToolTip(_("When material is emitter, enables use of the specified photometric file data"));
    iesPicker->Disable();
    iesPicker->GetTextField()->SetMinSize(wxSize(kEditorFieldWidth, -1));
    valueColumn->Add(iesPicker, 0, wxEXPAND | wxALL, 2);
    row->Add(valueColumn, 1, wxALIGN_CENTER_VERTICAL);

    // There is no lock control to bind, so the lock changes only through SetLocked.
    styleList->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnStyleChanged(); });
    iesPicker->Bind(ovEVT_FILE_PICKED, [this](wxCommandEvent&) { OnIesChanged(); });
    powerSpinner->Bind(ovEVT_VALUE_CHANGED, [this](wxCommandEvent&) { OnPowerChanged(); });
    SetSizer(row);
    Layout();
    ApplyWindowTextColour(this);
}

void EmitterChannelEdit::OnLockChanged() {
    // Sends no event; the lock is only shown.
    lockImage->current = locked ? 0 : 1;
    lockImage->Refresh();
}

void EmitterChannelEdit::OnStyleChanged() {
    const int style = GetStyle();
    styleImage->current = style;
    styleImage->Refresh();
    // Only style 3, IES, leaves the picker usable; switching away leaves its path as it was.
    iesPicker->Enable(style == Ies);
    SendEditorEvent(this, ovEVT_EMITTER_STYLE_CHANGED);
}

void EmitterChannelEdit::OnIesChanged() {
    SendEditorEvent(this, ovEVT_EMITTER_IES_CHANGED);
}

void EmitterChannelEdit::OnPowerChanged() {
    SendEditorEvent(this, ovEVT_EMITTER_POWER_CHANGED);
}

void EmitterChannelEdit::SetLocked(bool lock) {
    if (lock == locked) return;
    locked = lock;
    OnLockChanged();
}

int EmitterChannelEdit::GetStyle() const {
    return styleList->GetSelection();
}

void EmitterChannelEdit::SetStyle(int style) {
    // Values outside Normal..Ies are ignored; for example, 4 leaves the list and picture as they
    // were and sends nothing.
    if (style == GetStyle() || style < Normal || style > Ies) return;
    styleList->SetSelection(style);
    OnStyleChanged();
}

float EmitterChannelEdit::GetPower() const {
    return powerSpinner->GetValue();
}

void EmitterChannelEdit::SetPower(float power) {
    // Exact float comparison, as in the other setters.
    if (power == powerSpinner->GetValue()) return;
    powerSpinner->SetValue(power);
    OnPowerChanged();
}

wxString EmitterChannelEdit::GetIesPath() const {
    return iesPicker->GetPath();
}

void EmitterChannelEdit::SetIesPath(const wxString& path) {
    // Paths compare as strings, so the same file written another way is set and reported.
    if (path == iesPicker->GetPath()) return;
    iesPicker->SetPath(path);
    OnIesChanged();
}
