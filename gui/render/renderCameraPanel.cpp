/*
 * Builds the Camera page and ties its controls to a camera that SetRender creates from the bound
 * render, and to that camera's image-processing object. SetRender fills the controls with loading
 * set. Each handler then goes through Edit, which records one undo step unless the page is loading
 * or unbound. Tone-map edits raise ovEVT_TONEMAP_CHANGED, and a filter change also re-shows the
 * Simple or Linear group. A focal-length edit is followed by a deferred read-back of the lens the
 * camera kept.
 */
#include "renderCameraPanel.h"

#include "ApplyWindowTextColour.h"
#include "EditEnd.h"
#include "CameraLightNumbers.h"
#include "ExpandedComboBox.h"
#include "ICamera.h"
#include "IImageProcessing.h"
#include "IRender.h"
#include "MakeLabelledRow.h"
#include "RenderNumbers.h"
#include "RenderPageParts.h"
#include "Spinner.h"
#include "UndoableEdit.h"
#include "ovEvents.h"

#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <vector>

namespace {

constexpr long kChoiceStyle = wxTAB_TRAVERSAL | wxCB_READONLY;
constexpr int kToneMapLabelWidth = 120;

// Selecting the first entry means a fresh page shows a valid choice before any render is bound.
ExpandedComboBox* MakeChoice(wxWindow* parent, const std::vector<wxString>& entries, const wxString& tip) {
    auto* choice = new ExpandedComboBox(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, kChoiceStyle);
    for (const wxString& entry : entries) choice->Append(entry);
    choice->SetSelection(0);
    choice->SetToolTip(tip);
    return choice;
}

// Every camera and tone-map number on the page steps by 0.1.
Spinner* MakeSpinner(wxWindow* parent, const wxString& tip) {
    auto* spinner = new Spinner(parent, wxID_ANY);
    spinner->SetIncrement(0.1f);
    spinner->SetToolTip(tip);
    return spinner;
}

// A label over its control, full width.
void AddLabelled(wxWindow* parent, wxSizer* sizer, const wxString& label, wxWindow* control) {
    sizer->Add(new wxStaticText(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, "staticText"), 0,
               wxLEFT | wxRIGHT | wxTOP, 5);
    sizer->Add(control, 0, wxALL | wxEXPAND, 3);
}

} // namespace

// The numbers read alike in every language; the pinhole is a word of the user's.
wxString FNumberName(int index) {
    // Index 0 is the pinhole slot of the F-number list, so it, and any index outside
    // 1..FNumberCount-1, gives the translated word; other indices come from the shared table
    // untranslated.
    if (index <= 0 || index >= orvelle::iface::FNumberCount) return _("Pinhole");
    return orvelle::iface::FNumberName(index);
}

renderCameraPanel::renderCameraPanel(wxWindow* parent, wxWindowID id)
    : ovPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel") {
    StartRenderPage(this);
    BuildControls();
    projection->Bind(wxEVT_CHOICE, &renderCameraPanel::OnProjection, this);
    fNumber->Bind(wxEVT_CHOICE, &renderCameraPanel::OnFNumber, this);
    filter->Bind(wxEVT_CHOICE, &renderCameraPanel::OnFilter, this);
    focalLength->Bind(ovEVT_VALUE_CHANGED, &renderCameraPanel::OnFocalLength, this);
    exposure->Bind(ovEVT_VALUE_CHANGED, &renderCameraPanel::OnExposure, this);
    gamma->Bind(ovEVT_VALUE_CHANGED, &renderCameraPanel::OnGamma, this);
    brightness->Bind(ovEVT_VALUE_CHANGED, &renderCameraPanel::OnBrightness, this);
    darkness->Bind(ovEVT_VALUE_CHANGED, &renderCameraPanel::OnDarkness, this);
    ApplyWindowTextColour(this);
}

// The tone map was taken from the camera and is let go before it.
renderCameraPanel::~renderCameraPanel() {
    toneMap.Release();
    camera.Release();
}

void renderCameraPanel::BuildControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    AddPageHeader(this, sizer, _("Configure the camera parameters to use for your render"), true);
    AddPageLine(this, sizer);

    std::vector<wxString> projections;
    // Names are translated when the page is built. Their order is the projection value, which
    // passes to and from the camera as the selection index.
    for (const char* name : orvelle::iface::ProjectionNames) projections.push_back(wxGetTranslation(name));
    projection = MakeChoice(this, projections,
                            _("Sets the kind of projection to use in render.  If parallel or planar is selected, "
                              "SketchUP's view will be changed to match."));
    AddLabelled(this, sizer, _("Type of Projection:"), projection);
    std::vector<wxString> stops;
    // There is one entry per F-number index, with entry 0 reading "Pinhole", so the selection
    // equals the camera's F-number.
    for (int i = 0; i < orvelle::iface::FNumberCount; ++i) stops.push_back(FNumberName(i));
    fNumber = MakeChoice(this, stops, _("Set the F-number or F-stop to use when simulating the camera."));
    AddLabelled(this, sizer, _("Camera F-Number:"), fNumber);
    focalLength =
        MakeSpinner(this, _("Sets the focal length of the camera lens in mm.  Effects SketchUp's Field of View."));
    AddLabelled(this, sizer, _("Lens Focal Length (mm):"), focalLength);
    AddPageLine(this, sizer);

    // The entries must stay in the order of the tone map's filter values. The selection index is
    // written as the filter and handed to ShowFilterGroups, which compares it with FilterSimple
    // and FilterLinear.
    filter = MakeChoice(this, {_("None"), _("Simple"), _("Linear")},
                        _("Sets the style of tone mapping applied to a rendering image"));
    AddLabelled(this, sizer, _("Tone Mapping Filter Type:"), filter);

    exposure = MakeSpinner(this, _("Sets the camera exposure when tone mapping is set to Simple"));
    gamma = MakeSpinner(this, _("Sets the gamma adjustment when tone mapping is set to Simple"));
    simpleGroup = new wxBoxSizer(wxVERTICAL);
    simpleGroup->Add(MakeLabelledRow(this, _("Exposure Level:"), exposure, kToneMapLabelWidth), 0, wxEXPAND, 0);
    simpleGroup->Add(MakeLabelledRow(this, _("Gamma Adjustment:"), gamma, kToneMapLabelWidth), 0, wxEXPAND, 0);
    sizer->Add(simpleGroup, 0, wxEXPAND | wxLEFT, 2);

    brightness = MakeSpinner(this, _("Sets the brightness adjustment when tone mapping is set to Linear"));
    darkness = MakeSpinner(this, _("Sets the darkness adjustment when tone mapping is set to Linear"));
    linearGroup = new wxBoxSizer(wxVERTICAL);
    linearGroup->Add(MakeLabelledRow(this, _("Brightness Level:"), brightness, kToneMapLabelWidth), 0, wxEXPAND, 0);
    linearGroup->Add(MakeLabelledRow(this, _("Darkness Level:"), darkness, kToneMapLabelWidth), 0, wxEXPAND, 0);
    sizer->Add(linearGroup, 0, wxEXPAND | wxLEFT, 2);

    SetSizer(sizer);
    // Both parameter groups start hidden until a bound tone map names its filter.
    ShowFilterGroups(orvelle::iface::FilterNone);
}

void renderCameraPanel::ShowFilterGroups(int filterType) {
    // Each group is shown only for its own filter, so None hides both. Layout and FitInside then
    // resize the page's scrollable area to the visible rows.
    GetSizer()->Show(simpleGroup, filterType == orvelle::iface::FilterSimple, true);
    GetSizer()->Show(linearGroup, filterType == orvelle::iface::FilterLinear, true);
    GetSizer()->Layout();
    FitInside();
}

bool renderCameraPanel::IsSimpleShown() const {
    return GetSizer()->IsShown(simpleGroup);
}

bool renderCameraPanel::IsLinearShown() const {
    return GetSizer()->IsShown(linearGroup);
}

void renderCameraPanel::SetRender(orvelle::iface::IRender* render, orvelle::iface::ISketchupContext* modelContext) {
    // What is still being typed goes first into what it was typed for.
    EditEnd::TakeWithin(this);
    context = modelContext;
    // A null render drops the camera and tone map, so every Edit returns false and the controls
    // keep their last values.
    if (!render) {
        toneMap.Release();
        camera.Release();
        return;
    }
    // Each binding asks the render for a camera, and the tone map exists only through it. Either
    // may be null; its controls then keep their old values while Edit or the toneMap checks refuse
    // writes.
    camera = render->CreateCamera();
    toneMap = camera ? camera->GetImageProcessing() : nullptr;
    // Loading stops Edit and NotifyToneMapChanged from treating the setters below as user edits.
    loading = true;
    if (camera) {
        projection->SetSelection(camera->GetProjection());
        fNumber->SetSelection(camera->GetFNumber());
        focalLength->SetValue(camera->GetFocalLength());
    }
    if (toneMap) {
        filter->SetSelection(toneMap->GetFilter());
        ShowFilterGroups(toneMap->GetFilter());
        gamma->SetValue(toneMap->GetGamma());
        exposure->SetValue(toneMap->GetExposure());
        brightness->SetValue(toneMap->GetLight());
        darkness->SetValue(toneMap->GetDark());
    }
    Layout();
    loading = false;
}

void renderCameraPanel::EnableLensControls(bool enable) {
    projection->Enable(enable);
    fNumber->Enable(enable);
    focalLength->Enable(enable);
}

// A zoom made in the host's view changes the focal length behind the page's back.
void renderCameraPanel::OnEnterWindow(wxMouseEvent& event) {
    if (camera) focalLength->SetValue(camera->GetFocalLength());
    ovPanel::OnEnterWindow(event);
}

void renderCameraPanel::NotifyToneMapChanged() {
    if (loading) return;
    wxCommandEvent changed(ovEVT_TONEMAP_CHANGED, GetId());
    changed.SetEventObject(this);
    changed.SetClientData(this);
    // The event is handled at once, first by the page's own handlers. As a command event it then
    // travels up through the parent windows.
    GetEventHandler()->ProcessEvent(changed);
}

template <class Write>
bool renderCameraPanel::Edit(const char* label, Write write) {
    // Returns whether the write ran, so callers re-show groups, notify or read back only after a
    // real edit. It checks only the camera, so tone-map handlers test toneMap themselves.
    if (loading || !camera) return false;
    UndoableEdit(label, context, write);
    return true;
}

void renderCameraPanel::OnProjection(wxCommandEvent&) {
    Edit("(ov) Change Projection", [&] { camera->SetProjection(projection->GetSelection()); });
}

void renderCameraPanel::OnFNumber(wxCommandEvent&) {
    Edit("(ov) Change F-Number", [&] { camera->SetFNumber(fNumber->GetSelection()); });
}

// The camera keeps its lens when it refuses the one typed (none, a negative one,
// one past the host's field of view); the field then shows the lens in use, once
// the spinner's own announcement is over.
void renderCameraPanel::OnFocalLength(wxCommandEvent&) {
    if (Edit("(ov) Change Focal Length", [&] { camera->SetFocalLength(focalLength->GetValue()); }))
        CallAfter(&renderCameraPanel::ShowLensInUse);
}

void renderCameraPanel::ShowLensInUse() {
    // The page may have been unbound between the edit and this deferred call, so a missing camera
    // is skipped.
    if (!camera) return;
    // With loading set, a change event the spinner may raise fails Edit instead of recording a
    // second step.
    loading = true;
    focalLength->SetValue(camera->GetFocalLength());
    loading = false;
}

void renderCameraPanel::OnFilter(wxCommandEvent&) {
    // Edit checks only the camera, so a camera without a tone map is caught here.
    if (!toneMap) return;
    if (!Edit("(ov) Change Filter Type", [&] { toneMap->SetFilter(filter->GetSelection()); })) return;
    // The groups follow the selection just written: Simple shows exposure and gamma, Linear shows
    // brightness and darkness, and None shows neither.
    ShowFilterGroups(filter->GetSelection());
    NotifyToneMapChanged();
}

void renderCameraPanel::OnExposure(wxCommandEvent&) {
    if (toneMap && Edit("(ov) Change Exposure", [&] { toneMap->SetExposure(exposure->GetValue()); }))
        NotifyToneMapChanged();
}

void renderCameraPanel::OnGamma(wxCommandEvent&) {
    if (toneMap && Edit("(ov) Change Gamma", [&] { toneMap->SetGamma(gamma->GetValue()); })) NotifyToneMapChanged();
}

void renderCameraPanel::OnBrightness(wxCommandEvent&) {
    if (toneMap && Edit("(ov) Change Brightness", [&] { toneMap->SetLight(brightness->GetValue()); }))
        NotifyToneMapChanged();
}

void renderCameraPanel::OnDarkness(wxCommandEvent&) {
    if (toneMap && Edit("(ov) Change Darkness", [&] { toneMap->SetDark(darkness->GetValue()); }))
        NotifyToneMapChanged();
}
