/*
 * Gives the colour and reflection panels their colour picker, which fills the value column above
 * the texture picker and is usable only with the plain style. The reflection panel reuses every
 * part of the colour panel except its caption and tooltips.
 */
#include "ColorChannelEdit.h"

#include "CategoryFilePicker.h"
#include "EditorLook.h"
#include "ExpandedComboBox.h"
#include "ImageCarousel.h"
#include "SendEditorEvent.h"
#include "TypedColourPicker.h"
#include "ovEvents.h"

#include <wx/bmpbuttn.h>
#include <wx/clrpicker.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

void ColorChannelEdit::CreateControls() {
    BaseChannelEdit::CreateControls();
    // The picker is created black, so white differs and is reported once at build.
    SetColour(wxColour(255, 255, 255));
}

void ColorChannelEdit::CreateValueControls(wxSizer* column) {
    colourPicker = new TypedColourPicker(this, *wxBLACK, wxCLRP_USE_TEXTCTRL | wxCLRP_SHOW_LABEL);
    // Wide enough for any colour's text; the swatch takes what is left.
    FitFieldTo(colourPicker->GetTextCtrl(), "rgb(255, 255, 255)");
    // The text field takes the spare width, while the swatch keeps its minimum.
    colourPicker->SetTextCtrlProportion(1);
    colourPicker->SetPickerCtrlProportion(0);
    colourPicker->GetPickerCtrl()->SetMinSize(wxSize(kEditorSwatchWidth, -1));
    colourPicker->SetMinSize(wxDefaultSize);
    column->Add(colourPicker, 0, wxEXPAND | wxALL, 2);
    colourPicker->Bind(wxEVT_COLOURPICKER_CHANGED, [this](wxColourPickerEvent&) { OnColourChanged(); });
}

void ColorChannelEdit::AddStyleImages() {
    styleImage->SetImage(PlainStyle, paintbrushBitmap);
    styleImage->SetImage(TextureStyle, textureBitmap);
}

wxString ColorChannelEdit::GetChannelLabel() const {
    return _("Color");
}

void ColorChannelEdit::SetHelpTexts() {
    lockButton->SetToolTip(_("Lock the color channel to the SketchUp material color or texture."));
    styleList->SetToolTip(_("Set the Color channel to use either color or image texture."));
    colourPicker->SetToolTip(_("Select the color to use for the Color channel"));
    texturePicker->SetToolTip(_("Select the image texture to use for the Color channel."));
}

void ColorChannelEdit::OnStyleChanged() {
    // Switched before the base call, so the picker's state is already set when the style event
    // goes out.
    colourPicker->Enable(!IsTextured());
    BaseChannelEdit::OnStyleChanged();
}

void ColorChannelEdit::OnColourChanged() {
    SendEditorEvent(this, ovEVT_CHANNEL_COLOR_CHANGED);
}

wxColour ColorChannelEdit::GetColour() const {
    return colourPicker->GetColour();
}

void ColorChannelEdit::SetColour(const wxColour& colour) {
    const wxColour shown = colourPicker->GetColour();
    // Returns when both colours are invalid, or both are valid and equal; an invalid colour over a
    // valid one, or the reverse, is set and reported.
    if (shown.IsOk() == colour.IsOk() && (!colour.IsOk() || shown == colour)) return;
    colourPicker->SetColour(colour);
    OnColourChanged();
}

// Only the caption and tooltips change; the style pictures and value controls come from
// ColorChannelEdit.
wxString ReflectionChannelEdit::GetChannelLabel() const {
    return _("Reflection");
}

void ReflectionChannelEdit::SetHelpTexts() {
    lockButton->SetToolTip(_("Lock the reflection channel to the SketchUp material color or texture."));
    styleList->SetToolTip(_("Set the Reflection channel to use either color or image texture."));
    colourPicker->SetToolTip(_("Select the color to use for the Reflection channel"));
    texturePicker->SetToolTip(_("Select the image texture to use for the Reflection channel."));
}
