#pragma once
// A page of the options window: the size and style every page has, and whether an edit since the page last showed
// the store may need a restart (closing the window warns then).

#include "ovPanel.h"

class OptionsPage : public ovPanel {
public:
    bool IsChanged() const { return changed; }

protected:
    explicit OptionsPage(wxWindow* parent);

    bool changed = false;
};
