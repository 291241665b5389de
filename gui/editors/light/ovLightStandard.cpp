/*
 * Edits the settings every light shares. SetLight holds a light and its context, shows its name,
 * writes that name back as an undo step and shows the other values. ShowLight refreshes the
 * controls without writing, and ShowNoLight blanks the name and the switches. shownName lets
 * ShowName keep a name still being typed across a refresh, as long as the light's stored name has
 * not changed meanwhile. Each control's handler writes its value into the held light inside its
 * own UndoableEdit and does nothing when no light is held.
 */
#include "ovLightStandard.h"

#include "ApplyWindowTextColour.h"
#include "CameraLightNumbers.h"
#include "EditEnd.h"
#include "EditorColours.h"
#include "ExpandedComboBox.h"
#include "LightPageParts.h"
#include "Spinner.h"
#include "UndoableEdit.h"
#include "ovEvents.h"

#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

using orvelle::iface::ILight;
using orvelle::iface::ISketchupContext;

namespace {

// Buffer size, in wide characters and terminator included, for the light's name.
constexpr int kNameLength = 1024;

// The list's entry for an attenuation number; the entry's place in the list is the number.
wxString AttenuationLabel(int attenuation) {
    // Any number other than the two named ones, AttenuationNone included, gives None.
    switch (attenuation) {
    case orvelle::iface::AttenuationInverse:
        return _("Inverse");
    case orvelle::iface::AttenuationInverseSquare:
        return _("InverseSquared");
    default:
        return _("None");
    }
}

} // namespace

// The controls are built, placed as a name row above two columns split by a vertical line, and
// bound only after that.
ovLightStandard::ovLightStandard(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                                 const wxString& name)
    : ovPanel(parent, id, pos, size, style, name) {
    PrepareLightPage(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    nameLabel = PageLabel(this, _("Point Light Name:"));
    sizer->Add(nameLabel, 0, wxALL | wxEXPAND, 3);
    // Enter ends the typing of a name.
    nameField = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER,
                               wxDefaultValidator, "text");
    nameField->SetToolTip(_("Name of light in scene"));
    sizer->Add(nameField, 0, wxALL | wxEXPAND, 5);

    auto* left = new wxBoxSizer(wxVERTICAL);
    enabledBox = PageCheck(this, _("Enabled"), _("Sets light on / off"));
    shadowBox = PageCheck(this, _("Casts Shadows"), _("Sets if light causes objects to cast shadows."));
    softShadowBox =
        PageCheck(this, _("Soft (Blurred) Shadows"),
                  _("Sets if the shadows cast by light are blurred.  Amount of blur controlled by Bulb Size"));
    for (wxCheckBox* box : {enabledBox, shadowBox, softShadowBox}) left->Add(box, 0, wxALL, 5);
    left->Add(PageLabel(this, _("Light Color:")), 0, wxALL, 3);
    colourPicker = PageColourPicker(this, *wxBLACK, _("Color of light"));
    left->Add(colourPicker, 0, wxALL | wxEXPAND, 5);

    auto* right = new wxBoxSizer(wxVERTICAL);
    radius = new Spinner(this, wxID_ANY);
    radius->SetIncrement(0.1f);
    radius->SetToolTip(_("Physical radius of the light in SketchUp scene units."));
    strength = new Spinner(this, wxID_ANY);
    strength->SetIncrement(1.0f);
    strength->SetToolTip(_("Controls the intensity of the light"));
    attenuation = new ExpandedComboBox(this, wxID_ANY);
    attenuation->SetToolTip(_("Controls how quickly the light's intensity fades"));
    // Appending in number order makes each entry's index equal to its attenuation number, which
    // ShowValues and OnAttenuation rely on when they pass the selection straight through.
    for (int number = 0; number < orvelle::iface::AttenuationCount; ++number)
        attenuation->Append(AttenuationLabel(number));
    attenuation->SetSelection(orvelle::iface::AttenuationNone);
    const std::pair<wxString, wxWindow*> rows[] = {
        {_("Light Bulb Size (Radius):"), radius}, {_("Light Strength:"), strength}, {_("Attenuation:"), attenuation}};
    for (const auto& [label, control] : rows) {
        right->Add(PageLabel(this, label), 0, wxALL, 3);
        right->Add(control, 0, wxALL | wxEXPAND, 5);
    }

    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    columns->Add(left, 1, wxEXPAND);
    columns->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL, "staticLine"), 0,
                 wxALL | wxEXPAND, 5);
    columns->Add(right, 1, wxEXPAND);
    sizer->Add(columns, 0, wxEXPAND);
    SetSizer(sizer);

    // The name reaches the light only through WriteName; no second callback is given.
    nameTyping = std::make_unique<EditEnd>(
        nameField, [this] { WriteName(); }, nullptr);
    colourPicker->Bind(wxEVT_COLOURPICKER_CHANGED, &ovLightStandard::OnColour, this);
    enabledBox->Bind(wxEVT_CHECKBOX, &ovLightStandard::OnEnabled, this);
    shadowBox->Bind(wxEVT_CHECKBOX, &ovLightStandard::OnShadow, this);
    softShadowBox->Bind(wxEVT_CHECKBOX, &ovLightStandard::OnSoftShadow, this);
    radius->Bind(ovEVT_VALUE_CHANGED, &ovLightStandard::OnRadius, this);
    strength->Bind(ovEVT_VALUE_CHANGED, &ovLightStandard::OnStrength, this);
    attenuation->Bind(wxEVT_CHOICE, &ovLightStandard::OnAttenuation, this);
    ApplyWindowTextColour(this);
}

// A name still pending when the page goes is dropped: the editor takes it before it lets the page go (closing the
// editor loads no light), and past that the context the page borrowed may be gone.
ovLightStandard::~ovLightStandard() = default;

// The spot test comes first, so a spot light with IES data gets the IES label; a light with
// neither part counts as a point light.
wxString ovLightStandard::KindLabel(ILight* light) {
    if (light->GetSpotLight()) return light->HasIESData() ? _("IES (Photometric) Light Name:") : _("Spotlight Name:");
    if (light->GetProjectorLight()) return _("Projector Name:");
    return _("Point Light Name:");
}

// What is typed for one light stays that light's, also when the page moves on to another one within the pause.
void ovLightStandard::SetLight(ILight* held, ISketchupContext* owner) {
    // Runs before light and context are replaced, so anything it triggers still sees the previous
    // ones.
    EditEnd::TakeWithin(this);
    light = held;
    context = owner;
    if (!light) return;
    // WriteName right after ShowName writes the shown name back at once, as an undo step even when
    // the text equals the light's name.
    ShowName();
    WriteName();
    ShowValues();
}

// Only the name field and the three check boxes are cleared; colour, radius, strength, attenuation
// and the held light stay as they were.
void ovLightStandard::ShowNoLight() {
    EditEnd::TakeWithin(this);
    nameField->ChangeValue(wxEmptyString);
    shownName.clear();
    enabledBox->SetValue(false);
    shadowBox->SetValue(false);
    softShadowBox->SetValue(false);
}

void ovLightStandard::ShowLight() {
    if (!light) return;
    ShowName();
    ShowValues();
}

void ovLightStandard::ShowName() {
    wchar_t name[kNameLength] = {};
    light->GetName(name, kNameLength);
    name[kNameLength - 1] = L'\0';
    // A pending edit survives only while the stored name still equals the one shown before. With
    // shownName "Lamp", typing "Key" while the light is still "Lamp" keeps "Key"; if the light has
    // been renamed "Fill" meanwhile, the typing is dropped and "Fill" is shown.
    if (!nameTyping->IsPending() || shownName != name) {
        nameTyping->Drop();
        nameField->ChangeValue(wxString(name));
    }
    // The name is recorded in both cases, so the next refresh compares against the light's latest
    // name.
    shownName = name;
}

void ovLightStandard::ShowValues() {
    // Layout runs at the end because the kind label's length can change.
    nameLabel->SetLabel(KindLabel(light.get()));
    float red = 1.0f, green = 1.0f, blue = 1.0f;
    light->GetColor(&red, &green, &blue);
    colourPicker->SetColour(ColourFromChannels(red, green, blue));
    enabledBox->SetValue(light->GetEnabled());
    shadowBox->SetValue(light->GetShadow());
    softShadowBox->SetValue(light->GetSoftShadow());
    radius->SetValue(light->GetRadiusInModelUnits());
    strength->SetValue(light->GetMultiplier());
    attenuation->SetSelection(light->GetAttenuation());
    Layout();
}

void ovLightStandard::WriteName() {
    if (!light) return;
    UndoableEdit("(ov) Change Light Name", context, [&] { light->SetName(nameField->GetValue().wc_str()); });
}

// The colour is split into channels before the edit, so the lambda only stores them.
void ovLightStandard::OnColour(wxColourPickerEvent& event) {
    if (!light) return;
    float red = 0, green = 0, blue = 0;
    ChannelsFromColour(event.GetColour(), red, green, blue);
    UndoableEdit("(ov) Change Light Color", context, [&] { light->SetColor(red, green, blue); });
}

void ovLightStandard::OnEnabled(wxCommandEvent&) {
    if (!light) return;
    UndoableEdit("(ov) Change Light Enable", context, [&] { light->SetEnabled(enabledBox->GetValue()); });
}

void ovLightStandard::OnShadow(wxCommandEvent&) {
    if (!light) return;
    UndoableEdit("(ov) Change Light Shadow", context, [&] { light->SetShadow(shadowBox->GetValue()); });
}

void ovLightStandard::OnSoftShadow(wxCommandEvent&) {
    if (!light) return;
    UndoableEdit("(ov) Change Light Soft Shadow", context, [&] { light->SetSoftShadow(softShadowBox->GetValue()); });
}

void ovLightStandard::OnRadius(wxCommandEvent&) {
    if (!light) return;
    UndoableEdit("(ov) Change Light Radius", context, [&] { light->SetRadiusInModelUnits(radius->GetValue()); });
}

void ovLightStandard::OnStrength(wxCommandEvent&) {
    if (!light) return;
    UndoableEdit("(ov) Change Light Multiplier", context, [&] { light->SetMultiplier(strength->GetValue()); });
}

void ovLightStandard::OnAttenuation(wxCommandEvent&) {
    // A negative selection writes nothing.
    const int choice = attenuation->GetSelection();
    if (!light || choice < 0) return;
    UndoableEdit("(ov) Change Light Attenuation", context, [&] { light->SetAttenuation(choice); });
}
