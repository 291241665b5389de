#include "MaterialBase.h"

#include "ApplyWindowTextColour.h"
#include "EditEnd.h"
#include "FittedStatusLine.h"
#include "IApply.h"
#include "ISceneIterator.h"
#include "ISketchupContext.h"
#include "ITemplateMaterial.h"
#include "LibraryTools.h"
#include "MaterialChannelEdit.h"
#include "MaterialTemplate.h"
#include "MaterialTemplateManager.h"
#include "MenuTags.h"
#include "RenderNumbers.h"
#include "ScrollBarsInSight.h"
#include "UndoableEdit.h"
#include "ovAuiDockArt.h"
#include "ovEvents.h"
#include "ovLibraryIconic.h"
#include "ovMaterialPreview.h"
#include "ovPanel.h"

#include <wx/aui/auibook.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>

namespace {

constexpr int kTextLength = 1024;
constexpr long kNotebookStyle =
    wxAUI_NB_TOP | wxAUI_NB_TAB_SPLIT | wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS | wxAUI_NB_WINDOWLIST_BUTTON;

wxString StringParameter(orvelle::iface::ITemplateMaterial* material, int parameter) {
    wchar_t buffer[kTextLength] = {};
    material->CopyStringParameter(parameter, buffer, kTextLength);
    buffer[kTextLength - 1] = L'\0';
    return wxString(buffer);
}

wxString NameOf(orvelle::iface::ITemplateMaterial* material) {
    wchar_t buffer[kTextLength] = {};
    material->GetName(buffer, kTextLength);
    buffer[kTextLength - 1] = L'\0';
    return wxString(buffer);
}

// The label of a material no template names: its description and template as stored,
// except the contract's own words ("Generic", and "Custom" for a material edited by
// hand or a template whose name is not plain ASCII), which are the add-on's and read
// in the user's language.
wxString UntemplatedTypeLabel(orvelle::iface::ITemplateMaterial* material) {
    const wxString description = StringParameter(material, orvelle::iface::ParamDescription);
    const wxString name = StringParameter(material, orvelle::iface::ParamTemplate);
    return _("Type: ") + (description == "Generic" ? _("Generic") : description) +
           (name == "Custom" ? _(" [Custom]") : " [" + name + "]");
}

} // namespace

MaterialBase::MaterialBase(wxWindow* parent, const wxPoint& pos, const wxSize& size, long style)
    : ovFrame(parent, wxID_ANY, _("Material Editor"), pos, size, style, "frame") {
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    CreateControls();
    Bind(wxEVT_ACTIVATE, &MaterialBase::OnActivate, this);
    ovAuiDockArt art;
    SetBackgroundColour(art.GetColour(wxAUI_DOCKART_BACKGROUND_COLOUR));
}

MaterialBase::~MaterialBase() = default;

ovLibraryIconic* MaterialBase::MakeLibraryTab() {
    return new ovLibraryIconic(notebook, wxID_ANY, wxDefaultPosition, wxSize(250, 150));
}

MaterialChannelEdit* MaterialBase::MakeChannelPanel() {
    return new MaterialChannelEdit(editPage, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
}

void MaterialBase::HandPagesMaterial() {
    libraryTab->SetMaterial(material.get(), preview, context);
    channelPanel->SetMaterial(material.get(), context);
}

void MaterialBase::ClearPages() {
    libraryTab->SetMaterial(nullptr, nullptr, nullptr);
    channelPanel->SetMaterial(nullptr, nullptr);
}

void MaterialBase::ReloadChannelPanel() {
    channelPanel->UpdateFromMaterial();
}

void MaterialBase::SettlePendingEdit() {
    channelPanel->TakePendingEdit();
}

void MaterialBase::CreateControls() {
    bodySizer = new wxBoxSizer(wxVERTICAL);
    notebook = new wxAuiNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, kNotebookStyle);
    bodySizer->Add(notebook, 1, wxEXPAND | wxALL, 0);

    libraryTab = MakeLibraryTab();
    Bind(ovEVT_LIBRARY_MATERIAL_APPLIED, &MaterialBase::OnLibraryMaterialApplied, this);

    editPage = new ovPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
    // The panels are taller than the page in the editor's first size: the page scrolls down to them, with its bar in
    // sight, never sideways.
    editPage->SetScrollRate(0, 5);
    KeepScrollBarsInSight(editPage);
    notebook->AddPage(editPage, _("Edit"), true);
    notebook->AddPage(libraryTab, _("Library"), false);

    auto* editSizer = new wxBoxSizer(wxVERTICAL);
    channelPanel = MakeChannelPanel();
    channelPanel->SetOnEachEdit([this] { MarkCustom(); });
    editSizer->Add(channelPanel, 0, wxEXPAND | wxTOP | wxBOTTOM, 1);
    editPage->SetSizer(editSizer);
    Bind(ovEVT_MATERIAL_EDITED, &MaterialBase::OnMaterialEdited, this);

    preview =
        new ovMaterialPreview(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "material_preview");
    bodySizer->Add(preview, 0, wxEXPAND | wxALL, 0);

    typeLabel = new wxStaticText(this, wxID_ANY, _("Type:"), wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE,
                                 "staticText");
    bodySizer->Add(typeLabel, 0, wxEXPAND | wxALL, 5);

    statusLine = CreateStatusBar(2, wxSTB_SIZEGRIP, wxID_ANY, "status_line");

    SetSizer(bodySizer);
    notebook->Layout();
    Layout();
    channelPanel->Layout();
    editPage->Layout();
    editPage->FitInside();
    ApplyWindowTextColour(this);
}

// The first field tells what to do next in a sentence, whole, in up to three quarters of the line; the second names
// the material in what is left, shortened in its middle when that is too narrow for it.
wxStatusBar* MaterialBase::OnCreateStatusBar(int, long style, wxWindowID id, const wxString& name) {
    return new FittedStatusLine(
        this, id, style, name,
        {{.share = 1, .rank = 1, .mostPercent = 75}, {.share = 1, .rank = 0, .shortened = true}});
}

wxSize MaterialBase::GetDefaultSize() {
    return wxSize(430, 675);
}

void MaterialBase::SetMaterial(orvelle::iface::ITemplateMaterial* newMaterial,
                               orvelle::iface::ISketchupContext* newContext) {
    // Typed values go into the material they were typed for, each as its own step.
    EditEnd::TakeWithin(this);
    UndoableEdit("(ov) Initialize Material Editor", newContext, [&] {
        if (newMaterial != material.get()) SettlePendingEdit();
        material = newMaterial;
        context = newContext;
        materialInModel = material && material->IsInModel();
        preview->SetMaterial(material ? dynamic_cast<orvelle::iface::IApply*>(material.get()) : nullptr);
        preview->SetContext(context);
        if (!material) ClearPages();
        ShowHeldParts(static_cast<bool>(material));
        if (material) type = material->GetType();
        UpdateTypeDisplay();
        preview->RestartOnNextTurn();
        Layout();
        Refresh();
        preview->Refresh();
        ShowHeldStatus(static_cast<bool>(material));
    });
}

void MaterialBase::ShowHeldParts(bool shown) {
    preview->Show(shown);
    notebook->Show(shown);
    typeLabel->Show(shown);
}

void MaterialBase::ShowHeldStatus(bool shown) {
    if (shown) {
        statusLine->SetStatusText(_("Choose from Templates or Library"), 0);
    } else {
        statusLine->SetStatusText(_("Use the From Scene menu or selection tool."), 0);
        statusLine->SetStatusText(_("<None>"), 1);
    }
}

bool MaterialBase::ShowsMaterial() const {
    return material && materialInModel;
}

// A material that left the model (its adding undone, erased) is kept, unshown, so that the Redo that brings it
// back shows it again.
void MaterialBase::ReadModelAgain() {
    if (!material) return;
    const bool wasShown = ShowsMaterial();
    materialInModel = material->IsInModel();
    if (!ShowsMaterial()) {
        if (!wasShown) return;
        EditEnd::TakeWithin(this);
        SettlePendingEdit();
        preview->SetMaterial(nullptr);
        ShowHeldParts(false);
        Layout();
        ShowHeldStatus(false);
        return;
    }
    if (!wasShown) {
        preview->SetMaterial(dynamic_cast<orvelle::iface::IApply*>(material.get()));
        ShowHeldParts(true);
        ShowHeldStatus(true);
    }
    type = material->GetType();
    UpdateTypeDisplay();
    if (!wasShown) Layout();
    // Not while the host is still taking a step back or making it again, which tells of the material as it goes.
    preview->RestartOnNextTurn();
}

void MaterialBase::ShowModelEverywhere() {
    wxCommandEvent changed(ovEVT_MODEL_CHANGED, GetId());
    changed.SetEventObject(this);
    changed.SetClientData(context);
    wxWindow* owner = GetParent();
    if (!owner || !owner->GetEventHandler()->ProcessEvent(changed)) ReadModelAgain();
}

void MaterialBase::UpdateTypeDisplay() {
    if (!material) return;
    HandPagesMaterial();
    channelPanel->Enable(type != orvelle::iface::TypeLibrary);
    statusLine->SetStatusText(NameOf(material.get()), 1);
    if (type == orvelle::iface::TypeLibrary) {
        typeLabel->SetLabel(_("Type: Library"));
        notebook->SetSelection(kLibraryPage);
        return;
    }
    const wxString alias = StringParameter(material.get(), orvelle::iface::ParamAlias);
    if (!alias.empty()) {
        const MaterialTemplateManager* store = MaterialTemplateManager::Get();
        typeLabel->SetLabelText(material->GetBoolParameter(orvelle::iface::ParamCustom)
                                    ? store->GetCustomTypeLabel(alias)
                                    : store->GetTypeLabel(alias));
    } else {
        typeLabel->SetLabelText(UntemplatedTypeLabel(material.get()));
    }
    notebook->SetSelection(kEditPage);
}

void MaterialBase::MarkCustom() {
    if (!material) return;
    material->SetBoolParameter(orvelle::iface::ParamCustom, true);
    material->SetStringParameter(orvelle::iface::ParamTemplate, L"Custom");
    const wxString alias = StringParameter(material.get(), orvelle::iface::ParamAlias);
    if (!alias.empty())
        typeLabel->SetLabelText(MaterialTemplateManager::Get()->GetCustomTypeLabel(alias));
    else
        typeLabel->SetLabelText(UntemplatedTypeLabel(material.get()));
}

// The edits settled: the material was marked custom in each edit's step.
void MaterialBase::OnMaterialEdited(wxCommandEvent&) {
    preview->Restart();
}

void MaterialBase::OnLibraryMaterialApplied(wxCommandEvent&) {
    if (!material) return;
    SettlePendingEdit();
    type = material->GetType();
    UpdateTypeDisplay();
    preview->Restart();
}

void MaterialBase::OnEnterWindow(wxMouseEvent& event) {
    if (material && material->IsInModel() != materialInModel)
        ReadModelAgain();
    else if (ShowsMaterial())
        ReloadChannelPanel();
    event.Skip();
}

// The user comes back to the editor: a material erased in the modeller meanwhile is no longer shown.
void MaterialBase::OnActivate(wxActivateEvent& event) {
    if (event.GetActive() && material && material->IsInModel() != materialInModel) ReadModelAgain();
    event.Skip();
}

void MaterialBase::OnSelectTool(wxCommandEvent&) {
    if (context) context->SelectMaterialTool();
}

void MaterialBase::OnTemplateChosen(wxCommandEvent& event) {
    const auto* tag = dynamic_cast<MenuPtrTag*>(event.GetEventUserData());
    if (!tag || !tag->pointer || !material) return;
    const auto* recipe = static_cast<const MaterialTemplate*>(tag->pointer);
    EditEnd::TakeWithin(this);
    UndoableEdit("(ov) Material Type", context, [&] {
        SettlePendingEdit();
        type = recipe->GetType();
        material->SetType(type);
        recipe->ApplyTo(material.get());
        UpdateTypeDisplay();
        preview->Restart();
    });
}

void MaterialBase::OnEditSceneMaterial(wxCommandEvent& event) {
    UndoableEdit("(ov) Edit Material", context, [&] {
        const auto* tag = dynamic_cast<MenuIDTag*>(event.GetEventUserData());
        orvelle::iface::ISceneIterator* scene = context ? context->GetSceneIterator() : nullptr;
        if (!tag || !scene) return;
        // The iterator makes it with no reference; the editor takes its own when the
        // controller hands it over.
        const reference_pointer<orvelle::iface::ITemplateMaterial> chosen(scene->GetMaterial(tag->id));
        if (chosen) scene->EditMaterial(chosen.get());
    });
}

void MaterialBase::OnInstallLibrary(wxCommandEvent&) {
    InstallLibrary(this, context, libraryTab);
}

void MaterialBase::OnImportAttributes(wxCommandEvent&) {
    ImportMaterialAttributes(this, context, [this] { ShowModelEverywhere(); });
}
