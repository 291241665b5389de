#pragma once
// What a page of library thumbnails asks of the tab that holds it: to apply the
// chosen library material, or one of its texture files, to the material under edit.

#include <wx/string.h>

class ILibraryPageOwner {
public:
    virtual ~ILibraryPageOwner() = default;
    // False when there is no material to apply it to.
    virtual bool ApplyLibraryMaterial(int library, int material, const wxString& name) = 0;
    virtual void ApplyLibraryTexture(const wxString& file) = 0;
};
