/*
 * Builds and serves a two-column panel of eight material property controls: five Spinner fields
 * and three check boxes, made by CreateControls through AddSpinner and AddBox. Every control's
 * change event, and every setter that changes a shown value, leads into OnPropertyChanged, which
 * sends one ovEVT_MATERIAL_PROPERTY_CHANGED event from the panel. The control pointers stay null
 * until CreateControls runs, so the getters, setters and EnableControls need it called first.
 * EnableControls maps the Control bits onto those pointers.
 */
#include "MaterialMisc.h"

#include "ApplyWindowTextColour.h"
#include "EditorLook.h"
#include "Spinner.h"
#include "ovEvents.h"
#include "SendEditorEvent.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

// Only paints the background; no control exists until CreateControls is called.
MaterialMisc::MaterialMisc(wxWindow* parent)
    : ovPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel") {
    SetBackgroundColour(EditorBackgroundColour());
}

// Adds a caption above the spinner in the given column and binds the spinner's value change to
// OnPropertyChanged. A width of zero or less falls back to kEditorSpinnerWidth, which every call
// here gets by passing -1. An empty tip leaves no tooltip.
Spinner* MaterialMisc::AddSpinner(wxSizer* column, const wxString& caption, float step, int width,
                                  const wxString& tip) {
    column->Add(new wxStaticText(this, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, 0, "staticText"), 0,
                wxLEFT | wxRIGHT | wxTOP, 1);
    auto* spinner = new Spinner(this, wxID_ANY, wxDefaultPosition, wxSize(width > 0 ? width : kEditorSpinnerWidth, -1));
    spinner->SetIncrement(step);
    if (!tip.empty()) spinner->SetToolTip(tip);
    column->Add(spinner, 0, wxEXPAND | wxALL, 2);
    spinner->Bind(ovEVT_VALUE_CHANGED, [this](wxCommandEvent&) { OnPropertyChanged(); });
    return spinner;
}

// Binds wxEVT_CHECKBOX to OnPropertyChanged; Cast Shadow passes an empty tip and so gets no
// tooltip.
wxCheckBox* MaterialMisc::AddBox(wxSizer* column, const wxString& label, const wxString& tip) {
    auto* box = new wxCheckBox(this, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "check");
    if (!tip.empty()) box->SetToolTip(tip);
    column->Add(box, 0, wxALL, 2);
    box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnPropertyChanged(); });
    return box;
}

void MaterialMisc::CreateControls() {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* right = new wxBoxSizer(wxVERTICAL);

    // Left column: index of refraction, shininess, SSS density and Cast Shadow; the step is the
    // amount one spinner increment moves the value.
    ior = AddSpinner(left, _("Index of Refraction:"), 0.1f, -1,
                     _("Sets the Index of Refraction which effects refraction and reflection of the material."));
    shininess = AddSpinner(left, _("Shininess:"), 10.0f, -1,
                           _("Sets the amount of shininess in the material which effects how reflective it is."));
    sssDensity =
        AddSpinner(left, _("SSS Density:"), 10.0f, -1, _("Sets the opacity of the subsurface scattering effect."));
    castShadow = AddBox(left, _("Cast Shadow"), wxString());

    hardEdgeAngle = AddSpinner(right, _("Hard Edge Angle"), 5.0f, -1,
                               _("When Weld Vertices is checked, controls the angle below which geometry is smoothed.  "
                                 "When Use Edge Lines is checked, sets the angle at which lines appear"));
    edgeLine = AddSpinner(right, _("Edge Line:"), 0.001f, -1, _("Sets the thickness of the edge lines."));
    weldVertices = AddBox(right, _("Weld Vertices"),
                          _("Points in the same 3D space are combined. Allows for smoothed geometry and effects "
                            "appearance of edge lines."));
    useEdgeLines = AddBox(right, _("Use Edge Lines"),
                          _("Draws edge lines along un-joined geometry and surfaces with an angle greater than the "
                            "Hard Edge Angle."));

    // Both columns take proportion 1, so they share the width equally on either side of the
    // vertical line.
    row->Add(left, 1, wxEXPAND);
    row->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL, "staticLine"), 0,
             wxEXPAND | wxALL, 3);
    row->Add(right, 1, wxEXPAND);
    SetSizer(row);
    Layout();
    // Runs last, after every control and caption exists.
    ApplyWindowTextColour(this);
}

// Reached from every control's change handler and from SetSpinner and SetBox; being virtual, a
// derived panel can replace the report.
void MaterialMisc::OnPropertyChanged() {
    SendEditorEvent(this, ovEVT_MATERIAL_PROPERTY_CHANGED);
}

void MaterialMisc::EnableControls(int mask, bool enable) {
    // Pairs each Control bit with its control; EdgeLines appears twice, so one bit reaches two
    // controls, and AllControls (0x7F) covers every pair. Example: mask 0x21 acts on the
    // index-of-refraction spinner, the edge-line spinner and the Use Edge Lines box.
    const std::pair<int, wxWindow*> controls[] = {
        {IndexOfRefraction, ior},       {Shininess, shininess}, {SssDensity, sssDensity},  {CastShadow, castShadow},
        {HardEdgeAngle, hardEdgeAngle}, {EdgeLines, edgeLine},  {EdgeLines, useEdgeLines}, {WeldVertices, weldVertices},
    };
    for (const auto& [bit, control] : controls)
        if (mask & bit) control->Enable(enable);
}

void MaterialMisc::SetSpinner(Spinner* spinner, float value) {
    // Exact float comparison: only a value identical to the shown one is skipped without a report.
    if (value == spinner->GetValue()) return;
    spinner->SetValue(value);
    OnPropertyChanged();
}

// A box set by code announces nothing itself.
void MaterialMisc::SetBox(wxCheckBox* box, bool value) {
    if (value == box->GetValue()) return;
    box->SetValue(value);
    OnPropertyChanged();
}

// Each getter reads its control directly, so CreateControls must have run.
float MaterialMisc::GetIor() const {
    return ior->GetValue();
}
void MaterialMisc::SetIor(float value) {
    SetSpinner(ior, value);
}
float MaterialMisc::GetShininess() const {
    return shininess->GetValue();
}
void MaterialMisc::SetShininess(float value) {
    SetSpinner(shininess, value);
}
float MaterialMisc::GetSssDensity() const {
    return sssDensity->GetValue();
}
void MaterialMisc::SetSssDensity(float value) {
    SetSpinner(sssDensity, value);
}
bool MaterialMisc::IsCastShadow() const {
    return castShadow->GetValue();
}
void MaterialMisc::SetCastShadow(bool value) {
    SetBox(castShadow, value);
}
float MaterialMisc::GetHardEdgeAngle() const {
    return hardEdgeAngle->GetValue();
}
void MaterialMisc::SetHardEdgeAngle(float value) {
    SetSpinner(hardEdgeAngle, value);
}
float MaterialMisc::GetEdgeLine() const {
    return edgeLine->GetValue();
}
void MaterialMisc::SetEdgeLine(float value) {
    SetSpinner(edgeLine, value);
}
bool MaterialMisc::IsWeldVertices() const {
    return weldVertices->GetValue();
}
void MaterialMisc::SetWeldVertices(bool value) {
    SetBox(weldVertices, value);
}
bool MaterialMisc::IsUseEdgeLines() const {
    return useEdgeLines->GetValue();
}
void MaterialMisc::SetUseEdgeLines(bool value) {
    SetBox(useEdgeLines, value);
}
