#include "EditorLook.h"

#include "Spinner.h"
#include "ovAuiDockArt.h"

#include <wx/sizer.h>
#include <wx/textctrl.h>

wxColour EditorBackgroundColour() {
    ovAuiDockArt art;
    return art.GetColour(wxAUI_DOCKART_BACKGROUND_COLOUR);
}

void FitFieldTo(wxTextCtrl* field, const wxString& widest) {
    // The entry keeps a pixel or two beyond the text for its caret.
    constexpr int kCaretRoom = 2;
    field->SetMinSize(wxSize(field->GetSizeFromText(widest).x + kCaretRoom, -1));
}

void FitSpinnerTo(Spinner* spinner, const wxString& widest) {
    FitFieldTo(spinner->GetTextField(), widest);
    spinner->SetMinSize(wxDefaultSize);
    spinner->SetMinSize(spinner->GetSizer()->GetMinSize());
}
