/*
 * Builds five pages in the order of the Page enumeration and holds one light with its context.
 * SetLight replaces both as one undo step and picks the page. ReadModelAgain and the activation
 * handler only reread the model, tracking in lightInModel whether the held light is still there.
 * The menu handlers switch all lights, pick a light by index or convert the held one, each as a
 * labelled undo step that ends by showing the result through SetLight.
 */
#include "LightBase.h"

#include "EditEnd.h"
#include "ISceneIterator.h"
#include "ISketchupContext.h"
#include "MenuTags.h"
#include "UndoableEdit.h"
#include "ovAuiDockArt.h"
#include "ovBackground.h"
#include "ovLightIES.h"
#include "ovLightProjector.h"
#include "ovLightSpot.h"
#include "ovLightStandard.h"

#include <wx/aui/auibook.h>
#include <wx/sizer.h>

using orvelle::iface::ILight;
using orvelle::iface::ISketchupContext;

namespace {

// Tabs can be moved and split off, never closed.
constexpr long kNotebookStyle =
    wxAUI_NB_TOP | wxAUI_NB_TAB_MOVE | wxAUI_NB_TAB_SPLIT | wxAUI_NB_SCROLL_BUTTONS | wxAUI_NB_WINDOWLIST_BUTTON;
constexpr long kPageStyle = wxTAB_TRAVERSAL;

} // namespace

LightBase::LightBase(wxWindow* parent, const wxPoint& pos, const wxSize& size, long style)
    : ovFrame(parent, wxID_ANY, _("Light Editor"), pos, size, style, "frame"), parent(parent) {
    notebook = new wxAuiNotebook(this, wxID_ANY, wxDefaultPosition, wxSize(400, 250), kNotebookStyle);
    standard = new ovLightStandard(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, kPageStyle, "light_standard");
    spot = new ovLightSpot(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, kPageStyle, "light_spot");
    ies = new ovLightIES(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, kPageStyle, "light_ies");
    projector =
        new ovLightProjector(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, kPageStyle, "light_projector");
    background = new ovBackground(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, kPageStyle, "environment");
    // Added in enum order, so kStandardPage is 0 and kSkyPage is 4; reordering these calls breaks
    // every SetSelection by enum.
    notebook->AddPage(standard, _("Standard"), true);
    notebook->AddPage(spot, _("Spot"));
    notebook->AddPage(ies, _("IES"));
    notebook->AddPage(projector, _("Projector"));
    notebook->AddPage(background, _("Sun/Sky"));
    notebook->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &LightBase::OnPageChanged, this);
    Bind(wxEVT_ACTIVATE, &LightBase::OnActivate, this);

    mainSizer = new wxBoxSizer(wxVERTICAL);
    mainSizer->Add(notebook, 1, wxEXPAND, 0);
    SetSizer(mainSizer);
    Layout();
    ovAuiDockArt art;
    // The frame behind the notebook takes the dock art's background.
    SetBackgroundColour(art.GetColour(wxAUI_DOCKART_BACKGROUND_COLOUR));
}

LightBase::~LightBase() = default;

wxSize LightBase::GetDefaultSize() {
    return wxSize(500, 400);
}

void LightBase::SetLight(ILight* shown, ISketchupContext* owner) {
    // Called before the held light changes, as in each step below that replaces or hides it.
    EditEnd::TakeWithin(this);
    light = shown;
    context = owner;
    // A light that is not in the model is held but not shown, so EnablePages leaves its pages
    // disabled.
    lightInModel = light && light->IsInModel();
    UndoableEdit("(ov) Initialize Light Editor", context, [&] {
        // The page follows only whether a light was given: standard with one, the environment
        // without.
        const int page = light ? kStandardPage : kSkyPage;
        if (notebook->GetSelection() != page) notebook->SetSelection(page);
        standard->SetLight(light.get(), context);
        spot->SetLight(light.get(), context);
        ies->SetLight(light.get(), context);
        projector->SetLight(light.get(), context);
        background->SetContext(context);
        // Taken again from the new context, so the menus work on that model's lights; null without
        // a context.
        sceneIterator = context ? context->GetSceneIterator() : nullptr;
        EnablePages();
    });
}

// The page shown stays shown while the light is in the model: the user may be on any of them. A light that left
// the model (its placing undone, erased) is kept, unshown, so that the Redo that brings it back shows it again.
void LightBase::ReadModelAgain() {
    // Four cases: still shown, the pages reread and the tab stays; newly shown, the standard tab
    // is selected; no longer shown, the standard page empties and the environment tab is selected;
    // never shown, only enabling and environment change.
    const bool wasShown = ShowsLight();
    lightInModel = light && light->IsInModel();
    if (ShowsLight()) {
        standard->ShowLight();
        spot->SetLight(light.get(), context);
        ies->SetLight(light.get(), context);
        projector->SetLight(light.get(), context);
        if (!wasShown) notebook->SetSelection(kStandardPage);
    } else if (wasShown) {
        EditEnd::TakeWithin(this);
        standard->ShowNoLight();
        notebook->SetSelection(kSkyPage);
    }
    EnablePages();
    background->SetContext(context);
}

bool LightBase::ShowsLight() const {
    return light && lightInModel;
}

void LightBase::EnablePages() {
    // The IES page serves spot lights too; the projector page needs a projector light.
    const bool isSpot = ShowsLight() && light->GetSpotLight();
    standard->Enable(ShowsLight());
    spot->Enable(isSpot);
    ies->Enable(isSpot);
    projector->Enable(ShowsLight() && light->GetProjectorLight());
}

void LightBase::OnPageChanged(wxAuiNotebookEvent& event) {
    // Skip lets the notebook finish its own page change.
    if (ShowsLight()) standard->SetLight(light.get(), context);
    event.Skip();
}

// The user comes back to the editor: a light erased in the modeller meanwhile is no longer shown.
void LightBase::OnActivate(wxActivateEvent& event) {
    // Rereads only when the light's presence differs from what was last seen.
    if (event.GetActive() && light && light->IsInModel() != lightInModel) ReadModelAgain();
    event.Skip();
}

void LightBase::LaunchLightTool(wxCommandEvent&) {
    if (context) context->SelectLightTool();
}

void LightBase::SwitchAllLights(bool on) {
    // Without a scene iterator, as without a context, nothing is switched.
    if (!sceneIterator) return;
    EditEnd::TakeWithin(this);
    UndoableEdit(on ? "(ov) All Lights On" : "(ov) All Lights Off", context, [&] {
        const int count = sceneIterator->GetLightCount();
        for (int i = 0; i < count; ++i) {
            const reference_pointer<ILight> each(sceneIterator->GetLight(i));
            // A null entry of the list is passed over.
            if (each) each->SetEnabled(on);
        }
        // The held light is shown again so its pages show its new state.
        if (ShowsLight()) SetLight(light.get(), context);
    });
}

void LightBase::OnAllLightsOn(wxCommandEvent&) {
    SwitchAllLights(true);
}

void LightBase::OnAllLightsOff(wxCommandEvent&) {
    SwitchAllLights(false);
}

void LightBase::OnLightMenuItem(wxCommandEvent& event) {
    const auto* tag = dynamic_cast<const MenuIDTag*>(event.GetEventUserData());
    // The index is checked against the current count, since the list may have been collected again
    // after the menu was built.
    if (!tag || !sceneIterator || tag->id < 0 || tag->id >= sceneIterator->GetLightCount()) return;
    const reference_pointer<ILight> picked(sceneIterator->GetLight(tag->id));
    if (!picked) return;
    sceneIterator->SelectLight(picked.get());
    SetLight(picked.get(), context);
}

void LightBase::Convert(const char* label, ILight* (ILight::*conversion)()) {
    if (!ShowsLight()) return;
    EditEnd::TakeWithin(this);
    UndoableEdit(label, context, [&] {
        // Calls the given conversion on the held light; a null result leaves the held light
        // unchanged.
        const reference_pointer<ILight> converted((light.get()->*conversion)());
        if (!converted) return;
        // The converted light is selected in the model before the editor shows it.
        if (sceneIterator) sceneIterator->SelectLight(converted.get());
        SetLight(converted.get(), context);
    });
}

void LightBase::OnConvertToPoint(wxCommandEvent&) {
    Convert("(ov) Convert Light to Omni", &ILight::ConvertToPointLight);
}

void LightBase::OnConvertToSpot(wxCommandEvent&) {
    Convert("(ov) Convert Light to Spot", &ILight::ConvertToSpotLight);
}

void LightBase::OnConvertToProjector(wxCommandEvent&) {
    Convert("(ov) Convert Light to Projector", &ILight::ConvertToProjectorLight);
}
