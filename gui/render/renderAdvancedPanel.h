#pragma once
// The render window's "Advanced" page: how much of the engine scene a new
// render builds again and how geometry is grouped (both kept in the model),
// and the user's thread options (kept in the options store).

#include "ovPanel.h"
#include "reference_data.h"

class ExpandedComboBox;
class Int32Spinner;
class wxCheckBox;

namespace orvelle::iface {
class IRender;
class ISketchupContext;
} // namespace orvelle::iface

class renderAdvancedPanel : public ovPanel {
public:
    explicit renderAdvancedPanel(wxWindow* parent, wxWindowID id = wxID_ANY);
    ~renderAdvancedPanel() override;

    // Neither is counted by the caller. Without a render the controls keep what they show.
    void SetRender(orvelle::iface::IRender* render, orvelle::iface::ISketchupContext* context);

    ExpandedComboBox* GetUpdateMethodChoice() const { return updateMethod; }
    ExpandedComboBox* GetGroupingChoice() const { return grouping; }
    wxCheckBox* GetMaximumThreadsBox() const { return maximumThreads; }
    Int32Spinner* GetThreadCount() const { return threadCount; }

private:
    void OnUpdateMethod(wxCommandEvent& event);
    void OnGrouping(wxCommandEvent& event);
    void OnMaximumThreads(wxCommandEvent& event);
    void OnThreadCount(wxCommandEvent& event);

    ExpandedComboBox* updateMethod = nullptr;
    ExpandedComboBox* grouping = nullptr;
    wxCheckBox* maximumThreads = nullptr;
    Int32Spinner* threadCount = nullptr;
    reference_pointer<orvelle::iface::IRender> render;
    orvelle::iface::ISketchupContext* context = nullptr;
};
