#include "GuiInterop.h"

#include <utility>

namespace orvelle {

GuiInterop::GuiInterop(std::wstring libraryFileName) : fileName_(std::move(libraryFileName)) {}

GuiInterop::~GuiInterop() {
    // Only our own load is given back: a library that someone else loaded under the
    // same name keeps its count.
    if (module_ && win32::GetModuleHandleW(fileName_.c_str())) win32::FreeLibrary(module_);
}

bool GuiInterop::Load(const std::wstring& folder) {
    if (module_) return true;
    win32::SetDllDirectoryW(folder.c_str());
    module_ = win32::LoadLibraryExW(fileName_.c_str(), nullptr, win32::LOAD_WITH_ALTERED_SEARCH_PATH);
    win32::SetDllDirectoryW(nullptr);
    if (!module_) return false;
    Bind(OpenMaterialDialog, "OpenMaterialDialog");
    Bind(OpenRenderDialog, "OpenRenderDialog");
    Bind(OpenOptionsDialog, "OpenOptionsDialog");
    Bind(OpenLightDialog, "OpenLightDialog");
    Bind(KillGui, "KillGui");
    Bind(ResetDialogs, "ResetDialogs");
    Bind(RefreshDialogs, "RefreshDialogs");
    Bind(SendRenderMessage, "SendRenderMessage");
    Bind(SendRenderQuestion, "SendRenderQuestion");
    Bind(GetUIHelperObject, "GetUIHelperObject");
    return true;
}

bool GuiInterop::IsComplete() const {
    return OpenMaterialDialog && OpenRenderDialog && OpenOptionsDialog && OpenLightDialog && KillGui && ResetDialogs &&
           RefreshDialogs && SendRenderMessage && SendRenderQuestion && GetUIHelperObject;
}

} // namespace orvelle
