/*
 * Fills and drives one library page. LoadIcons opens the page's library, reads images from a
 * ".previews" file beside the library's path and adds one thumbnail per material, storing the
 * material's index in the item's entry. A double click or the menu's apply entry goes through
 * ApplySelected: the owner applies the material first, and only if that succeeds gets the first of
 * the item's texture files. LoadTextures reads an item's texture list once, and PrepareContextMenu
 * rebuilds the texture submenu from that list each time the menu opens.
 */
#include "ovLibraryPage.h"

#include "ILibrary.h"
#include "ITemplateMaterial.h"
#include "IUIHelper.h"
#include "PreviewsFile.h"
#include "ScrolledImageList.h"

#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <array>

namespace {

constexpr int kTextLength = 1024;
const wxSize kThumbnail(48, 48);

wxString TextOf(const std::array<wchar_t, kTextLength>& buffer) {
    // The length stops at the first null or at the buffer's end, so a buffer with no terminator
    // still gives at most kTextLength characters.
    return wxString(buffer.data(), wcsnlen(buffer.data(), buffer.size()));
}

wxString MaterialName(orvelle::iface::ILibrary* library, int index, int material) {
    std::array<wchar_t, kTextLength> buffer{};
    library->GetMaterialName(index, material, buffer.data(), kTextLength);
    return TextOf(buffer);
}

// A menu label shows "&" as a mnemonic mark unless it is doubled.
wxString AsLabel(const wxString& text) {
    wxString label = text;
    label.Replace("&", "&&");
    return label;
}

} // namespace

ovLibraryPage::ovLibraryPage(int index, wxWindow* parent, ILibraryPageOwner* pageOwner)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, "panel"),
      libraryIndex(index),
      owner(pageOwner) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    thumbnails = new ScrolledImageList(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, kThumbnail);
    sizer->Add(thumbnails, 1, wxEXPAND | wxALL, 2);
    SetSizer(sizer);
    Layout();
    thumbnails->Bind(wxEVT_LEFT_DCLICK, &ovLibraryPage::OnDoubleClick, this);
    thumbnails->Bind(wxEVT_RIGHT_UP, &ovLibraryPage::OnContextMenu, this);
}

ovLibraryPage::~ovLibraryPage() = default;

void ovLibraryPage::SetLibrary(orvelle::iface::ILibrary* newLibrary) {
    library = newLibrary;
}

ImageListItem* ovLibraryPage::SelectedItem() const {
    return thumbnails->GetItem(thumbnails->GetSelection());
}

void ovLibraryPage::ClearSelection() {
    thumbnails->SetSelection(-1);
}

void ovLibraryPage::SelectMaterial(orvelle::iface::ITemplateMaterial* material) {
    // The held library is replaced before the index check, so even a page for another library
    // takes the material's library.
    library = material ? material->GetLibrary() : nullptr;
    int index = -1;
    int materialIndex = -1;
    if (material) material->GetLibraryMaterial(&index, &materialIndex);
    // A null material leaves index at -1. A material of another library leaves this page's
    // selection as it was.
    if (index != libraryIndex) return;
    thumbnails->SetSelection(-1);
    for (int i = 0; i < thumbnails->GetCount(); ++i)
        if (static_cast<int>(thumbnails->GetItem(i)->entry) == materialIndex) {
            thumbnails->SetSelection(i);
            break;
        }
}

std::vector<wxImage> ovLibraryPage::ReadPreviews(const wxString& path) {
    return ReadPreviewsFile(path);
}

void ovLibraryPage::LoadIcons() {
    // The flag is set before any check, so a failed open, a missing library or an empty previews
    // file is never retried and the page stays empty.
    if (iconsLoaded) return;
    iconsLoaded = true;
    wxWindowDisabler disabled(true);
    wxBusyCursor busy;
    if (libraryIndex < 0 || !library) return;
    if (!library->IsLibraryOpen(libraryIndex) && !library->OpenLibrary(libraryIndex)) return;
    std::array<wchar_t, kTextLength> path{};
    library->GetLibraryPath(libraryIndex, path.data(), kTextLength);
    wxFileName previews(TextOf(path));
    // For example, a library path "dir/stone.lib" gives "dir/stone.previews".
    previews.SetExt("previews");
    std::vector<wxImage> images = ReadPreviews(previews.GetFullPath());
    if (images.empty()) return;
    const int count = library->GetMaterialCount(libraryIndex);
    for (int i = 0; i < count; ++i) {
        // Materials past the images read get a blank thumbnail.
        wxImage image = static_cast<size_t>(i) < images.size() ? images[static_cast<size_t>(i)] : wxImage();
        auto* item = new ImageListItem;
        item->entry = static_cast<uint32_t>(i);
        thumbnails->AddImage(image, item, MaterialName(library.get(), libraryIndex, i));
    }
    thumbnails->Refresh();
}

void ovLibraryPage::LoadTextures(ImageListItem* item) {
    // The flag marks the list as read. It is set before the library check, so an item read without
    // a library keeps an empty list.
    if (!item || item->flag) return;
    item->flag = true;
    if (!library) return;
    reference_pointer<orvelle::iface::IUIHelper> description(
        library->LoadMaterialDescription(libraryIndex, static_cast<int>(item->entry)));
    if (!description) return;
    for (int i = 0; i < description->GetFileCount(); ++i) {
        std::array<wchar_t, kTextLength> file{};
        description->GetFileName(i, file.data(), kTextLength);
        item->strings.Add(TextOf(file));
    }
}

void ovLibraryPage::ApplySelected() {
    ImageListItem* item = SelectedItem();
    if (!item || !library) return;
    const int material = static_cast<int>(item->entry);
    if (!owner->ApplyLibraryMaterial(libraryIndex, material, MaterialName(library.get(), libraryIndex, material)))
        return;
    LoadTextures(item);
    // Only the first texture file is applied on a double click or apply.
    if (!item->strings.empty()) owner->ApplyLibraryTexture(item->strings[0]);
}

void ovLibraryPage::OnApply(wxCommandEvent&) {
    ApplySelected();
}

void ovLibraryPage::OnDoubleClick(wxMouseEvent& event) {
    event.Skip(false);
    ApplySelected();
}

wxMenu* ovLibraryPage::PrepareContextMenu() {
    ImageListItem* item = SelectedItem();
    if (!item) return nullptr;
    // The popup and its apply entry are made once and kept. Later calls only replace the texture
    // submenu.
    if (!popup) {
        popup = std::make_unique<wxMenu>();
        applyItem = popup->Append(wxID_ANY, _("Apply Material"));
        Bind(wxEVT_MENU, &ovLibraryPage::OnApply, this, applyItem->GetId());
    }
    LoadTextures(item);
    // More than one entry means the texture submenu of an earlier call sits at position 1. Its
    // bindings and file map go with it, so old ids cannot reach files of another material.
    if (popup->GetMenuItemCount() > 1) {
        for (const auto& [id, file] : textureFiles) Unbind(wxEVT_MENU, &ovLibraryPage::OnTextureItem, this, id);
        textureFiles.clear();
        popup->Destroy(popup->FindItemByPosition(1));
    }
    auto* files = new wxMenu;
    for (const wxString& file : item->strings) {
        wxMenuItem* entry = files->Append(wxID_ANY, AsLabel(file));
        textureFiles[entry->GetId()] = file;
        Bind(wxEVT_MENU, &ovLibraryPage::OnTextureItem, this, entry->GetId());
    }
    textureItem = popup->AppendSubMenu(files, _("Texture to Sketchup"));
    textureItem->Enable(files->GetMenuItemCount() > 0);
    return popup.get();
}

void ovLibraryPage::OnContextMenu(wxMouseEvent& event) {
    event.Skip(false);
    wxMenu* menu = PrepareContextMenu();
    if (!menu) return;
    PopupMenu(menu,
              ScreenToClient(static_cast<wxWindow*>(event.GetEventObject())->ClientToScreen(event.GetPosition())));
}

void ovLibraryPage::OnTextureItem(wxCommandEvent& event) {
    const auto found = textureFiles.find(event.GetId());
    // A file that is gone since the menu was built is ignored.
    if (found == textureFiles.end() || !wxFileName::FileExists(found->second)) return;
    owner->ApplyLibraryTexture(found->second);
}
