#pragma once
// The numeric entry fields of the render window and the editors: a text field
// with up/down arrows. The value lives in the control, kept between its limits,
// and every change is announced with ovEVT_VALUE_CHANGED. Typed text is taken
// when the typing ends (Enter, the focus leaving, a pause), so a number typed
// key by key is one change; text that was refused or clamped then gives way to
// the value in use at Enter or when the field loses the focus.

#include "SpinnerField.h"

class Spinner : public SpinnerField {
public:
    Spinner(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
            const wxSize& size = wxDefaultSize);

    float GetValue() const { return value; }
    // Clamps to the limits, shows the value with three decimals and announces
    // it; an equal value, a non-finite one, or a call from inside the
    // spinner's own announcement does nothing.
    void SetValue(float v);
    void SetIncrement(float step) { increment = step; }
    float GetIncrement() const { return increment; }

    // The limits take effect at the next change; the value shown stays.
    void SetRange(float lowest, float highest);
    float GetMinimum() const { return minimum; }
    float GetMaximum() const { return maximum; }

private:
    void TakeTyped() override;
    void ShowValueInUse() override;
    void Step(int direction) override;

    float minimum = 0.0f;
    float maximum = 100000.0f;
    float value = 0.0f;
    float increment = 0.01f;
};

class Int32Spinner : public SpinnerField {
public:
    Int32Spinner(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize);

    int GetValue() const { return value; }
    // The same rules as Spinner::SetValue, shown as a whole number.
    void SetValue(int v);

    void SetRange(int lowest, int highest);
    int GetMinimum() const { return minimum; }
    int GetMaximum() const { return maximum; }

private:
    void TakeTyped() override;
    void ShowValueInUse() override;
    void Step(int direction) override;
    void Apply(long long v);

    int value = 0;
    int minimum = 0;
    int maximum = 100000;
};
