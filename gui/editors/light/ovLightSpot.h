#pragma once
// The light editor's page of a spot light's cone: fall-off and hot-spot angles
// in degrees, each written into the light's spot part as its own undo step.

#include "ILight.h"
#include "ovPanel.h"

class Spinner;

namespace orvelle::iface {
class ISketchupContext;
}

class ovLightSpot : public ovPanel {
public:
    ovLightSpot(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                const wxString& name);

    // Shows the cone of a spot light, 0 and 0 for any other light or none; an
    // angle that differs from the one shown is written back, clamped.
    void SetLight(orvelle::iface::ILight* light, orvelle::iface::ISketchupContext* context);

    Spinner* GetFalloffSpinner() const { return falloff; }
    Spinner* GetHotspotSpinner() const { return hotspot; }

private:
    void OnFalloff(wxCommandEvent& event);
    void OnHotspot(wxCommandEvent& event);

    reference_pointer<orvelle::iface::ILight> light;
    orvelle::iface::ISketchupContext* context = nullptr;
    Spinner* falloff;
    Spinner* hotspot;
};
