#include "ControllerWindows.h"

// None of the four windows is part of the library yet. Each factory below is
// replaced by the window's own construction when that window lands, together
// with the operations of its group; until then nothing is ever created, so
// the operations are never reached.

ovFrame* CreateRenderWindow(wxWindow*, const wxPoint&, const wxSize&) {
    return nullptr;
}
void SetRenderWindowRender(ovFrame*, orvelle::iface::IRender*, orvelle::iface::ISketchupContext*) {}
void ShowRenderWindowStatus(ovFrame*, const wxString&) {}
void ShutdownRenderWindow(ovFrame*) {}

ovFrame* CreateMaterialEditor(wxWindow*, const wxPoint&, const wxSize&) {
    return nullptr;
}
void SetEditorMaterial(ovFrame*, orvelle::iface::ITemplateMaterial*, orvelle::iface::ISketchupContext*) {}

ovFrame* CreateLightEditor(wxWindow*, const wxPoint&, const wxSize&) {
    return nullptr;
}
void SetEditorLight(ovFrame*, orvelle::iface::ILight*, orvelle::iface::ISketchupContext*) {}

ovFrame* CreateOptionsWindow(wxWindow*, const wxPoint&, const wxSize&) {
    return nullptr;
}
void RefreshOptionsWindow(ovFrame*) {}
