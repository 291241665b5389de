/*
 * Edits a spot light's two cone angles through two spinners. SetLight shows the spot part's
 * falloff and hotspot, or 0 and 0 when there is no light or the light has no spot part. Each
 * spinner's change is written into the spot part by its own handler, as a separate undo step.
 */
#include "ovLightSpot.h"

#include "ApplyWindowTextColour.h"
#include "EditEnd.h"
#include "ISpotLight.h"
#include "LightPageParts.h"
#include "Spinner.h"
#include "UndoableEdit.h"
#include "ovEvents.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

using orvelle::iface::ILight;
using orvelle::iface::ISketchupContext;
using orvelle::iface::ISpotLight;

ovLightSpot::ovLightSpot(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                         const wxString& name)
    : ovPanel(parent, id, pos, size, style, name) {
    PrepareLightPage(this);
    falloff = new Spinner(this, wxID_ANY);
    falloff->SetIncrement(1.0f);
    falloff->SetToolTip(_("The angle from the centerline of the light to where the light fades out completely."));
    hotspot = new Spinner(this, wxID_ANY);
    hotspot->SetIncrement(1.0f);
    hotspot->SetToolTip(_("The angle from the centerline of the light in which the light is constant."));

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(PageLabel(this, _("Spotlight cone angles (deg)")), 0, wxALL | wxEXPAND, 5);
    sizer->Add(PageLabelledRow(this, _("Falloff:"), falloff), 0, wxEXPAND);
    sizer->Add(PageLabelledRow(this, _("HotSpot:"), hotspot), 0, wxEXPAND);
    SetSizer(sizer);

    falloff->Bind(ovEVT_VALUE_CHANGED, &ovLightSpot::OnFalloff, this);
    hotspot->Bind(ovEVT_VALUE_CHANGED, &ovLightSpot::OnHotspot, this);
    ApplyWindowTextColour(this);
}

// Unlike the projector and standard pages, this page sets its spinners even when no light is
// given.
void ovLightSpot::SetLight(ILight* held, ISketchupContext* owner) {
    // Runs before light and context are replaced, so anything it triggers still sees the previous
    // ones.
    EditEnd::TakeWithin(this);
    light = held;
    context = owner;
    ISpotLight* spot = light ? light->GetSpotLight() : nullptr;
    falloff->SetValue(spot ? spot->GetFalloff() : 0.0f);
    hotspot->SetValue(spot ? spot->GetHotspot() : 0.0f);
}

// The spot part is looked up again at each change, so with no light, or a light that has no spot
// part, nothing is written.
void ovLightSpot::OnFalloff(wxCommandEvent&) {
    ISpotLight* spot = light ? light->GetSpotLight() : nullptr;
    if (!spot) return;
    UndoableEdit("(ov) Change Light FallOff", context, [&] { spot->SetFalloff(falloff->GetValue()); });
}

void ovLightSpot::OnHotspot(wxCommandEvent&) {
    ISpotLight* spot = light ? light->GetSpotLight() : nullptr;
    if (!spot) return;
    UndoableEdit("(ov) Change Light HotSpot", context, [&] { spot->SetHotspot(hotspot->GetValue()); });
}
