#include "ControllerWindows.h"

// The controller's calls on the material editor. Until the editor is built the
// factory makes nothing, so the controller reports the window as not available
// and never reaches the other call.

ovFrame* CreateMaterialEditor(wxWindow*, const wxPoint&, const wxSize&) {
    return nullptr;
}
void SetEditorMaterial(ovFrame*, orvelle::iface::ITemplateMaterial*, orvelle::iface::ISketchupContext*) {}
