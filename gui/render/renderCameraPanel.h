#pragma once
// The render window's "Camera" page: the lens of the bound page's camera
// (projection, F-number, focal length) and its tone map (filter and the
// Simple or Linear parameters). Every edit is one undo step; a tone-map edit
// also sends ovEVT_TONEMAP_CHANGED so the window shows the image again.

#include "ovPanel.h"
#include "reference_data.h"

class ExpandedComboBox;
class Spinner;
class wxSizer;

namespace orvelle::iface {
class ICamera;
class IImageProcessing;
class IRender;
class ISketchupContext;
} // namespace orvelle::iface

// The text of an F-number index; "Pinhole" outside the table.
wxString FNumberName(int index);

class renderCameraPanel : public ovPanel {
public:
    explicit renderCameraPanel(wxWindow* parent, wxWindowID id = wxID_ANY);
    ~renderCameraPanel() override;

    // Neither is counted by the caller; a null render unbinds the page.
    void SetRender(orvelle::iface::IRender* render, orvelle::iface::ISketchupContext* context);
    // The lens can change only while no render runs; the tone map always can.
    void EnableLensControls(bool enable);

    void OnEnterWindow(wxMouseEvent& event) override;

    ExpandedComboBox* GetProjectionChoice() const { return projection; }
    ExpandedComboBox* GetFNumberChoice() const { return fNumber; }
    ExpandedComboBox* GetFilterChoice() const { return filter; }
    Spinner* GetFocalLength() const { return focalLength; }
    Spinner* GetExposure() const { return exposure; }
    Spinner* GetGamma() const { return gamma; }
    Spinner* GetBrightness() const { return brightness; }
    Spinner* GetDarkness() const { return darkness; }
    bool IsSimpleShown() const;
    bool IsLinearShown() const;

private:
    void BuildControls();
    void ShowFilterGroups(int filterType);
    void NotifyToneMapChanged();
    // Shows the camera's focal length without taking it as an edit.
    void ShowLensInUse();
    // Runs the write inside an undo step, unless loading or unbound.
    template <class Write>
    bool Edit(const char* label, Write write);

    void OnProjection(wxCommandEvent& event);
    void OnFNumber(wxCommandEvent& event);
    void OnFilter(wxCommandEvent& event);
    void OnFocalLength(wxCommandEvent& event);
    void OnExposure(wxCommandEvent& event);
    void OnGamma(wxCommandEvent& event);
    void OnBrightness(wxCommandEvent& event);
    void OnDarkness(wxCommandEvent& event);

    ExpandedComboBox* projection = nullptr;
    ExpandedComboBox* fNumber = nullptr;
    Spinner* focalLength = nullptr;
    ExpandedComboBox* filter = nullptr;
    Spinner* exposure = nullptr;
    Spinner* gamma = nullptr;
    Spinner* brightness = nullptr;
    Spinner* darkness = nullptr;
    wxSizer* simpleGroup = nullptr;
    wxSizer* linearGroup = nullptr;
    reference_pointer<orvelle::iface::ICamera> camera;
    reference_pointer<orvelle::iface::IImageProcessing> toneMap;
    orvelle::iface::ISketchupContext* context = nullptr;
    bool loading = false;
};
