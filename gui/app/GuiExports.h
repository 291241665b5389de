#pragma once
// The ten entry points of the GUI library, with C linkage, as the extension
// binds them by name. Every one reaches the single controller.

#include "Win32Library.h"

namespace orvelle::iface {
class ILight;
class ISketchupContext;
class ITemplateMaterial;
class IUIHelper;
} // namespace orvelle::iface

ORVELLE_EXPORT void OpenRenderDialog(orvelle::iface::ISketchupContext* context);
ORVELLE_EXPORT void OpenMaterialDialog(orvelle::iface::ITemplateMaterial* material,
                                       orvelle::iface::ISketchupContext* context);
// The value (the extension passes its context) is not used.
ORVELLE_EXPORT void OpenOptionsDialog(void* value);
ORVELLE_EXPORT void OpenLightDialog(orvelle::iface::ILight* light, orvelle::iface::ISketchupContext* context);
ORVELLE_EXPORT void KillGui();
ORVELLE_EXPORT void ResetDialogs(orvelle::iface::ISketchupContext* context);
// The model of the context changed under the windows (the host's undo or redo):
// the open windows that show it read it again, writing nothing.
ORVELLE_EXPORT void RefreshDialogs(orvelle::iface::ISketchupContext* context);
// No reference is added: the caller adds its own.
ORVELLE_EXPORT orvelle::iface::IUIHelper* GetUIHelperObject();
// Kind 1: status text of the render window; 2: a log line; 3: a log line and
// an error dialog. Queued: shown in the next idle pass.
ORVELLE_EXPORT void SendRenderMessage(const wchar_t* text, int kind);
// Asks a Yes/No question and waits for the answer; false without a controller.
ORVELLE_EXPORT bool SendRenderQuestion(const wchar_t* text);
