#include "TippedControls.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textwrapper.h>

namespace {

// The text with a line break wherever the next word would run past the width, in the window's font.
class LineBreaks : public wxTextWrapper {
public:
    wxString Of(wxWindow* window, const wxString& text, int width) {
        Wrap(window, text, width);
        return lines;
    }

protected:
    void OnOutputLine(const wxString& line) override { lines += line; }
    void OnNewLine() override { lines += '\n'; }

private:
    wxString lines;
};

} // namespace

wxCheckBox* TippedCheckBox(wxWindow* parent, const wxString& label, const wxString& tip, int width) {
    auto* box =
        new wxCheckBox(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "check");
    box->SetToolTip(tip);
    if (width != wxDefaultCoord && box->GetBestSize().x > width) {
        // The tick and its gap beside the label keep their width.
        const int tick = box->GetBestSize().x - box->GetTextExtent(label).x;
        box->SetLabel(LineBreaks().Of(box, label, width - tick));
        box->InvalidateBestSize();
    }
    return box;
}

wxButton* TippedButton(wxWindow* parent, const wxString& label, const wxString& tip) {
    auto* button =
        new wxButton(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
    button->SetToolTip(tip);
    return button;
}
