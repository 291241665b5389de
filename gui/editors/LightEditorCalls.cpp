#include "ControllerWindows.h"

// The controller's calls on the light editor. Until the editor is built the
// factory makes nothing, so the controller reports the window as not available
// and never reaches the other call.

ovFrame* CreateLightEditor(wxWindow*, const wxPoint&, const wxSize&) {
    return nullptr;
}
void SetEditorLight(ovFrame*, orvelle::iface::ILight*, orvelle::iface::ISketchupContext*) {}
