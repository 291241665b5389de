/*
 * Simulates a user's changes to wxWidgets controls. Most helpers first set the control's value
 * through its own setter and then send the notification a user change would raise, so handlers see
 * the new state. Send stamps the event with its control and hands it to that control's event
 * handler. TypeValue then turns the event loop for EditEnd's pause plus 300 ms, so work held back
 * until typing settles gets its turn.
 */
#include "UserInput.h"

#include "EditEnd.h"
#include "EventPump.h"
#include "ExpandedComboBox.h"

#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/filepicker.h>
#include <wx/listbox.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include <chrono>

namespace orvelle::testkit {

namespace {

// The command a control sends when the user changed its choice, carrying the new one as the toolkit does.
void SendChosen(wxWindow* control, wxEventType type, int chosen) {
    wxCommandEvent event(type, control->GetId());
    event.SetInt(chosen);
    Send(control, event);
}

} // namespace

void Send(wxWindow* control, wxEvent& event) {
    // Without the event object, handlers that ask which control raised the event would get none.
    event.SetEventObject(control);
    control->GetEventHandler()->ProcessEvent(event);
}

void Click(wxWindow* button) {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    Send(button, event);
}

void Tick(wxCheckBox* box, bool on) {
    box->SetValue(on);
    SendChosen(box, wxEVT_CHECKBOX, on);
}

void Pick(wxColourPickerCtrl* picker, const wxColour& colour) {
    picker->SetColour(colour);
    wxColourPickerEvent event(picker, picker->GetId(), colour);
    Send(picker, event);
}

void Pick(wxWindow* picker, wxEventType type, const wxString& path) {
    wxFileDirPickerEvent event(type, picker, picker->GetId(), path);
    Send(picker, event);
}

void Choose(ExpandedComboBox* box, int index) {
    // The popup's selection is set directly. Unlike the events SendChosen builds, this choice
    // event carries no index.
    box->GetPopup()->SetSelection(index);
    wxCommandEvent event(wxEVT_CHOICE, box->GetId());
    Send(box, event);
}

void Select(wxListBox* list, int index) {
    list->SetSelection(index);
    SendChosen(list, wxEVT_LISTBOX, index);
}

void Slide(wxSlider* slider, int value) {
    slider->SetValue(value);
    SendChosen(slider, wxEVT_SLIDER, value);
}

void TypeKeys(wxTextCtrl* field, const wxString& text) {
    // Each SetValue replaces the whole text with a prefix one character longer. For example "abc"
    // gives "a", then "ab", then "abc": one change per key.
    for (size_t keys = 1; keys <= text.length(); ++keys) field->SetValue(text.Left(keys));
}

void PressEnter(wxTextCtrl* field) {
    wxCommandEvent enter(wxEVT_TEXT_ENTER, field->GetId());
    // The event carries the field's current text, as a real Enter does.
    enter.SetString(field->GetValue());
    Send(field, enter);
}

void LeaveField(wxTextCtrl* field) {
    wxFocusEvent left(wxEVT_KILL_FOCUS, field->GetId());
    Send(field, left);
}

void Type(wxTextCtrl* field, const wxString& text) {
    field->SetValue(text);
    PressEnter(field);
}

void TypeValue(wxTextCtrl* field, const wxString& text) {
    TypeKeys(field, text);
    PressEnter(field);
    // The extra 300 ms goes past EditEnd's pause, so what waited for it has time to run.
    TurnFor(std::chrono::milliseconds(EditEnd::PauseMs + 300));
}

} // namespace orvelle::testkit
