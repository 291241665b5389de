#pragma once
// A painted strip of Onyx buttons, side by side.

#include "IOnyxArt.h"
#include "ovSimplePanel.h"

class wxBoxSizer;
class ovOnyxButton;

class ovOnyxToolbar : public ovSimplePanel, public IOnyxArt {
public:
    ovOnyxToolbar(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);

    void RefreshArt() override;
    // Appends the button and gives it the toolbar's look.
    void AddTool(ovOnyxButton* button);

private:
    wxBoxSizer* tools;
};
