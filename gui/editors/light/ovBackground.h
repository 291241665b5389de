#pragma once
// The light editor's environment page: the model's background or sky, its
// brightness, dust and rotation, and the sun's switches, colour, haze and
// strength. It works on a fresh environment object of the model at every load
// and asks the environment for its sun at every edit. Every edit is one named
// undo step; a slider's movement is written once it comes to rest, so a drag is
// one step. A load writes nothing.

#include "DebounceTimer.h"
#include "IEnvironment.h"
#include "ovPanel.h"

class CategoryFilePicker;
class ExpandedComboBox;
class Spinner;
class wxBitmapButton;
class wxCheckBox;
class wxColourPickerCtrl;
class wxColourPickerEvent;
class wxSlider;

namespace orvelle::iface {
class ILight;
class ISketchupContext;
} // namespace orvelle::iface

class ovBackground : public ovPanel {
public:
    ovBackground(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                 const wxString& name);

    // Takes a new environment from the context and loads every control; what
    // is still being typed or slid goes first into the environment it was meant
    // for. Without a context or a valid model the controls keep what they show
    // and edits do nothing.
    virtual void SetContext(orvelle::iface::ISketchupContext* context);
    // Enables the background and sky controls the sky type uses.
    void EnableForSkyType(int type);

    ExpandedComboBox* GetSkyTypeList() const { return skyType; }
    Spinner* GetBrightnessSpinner() const { return brightness; }
    Spinner* GetTurbiditySpinner() const { return turbidity; }
    wxColourPickerCtrl* GetColourPicker() const { return colourPicker; }
    CategoryFilePicker* GetImagePicker() const { return imagePicker; }
    wxSlider* GetRotationSlider() const { return rotation; }
    wxCheckBox* GetSunEnabledBox() const { return sunEnabled; }
    wxCheckBox* GetSunShadowBox() const { return sunShadow; }
    wxCheckBox* GetSoftShadowBox() const { return softShadow; }
    wxColourPickerCtrl* GetSunColourPicker() const { return sunColour; }
    wxSlider* GetHazeSlider() const { return haze; }
    wxBitmapButton* GetClearButton() const { return clearButton; }
    wxBitmapButton* GetHazyButton() const { return hazyButton; }
    Spinner* GetSunIntensitySpinner() const { return sunIntensity; }
    const wxTimer& GetSliderTimer() const { return sliderRest.GetTimer(); }

private:
    void BuildBackgroundColumn(wxSizer* column);
    void BuildSunColumn(wxSizer* column);
    void OnSkyType(wxCommandEvent& event);
    void OnColour(wxColourPickerEvent& event);
    void OnImage(wxCommandEvent& event);
    void OnBrightness(wxCommandEvent& event);
    void OnTurbidity(wxCommandEvent& event);
    void OnRotation(wxCommandEvent& event);
    void OnSunEnabled(wxCommandEvent& event);
    void OnSunShadow(wxCommandEvent& event);
    void OnSoftShadow(wxCommandEvent& event);
    void OnSunColour(wxColourPickerEvent& event);
    void OnHaze(wxCommandEvent& event);
    void OnClear(wxCommandEvent& event);
    void OnHazy(wxCommandEvent& event);
    void OnSunIntensity(wxCommandEvent& event);
    // Runs the edit on the environment's sun, held for the call; nothing
    // without an environment or a sun.
    template <class Edit>
    void WithSun(const char* label, Edit edit);
    // False while the page loads or holds no environment: the handlers then write nothing.
    bool Editing() const;
    // The sliders' values moved since the last write, each as its own step.
    void WriteSliders();
    void SetSunFactor(int value);

    reference_pointer<orvelle::iface::IEnvironment> environment;
    orvelle::iface::ISketchupContext* context = nullptr;
    ExpandedComboBox* skyType;
    Spinner* brightness;
    Spinner* turbidity;
    wxColourPickerCtrl* colourPicker;
    CategoryFilePicker* imagePicker;
    wxSlider* rotation;
    wxCheckBox* sunEnabled;
    wxCheckBox* sunShadow;
    wxCheckBox* softShadow;
    wxColourPickerCtrl* sunColour;
    wxSlider* haze;
    wxBitmapButton* clearButton;
    wxBitmapButton* hazyButton;
    Spinner* sunIntensity;
    bool loading = false;
    bool rotationMoved = false;
    bool hazeMoved = false;
    DebounceTimer sliderRest;
};
