#include "TypedColourPicker.h"

#include <wx/textctrl.h>

// Made in two steps so that the field is made through this class's own style.
TypedColourPicker::TypedColourPicker(wxWindow* parent, const wxColour& colour, long style) {
    Create(parent, wxID_ANY, colour, wxDefaultPosition, wxDefaultSize, style, wxDefaultValidator, "colourpicker");
    if (wxTextCtrl* field = GetTextCtrl())
        typing = std::make_unique<EditEnd>(
            field, [this] { wxColourPickerCtrl::UpdatePickerFromTextCtrl(); }, [this] { UpdateTextCtrlFromPicker(); });
}

TypedColourPicker::~TypedColourPicker() = default;

// The toolkit's own handler of the field may run before the watch's and keep the
// change from it; either way the change counts once more as typing.
void TypedColourPicker::UpdatePickerFromTextCtrl() {
    if (typing) typing->Typed();
}

// The toolkit calls this once the picker holds another colour (set by the program or picked in the dialog). A colour
// still being typed was typed before it: it is taken first, and the new colour then takes its place again.
void TypedColourPicker::UpdateTextCtrlFromPicker() {
    if (typing && typing->IsPending()) {
        const wxColour next = GetColour();
        typing->Take();
        if (GetColour() != next) wxColourPickerCtrl::SetColour(next);
    }
    if (wxTextCtrl* field = GetTextCtrl()) field->ChangeValue(GetColour().GetAsString(wxC2S_CSS_SYNTAX));
}

long TypedColourPicker::GetTextCtrlStyle(long style) const {
    return wxColourPickerCtrl::GetTextCtrlStyle(style) | wxTE_PROCESS_ENTER;
}
