#include "ControllerWindows.h"

#include "ovOptions.h"

// The other windows' groups live with the windows themselves (gui/render and
// gui/editors), so that this folder never includes the layers above it.

ovFrame* CreateOptionsWindow(wxWindow* parent, const wxPoint& pos, const wxSize& size) {
    return new ovOptions(parent, pos, size);
}
void RefreshOptionsWindow(ovFrame* window) {
    if (auto* options = dynamic_cast<ovOptions*>(window)) options->Refresh();
}
