#pragma once
// The user's hand on a window's controls: each control gets the value, then the notification the toolkit sends
// when a person changes it, to the control's own handler (which passes it up to its owner).

#include <wx/event.h>
#include <wx/string.h>

class ExpandedComboBox;
class wxCheckBox;
class wxColour;
class wxColourPickerCtrl;
class wxListBox;
class wxSlider;
class wxTextCtrl;
class wxWindow;

namespace orvelle::testkit {

void Send(wxWindow* control, wxEvent& event);

void Click(wxWindow* button);
void Tick(wxCheckBox* box, bool on);
void Pick(wxColourPickerCtrl* picker, const wxColour& colour);
// A file or folder chosen in a picker (type: the picker's changed event).
void Pick(wxWindow* picker, wxEventType type, const wxString& path);
// An entry chosen in the drop-down, committed as a click commits it, as the box announces it to its owner.
void Choose(ExpandedComboBox* box, int index);
void Select(wxListBox* list, int index);
void Slide(wxSlider* slider, int value);

// Typed into a text field one key at a time over what it held (each key one change of its text); the edit
// goes on.
void TypeKeys(wxTextCtrl* field, const wxString& text);
// How the user ends an edit of a text field.
void PressEnter(wxTextCtrl* field);
void LeaveField(wxTextCtrl* field);
// Typed into a text field (the whole text as one change) and ended with Enter.
void Type(wxTextCtrl* field, const wxString& text);
// Typed key by key and ended with Enter, then the loop turned for as long as the windows leave until the typing
// settles.
void TypeValue(wxTextCtrl* field, const wxString& text);

// Typed into a spinner's field and ended with Enter.
template <class AnySpinner>
void Type(AnySpinner* spinner, const wxString& text) {
    Type(spinner->GetTextField(), text);
}

} // namespace orvelle::testkit
