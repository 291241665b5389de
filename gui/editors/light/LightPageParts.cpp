/*
 * Builds the pieces every light page shares: the page's scrolling and background, labels, tipped
 * check boxes and buttons, colour pickers with a text field, and a row that puts a fixed-width
 * label before a control.
 */
#include "LightPageParts.h"

#include "ScrollBarsInSight.h"
#include "TippedControls.h"
#include "TypedColourPicker.h"
#include "ovAuiDockArt.h"

#include <wx/clrpicker.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

void PrepareLightPage(wxScrolledWindow* page) {
    page->SetScrollRate(5, 5);
    KeepScrollBarsInSight(page);
    ovAuiDockArt art;
    page->SetBackgroundColour(art.GetColour(wxAUI_DOCKART_BACKGROUND_COLOUR));
}

wxStaticText* PageLabel(wxWindow* parent, const wxString& text, int wrap) {
    auto* label = new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, "staticText");
    // A wrap of zero or less, such as the default -1, leaves the text on one line.
    if (wrap > 0) label->Wrap(wrap);
    return label;
}

wxCheckBox* PageCheck(wxWindow* parent, const wxString& label, const wxString& tip) {
    return TippedCheckBox(parent, label, tip);
}

wxButton* PageButton(wxWindow* parent, const wxString& label, const wxString& tip) {
    return TippedButton(parent, label, tip);
}

wxColourPickerCtrl* PageColourPicker(wxWindow* parent, const wxColour& colour, const wxString& tip) {
    auto* picker = new TypedColourPicker(parent, colour, wxCLRP_USE_TEXTCTRL);
    picker->SetToolTip(tip);
    return picker;
}

wxSizer* PageLabelledRow(wxWindow* parent, const wxString& label, wxWindow* control) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    wxStaticText* text = PageLabel(parent, label);
    // The fixed 90 pixel width lines up the controls of rows stacked in one column; a longer label
    // widens only its own row.
    text->SetMinSize(wxSize(90, -1));
    row->Add(text, 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    // Proportion 1 with wxEXPAND gives the control all the width the label leaves.
    row->Add(control, 1, wxALL | wxEXPAND, 2);
    return row;
}
