#pragma once
// The GUI library as the extension binds it: the library loaded from the plug-in
// folder and its entry points resolved by name.

#include "ExtensionTexts.h"
#include "GuiEntryPoints.h"
#include "reference_data.h"
#include "Win32Library.h"

#include <string>

namespace orvelle {

class GuiInterop : public reference_data {
public:
    // The library's file name: the module built for the older host binds its own.
    explicit GuiInterop(std::wstring libraryFileName);
    GuiInterop(const GuiInterop&) = delete;
    GuiInterop& operator=(const GuiInterop&) = delete;
    // Frees the library once, when this binding loaded it.
    ~GuiInterop() override;

    // Loads the library from the folder and resolves whatever entry points it has;
    // false only when the library did not load.
    bool Load(const std::wstring& folder);
    // Every required entry point is bound; an optional one may be null, and its caller checks.
    bool IsComplete() const;
    const std::wstring& LibraryFileName() const { return fileName_; }
    // A text of the list without parameters in the user's language, as the library words it; empty without one.
    std::wstring Word(iface::TextId id) const;

    // One address per entry point of the list, all null until bound.
#define ORVELLE_GUI_ENTRY_ADDRESS(name, need, result, parameters) iface::gui_entry::name* name = nullptr;
    ORVELLE_GUI_ENTRY_POINTS(ORVELLE_GUI_ENTRY_ADDRESS)
#undef ORVELLE_GUI_ENTRY_ADDRESS

private:
    template <class Proc>
    void Bind(Proc& entry, const char* name) {
        entry = reinterpret_cast<Proc>(win32::GetProcAddress(module_, name));
    }

    std::wstring fileName_;
    win32::HMODULE module_ = nullptr;
};

} // namespace orvelle
