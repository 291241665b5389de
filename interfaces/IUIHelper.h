#pragma once
#include "IPublicInterface.h"

namespace orvelle::iface {

class ILibrary;

// The GUI library's helper lent to the extension: the GUI's folders, file
// lookup and copy, and the scans of material libraries on disk.
// Text copied into a caller's buffer always ends with a terminator.
// The slot order is shared by both libraries: append, never reorder.
class IUIHelper : public IPublicInterface {
public:
    ~IUIHelper() override = default;

    // Sets up the GUI's folders, options, layouts, language and image library;
    // writes the GUI's temporary folder (with a trailing separator) into buffer.
    virtual void Initialise(const wchar_t* plugin_folder, wchar_t* buffer, int capacity) = 0;
    virtual void ScanLibraries(ILibrary* library) = 0;
    virtual void ScanLibrary(ILibrary* library, const wchar_t* folder) = 0;
    // Collects the files that one material of an engine object description refers to.
    virtual bool LoadObjectDescription(const wchar_t* file, const wchar_t* identifier) = 0;
    virtual int GetFileCount() = 0;
    virtual void GetFileName(int index, wchar_t* buffer, int capacity) = 0;
    virtual void AddSearchPath(const wchar_t* folder) = 0;
    virtual bool FindFile(const wchar_t* name, const wchar_t* base_file, wchar_t* buffer, int capacity,
                          bool search_paths) = 0;
    virtual bool CopyFile(const wchar_t* source, const wchar_t* destination) = 0;
};

} // namespace orvelle::iface
