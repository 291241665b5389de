// A stand-in GUI library for the start-up's failure paths, built under the GUI
// library's file name: one build lacks the question export, the other has all
// ten entry points but hands out no helper object.
#include "Win32Library.h"

namespace orvelle::iface {
class ILight;
class ISketchupContext;
class ITemplateMaterial;
class IUIHelper;
} // namespace orvelle::iface

using namespace orvelle::iface;

ORVELLE_EXPORT void OpenRenderDialog(ISketchupContext*) {}
ORVELLE_EXPORT void OpenMaterialDialog(ITemplateMaterial*, ISketchupContext*) {}
ORVELLE_EXPORT void OpenOptionsDialog(void*) {}
ORVELLE_EXPORT void OpenLightDialog(ILight*, ISketchupContext*) {}
ORVELLE_EXPORT void KillGui() {}
ORVELLE_EXPORT void ResetDialogs(ISketchupContext*) {}
ORVELLE_EXPORT void RefreshDialogs(ISketchupContext*) {}
ORVELLE_EXPORT IUIHelper* GetUIHelperObject() {
    return nullptr;
}
ORVELLE_EXPORT void SendRenderMessage(const wchar_t*, int) {}
#ifndef FAKE_WIDGETS_LACK_QUESTION
ORVELLE_EXPORT bool SendRenderQuestion(const wchar_t*) {
    return false;
}
#endif
