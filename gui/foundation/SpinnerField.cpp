#include "SpinnerField.h"

#include "ovEvents.h"

#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

namespace {

constexpr long kPanelStyle = wxBORDER_NONE | wxTAB_TRAVERSAL;
// Enter ends the typing of a value.
constexpr long kFieldStyle = wxBORDER_DOUBLE | wxTE_PROCESS_ENTER;

// The arrows' own position plays no part in the value; a wide range only keeps
// them from ever stopping at an end. They keep the toolkit's own size: this
// toolkit draws them side by side and clips them when squeezed.
wxSpinButton* MakeArrows(wxWindow* parent) {
    auto* spin = new wxSpinButton(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS,
                                  "wxSpinButton");
    spin->SetRange(-32768, 32767);
    spin->SetValue(0);
    return spin;
}

} // namespace

void SpinnerField::SendValueChanged(wxWindow* spinner) {
    wxCommandEvent event(ovEVT_VALUE_CHANGED, spinner->GetId());
    event.SetEventObject(spinner);
    event.SetClientData(spinner);
    spinner->GetEventHandler()->ProcessEvent(event);
}

SpinnerField::SpinnerField(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, int alignment)
    : wxPanel(parent, id, pos, size, kPanelStyle, "panel") {
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    spin = MakeArrows(this);
    const int arrows = spin->GetBestSize().x;
    const wxSize field(size.x > arrows ? size.x - arrows : size.x, size.y);
    text = new wxTextCtrl(this, wxID_ANY, "0", wxDefaultPosition, field, kFieldStyle, wxDefaultValidator, "text");
    text->MoveBeforeInTabOrder(spin);
    sizer->Add(text, 1, alignment, 0);
    sizer->Add(spin, 0, alignment, 0);
    SetSizer(sizer);
    Layout();
    sizer->Fit(this);

    typing = std::make_unique<EditEnd>(
        text, [this] { TakeTyped(); }, [this] { ShowValueInUse(); });
    spin->Bind(wxEVT_SPIN_UP, [this](wxSpinEvent&) { Step(1); });
    spin->Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent&) { Step(-1); });
    SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
}

void SpinnerField::SetToolTip(const wxString& tip) {
    wxPanel::SetToolTip(tip);
    text->SetToolTip(tip);
    spin->SetToolTip(tip);
}

void SpinnerField::ShowSet(const wxString& shown) {
    updating = true;
    typing->Drop();
    text->ChangeValue(shown);
    Announce();
}

// The flag stays set while handlers run, so that a handler setting this same
// spinner cannot start a second round inside the first.
void SpinnerField::Announce() {
    updating = true;
    SendValueChanged(this);
    updating = false;
}
