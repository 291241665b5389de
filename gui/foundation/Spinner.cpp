#include "Spinner.h"

#include <wx/textctrl.h>

#include <cmath>

Spinner::Spinner(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : SpinnerField(parent, id, pos, size, wxALIGN_CENTER_VERTICAL) {}

void Spinner::SetValue(float v) {
    if (v == value || updating || !std::isfinite(v)) return;
    TakePending();
    if (v == value) return ShowValueInUse();
    value = static_cast<float>(Clamp(v, minimum, maximum));
    ShowSet(wxString::Format("%.3f", value));
}

void Spinner::SetRange(float lowest, float highest) {
    minimum = lowest;
    maximum = highest;
}

// A text that is not wholly a finite number leaves the value alone: "nan" or
// "inf" would otherwise reach the model and every computation after it. A typed
// value equal to the one in use changes nothing and announces nothing.
void Spinner::TakeTyped() {
    double parsed = 0;
    if (!text->GetValue().ToDouble(&parsed) || !std::isfinite(parsed)) return;
    const auto taken = static_cast<float>(Clamp(parsed, minimum, maximum));
    if (taken == value) return;
    value = taken;
    Announce();
}

// The text stays only when it reads as exactly the value in use; anything else
// (letters, a non-finite number, one past the limits) would tell the user a
// value that is not the one used.
void Spinner::ShowValueInUse() {
    double parsed = 0;
    const bool shown = text->GetValue().ToDouble(&parsed) && std::isfinite(parsed) &&
                       Clamp(parsed, minimum, maximum) == parsed && static_cast<float>(parsed) == value;
    if (!shown) text->ChangeValue(wxString::Format("%.3f", value));
}

// An arrow steps from what was typed, once that is taken.
void Spinner::Step(int direction) {
    TakePending();
    SetValue(direction > 0 ? value + increment : value - increment);
}

Int32Spinner::Int32Spinner(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : SpinnerField(parent, id, pos, size, 0) {}

void Int32Spinner::SetValue(int v) {
    Apply(v);
}

void Int32Spinner::Apply(long long v) {
    if (v == value || updating) return;
    TakePending();
    if (v == value) return ShowValueInUse();
    value = static_cast<int>(Clamp(v, minimum, maximum));
    ShowSet(wxString::Format("%d", value));
}

void Int32Spinner::SetRange(int lowest, int highest) {
    minimum = lowest;
    maximum = highest;
}

void Int32Spinner::TakeTyped() {
    long parsed = 0;
    if (!text->GetValue().ToLong(&parsed, 10)) return;
    const auto taken = static_cast<int>(Clamp(parsed, minimum, maximum));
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
void Int32Spinner::Step(int direction) {
    TakePending();
    Apply(static_cast<long long>(value) + direction);
}
