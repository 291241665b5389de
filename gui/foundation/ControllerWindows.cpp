#include "ControllerWindows.h"

#include "ovOptions.h"

// Each factory below is replaced by the window's own construction when that
// window lands, together with the operations of its group; until then nothing
// is created, so the operations are never reached. The options window is built.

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

ovFrame* CreateOptionsWindow(wxWindow* parent, const wxPoint& pos, const wxSize& size) {
    return new ovOptions(parent, pos, size);
}
void RefreshOptionsWindow(ovFrame* window) {
    if (auto* options = dynamic_cast<ovOptions*>(window)) options->Refresh();
}
