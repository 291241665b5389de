#include "ControllerWindows.h"

// The controller's calls on the render window. Until the window is built the
// factory makes nothing, so the controller reports the window as not available
// and never reaches the other calls.

ovFrame* CreateRenderWindow(wxWindow*, const wxPoint&, const wxSize&) {
    return nullptr;
}
void SetRenderWindowRender(ovFrame*, orvelle::iface::IRender*, orvelle::iface::ISketchupContext*) {}
void ShowRenderWindowStatus(ovFrame*, const wxString&) {}
void ShutdownRenderWindow(ovFrame*) {}
