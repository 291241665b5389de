#pragma once
// The GUI library linked into a room test, bound into the add-on's binding as its start-up binds the library it
// loads: the windows open, reset and follow the model through the entry points the host's menus, tools and
// observers reach. Messages, questions and the quit stay as the test leaves them.

#include "GuiExports.h"
#include "GuiInterop.h"

namespace orvelle::testkit {

inline void BindLinkedWindows(orvelle::GuiInterop* gui) {
    gui->OpenRenderDialog = &::OpenRenderDialog;
    gui->OpenMaterialDialog = &::OpenMaterialDialog;
    gui->OpenLightDialog = &::OpenLightDialog;
    gui->ResetDialogs = &::ResetDialogs;
    gui->RefreshDialogs = &::RefreshDialogs;
}

inline void UnbindLinkedWindows(orvelle::GuiInterop* gui) {
    gui->OpenRenderDialog = nullptr;
    gui->OpenMaterialDialog = nullptr;
    gui->OpenLightDialog = nullptr;
    gui->ResetDialogs = nullptr;
    gui->RefreshDialogs = nullptr;
}

} // namespace orvelle::testkit
