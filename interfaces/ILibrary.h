#pragma once
#include "IPublicInterface.h"

namespace orvelle::iface {

class IUIHelper;

// The engine's material libraries as the extension lists them. The GUI helper's
// library scan registers libraries through it; the editors read it back.
// Text buffers belong to the caller and come with their length in characters.
// The slot order is shared by both libraries: append, never reorder.
class ILibrary : public IPublicInterface {
public:
    ~ILibrary() override = default;

    // Index of the new entry, or -1 when that exact path is already registered.
    virtual int AddLibrary(const wchar_t* path, const wchar_t* name) = 0;
    virtual int GetLibraryCount() = 0;
    virtual void GetLibraryName(int library, wchar_t* buffer, int length) = 0;
    virtual void GetLibraryPath(int library, wchar_t* buffer, int length) = 0;
    virtual bool IsLibraryOpen(int library) = 0;
    virtual int GetMaterialCount(int library) = 0;
    virtual void GetMaterialName(int library, int material, wchar_t* buffer, int length) = 0;
    virtual void GetMaterialDescription(int library, int material, wchar_t* buffer, int length) = 0;
    // The engine's model of a library material; null when there is none.
    virtual void* GetMaterialModel(int library, int material) = 0;
    virtual bool OpenLibrary(int library) = 0;
    // The helper holding the material's file list, or null; no reference is added.
    virtual IUIHelper* LoadMaterialDescription(int library, int material) = 0;
    virtual void ScanFolder(const wchar_t* folder) = 0;
    virtual int FindLibrary(const wchar_t* name) = 0;
    virtual int FindMaterial(int library, const wchar_t* name) = 0;
    virtual void AddMaterialName(int library, const wchar_t* text) = 0;
    virtual void SetLibraryDescription(int library, const wchar_t* text) = 0;
    virtual void GetLibraryDescription(int library, wchar_t* buffer, int length) = 0;
    virtual void AddMaterialDescription(int library, const wchar_t* text) = 0;
};

} // namespace orvelle::iface
