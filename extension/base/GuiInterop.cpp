/*
 * Loads the GUI library from a given folder, resolves each entry point of the list by name into
 * its public pointer, and checks that the required ones are present. Word asks the library for one
 * text. Load must have succeeded before the pointers or Word are used.
 */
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
    // A second Load on a loaded binding does nothing and succeeds.
    if (module_) return true;
    // The folder is on the DLL search path only for this load, so dependencies beside the library
    // are found; null then restores the default search order.
    win32::SetDllDirectoryW(folder.c_str());
    module_ = win32::LoadLibraryExW(fileName_.c_str(), nullptr, win32::LOAD_WITH_ALTERED_SEARCH_PATH);
    win32::SetDllDirectoryW(nullptr);
    if (!module_) return false;
// An entry point the library lacks stays null; IsComplete tells whether a required one is missing.
#define ORVELLE_GUI_ENTRY_BIND(name, need, result, parameters) Bind(name, #name);
    ORVELLE_GUI_ENTRY_POINTS(ORVELLE_GUI_ENTRY_BIND)
#undef ORVELLE_GUI_ENTRY_BIND
    return true;
}

bool GuiInterop::IsComplete() const {
#define ORVELLE_GUI_ENTRY_NEEDED(name, need, result, parameters) \
    if (iface::gui_entry::need && !name) return false;
    ORVELLE_GUI_ENTRY_POINTS(ORVELLE_GUI_ENTRY_NEEDED)
#undef ORVELLE_GUI_ENTRY_NEEDED
    return true;
}

std::wstring GuiInterop::Word(iface::TextId id) const {
    if (!WordText) return {};
    constexpr int kLength = 512;
    wchar_t words[kLength] = {};
    const iface::ExtensionText text{id, {}};
    WordText(&text, words, kLength);
    // Terminates the text even if the library filled all 512 characters.
    words[kLength - 1] = L'\0';
    return words;
}

} // namespace orvelle
