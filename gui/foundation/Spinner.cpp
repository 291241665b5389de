#include "Spinner.h"

#include "ovEvents.h"

#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <cmath>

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

void Spinner::SendValueChanged(wxWindow* spinner) {
    wxCommandEvent event(ovEVT_VALUE_CHANGED, spinner->GetId());
    event.SetEventObject(spinner);
    event.SetClientData(spinner);
    spinner->GetEventHandler()->ProcessEvent(event);
}

Spinner::Spinner(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxPanel(parent, id, pos, size, kPanelStyle, "panel") {
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    spin = MakeArrows(this);
    const int arrows = spin->GetBestSize().x;
    const wxSize field(size.x > arrows ? size.x - arrows : size.x, size.y);
    text = new wxTextCtrl(this, wxID_ANY, "0", wxDefaultPosition, field, kFieldStyle, wxDefaultValidator, "text");
    text->MoveBeforeInTabOrder(spin);
    sizer->Add(text, 1, wxALIGN_CENTER_VERTICAL, 0);
    sizer->Add(spin, 0, wxALIGN_CENTER_VERTICAL, 0);
    SetSizer(sizer);
    Layout();
    sizer->Fit(this);

    typing = std::make_unique<EditEnd>(
        text, [this] { TakeTyped(); }, [this] { ShowValueInUse(); });
    spin->Bind(wxEVT_SPIN_UP, &Spinner::OnSpinUp, this);
    spin->Bind(wxEVT_SPIN_DOWN, &Spinner::OnSpinDown, this);
    SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
}

double Spinner::Clamp(double v) const {
    if (v < minimum) v = minimum;
    if (v > maximum) v = maximum;
    return v;
}

// The flag stays set while handlers run, so that a handler setting this same
// spinner cannot start a second round inside the first.
void Spinner::Announce() {
    updating = true;
    SendValueChanged(this);
    updating = false;
}

void Spinner::SetValue(float v) {
    if (v == value || updating || !std::isfinite(v)) return;
    value = static_cast<float>(Clamp(v));
    updating = true;
    typing->Drop();
    text->ChangeValue(wxString::Format("%.3f", value));
    Announce();
}

void Spinner::SetRange(float lowest, float highest) {
    minimum = lowest;
    maximum = highest;
}

void Spinner::SetToolTip(const wxString& tip) {
    wxPanel::SetToolTip(tip);
    text->SetToolTip(tip);
    spin->SetToolTip(tip);
}

// A text that is not wholly a finite number leaves the value alone: "nan" or
// "inf" would otherwise reach the model and every computation after it. A typed
// value equal to the one in use changes nothing and announces nothing.
void Spinner::TakeTyped() {
    double parsed = 0;
    if (!text->GetValue().ToDouble(&parsed) || !std::isfinite(parsed)) return;
    const auto taken = static_cast<float>(Clamp(parsed));
    if (taken == value) return;
    value = taken;
    Announce();
}

// The text stays only when it reads as exactly the value in use; anything else
// (letters, a non-finite number, one past the limits) would tell the user a
// value that is not the one used.
void Spinner::ShowValueInUse() {
    double parsed = 0;
    const bool shown = text->GetValue().ToDouble(&parsed) && std::isfinite(parsed) && Clamp(parsed) == parsed &&
                       static_cast<float>(parsed) == value;
    if (!shown) text->ChangeValue(wxString::Format("%.3f", value));
}

void Spinner::OnSpinUp(wxSpinEvent&) {
    SetValue(value + increment);
}

void Spinner::OnSpinDown(wxSpinEvent&) {
    SetValue(value - increment);
}

Int32Spinner::Int32Spinner(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxPanel(parent, id, pos, size, kPanelStyle, "panel") {
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    text =
        new wxTextCtrl(this, wxID_ANY, "0", wxDefaultPosition, wxDefaultSize, kFieldStyle, wxDefaultValidator, "text");
    sizer->Add(text, 1, 0, 0);
    spin = MakeArrows(this);
    sizer->Add(spin, 0, 0, 0);
    SetSizer(sizer);
    Layout();
    sizer->Fit(this);

    typing = std::make_unique<EditEnd>(
        text, [this] { TakeTyped(); }, [this] { ShowValueInUse(); });
    spin->Bind(wxEVT_SPIN_UP, &Int32Spinner::OnSpinUp, this);
    spin->Bind(wxEVT_SPIN_DOWN, &Int32Spinner::OnSpinDown, this);
    SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
}

long long Int32Spinner::Clamp(long long v) const {
    if (v < minimum) v = minimum;
    if (v > maximum) v = maximum;
    return v;
}

void Int32Spinner::Announce() {
    updating = true;
    Spinner::SendValueChanged(this);
    updating = false;
}

void Int32Spinner::SetValue(int v) {
    Apply(v);
}

void Int32Spinner::Apply(long long v) {
    if (v == value || updating) return;
    value = static_cast<int>(Clamp(v));
    updating = true;
    typing->Drop();
    text->ChangeValue(wxString::Format("%d", value));
    Announce();
}

void Int32Spinner::SetRange(int lowest, int highest) {
    minimum = lowest;
    maximum = highest;
}

void Int32Spinner::SetToolTip(const wxString& tip) {
    wxPanel::SetToolTip(tip);
    text->SetToolTip(tip);
    spin->SetToolTip(tip);
}

void Int32Spinner::TakeTyped() {
    long parsed = 0;
    if (!text->GetValue().ToLong(&parsed, 10)) return;
    const auto taken = static_cast<int>(Clamp(parsed));
    if (taken == value) return;
    value = taken;
    Announce();
}

void Int32Spinner::ShowValueInUse() {
    long parsed = 0;
    const bool shown = text->GetValue().ToLong(&parsed, 10) && parsed == value;
    if (!shown) text->ChangeValue(wxString::Format("%d", value));
}

// Stepping goes through 64 bits, so an arrow at the int range's end clamps
// instead of wrapping round.
void Int32Spinner::OnSpinUp(wxSpinEvent&) {
    Apply(static_cast<long long>(value) + 1);
}

void Int32Spinner::OnSpinDown(wxSpinEvent&) {
    Apply(static_cast<long long>(value) - 1);
}
