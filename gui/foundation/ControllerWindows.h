#pragma once
// What the controller asks of the four windows it owns. Each window's own
// code supplies these calls once the window is built; until then the factory
// answers null and the controller reports the window as not available.
// The controller calls the other operations only on a window its factory made.

#include <wx/gdicmn.h>
#include <wx/string.h>

class ovFrame;
class wxWindow;

namespace orvelle::iface {
class ILight;
class IRender;
class ISketchupContext;
class ITemplateMaterial;
} // namespace orvelle::iface

// The render window.
ovFrame* CreateRenderWindow(wxWindow* parent, const wxPoint& pos, const wxSize& size);
void SetRenderWindowRender(ovFrame* window, orvelle::iface::IRender* render, orvelle::iface::ISketchupContext* context);
void ShowRenderWindowStatus(ovFrame* window, const wxString& text);
void ShutdownRenderWindow(ovFrame* window);

// The material editor.
ovFrame* CreateMaterialEditor(wxWindow* parent, const wxPoint& pos, const wxSize& size);
void SetEditorMaterial(ovFrame* editor, orvelle::iface::ITemplateMaterial* material,
                       orvelle::iface::ISketchupContext* context);

// The light editor.
ovFrame* CreateLightEditor(wxWindow* parent, const wxPoint& pos, const wxSize& size);
void SetEditorLight(ovFrame* editor, orvelle::iface::ILight* light, orvelle::iface::ISketchupContext* context);

// The options window.
ovFrame* CreateOptionsWindow(wxWindow* parent, const wxPoint& pos, const wxSize& size);
void RefreshOptionsWindow(ovFrame* window);
