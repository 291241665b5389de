#pragma once
// The plain check boxes and text buttons the pages build, each with its tooltip. The window names ("check",
// "button") are what the window tests look the controls up by.

#include <wx/defs.h>
#include <wx/string.h>

class wxButton;
class wxCheckBox;
class wxWindow;

// Given a width, the box's label breaks into lines between words wherever the box would be wider, so that a
// language with longer words keeps its label whole on a narrow page.
wxCheckBox* TippedCheckBox(wxWindow* parent, const wxString& label, const wxString& tip, int width = wxDefaultCoord);
wxButton* TippedButton(wxWindow* parent, const wxString& label, const wxString& tip);
