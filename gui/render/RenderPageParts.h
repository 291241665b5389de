#pragma once
// What every page of the render window's notebook shares: the Onyx page
// background, the wrapped introduction at the top, check boxes no wider than the page shows and the lines between
// groups.

#include <wx/colour.h>
#include <wx/string.h>

class ovPanel;
class wxCheckBox;
class wxSizer;
class wxStaticText;
class wxWindow;

// The pages sit on the window's docked panes, so they take the dock art's background.
wxColour RenderPageBackground();

// Scroll rate and background of a page; call first in its constructor.
void StartRenderPage(ovPanel* page);

// The introduction text, 280 pixels wide and wrapped there; with ownTip its text is also its tooltip.
wxStaticText* AddPageHeader(wxWindow* page, wxSizer* sizer, const wxString& text, bool ownTip);

// A check box with its tooltip, its label broken into lines where the box would be wider than the page shows.
wxCheckBox* PageCheckBox(wxWindow* page, const wxString& label, const wxString& tip);

// A horizontal line across the page.
void AddPageLine(wxWindow* page, wxSizer* sizer);
