#include "GuiExports.h"

#include "GuiLibrary.h"
#include "UIHelper.h"
#include "WordedTexts.h"
#include "ovController.h"

#include <wx/app.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <string>
#include <type_traits>

// Each export is defined with the list's type: a definition that differs would be an overload, not the export.
#define ORVELLE_GUI_EXPORT_DEFINED(name, need, result, parameters) \
    static_assert(std::is_same_v<decltype(::name), orvelle::iface::gui_entry::name>);

namespace {

// The controller when one exists, never making one: after KillGui the next KillGui (the extension sends two when the
// host quits) must not build and later save a fresh controller. A live controller is preferred to a closing one that
// waits for the idle pass to go.
ovController* ExistingController() {
    ovController* closing = nullptr;
    for (wxWindow* window : wxTopLevelWindows) {
        auto* controller = dynamic_cast<ovController*>(window);
        if (!controller) continue;
        if (!wxTheApp->IsScheduledForDestruction(controller)) return controller;
        closing = controller;
    }
    return closing;
}

} // namespace

void OpenRenderDialog(orvelle::iface::ISketchupContext* context) {
    if (ovController* controller = GetController()) controller->SendOpenRenderDialog(context);
}

void OpenMaterialDialog(orvelle::iface::ITemplateMaterial* material, orvelle::iface::ISketchupContext* context) {
    if (ovController* controller = GetController()) controller->SendOpenMaterialDialog(material, context);
}

void OpenOptionsDialog(void* value) {
    if (ovController* controller = GetController()) controller->SendOpenOptionsDialog(value);
}

void OpenLightDialog(orvelle::iface::ILight* light, orvelle::iface::ISketchupContext* context) {
    if (ovController* controller = GetController()) controller->SendOpenLightDialog(light, context);
}

// A user's settings are never skipped at quit: whatever state the controller is in (closing already, say), stores it
// has not saved are saved, once, and a failure told.
void KillGui() {
    ovController* controller = ExistingController();
    if (!controller) return;
    const bool closing = wxTheApp->IsScheduledForDestruction(controller);
    if (!closing) controller->ResetWindows(nullptr);
    controller->SaveStoresTellingUser();
    if (!closing) controller->Destroy();
}

void ResetDialogs(orvelle::iface::ISketchupContext* context) {
    if (ovController* controller = GetController()) controller->ResetWindows(context);
}

void RefreshDialogs(orvelle::iface::ISketchupContext* context) {
    if (ovController* controller = ExistingController()) controller->RefreshWindows(context);
}

orvelle::iface::IUIHelper* GetUIHelperObject() {
    ovController* controller = GetController();
    return controller ? controller->GetUIHelper() : nullptr;
}

void SendRenderMessage(const wchar_t* text, int kind) {
    if (ovController* controller = GetController()) controller->PostRenderMessage(text, kind);
}

bool SendRenderQuestion(const wchar_t* text) {
    ovController* controller = GetController();
    return controller && controller->AskRenderQuestion(text);
}

// Worded at once: the event carries the words, not the record.
void SendRenderText(const orvelle::iface::ExtensionText* lines, int count, int kind) {
    if (!lines || count <= 0) return;
    if (ovController* controller = GetController())
        controller->PostRenderMessage(WordedLines(lines, count).wc_str(), kind);
}

bool AskRenderText(const orvelle::iface::ExtensionText* text) {
    ovController* controller = GetController();
    return text && controller && controller->AskRenderQuestion(WordedText(*text).wc_str());
}

void WordText(const orvelle::iface::ExtensionText* text, wchar_t* buffer, int length) {
    if (!buffer || length <= 0) return;
    const std::wstring worded = text ? WordedText(*text).ToStdWstring() : std::wstring();
    const std::size_t kept = std::min(worded.size(), static_cast<std::size_t>(length - 1));
    std::copy_n(worded.begin(), kept, buffer);
    buffer[kept] = L'\0';
}

ORVELLE_GUI_ENTRY_POINTS(ORVELLE_GUI_EXPORT_DEFINED)
