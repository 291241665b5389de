#pragma once
// Base of the plain Onyx panels: the panels' hooks of ovHookedPanel.

#include "ovHookedWindow.h"

class ovSimplePanel : public ovHookedPanel<wxPanel> {
public:
    using ovHookedPanel::ovHookedPanel;
};
