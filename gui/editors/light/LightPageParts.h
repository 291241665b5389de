#pragma once
// What the light editor's pages build alike: the page's scrolling and
// background, labels, check boxes, buttons, colour pickers and the size rows of
// the spot and projector pages.

#include <wx/colour.h>
#include <wx/string.h>

class wxButton;
class wxCheckBox;
class wxColourPickerCtrl;
class wxScrolledWindow;
class wxSizer;
class wxStaticText;
class wxWindow;

// Scrolls in steps of 5 pixels both ways, with scroll bars in sight while the page is larger than its window, on
// the dock art's background.
void PrepareLightPage(wxScrolledWindow* page);
// A static text (window name "staticText"), wrapped at the width when one is given.
wxStaticText* PageLabel(wxWindow* parent, const wxString& text, int wrap = -1);
// A check box with its tooltip (window name "check").
wxCheckBox* PageCheck(wxWindow* parent, const wxString& label, const wxString& tip);
// A text button with its tooltip (window name "button").
wxButton* PageButton(wxWindow* parent, const wxString& label, const wxString& tip);
// A colour button with a text field beside it (window name "colourpicker"); a typed colour is taken when the
// typing ends.
wxColourPickerCtrl* PageColourPicker(wxWindow* parent, const wxColour& colour, const wxString& tip);
// A label 90 pixels wide, vertically centred, before a control.
wxSizer* PageLabelledRow(wxWindow* parent, const wxString& label, wxWindow* control);
