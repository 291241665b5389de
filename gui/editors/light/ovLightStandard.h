#pragma once
// The light editor's page of what every light has: name, switches, colour,
// bulb radius, strength and attenuation. Every edit is written into the light
// at once, each as its own undo step.

#include "ILight.h"
#include "ovPanel.h"

class ExpandedComboBox;
class Spinner;
class wxCheckBox;
class wxColourPickerCtrl;
class wxColourPickerEvent;
class wxStaticText;
class wxTextCtrl;

namespace orvelle::iface {
class ISketchupContext;
}

class ovLightStandard : public ovPanel {
public:
    ovLightStandard(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                    const wxString& name);

    // Loads the controls from the light; without one they keep what they show.
    // Filling the name field writes the name back, as typing would.
    void SetLight(orvelle::iface::ILight* light, orvelle::iface::ISketchupContext* context);

    wxStaticText* GetNameLabel() const { return nameLabel; }
    wxTextCtrl* GetNameField() const { return nameField; }
    wxColourPickerCtrl* GetColourPicker() const { return colourPicker; }
    wxCheckBox* GetEnabledBox() const { return enabledBox; }
    wxCheckBox* GetShadowBox() const { return shadowBox; }
    wxCheckBox* GetSoftShadowBox() const { return softShadowBox; }
    Spinner* GetRadiusSpinner() const { return radius; }
    Spinner* GetStrengthSpinner() const { return strength; }
    ExpandedComboBox* GetAttenuationList() const { return attenuation; }

private:
    void OnName(wxCommandEvent& event);
    void OnColour(wxColourPickerEvent& event);
    void OnEnabled(wxCommandEvent& event);
    void OnShadow(wxCommandEvent& event);
    void OnSoftShadow(wxCommandEvent& event);
    void OnRadius(wxCommandEvent& event);
    void OnStrength(wxCommandEvent& event);
    void OnAttenuation(wxCommandEvent& event);
    // The label that names the light's kind.
    static wxString KindLabel(orvelle::iface::ILight* light);

    reference_pointer<orvelle::iface::ILight> light;
    orvelle::iface::ISketchupContext* context = nullptr;
    wxStaticText* nameLabel;
    wxTextCtrl* nameField;
    wxColourPickerCtrl* colourPicker;
    wxCheckBox* enabledBox;
    wxCheckBox* shadowBox;
    wxCheckBox* softShadowBox;
    Spinner* radius;
    Spinner* strength;
    ExpandedComboBox* attenuation;
};
