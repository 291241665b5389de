#pragma once
// The render window's "Animation" page: the model's animation settings, read
// and written through its frame manager (most edits one undo step each), the
// host view moved to the start or end time, and the resulting duration and
// number of rendered frames.

#include "ovPanel.h"
#include "reference_data.h"

class CategoryFilePicker;
class ExpandedComboBox;
class Int32Spinner;
class Spinner;
class wxButton;
class wxCheckBox;
class wxStaticText;

namespace orvelle::iface {
class IFrameManager;
class IRender;
class ISketchupContext;
} // namespace orvelle::iface

// The frames an animation from start to end at the rate renders: one at each
// step of 1/rate from the start, the end included when a step lands on it; none
// when start and end are equal, and an end before the start counts as the start.
int AnimationFrameCount(float start, float end, float rate);

class renderAnimationPanel : public ovPanel {
public:
    explicit renderAnimationPanel(wxWindow* parent, wxWindowID id = wxID_ANY);
    ~renderAnimationPanel() override;

    // Neither is counted by the caller; a null render unbinds the page.
    void SetRender(orvelle::iface::IRender* render, orvelle::iface::ISketchupContext* context);
    void UpdateStatus();

    void OnEnterWindow(wxMouseEvent& event) override;

    ExpandedComboBox* GetTypeChoice() const { return type; }
    Spinner* GetStart() const { return start; }
    wxButton* GetStartJump() const { return startJump; }
    Spinner* GetEnd() const { return end; }
    wxButton* GetEndJump() const { return endJump; }
    Spinner* GetRate() const { return rate; }
    CategoryFilePicker* GetBaseName() const { return baseName; }
    wxCheckBox* GetPhysicsBox() const { return physics; }
    wxCheckBox* GetReplayBox() const { return replay; }
    wxCheckBox* GetLightCacheBox() const { return lightCache; }
    wxStaticText* GetStatus() const { return status; }
    Int32Spinner* GetFirstFrame() const { return firstFrame; }
    Int32Spinner* GetPhysicsStartFrame() const { return physicsStartFrame; }

private:
    void BuildControls();
    void Fill();
    bool Ready() const;

    void OnType(wxCommandEvent& event);
    void OnStart(wxCommandEvent& event);
    void OnStartJump(wxCommandEvent& event);
    void OnEnd(wxCommandEvent& event);
    void OnEndJump(wxCommandEvent& event);
    void OnRate(wxCommandEvent& event);
    void OnFirstFrame(wxCommandEvent& event);
    void OnBaseName(wxCommandEvent& event);
    void OnLightCache(wxCommandEvent& event);
    void OnPhysics(wxCommandEvent& event);
    void OnReplay(wxCommandEvent& event);
    void OnPhysicsStartFrame(wxCommandEvent& event);

    ExpandedComboBox* type = nullptr;
    Spinner* start = nullptr;
    wxButton* startJump = nullptr;
    Spinner* end = nullptr;
    wxButton* endJump = nullptr;
    Spinner* rate = nullptr;
    CategoryFilePicker* baseName = nullptr;
    wxCheckBox* physics = nullptr;
    wxCheckBox* replay = nullptr;
    wxCheckBox* lightCache = nullptr;
    wxStaticText* status = nullptr;
    Int32Spinner* firstFrame = nullptr;
    Int32Spinner* physicsStartFrame = nullptr;
    reference_pointer<orvelle::iface::IFrameManager> frames;
    orvelle::iface::ISketchupContext* context = nullptr;
    orvelle::iface::IRender* render = nullptr;
    bool loading = true;
};
