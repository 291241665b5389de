/*
 * Builds the advanced render page and keeps its controls in step with the bound render and the
 * global options. The constructor lays out two read-only lists, for the content update method and
 * for the grouping of exported geometry, plus a checkbox that forces the maximum thread count and
 * a thread spinner, and binds each control to its handler. SetRender loads the controls from the
 * render and from OptionsManager. The handlers write the values back: grouping and thread count go
 * through named undoable edits in the stored model context, and the other two are written
 * directly. The list handlers do nothing while no render is bound, but the thread handlers write
 * the options regardless.
 */
#include "renderAdvancedPanel.h"

#include "ApplyWindowTextColour.h"
#include "EditEnd.h"
#include "ExpandedComboBox.h"
#include "IRender.h"
#include "MakeLabelledRow.h"
#include "OptionsManager.h"
#include "RenderNumbers.h"
#include "RenderPageParts.h"
#include "Spinner.h"
#include "UndoableEdit.h"
#include "ovEvents.h"

#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <vector>

namespace {

// Read-only, so nothing can be typed beyond the listed entries.
constexpr long kChoiceStyle = wxTAB_TRAVERSAL | wxCB_READONLY;
constexpr int kLabelWidth = 120;
// Wide enough for "Definitions / Instances".
const wxSize kChoiceSize(170, -1);
// The grouping list shows instanced geometry first, so its index runs against the stored method.
constexpr int kGroupingInstances = 0;
constexpr int kGroupingPerMaterial = 1;

// Each list starts at its first entry until SetRender picks the stored one.
ExpandedComboBox* MakeChoice(wxWindow* parent, const std::vector<wxString>& entries, const wxString& tip) {
    auto* choice = new ExpandedComboBox(parent, wxID_ANY, wxDefaultPosition, kChoiceSize, kChoiceStyle);
    for (const wxString& entry : entries) choice->Append(entry);
    choice->SetSelection(0);
    choice->SetToolTip(tip);
    return choice;
}

wxStaticText* Section(wxWindow* parent, const wxString& text) {
    return new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, "staticText");
}

} // namespace

renderAdvancedPanel::renderAdvancedPanel(wxWindow* parent, wxWindowID id)
    : ovPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel") {
    StartRenderPage(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    AddPageHeader(this, sizer,
                  _("Configure the content update, multi-threading, and network render options for your render."),
                  false);
    AddPageLine(this, sizer);

    sizer->Add(Section(this, _("Content Updates:")), 0, wxALL, 5);
    updateMethod = MakeChoice(this, {_("All"), _("Camera & Lights"), _("Camera Only"), _("None")},
                              _("Sets if All content or only restricted is updated when re-rendering."));
    sizer->Add(MakeLabelledRow(this, _("Update Method:"), updateMethod, kLabelWidth), 0, wxEXPAND | wxLEFT, 5);
    grouping = MakeChoice(this, {_("Definitions / Instances"), _("Per Material")},
                          _("Sets if components are treated as instance or if all geometry is combined by material."));
    sizer->Add(MakeLabelledRow(this, _("Grouping Method:"), grouping, kLabelWidth), 0, wxEXPAND | wxLEFT, 5);
    AddPageLine(this, sizer);

    sizer->Add(Section(this, _("Multi-Threading:")), 0, wxALL, 5);
    maximumThreads = PageCheckBox(this, _("Always use maximum suggested threads."),
                                  _("Sets if Orvelle will automatically use 1 thread per available CPU."));
    sizer->Add(maximumThreads, 0, wxALL, 5);
    threadCount = new Int32Spinner(this, wxID_ANY);
    // The range starts at 0, although OnThreadCount never stores less than 1.
    threadCount->SetRange(0, 100000);
    threadCount->SetToolTip(_("Sets the number of threads to use when rendering."));
    sizer->Add(MakeLabelledRow(this, _("Threads:"), threadCount, kLabelWidth), 0, wxEXPAND | wxLEFT, 5);
    AddPageLine(this, sizer);
    SetSizer(sizer);

    updateMethod->Bind(wxEVT_CHOICE, &renderAdvancedPanel::OnUpdateMethod, this);
    grouping->Bind(wxEVT_CHOICE, &renderAdvancedPanel::OnGrouping, this);
    maximumThreads->Bind(wxEVT_CHECKBOX, &renderAdvancedPanel::OnMaximumThreads, this);
    threadCount->Bind(ovEVT_VALUE_CHANGED, &renderAdvancedPanel::OnThreadCount, this);
    ApplyWindowTextColour(this);
}

renderAdvancedPanel::~renderAdvancedPanel() {
    render.Release();
}

// The stored thread count is set through the spinner, so a count that differs
// from the one shown is written back as an edit of its own.
void renderAdvancedPanel::SetRender(orvelle::iface::IRender* bound, orvelle::iface::ISketchupContext* modelContext) {
    // What is still being typed goes first into what it was typed for.
    EditEnd::TakeWithin(this);
    // Both pointers are replaced before the null check, so after unbinding the handlers have no
    // render while the controls keep what they last showed.
    context = modelContext;
    render = bound;
    if (!render) return;
    // The content value is used directly as the list position, in the order All, Camera & Lights,
    // Camera Only, None; OnUpdateMethod sends the position back the same way.
    updateMethod->SetSelection(render->GetContent());
    // Any export method other than kInstanced is shown as Per Material.
    grouping->SetSelection(render->GetExport() == orvelle::iface::export_method::kInstanced ? kGroupingInstances
                                                                                            : kGroupingPerMaterial);
    // The thread settings are global options rather than the render's, yet they are loaded only
    // when a render is bound.
    const OptionsManager& options = OptionsManager::Get();
    maximumThreads->SetValue(options.ForceMaxThreads);
    // The spinner can be edited only while the maximum is not forced, the same rule
    // OnMaximumThreads applies.
    threadCount->Enable(!options.ForceMaxThreads);
    threadCount->SetValue(options.UserThreads);
    Layout();
}

void renderAdvancedPanel::OnUpdateMethod(wxCommandEvent&) {
    if (render) render->SetContent(updateMethod->GetSelection());
}

void renderAdvancedPanel::OnGrouping(wxCommandEvent&) {
    if (!render) return;
    // The list position is mapped back inside an undoable edit in the stored model context; any
    // position other than the first stores kFlat.
    UndoableEdit("(ov) Change Export Method", context, [&] {
        render->SetExport(grouping->GetSelection() == kGroupingInstances ? orvelle::iface::export_method::kInstanced
                                                                         : orvelle::iface::export_method::kFlat);
    });
}

void renderAdvancedPanel::OnMaximumThreads(wxCommandEvent&) {
    // Written straight to the options with no undoable edit, unlike the thread count.
    OptionsManager::Get().ForceMaxThreads = maximumThreads->GetValue();
    threadCount->Enable(!maximumThreads->GetValue());
}

// A render needs at least one thread, whatever the field was left showing.
void renderAdvancedPanel::OnThreadCount(wxCommandEvent&) {
    UndoableEdit("(ov) Change Thread Count", context,
                 [&] { OptionsManager::Get().UserThreads = std::max(1, threadCount->GetValue()); });
}
