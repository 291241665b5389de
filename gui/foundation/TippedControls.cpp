#include "TippedControls.h"

#include <wx/button.h>
#include <wx/checkbox.h>

wxCheckBox* TippedCheckBox(wxWindow* parent, const wxString& label, const wxString& tip) {
    auto* box =
        new wxCheckBox(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "check");
    box->SetToolTip(tip);
    return box;
}

wxButton* TippedButton(wxWindow* parent, const wxString& label, const wxString& tip) {
    auto* button =
        new wxButton(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
    button->SetToolTip(tip);
    return button;
}
