#pragma once
// The plain check boxes and text buttons the pages build, each with its tooltip. The window names ("check",
// "button") are what the window tests look the controls up by.

#include <wx/string.h>

class wxButton;
class wxCheckBox;
class wxWindow;

wxCheckBox* TippedCheckBox(wxWindow* parent, const wxString& label, const wxString& tip);
wxButton* TippedButton(wxWindow* parent, const wxString& label, const wxString& tip);
