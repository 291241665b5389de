#pragma once
// Base of the Onyx scrolled panels: the panels' hooks of ovHookedPanel.

#include "ovHookedWindow.h"

class ovPanel : public ovHookedPanel<wxScrolledWindow> {
public:
    using ovHookedPanel::ovHookedPanel;

    // Lets clicks and motion inside an inner child reach this panel's hooks;
    // only while nothing was pushed onto the panel after its own handler.
    void RouteChildMouseEvents(wxWindow* child);
};
