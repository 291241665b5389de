#include "renderSizesSimplePanel.h"

#include "ApplyWindowTextColour.h"
#include "ButtonPicture.h"
#include "EditEnd.h"
#include "CameraLightNumbers.h"
#include "ICamera.h"
#include "IRender.h"
#include "Spinner.h"
#include "UndoableEdit.h"
#include "ovEvents.h"

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>

namespace {

const char* const kUndoSize = "(ov) Change Image Size";
const char* const kUndoFit = "(ov) Change Fit to View";

constexpr int kLabelWidth = 50;
constexpr int kHeaderWidth = 280;
constexpr int kFieldWidth = 70;
constexpr int kSmallestSide = orvelle::iface::render_size::kSmallestSide;
constexpr int kLargestSide = orvelle::iface::render_size::kLargestSide;

// Width over height; 0 for a size without height, which switches the
// proportional update off rather than divide by it.
double RatioOf(int w, int h) {
    return h > 0 ? static_cast<double>(w) / h : 0.0;
}

// The side the locked proportions give, within the sizes a side may have: a
// ratio far from square would otherwise give a side no int holds.
int ProportionalSide(double value) {
    return static_cast<int>(std::clamp(std::round(value), double{kSmallestSide}, double{kLargestSide}));
}

// Pixel counts need few digits; a narrow field keeps both buttons beside the
// fields on a page of the render window's side panel.
Int32Spinner* SizeField(wxWindow* parent, const wxString& tip) {
    auto* field = new Int32Spinner(parent, wxID_ANY);
    field->SetRange(kSmallestSide, kLargestSide);
    field->GetTextField()->SetMinSize(wxSize(kFieldWidth, -1));
    field->SetMinSize(field->GetSizer()->GetMinSize());
    field->SetToolTip(tip);
    return field;
}

// The labels share one width, at least the wider of them in the user's language.
wxSizer* Row(wxWindow* parent, const wxString& label, int labelWidth, wxWindow* field) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(parent, wxID_ANY, label, wxDefaultPosition, wxSize(labelWidth, -1), 0, "staticText"), 0,
             wxALL | wxALIGN_CENTER_VERTICAL, 3);
    row->Add(field, 0, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    return row;
}

using Camera = reference_pointer<orvelle::iface::ICamera>;

} // namespace

renderSizesSimplePanel::renderSizesSimplePanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                               long style)
    : ovPanel(parent, id, pos, size, style, "panel") {
    lockedPicture = LoadButtonPicture("Images/chain.png");
    unlockedPicture = LoadButtonPicture("Images/chain_broken.png");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // No blank line under it: the Render page needs the height for its preset tree.
    auto* header = new wxStaticText(this, wxID_ANY, _("Enter the width and height of your rendered image."),
                                    wxDefaultPosition, wxDefaultSize, 0, "staticText");
    header->Wrap(kHeaderWidth);
    sizer->Add(header, 0, wxALL, 5);

    width = SizeField(this, _("The width of the rendered image in pixels"));
    height = SizeField(this, _("The height of the rendered image in pixels"));
    auto* fields = new wxBoxSizer(wxVERTICAL);
    const int labelWidth = std::max({kLabelWidth, GetTextExtent(_("Width:")).x, GetTextExtent(_("Height:")).x});
    fields->Add(Row(this, _("Width:"), labelWidth, width), 0, wxEXPAND, 0);
    fields->Add(Row(this, _("Height:"), labelWidth, height), 0, wxEXPAND, 0);
    lockButton = new wxBitmapButton(this, wxID_ANY, lockedPicture, wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW,
                                    wxDefaultValidator, "button");
    lockButton->SetToolTip(_("Lock / Unlock the image aspect ratio"));
    fullViewButton = new wxBitmapButton(this, wxID_ANY, LoadButtonPicture("Images/full_view.png"), wxDefaultPosition,
                                        wxDefaultSize, wxBU_AUTODRAW, wxDefaultValidator, "button");
    fullViewButton->SetToolTip(_("Set the render dimensions to the SketchUp viewport size"));
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    line->Add(fields, 0, 0, 0);
    line->Add(lockButton, 0, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    line->Add(fullViewButton, 0, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    sizer->Add(line, 0, wxLEFT, 2);

    fitBox = new wxCheckBox(this, wxID_ANY, _("Fit to view proportions"), wxDefaultPosition, wxDefaultSize, 0,
                            wxDefaultValidator, "check");
    fitBox->SetToolTip(
        _("If selected, the resulting image will be sized so the entire view fits inside the specified dimensions."));
    sizer->Add(fitBox, 0, wxALL, 5);
    actualSize = new wxStaticText(this, wxID_ANY, _("Actual Size:"), wxDefaultPosition, wxDefaultSize, 0, "staticText");
    actualSize->SetFont(wxFont(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_ITALIC, wxFONTWEIGHT_NORMAL, false, "Tahoma"));
    sizer->Add(actualSize, 0, wxALL, 5);
    SetSizer(sizer);

    lockButton->Bind(wxEVT_BUTTON, &renderSizesSimplePanel::OnLock, this);
    fullViewButton->Bind(wxEVT_BUTTON, &renderSizesSimplePanel::OnFullView, this);
    fitBox->Bind(wxEVT_CHECKBOX, &renderSizesSimplePanel::OnFit, this);
    width->Bind(ovEVT_VALUE_CHANGED, &renderSizesSimplePanel::OnWidth, this);
    height->Bind(ovEVT_VALUE_CHANGED, &renderSizesSimplePanel::OnHeight, this);
    ApplyWindowTextColour(this);
}

renderSizesSimplePanel::~renderSizesSimplePanel() {
    render.Release();
}

void renderSizesSimplePanel::ShowValue(Int32Spinner* spinner, int value) {
    busy = true;
    spinner->SetValue(value);
    busy = false;
}

bool renderSizesSimplePanel::Ready() const {
    return render && !busy;
}

template <class Write>
void renderSizesSimplePanel::Edit(const char* label, Write write) {
    Camera camera(render->CreateCamera());
    if (camera) UndoableEdit(label, context, [&] { write(*camera); });
}

// The lock itself is the user's and stays as it was; the size the engine will render shows
// from the start.
void renderSizesSimplePanel::SetRender(orvelle::iface::IRender* bound, orvelle::iface::ISketchupContext* modelContext) {
    // What is still being typed goes first into what it was typed for.
    EditEnd::TakeWithin(this);
    render = bound;
    context = modelContext;
    if (!render) return;
    Camera camera(render->CreateCamera());
    if (!camera) return;
    busy = true;
    fitBox->SetValue(camera->GetFixedAspect());
    width->SetValue(camera->GetRenderWidth());
    height->SetValue(camera->GetRenderHeight());
    busy = false;
    aspectRatio = RatioOf(camera->GetRenderWidth(), camera->GetRenderHeight());
    UpdateActualSize();
}

// The size the engine is given, by the fit rule it is given it by.
void renderSizesSimplePanel::UpdateActualSize() {
    if (!render) return;
    Camera camera(render->CreateCamera());
    if (!camera) return;
    const orvelle::iface::RenderSize size = orvelle::iface::ActualRenderSize(*camera);
    actualSize->SetLabel(wxString::Format(_("Actual Size: %dx%d"), size.width, size.height));
}

void renderSizesSimplePanel::OnEnterWindow(wxMouseEvent& event) {
    UpdateActualSize();
    ovPanel::OnEnterWindow(event);
}

void renderSizesSimplePanel::OnLock(wxCommandEvent&) {
    if (!Ready()) return;
    locked = !locked;
    if (locked) {
        Camera camera(render->CreateCamera());
        if (camera) aspectRatio = RatioOf(camera->GetRenderWidth(), camera->GetRenderHeight());
    }
    lockButton->SetBitmap(locked ? lockedPicture : unlockedPicture);
    lockButton->Refresh();
}

void renderSizesSimplePanel::OnFullView(wxCommandEvent&) {
    if (!Ready()) return;
    Camera camera(render->CreateCamera());
    if (!camera) return;
    const int viewWidth = camera->GetViewportWidth();
    const int viewHeight = camera->GetViewportHeight();
    aspectRatio = RatioOf(viewWidth, viewHeight);
    Edit(kUndoSize, [&](orvelle::iface::ICamera& sizes) {
        sizes.SetRenderWidth(viewWidth);
        sizes.SetRenderHeight(viewHeight);
        sizes.SetFixedAspect(true);
    });
    busy = true;
    width->SetValue(viewWidth);
    height->SetValue(viewHeight);
    fitBox->SetValue(true);
    busy = false;
    UpdateActualSize();
}

void renderSizesSimplePanel::OnFit(wxCommandEvent&) {
    if (!Ready()) return;
    Edit(kUndoFit, [&](orvelle::iface::ICamera& sizes) { sizes.SetFixedAspect(fitBox->GetValue()); });
    UpdateActualSize();
}

// The locked side follows in the same step: one typed side is one change of the size.
void renderSizesSimplePanel::OnWidth(wxCommandEvent&) {
    if (!Ready()) return;
    Edit(kUndoSize, [&](orvelle::iface::ICamera& sizes) {
        sizes.SetRenderWidth(width->GetValue());
        if (!locked || aspectRatio <= 0) return;
        const int h = ProportionalSide(width->GetValue() / aspectRatio);
        sizes.SetRenderHeight(h);
        ShowValue(height, h);
    });
    UpdateActualSize();
}

void renderSizesSimplePanel::OnHeight(wxCommandEvent&) {
    if (!Ready()) return;
    Edit(kUndoSize, [&](orvelle::iface::ICamera& sizes) {
        sizes.SetRenderHeight(height->GetValue());
        if (!locked || aspectRatio <= 0) return;
        const int w = ProportionalSide(height->GetValue() * aspectRatio);
        sizes.SetRenderWidth(w);
        ShowValue(width, w);
    });
    UpdateActualSize();
}
