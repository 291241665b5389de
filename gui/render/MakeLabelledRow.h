#pragma once
// One labelled row of a render page: the label, wrapped to the given width,
// beside its control. A label that needs a second line gets the height of two.

#include <wx/string.h>

class wxSizer;
class wxWindow;

wxSizer* MakeLabelledRow(wxWindow* parent, const wxString& label, wxWindow* control, int labelWidth);
