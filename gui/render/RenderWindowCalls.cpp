/*
 * Free functions through which the controller creates the render window as a RenderOnyx and
 * forwards calls to it. Each forwarding call casts to RenderBase and does nothing when the window
 * is not one, including null.
 */
#include "ControllerWindows.h"

#include "RenderOnyx.h"

// The controller's calls on the render window.

ovFrame* CreateRenderWindow(wxWindow* parent, const wxPoint& pos, const wxSize& size) {
    return new RenderOnyx(parent, pos, size);
}

void SetRenderWindowRender(ovFrame* window, orvelle::iface::IRender* render,
                           orvelle::iface::ISketchupContext* context) {
    if (auto* frame = dynamic_cast<RenderBase*>(window)) frame->SetRender(render, context);
}

void ShowRenderWindowStatus(ovFrame* window, const wxString& text) {
    if (auto* frame = dynamic_cast<RenderBase*>(window)) frame->ShowStatusMessage(text);
}

void ShutdownRenderWindow(ovFrame* window) {
    if (auto* frame = dynamic_cast<RenderBase*>(window)) frame->Shutdown();
}
