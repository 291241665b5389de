#pragma once
// One engine material library on the library tab: its materials as 48 x 48
// thumbnails from the library's previews file, read the first time the page is
// shown. A double click or "Apply Material" applies the selected material; the
// context menu also offers the material's texture files for the modeller's
// material.

#include "ILibraryPageOwner.h"
#include "reference_data.h"

#include <wx/image.h>
#include <wx/panel.h>

#include <map>
#include <memory>
#include <vector>

class ImageListItem;
class ScrolledImageList;
class wxMenu;
class wxMenuItem;

namespace orvelle::iface {
class ILibrary;
class ITemplateMaterial;
} // namespace orvelle::iface

class ovLibraryPage : public wxPanel {
public:
    ovLibraryPage(int libraryIndex, wxWindow* parent, ILibraryPageOwner* owner);
    ~ovLibraryPage() override;

    void SetLibrary(orvelle::iface::ILibrary* library);
    int GetLibraryIndex() const { return libraryIndex; }
    // Selects the material's thumbnail when it uses a material of this library.
    void SelectMaterial(orvelle::iface::ITemplateMaterial* material);
    void ClearSelection();
    // Once per page: opens the library and lists its materials.
    void LoadIcons();
    // Once per thumbnail: the material's texture files.
    void LoadTextures(ImageListItem* item);
    static std::vector<wxImage> ReadPreviews(const wxString& path);

    // The popup for the selected thumbnail, its texture entry made anew; null
    // when nothing is selected.
    wxMenu* PrepareContextMenu();
    ScrolledImageList* GetThumbnails() const { return thumbnails; }
    bool AreIconsLoaded() const { return iconsLoaded; }
    wxMenuItem* GetApplyItem() const { return applyItem; }
    wxMenuItem* GetTextureItem() const { return textureItem; }

private:
    ImageListItem* SelectedItem() const;
    void OnApply(wxCommandEvent& event);
    void OnDoubleClick(wxMouseEvent& event);
    void OnContextMenu(wxMouseEvent& event);
    void OnTextureItem(wxCommandEvent& event);
    void ApplySelected();

    int libraryIndex;
    bool iconsLoaded = false;
    ILibraryPageOwner* owner;
    ScrolledImageList* thumbnails = nullptr;
    reference_pointer<orvelle::iface::ILibrary> library;
    std::unique_ptr<wxMenu> popup;
    wxMenuItem* applyItem = nullptr;
    wxMenuItem* textureItem = nullptr;
    // The file behind each texture item: labels are for reading, and a file
    // name may hold characters a label treats as markup.
    std::map<int, wxString> textureFiles;
};
