/*
 * Builds a horizontal sizer with the label, wrapped to labelWidth, followed by the control, each
 * vertically centred with a 3-pixel border.
 */
#include "MakeLabelledRow.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

wxSizer* MakeLabelledRow(wxWindow* parent, const wxString& label, wxWindow* control, int labelWidth) {
    int textWidth = 0;
    int textHeight = 0;
    parent->GetTextExtent(label, &textWidth, &textHeight);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* text = new wxStaticText(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, "staticText");
    text->Wrap(labelWidth);
    // A label wider than its column wraps, so a spacer twice its one-line height keeps room for
    // two lines.
    if (labelWidth >= 0 && labelWidth < textWidth) row->Add(0, 2 * textHeight, 0, wxEXPAND, 0);
    // The label keeps its column width, so the controls of stacked rows line up.
    if (labelWidth >= 0) text->SetMinSize(wxSize(labelWidth, -1));
    row->Add(text, 0, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    row->Add(control, 0, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    return row;
}
