#pragma once
// The material editor's "Library" tab: the name of the library material the
// edited material uses, the shown library's description and one page of
// thumbnails per engine material library. A double click on a thumbnail makes
// the material that library material.

#include "ILibraryPageOwner.h"
#include "reference_data.h"

#include <wx/panel.h>

class ovLibraryPage;
class ovMaterialPreview;
class wxAuiNotebook;
class wxAuiNotebookEvent;
class wxBoxSizer;
class wxStaticText;

namespace orvelle::iface {
class ILibrary;
class ISketchupContext;
class ITemplateMaterial;
} // namespace orvelle::iface

class ovLibraryIconic : public wxPanel, public ILibraryPageOwner {
public:
    ovLibraryIconic(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& position = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize);
    ~ovLibraryIconic() override;

    // The editor hands over the material under edit (one reference held) and
    // its context; null lets the pages drop their libraries.
    void SetMaterial(orvelle::iface::ITemplateMaterial* material, ovMaterialPreview* preview,
                     orvelle::iface::ISketchupContext* context);
    // After a library was installed: one page per library again.
    void RebuildPages(orvelle::iface::ILibrary* library);
    // Makes the material the library material in one undo step and tells the
    // editor (ovEVT_LIBRARY_MATERIAL_APPLIED); false without a material.
    bool ApplyLibraryMaterial(int library, int material, const wxString& name) override;
    // Gives the modeller's material the file as texture, in an undo step of its own.
    void ApplyLibraryTexture(const wxString& file) override;
    void ShowLibraryPage(ovLibraryPage* page);

    orvelle::iface::ITemplateMaterial* GetMaterial() const { return material.get(); }
    wxAuiNotebook* GetNotebook() const { return notebook; }
    wxString GetNameText() const;
    wxString GetDescriptionText() const;
    ovLibraryPage* GetPage(size_t index) const;

private:
    void CreateControls();
    void MakePages(orvelle::iface::ILibrary* library);
    void OnPageChanged(wxAuiNotebookEvent& event);
    // False when the material uses no library material of this list.
    bool ShowAppliedMaterial();

    reference_pointer<orvelle::iface::ITemplateMaterial> material;
    orvelle::iface::ISketchupContext* context = nullptr;
    ovMaterialPreview* preview = nullptr;
    wxBoxSizer* bodySizer = nullptr;
    wxStaticText* nameLabel = nullptr;
    wxStaticText* descriptionLabel = nullptr;
    wxAuiNotebook* notebook = nullptr;
    bool pagesBuilt = false;
};
