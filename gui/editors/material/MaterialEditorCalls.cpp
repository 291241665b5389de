/*
 * Lets the controller create the material editor as a MaterialOnyx and hand it a material; frames
 * that are not MaterialBase ignore the call.
 */
#include "ControllerWindows.h"
#include "MaterialOnyx.h"

// The controller's calls on the material editor.

ovFrame* CreateMaterialEditor(wxWindow* parent, const wxPoint& pos, const wxSize& size) {
    return new MaterialOnyx(parent, pos, size);
}

void SetEditorMaterial(ovFrame* editor, orvelle::iface::ITemplateMaterial* material,
                       orvelle::iface::ISketchupContext* context) {
    if (auto* materialEditor = dynamic_cast<MaterialBase*>(editor)) materialEditor->SetMaterial(material, context);
}
