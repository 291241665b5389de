#pragma once
// The GUI library as the extension binds it: the library loaded from the plug-in
// folder and its ten entry points resolved by name.

#include "reference_data.h"
#include "Win32Library.h"

#include <string>

namespace orvelle {
namespace iface {
class ILight;
class ISketchupContext;
class ITemplateMaterial;
class IUIHelper;
} // namespace iface

class GuiInterop : public reference_data {
public:
    using OpenMaterialDialogProc = void (*)(iface::ITemplateMaterial*, iface::ISketchupContext*);
    using ContextProc = void (*)(iface::ISketchupContext*);
    // The library declares the options window's value untyped (it is not used); a call must use that type.
    using OpenOptionsDialogProc = void (*)(void*);
    using OpenLightDialogProc = void (*)(iface::ILight*, iface::ISketchupContext*);
    using KillGuiProc = void (*)();
    using SendRenderMessageProc = void (*)(const wchar_t*, int);
    using SendRenderQuestionProc = bool (*)(const wchar_t*);
    using GetUIHelperObjectProc = iface::IUIHelper* (*)();

    // The library's file name: the module built for the older host binds its own.
    explicit GuiInterop(std::wstring libraryFileName);
    GuiInterop(const GuiInterop&) = delete;
    GuiInterop& operator=(const GuiInterop&) = delete;
    // Frees the library once, when this binding loaded it.
    ~GuiInterop() override;

    // Loads the library from the folder and resolves whatever entry points it has;
    // false only when the library did not load.
    bool Load(const std::wstring& folder);
    bool IsComplete() const;
    const std::wstring& LibraryFileName() const { return fileName_; }

    // All null until bound.
    OpenMaterialDialogProc OpenMaterialDialog = nullptr;
    ContextProc OpenRenderDialog = nullptr;
    OpenOptionsDialogProc OpenOptionsDialog = nullptr;
    ContextProc ResetDialogs = nullptr;
    ContextProc RefreshDialogs = nullptr;
    OpenLightDialogProc OpenLightDialog = nullptr;
    KillGuiProc KillGui = nullptr;
    SendRenderMessageProc SendRenderMessage = nullptr;
    SendRenderQuestionProc SendRenderQuestion = nullptr;
    GetUIHelperObjectProc GetUIHelperObject = nullptr;

private:
    template <class Proc>
    void Bind(Proc& entry, const char* name) {
        entry = reinterpret_cast<Proc>(win32::GetProcAddress(module_, name));
    }

    std::wstring fileName_;
    win32::HMODULE module_ = nullptr;
};

} // namespace orvelle
