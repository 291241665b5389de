/*
 * A panel that shows which library material a material uses: a name label, a description label and
 * a notebook with one ovLibraryPage per library. SetMaterial stores the material, preview and
 * context, points every page at the material's library and builds the pages once. It then shows
 * the applied library material, or else the open page. Thumbnails are loaded only when a page is
 * shown. Each page change made in code unbinds the page-changed handler around it, so the handler
 * runs only for the user's changes. ApplyLibraryMaterial and ApplyLibraryTexture each make their
 * change as one undoable edit.
 */
#include "ovLibraryIconic.h"

#include "ApplyWindowTextColour.h"
#include "IChannel.h"
#include "ILibrary.h"
#include "ITemplateMaterial.h"
#include "RenderNumbers.h"
#include "UndoableEdit.h"
#include "ovAuiDockArt.h"
#include "ovEvents.h"
#include "ovLibraryPage.h"

#include <wx/aui/auibook.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include <array>

namespace {

constexpr int kTextLength = 1024;

using orvelle::iface::ILibrary;
using orvelle::iface::ITemplateMaterial;

// Calls one of ILibrary's text getters through a member pointer. The last element is forced to
// zero, so a getter that fills the buffer without a terminator still gives at most 1023
// characters.
wxString LibraryText(void (ILibrary::*get)(int, wchar_t*, int), ILibrary* library, int index) {
    std::array<wchar_t, kTextLength> buffer{};
    (library->*get)(index, buffer.data(), kTextLength);
    buffer.back() = L'\0';
    return wxString(buffer.data());
}

// Same bounded buffer as LibraryText, for a getter that also takes a material index.
wxString MaterialName(ILibrary* library, int index, int material) {
    std::array<wchar_t, kTextLength> buffer{};
    library->GetMaterialName(index, material, buffer.data(), kTextLength);
    buffer.back() = L'\0';
    return wxString(buffer.data());
}

} // namespace

ovLibraryIconic::ovLibraryIconic(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size)
    : wxPanel(parent, id, position, size, wxTAB_TRAVERSAL | wxBORDER_NONE, "panel") {
    CreateControls();
}

ovLibraryIconic::~ovLibraryIconic() = default;

void ovLibraryIconic::CreateControls() {
    ovAuiDockArt art;
    SetBackgroundColour(art.GetColour(wxAUI_DOCKART_BACKGROUND_COLOUR));
    bodySizer = new wxBoxSizer(wxVERTICAL);
    nameLabel = new wxStaticText(this, wxID_ANY, _("<None Selected>"), wxDefaultPosition, wxDefaultSize,
                                 wxST_NO_AUTORESIZE, "staticText");
    bodySizer->Add(nameLabel, 0, wxEXPAND | wxALL, 2);
    bodySizer->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL, "staticLine"), 0,
                   0, 0);
    descriptionLabel = new wxStaticText(this, wxID_ANY, _("<No Description>"), wxDefaultPosition, wxSize(-1, 40),
                                        wxST_NO_AUTORESIZE, "staticText");
    bodySizer->Add(descriptionLabel, 0, wxEXPAND | wxALL, 2);
    notebook = new wxAuiNotebook(
        this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
        wxAUI_NB_TOP | wxAUI_NB_TAB_SPLIT | wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS | wxAUI_NB_WINDOWLIST_BUTTON);
    bodySizer->Add(notebook, 1, wxEXPAND | wxALL, 2);
    SetSizer(bodySizer);
    Layout();
    // The panel takes the size its sizer needs.
    bodySizer->Fit(this);
    // Bound only after the controls exist, because the handler reads the labels and the notebook.
    notebook->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &ovLibraryIconic::OnPageChanged, this);
    ApplyWindowTextColour(this);
}

wxString ovLibraryIconic::GetNameText() const {
    return nameLabel->GetLabelText();
}

wxString ovLibraryIconic::GetDescriptionText() const {
    return descriptionLabel->GetLabelText();
}

ovLibraryPage* ovLibraryIconic::GetPage(size_t index) const {
    return index < notebook->GetPageCount() ? static_cast<ovLibraryPage*>(notebook->GetPage(index)) : nullptr;
}

void ovLibraryIconic::SetMaterial(ITemplateMaterial* newMaterial, ovMaterialPreview* newPreview,
                                  orvelle::iface::ISketchupContext* newContext) {
    material = newMaterial;
    preview = newPreview;
    context = newContext;
    if (!material) {
        for (size_t i = 0; i < notebook->GetPageCount(); ++i) GetPage(i)->SetLibrary(nullptr);
        return;
    }
    reference_pointer<ILibrary> library(material->GetLibrary());
    for (size_t i = 0; i < notebook->GetPageCount(); ++i) GetPage(i)->SetLibrary(library.get());
    // Pages are built from the first material's library only. Later materials reuse them, and
    // RebuildPages is what builds them again.
    if (!pagesBuilt) MakePages(library.get());
    // A material without a library material still sees the open page's thumbnails.
    const int selected = notebook->GetSelection();
    if (!ShowAppliedMaterial() && selected >= 0) ShowLibraryPage(GetPage(static_cast<size_t>(selected)));
}

void ovLibraryIconic::MakePages(ILibrary* library) {
    // The flag is set before the null check, so a material without a library still counts as
    // having its pages built, with none added.
    pagesBuilt = true;
    if (!library) return;
    // The page-changed event of the first page added must not read icons yet.
    notebook->Unbind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &ovLibraryIconic::OnPageChanged, this);
    for (int index = 0; index < library->GetLibraryCount(); ++index) {
        auto* page = new ovLibraryPage(index, this, this);
        page->SetLibrary(library);
        notebook->AddPage(page, LibraryText(&ILibrary::GetLibraryName, library, index), false);
    }
    notebook->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &ovLibraryIconic::OnPageChanged, this);
}

// The library material the material uses: its name, its page shown and its
// thumbnail selected; the other pages keep no selection.
bool ovLibraryIconic::ShowAppliedMaterial() {
    int libraryIndex = -1;
    int materialIndex = -1;
    // Both indices stay -1 when the material reports no library material.
    material->GetLibraryMaterial(&libraryIndex, &materialIndex);
    ILibrary* library = material->GetLibrary();
    // Indices come from the model and may name a library that is not installed here.
    if (libraryIndex < 0 || materialIndex < 0 || !library || libraryIndex >= library->GetLibraryCount()) {
        nameLabel->SetLabel(_("<None Selected>"));
        return false;
    }
    nameLabel->SetLabelText(MaterialName(library, libraryIndex, materialIndex));
    for (size_t i = 0; i < notebook->GetPageCount(); ++i) {
        ovLibraryPage* page = GetPage(i);
        // Pages of other libraries lose their selection, so only the matching page shows one.
        if (page->GetLibraryIndex() != libraryIndex) {
            page->ClearSelection();
            continue;
        }
        // The handler is unbound so the switch does not load the page too, since ShowLibraryPage
        // follows.
        if (notebook->GetSelection() != static_cast<int>(i)) {
            notebook->Unbind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &ovLibraryIconic::OnPageChanged, this);
            notebook->SetSelection(i);
            notebook->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &ovLibraryIconic::OnPageChanged, this);
        }
        ShowLibraryPage(page);
    }
    return true;
}

void ovLibraryIconic::RebuildPages(ILibrary* library) {
    notebook->Unbind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &ovLibraryIconic::OnPageChanged, this);
    notebook->DeleteAllPages();
    notebook->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &ovLibraryIconic::OnPageChanged, this);
    MakePages(library);
}

void ovLibraryIconic::ShowLibraryPage(ovLibraryPage* page) {
    if (!page || !material) return;
    if (ILibrary* library = material->GetLibrary())
        descriptionLabel->SetLabelText(LibraryText(&ILibrary::GetLibraryDescription, library, page->GetLibraryIndex()));
    // Thumbnails are read only here, when a page is shown; then the material's own thumbnail on
    // that page is selected.
    page->LoadIcons();
    page->SelectMaterial(material.get());
}

void ovLibraryIconic::OnPageChanged(wxAuiNotebookEvent& event) {
    // Skipped so that other handlers of the notebook event still run.
    event.Skip();
    if (!material) return;
    // Cleared first so a material without a library shows no description rather than the previous
    // page's.
    descriptionLabel->SetLabel(wxEmptyString);
    const int selected = notebook->GetSelection();
    if (selected >= 0) ShowLibraryPage(GetPage(static_cast<size_t>(selected)));
}

bool ovLibraryIconic::ApplyLibraryMaterial(int library, int materialIndex, const wxString& name) {
    if (!material) return false;
    // The result is what UndoableEdit returns. The applied event is sent inside the edit, after
    // the type and the library material are set, and goes to this panel's handlers and then its
    // parents.
    return UndoableEdit("(ov) Library Material", context, [&] {
        material->SetType(orvelle::iface::TypeLibrary);
        material->SetLibraryMaterial(library, materialIndex);
        nameLabel->SetLabelText(name);
        wxCommandEvent applied(ovEVT_LIBRARY_MATERIAL_APPLIED, GetId());
        applied.SetEventObject(this);
        GetEventHandler()->ProcessEvent(applied);
        return true;
    });
}

void ovLibraryIconic::ApplyLibraryTexture(const wxString& file) {
    if (!material) return;
    // The texture goes only to the ChannelSketchup channel. Without that channel nothing changes
    // and no undo step is made.
    reference_pointer<orvelle::iface::IChannel> channel(material->GetChannel(orvelle::iface::ChannelSketchup));
    if (!channel) return;
    UndoableEdit("(ov) Texture from Library", context, [&] {
        // The linked and textured flags are set together before the texture path.
        channel->SetDataType(orvelle::iface::DataLinked | orvelle::iface::DataTextured);
        channel->SetTexture(file.wc_str());
    });
}
