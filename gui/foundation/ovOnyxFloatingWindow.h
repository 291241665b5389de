#pragma once
// A borderless popup frame in the Onyx look that hides itself as soon as it
// loses activation, a mouse button is released outside it or the mouse
// capture is lost.

#include "IOnyxArt.h"
#include "ovFrame.h"

class ovOnyxFloatingWindow : public ovFrame, public IOnyxArt {
public:
    ovOnyxFloatingWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);

    void OnActivate(wxActivateEvent& event) override;
    void OnLeftUp(wxMouseEvent& event) override;
    void OnRightUp(wxMouseEvent& event) override;

    // Shows the window and brings it to the user.
    virtual void Popup();
    virtual void Dismiss();

private:
    // Hides the window unless the release lies inside its client area.
    void ReleasedAt(wxMouseEvent& event);
};
