#pragma once
// Base of the plain Onyx panels: the panels' hooks of ovHookedPanel.

#include "ovHookedWindow.h"

class ovSimplePanel : public ovHookedPanel<wxPanel> {
public:
    using ovHookedPanel::ovHookedPanel;

protected:
    // For a panel that paints all of itself: a white ground, no erasing before the paint (it would flicker), and at
    // least the size it was made with.
    void PaintsItself(const wxSize& minimum);
};
