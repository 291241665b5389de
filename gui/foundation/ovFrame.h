#pragma once
// Base of every Onyx top-level window: the hooks of ovHookedWindow and a show
// hook.

#include "ovHookedWindow.h"

class ovFrame : public ovHookedWindow<wxFrame> {
public:
    ovFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size, long style,
            const wxString& name);
    ~ovFrame() override;

    virtual void OnShow(wxShowEvent& event);

    // Brings an existing frame back to the user: flash, focus, restore.
    void Reveal();

private:
    void EndAttentionRequest();
};
