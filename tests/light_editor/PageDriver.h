#pragma once
// The user's hand on the pages' controls: each control gets the value and then
// the notification the toolkit sends when a person changes it.

#include "ExpandedComboBox.h"

#include <wx/anybutton.h>
#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/slider.h>

namespace page_driver {

inline void Send(wxWindow* control, wxEvent& event) {
    event.SetEventObject(control);
    control->GetEventHandler()->ProcessEvent(event);
}

inline void Click(wxAnyButton* button) {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    Send(button, event);
}

inline void Tick(wxCheckBox* box, bool on) {
    box->SetValue(on);
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetInt(on);
    Send(box, event);
}

inline void Pick(wxColourPickerCtrl* picker, const wxColour& colour) {
    picker->SetColour(colour);
    wxColourPickerEvent event(picker, picker->GetId(), colour);
    Send(picker, event);
}

inline void Choose(ExpandedComboBox* box, int index) {
    box->GetPopup()->SetSelection(index); // committed, as a click commits it
    wxCommandEvent event(wxEVT_CHOICE, box->GetId());
    Send(box, event);
}

inline void Slide(wxSlider* slider, int value) {
    slider->SetValue(value);
    wxCommandEvent event(wxEVT_SLIDER, slider->GetId());
    event.SetInt(value);
    Send(slider, event);
}

} // namespace page_driver
