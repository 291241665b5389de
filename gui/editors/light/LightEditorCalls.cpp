/*
 * Makes the controller's light editor as a LightOnyx and hands it a light; a frame that is not a
 * LightBase is left alone.
 */
#include "ControllerWindows.h"
#include "LightOnyx.h"

// The controller's calls on the light editor.

ovFrame* CreateLightEditor(wxWindow* parent, const wxPoint& pos, const wxSize& size) {
    return new LightOnyx(parent, pos, size);
}

void SetEditorLight(ovFrame* editor, orvelle::iface::ILight* light, orvelle::iface::ISketchupContext* context) {
    if (auto* lights = dynamic_cast<LightBase*>(editor)) lights->SetLight(light, context);
}
