#pragma once
// A colour button with a text field beside it, for a colour typed as text
// ("red", "#ff8000", "rgb(255, 128, 0)"). The toolkit's picker takes every
// keystroke that happens to read as a colour; this one takes the text when the
// typing ends (Enter, the focus leaving, a pause), as one change, and at Enter
// or when the focus leaves the field shows the colour in use again: text that
// reads as no colour, or as one past the byte range, never stays as typed.

#include "EditEnd.h"

#include <wx/clrpicker.h>

#include <memory>

class TypedColourPicker : public wxColourPickerCtrl {
public:
    // Named "colourpicker"; `style` as the toolkit's picker takes it (with wxCLRP_USE_TEXTCTRL for the field).
    TypedColourPicker(wxWindow* parent, const wxColour& colour, long style);
    ~TypedColourPicker() override;

    // The toolkit calls this at every change of the field's text; the typing is taken when it ends instead.
    void UpdatePickerFromTextCtrl() override;
    // The colour in use, as numbers: the toolkit would show a colour that has an English
    // name ("white") by that name, in every language.
    void UpdateTextCtrlFromPicker() override;

protected:
    long GetTextCtrlStyle(long style) const override;

private:
    std::unique_ptr<EditEnd> typing;
};
