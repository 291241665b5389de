#include "ApplyWindowTextColour.h"

#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace {

void ApplyToSizer(wxSizer* sizer) {
    for (wxSizerItem* item : sizer->GetChildren()) {
        if (item->IsWindow())
            ApplyWindowTextColour(item->GetWindow());
        else if (item->IsSizer())
            ApplyToSizer(item->GetSizer());
    }
}

// Text fields get the themed border. Only the border bits change: read-only,
// multi-line and the other field styles must stay as the window was built.
void ApplyTextFieldBorder(wxTextCtrl* field) {
    const long style = field->GetWindowStyleFlag();
    field->SetWindowStyleFlag((style & ~wxBORDER_MASK) | wxBORDER_THEME);
    field->Refresh(true);
}

} // namespace

void ApplyWindowTextColour(wxWindow* window) {
    if (!window) return;
    window->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    if (auto* field = dynamic_cast<wxTextCtrl*>(window)) ApplyTextFieldBorder(field);
    if (wxSizer* sizer = window->GetSizer()) ApplyToSizer(sizer);
}
