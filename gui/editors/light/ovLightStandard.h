#pragma once
// The light editor's page of what every light has: name, switches, colour,
// bulb radius, strength and attenuation. Every edit is written into the light
// as its own undo step: a click or a pick at once, a typed name when its
// typing ends.

#include "ILight.h"
#include "ovPanel.h"

#include <memory>

class EditEnd;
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
    ~ovLightStandard() override;

    // Loads the controls from the light; without one they keep what they show.
    // What is still being typed (the name, a colour, a number) goes first into
    // the light it was typed for, each as its own undo step; then the loaded
    // light's name is written back into it as one undo step.
    void SetLight(orvelle::iface::ILight* light, orvelle::iface::ISketchupContext* context);
    // Shows the held light's values again, writing nothing; a name still being
    // typed stays unless the light's name is no longer the one shown before.
    void ShowLight();
    // Shows no light's name or switches, as for a light that left the model; a value still
    // being typed goes to the light it was typed for first.
    void ShowNoLight();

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
    // The field's whole text into the light, as one undo step.
    void WriteName();
    // The held light's name, unless one still being typed is for the name shown before.
    void ShowName();
    // The held light's kind and values.
    void ShowValues();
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
    std::unique_ptr<EditEnd> nameTyping;
    // The light's name as last shown in the field.
    wxString shownName;
    wxColourPickerCtrl* colourPicker;
    wxCheckBox* enabledBox;
    wxCheckBox* shadowBox;
    wxCheckBox* softShadowBox;
    Spinner* radius;
    Spinner* strength;
    ExpandedComboBox* attenuation;
};
