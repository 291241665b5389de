#pragma once
// The model's context as the started add-on has it: its render and scene iterator reach
// the engine material libraries as the add-on's start finds them, one object for the
// process filled by the GUI helper's scan of the plug-in folder and the per-user folder.
// The application object of these tests never ran its start, which would load the GUI
// library a second time.

#include "Context.h"
#include "ILibrary.h"
#include "UIHelper.h"
#include "reference_data.h"
#include "theaLibrary.h"

#include <filesystem>

inline orvelle::iface::ILibrary* ScannedLibrary() {
    static reference_pointer<UIHelper> helper;
    static reference_pointer<orvelle::thea::theaLibrary> library;
    if (!library) {
        helper = new UIHelper;
        wchar_t temp[1024];
        helper->Initialise(std::filesystem::path(ORVELLE_PLUGIN_DIR).wstring().c_str(), temp, 1024);
        library = new orvelle::thea::theaLibrary(nullptr, helper.get());
        helper->ScanLibraries(library.get());
    }
    return library.get();
}

class StartedContext : public orvelle::Context {
public:
    using orvelle::Context::Context;
    orvelle::iface::ILibrary* GetLibrary() override { return ScannedLibrary(); }
};
