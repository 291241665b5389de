#pragma once
// What the two numeric entry fields (Spinner, Int32Spinner) share: a text field with up/down arrows beside it,
// the typing that ends in a value, one tooltip over the panel and both parts, and the announcement of every change
// with ovEVT_VALUE_CHANGED. The kind of number, its limits and how the text reads are the subclass's.

#include "EditEnd.h"

#include <wx/panel.h>

#include <memory>

class wxSpinButton;
class wxTextCtrl;

class SpinnerField : public wxPanel {
public:
    void SetToolTip(const wxString& tip);
    wxTextCtrl* GetTextField() const { return text; }
    wxSpinButton* GetSpinButton() const { return spin; }

    // Sends ovEVT_VALUE_CHANGED from the spinner.
    static void SendValueChanged(wxWindow* spinner);

protected:
    // `alignment` places the field and the arrows in the height of the taller (wxALIGN_CENTER_VERTICAL, or 0 for
    // the top).
    SpinnerField(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, int alignment);

    // The text typed since the last change, once the typing ended.
    virtual void TakeTyped() = 0;
    // Puts the value in use back in the field when its text reads otherwise.
    virtual void ShowValueInUse() = 0;
    // One arrow click: +1 up, -1 down.
    virtual void Step(int direction) = 0;

    // The value held to the limits, in the wider type the typed text and the arrows' steps come in; limits set the
    // wrong way round give the upper one.
    template <class Wide, class Number>
    static Wide Clamp(Wide v, Number lowest, Number highest) {
        if (v < lowest) v = lowest;
        if (v > highest) v = highest;
        return v;
    }

    // Before a value set from outside: a value still being typed is taken first, as typed for the value in use.
    void TakePending() { typing->Take(); }
    // A value set from outside: the field shows it, and the change is announced.
    void ShowSet(const wxString& shown);
    void Announce();

    wxTextCtrl* text;
    wxSpinButton* spin;
    std::unique_ptr<EditEnd> typing;
    bool updating = false;
};
