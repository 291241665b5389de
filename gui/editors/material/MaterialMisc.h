#pragma once
// The misc panel: the eight material properties that belong to no channel.
// Any change of any of them is reported as one property change; the owner
// writes all eight.

#include "ovPanel.h"

class Spinner;
class wxCheckBox;

class MaterialMisc : public ovPanel {
public:
    // Enable bits of the controls; EdgeLines covers the "Edge Line:" spinner
    // and the "Use Edge Lines" box.
    enum Control {
        IndexOfRefraction = 0x01,
        Shininess = 0x02,
        SssDensity = 0x04,
        CastShadow = 0x08,
        HardEdgeAngle = 0x10,
        EdgeLines = 0x20,
        WeldVertices = 0x40,
        AllControls = 0x7F,
    };

    explicit MaterialMisc(wxWindow* parent);

    // Builds the two columns; the owner calls it once, after construction.
    virtual void CreateControls();
    virtual void OnPropertyChanged();

    // Enables or disables each control whose bit is in the mask; captions stay.
    void EnableControls(int mask, bool enable);

    // A setter does nothing for the value shown; otherwise it shows the value
    // and reports it (a spinner announces it once more itself).
    float GetIor() const;
    void SetIor(float value);
    float GetShininess() const;
    void SetShininess(float value);
    float GetSssDensity() const;
    void SetSssDensity(float value);
    bool IsCastShadow() const;
    void SetCastShadow(bool value);
    float GetHardEdgeAngle() const;
    void SetHardEdgeAngle(float value);
    float GetEdgeLine() const;
    void SetEdgeLine(float value);
    bool IsWeldVertices() const;
    void SetWeldVertices(bool value);
    bool IsUseEdgeLines() const;
    void SetUseEdgeLines(bool value);

    Spinner* GetIorSpinner() const { return ior; }
    Spinner* GetShininessSpinner() const { return shininess; }
    Spinner* GetSssDensitySpinner() const { return sssDensity; }
    wxCheckBox* GetCastShadowBox() const { return castShadow; }
    Spinner* GetHardEdgeAngleSpinner() const { return hardEdgeAngle; }
    Spinner* GetEdgeLineSpinner() const { return edgeLine; }
    wxCheckBox* GetWeldVerticesBox() const { return weldVertices; }
    wxCheckBox* GetUseEdgeLinesBox() const { return useEdgeLines; }

private:
    Spinner* AddSpinner(wxSizer* column, const wxString& caption, float step, int width, const wxString& tip);
    wxCheckBox* AddBox(wxSizer* column, const wxString& label, const wxString& tip);
    void SetSpinner(Spinner* spinner, float value);
    void SetBox(wxCheckBox* box, bool value);

    Spinner* ior = nullptr;
    Spinner* shininess = nullptr;
    Spinner* sssDensity = nullptr;
    wxCheckBox* castShadow = nullptr;
    Spinner* hardEdgeAngle = nullptr;
    Spinner* edgeLine = nullptr;
    wxCheckBox* weldVertices = nullptr;
    wxCheckBox* useEdgeLines = nullptr;
};
