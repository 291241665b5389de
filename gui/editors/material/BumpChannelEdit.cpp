/*
 * Specialises the channel row for bump maps: a size spinner and an Invert box form the value
 * column, and both are usable only while the texture style is chosen. The base CreateControls
 * builds everything, calling CreateValueControls and then this class's OnStyleChanged, after which
 * the starting values are forced. Size and inversion each have their own hook and editor event,
 * reached alike from the controls and from the setters.
 */
#include "BumpChannelEdit.h"

#include "CategoryFilePicker.h"
#include "EditorLook.h"
#include "ExpandedComboBox.h"
#include "ImageCarousel.h"
#include "SendEditorEvent.h"
#include "Spinner.h"
#include "ovEvents.h"

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

void BumpChannelEdit::CreateControls() {
    BaseChannelEdit::CreateControls();
    // The spinner's starting value comes from Spinner; a report is sent only when it differs from
    // 1.
    if (GetBumpSize() != 1.0f) {
        sizeSpinner->SetValue(1.0f);
        OnBumpSizeChanged();
    }
    if (IsInverted()) {
        invertBox->SetValue(false);
        OnInvertChanged();
    }
}

// The size and the box share a row where the editor is wide enough; here the
// box goes below, so the row stays inside the editor.
void BumpChannelEdit::CreateValueControls(wxSizer* column) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, _("Size:"), wxDefaultPosition, wxDefaultSize, 0, "staticText"), 0,
             wxALIGN_CENTER_VERTICAL | wxRIGHT, 3);
    sizeSpinner = new Spinner(this, wxID_ANY, wxDefaultPosition, wxSize(kEditorSpinnerWidth, -1));
    sizeSpinner->SetIncrement(0.1f);
    // Widens the spinner so that a value as long as "100.000" shows whole.
    FitSpinnerTo(sizeSpinner, "100.000");
    row->Add(sizeSpinner, 0, wxALIGN_CENTER_VERTICAL);
    column->Add(row, 0, wxEXPAND | wxALL, 2);
    invertBox =
        new wxCheckBox(this, wxID_ANY, _("Invert"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "check");
    column->Add(invertBox, 0, wxLEFT | wxRIGHT, 2);

    // Bound here, because the base binds only its own controls.
    sizeSpinner->Bind(ovEVT_VALUE_CHANGED, [this](wxCommandEvent&) { OnBumpSizeChanged(); });
    invertBox->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnInvertChanged(); });
}

void BumpChannelEdit::AddStyleImages() {
    // A bump channel's plain style means no texture, so it shows the no-texture picture.
    styleImage->SetImage(PlainStyle, noTextureBitmap);
    styleImage->SetImage(TextureStyle, textureBitmap);
}

wxString BumpChannelEdit::GetStyleName(int style) const {
    return style == TextureStyle ? _("Texture") : _("No Texture");
}

wxString BumpChannelEdit::GetChannelLabel() const {
    return _("Bump");
}

void BumpChannelEdit::SetHelpTexts() {
    lockButton->SetToolTip(_("Lock the Bump channel to the SketchUp material color or texture."));
    styleList->SetToolTip(_("Set the Bump channel to use either an image texture or be disabled."));
    sizeSpinner->SetToolTip(_("Sets the magnitude of the bump map effect."));
    invertBox->SetToolTip(_("Invert the bump map direction."));
    texturePicker->SetToolTip(_("Select the image texture to use for the Bump channel."));
}

void BumpChannelEdit::OnStyleChanged() {
    const bool textured = IsTextured();
    // Set before the base call, so the controls already have their state when the style event goes
    // out.
    sizeSpinner->Enable(textured);
    invertBox->Enable(textured);
    BaseChannelEdit::OnStyleChanged();
}

void BumpChannelEdit::OnBumpSizeChanged() {
    SendEditorEvent(this, ovEVT_BUMP_SIZE_CHANGED);
}

void BumpChannelEdit::OnInvertChanged() {
    SendEditorEvent(this, ovEVT_BUMP_INVERT_CHANGED);
}

float BumpChannelEdit::GetBumpSize() const {
    return sizeSpinner->GetValue();
}

void BumpChannelEdit::SetBumpSize(float size) {
    // Exact float comparison: setting 1.0 on a spinner that shows 1.0 reports nothing.
    if (size == sizeSpinner->GetValue()) return;
    sizeSpinner->SetValue(size);
    OnBumpSizeChanged();
}

bool BumpChannelEdit::IsInverted() const {
    return invertBox->GetValue();
}

void BumpChannelEdit::SetInverted(bool inverted) {
    if (inverted == invertBox->GetValue()) return;
    invertBox->SetValue(inverted);
    OnInvertChanged();
}
