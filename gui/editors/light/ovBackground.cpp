/*
 * Builds the environment page in two columns, background and sky on the left and sun on the right,
 * and binds each control to a handler that writes one named undoable edit. SetContext must run
 * first: until it yields an environment, Editing() is false and every handler returns without
 * writing. The loading flag keeps handlers quiet while SetContext fills the controls. Slider
 * events only mark the slider as moved and restart the rest timer, and WriteSliders later writes
 * each moved slider as its own step. Sun edits go through WithSun, which asks the environment for
 * its sun at every edit.
 */
#include "ovBackground.h"

#include "ApplyWindowTextColour.h"
#include "ButtonPicture.h"
#include "CategoryFilePicker.h"
#include "PathProblems.h"
#include "EditorColours.h"
#include "EditEnd.h"
#include "ExpandedComboBox.h"
#include "ILight.h"
#include "ISketchupContext.h"
#include "LightPageParts.h"
#include "RenderNumbers.h"
#include "Spinner.h"
#include "UndoableEdit.h"
#include "ovEvents.h"

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include <utility>

using orvelle::iface::ILight;
using orvelle::iface::ISketchupContext;

namespace {

// Size in wide characters of the buffer the environment copies its image path into.
constexpr int kPathLength = 1024;

wxSlider* MakeSlider(wxWindow* parent, int value, int lowest, int highest, const wxString& tip) {
    // wxSL_LABELS shows the current value and both bounds beside the slider.
    auto* slider = new wxSlider(parent, wxID_ANY, value, lowest, highest, wxDefaultPosition, wxDefaultSize,
                                wxSL_HORIZONTAL | wxSL_LABELS, wxDefaultValidator, "slider");
    slider->SetToolTip(tip);
    return slider;
}

Spinner* MakeSpinner(wxWindow* parent, float value, float step, const wxString& tip) {
    auto* spinner = new Spinner(parent, wxID_ANY);
    spinner->SetIncrement(step);
    spinner->SetValue(value);
    spinner->SetToolTip(tip);
    return spinner;
}

wxBitmapButton* MakePictureButton(wxWindow* parent, const wxString& picture) {
    return new wxBitmapButton(parent, wxID_ANY, LoadButtonPicture(picture), wxDefaultPosition, wxDefaultSize,
                              wxBU_AUTODRAW, wxDefaultValidator, "button");
}

// A label over its control.
void AddLabelled(wxSizer* column, wxWindow* parent, const wxString& label, wxWindow* control) {
    // The label has no bottom border, so it sits close above its control; the control gets 3
    // pixels on every side and widens to the column.
    column->Add(PageLabel(parent, label), 0, wxLEFT | wxRIGHT | wxTOP, 3);
    column->Add(control, 0, wxALL | wxEXPAND, 3);
}

} // namespace

ovBackground::ovBackground(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                           const wxString& name)
    : ovPanel(parent, id, pos, size, style, name), sliderRest(EditEnd::PauseMs, [this] { WriteSliders(); }) {
    PrepareLightPage(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(PageLabel(this, _("Scene environment and render background")), 0, wxALL, 5);
    auto* left = new wxBoxSizer(wxVERTICAL);
    BuildBackgroundColumn(left);
    auto* right = new wxBoxSizer(wxVERTICAL);
    BuildSunColumn(right);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    columns->Add(left, 1, wxEXPAND);
    columns->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL, "staticLine"), 0,
                 wxALL | wxEXPAND, 5);
    columns->Add(right, 1, wxEXPAND);
    sizer->Add(columns, 0, wxEXPAND);
    SetSizer(sizer);

    // The position of each entry is the background type itself: SetContext selects the stored type
    // by index and OnSkyType passes the index to SetBackground, so this order must follow the
    // numbering of the environment's background types.
    for (const wxString& entry :
         {_("Background Color"), _("Background Centered Image"), _("Background Tiled Image"), _("Background Fit Image"),
          _("Sky Color"), _("Hemispherical Sky"), _("Spherical Sky"), _("Physical Sky"), _("Sky Probe")})
        skyType->Append(entry);
    SetMinSize(wxSize(200, 280));

    // The spinners report through ovEVT_VALUE_CHANGED; the sliders report through wxEVT_SLIDER,
    // which fires at every position they pass.
    skyType->Bind(wxEVT_CHOICE, &ovBackground::OnSkyType, this);
    colourPicker->Bind(wxEVT_COLOURPICKER_CHANGED, &ovBackground::OnColour, this);
    imagePicker->Bind(ovEVT_FILE_PICKED, &ovBackground::OnImage, this);
    brightness->Bind(ovEVT_VALUE_CHANGED, &ovBackground::OnBrightness, this);
    turbidity->Bind(ovEVT_VALUE_CHANGED, &ovBackground::OnTurbidity, this);
    rotation->Bind(wxEVT_SLIDER, &ovBackground::OnRotation, this);
    sunEnabled->Bind(wxEVT_CHECKBOX, &ovBackground::OnSunEnabled, this);
    sunShadow->Bind(wxEVT_CHECKBOX, &ovBackground::OnSunShadow, this);
    softShadow->Bind(wxEVT_CHECKBOX, &ovBackground::OnSoftShadow, this);
    sunColour->Bind(wxEVT_COLOURPICKER_CHANGED, &ovBackground::OnSunColour, this);
    haze->Bind(wxEVT_SLIDER, &ovBackground::OnHaze, this);
    clearButton->Bind(wxEVT_BUTTON, &ovBackground::OnClear, this);
    hazyButton->Bind(wxEVT_BUTTON, &ovBackground::OnHazy, this);
    sunIntensity->Bind(ovEVT_VALUE_CHANGED, &ovBackground::OnSunIntensity, this);
    ApplyWindowTextColour(this);
}

void ovBackground::BuildBackgroundColumn(wxSizer* column) {
    skyType = new ExpandedComboBox(this, wxID_ANY);
    skyType->SetToolTip(_("Specifies the type of scene background to use."));
    AddLabelled(column, this, _("Background / Sky Type:"), skyType);
    brightness = MakeSpinner(
        this, 1.0f, 0.1f,
        _("Sets the brightness of the background and, if applicable, the intensity of the light it emits."));
    AddLabelled(column, this, _("Sky Brightness:"), brightness);
    turbidity = MakeSpinner(this, 2.0f, 0.1f, _("For a physical sky, sets the amount of horizon dust effect."));
    AddLabelled(column, this, _("Dusty Sky (Turbidity):"), turbidity);
    colourPicker =
        PageColourPicker(this, *wxBLACK, _("For any of the color style backgrounds, sets the desired color."));
    AddLabelled(column, this, _("Background Color:"), colourPicker);
    imagePicker = new CategoryFilePicker(this, wxID_ANY);
    imagePicker->SetMessage(_("Select an image file"));
    imagePicker->SetWildcard(
        _("Common (*.hdr, *.jpg, *.jpeg, *.png, *.bmp, *.gif, *.tif)|"
          "*.hdr;*.jpg;*.jpeg;*.png;*.bmp;*.gif;*.tif|All (*.*)|*.*|HDR (*.hdr)|*.hdr|"
          "JPG (*.jpg)|*.jpg|PNG (*.png)|*.png"));
    imagePicker->SetDefaultExtension("jpg");
    imagePicker->SetDirectoryKey("Background");
    imagePicker->SetPathCheck(PictureProblem);
    imagePicker->SetToolTip(_("For any of the image style backgrounds, browse to and select the image file to use."));
    AddLabelled(column, this, _("Background Image:"), imagePicker);
    // Degrees, from -180 to 180, starting at 0.
    rotation = MakeSlider(this, 0, -180, 180, _("Rotates the scene's sky by the specified angle"));
    AddLabelled(column, this, _("Background / Sky Rotation Angle:"), rotation);
}

void ovBackground::BuildSunColumn(wxSizer* column) {
    sunEnabled = PageCheck(
        this, _("Sunlight Enabled"),
        _("Sets if sunlight should be used in the scene.  Sun position is controlled by SketchUp's shadow settings."));
    sunShadow =
        PageCheck(this, _("Sunlight Casts Shadow"), _("Sets if objects should cast a shadow from the sunlight."));
    softShadow = PageCheck(this, _("Soft (Blurry) Shadows"), _("Sets if shadows cast by sunlight should be blurry."));
    for (wxCheckBox* box : {sunEnabled, sunShadow, softShadow}) column->Add(box, 0, wxALL, 3);
    sunColour = PageColourPicker(this, *wxWHITE, _("Sets the color of the sunlight."));
    AddLabelled(column, this, _("Sunlight Color:"), sunColour);

    clearButton = MakePictureButton(this, "Images/sun.png");
    // Haze runs from 0 (clear) to 100 (hazy) and starts at 50; the sun and cloud buttons on either
    // side step it by one.
    haze = MakeSlider(this, 50, 0, 100,
                      _("If sunlight shadows are set to Soft Shadows, slider controls how blurry the shadows are.  "
                        "Clear is sharp, Hazy is blurry. Numbers show %Hazy."));
    hazyButton = MakePictureButton(this, "Images/cloudy.png");
    auto* hazeRow = new wxBoxSizer(wxHORIZONTAL);
    hazeRow->Add(clearButton, 0, wxALIGN_CENTER_VERTICAL);
    hazeRow->Add(haze, 1, wxEXPAND);
    hazeRow->Add(hazyButton, 0, wxALIGN_CENTER_VERTICAL);
    column->Add(PageLabel(this, _("Sunlight:")), 0, wxLEFT | wxRIGHT | wxTOP, 3);
    column->Add(hazeRow, 0, wxALL | wxEXPAND, 3);

    sunIntensity =
        MakeSpinner(this, 1.0f, 1.0f, _("Specifies the sun intensity when the Sunlight slider is at 0, Clear Day"));
    AddLabelled(column, this, _("Maximum Sun Intensity:"), sunIntensity);
}

void ovBackground::EnableForSkyType(int type) {
    using namespace orvelle::iface;
    // Example: BackgroundColor or SkyColor enables only the colour picker; PhysicalSky enables
    // neither picker but enables turbidity; every other type, such as an image background or the
    // sky probe, enables the image picker.
    const bool colourType = type == BackgroundColor || type == SkyColor;
    const bool imageType = !colourType && type != PhysicalSky;
    imagePicker->Enable(imageType);
    colourPicker->Enable(colourType);
    turbidity->Enable(type == PhysicalSky);
    // Brightness follows HasSkyBrightness independently of the picker choice.
    brightness->Enable(HasSkyBrightness(type));
}

template <class Edit>
void ovBackground::WithSun(const char* label, Edit edit) {
    // Returns before any undo step opens when the page is loading or holds no environment.
    if (!Editing()) return;
    UndoableEdit(label, context, [&] {
        // The sun is held only for this edit; when the environment has none the edit lambda does
        // nothing.
        const reference_pointer<ILight> sun(environment->GetSunLight());
        if (sun) edit(sun.get());
    });
}

bool ovBackground::Editing() const {
    // Both the environment and the loading flag count: an environment being loaded is not yet
    // editable.
    return environment && !loading;
}

void ovBackground::SetContext(ISketchupContext* owner) {
    EditEnd::TakeWithin(this);
    // Runs while context and environment still refer to the previous model, so pending slider
    // moves land in the environment they were made on, not the new one.
    WriteSliders();
    context = owner;
    // Without a context or with an invalid model the environment is released; the return below
    // then leaves every control showing its old values while Editing() stays false.
    if (context && context->IsModelValid())
        environment = context->CreateEnvironment();
    else
        environment.Release();
    if (!environment) return;
    // Set before any control changes so any handler fired while the controls are filled sees
    // Editing() false and writes nothing.
    loading = true;

    const int stored = environment->GetBackground();
    skyType->SetSelection(stored);
    // Enables from the list's selection, the value the user sees, after selecting the stored type.
    EnableForSkyType(skyType->GetSelection());

    wchar_t image[kPathLength] = {};
    environment->GetImage(image, kPathLength);
    // The last character is forced to the terminator, so a path that fills the whole buffer is cut
    // short but still ends.
    image[kPathLength - 1] = L'\0';
    imagePicker->SetPath(wxString(image));

    float red = 0.0f, green = 0.0f, blue = 0.0f, alpha = 1.0f;
    // The alpha channel is read but not shown; OnColour always writes alpha 1.
    environment->GetColor(&red, &green, &blue, &alpha);
    colourPicker->SetColour(ColourFromChannels(red, green, blue));

    // Stays false without a sun, which leaves the haze slider disabled below.
    bool softShadows = false;
    // Without a sun the sun controls keep what they showed for the previous environment.
    if (const reference_pointer<ILight> sun(environment->GetSunLight()); sun) {
        float sunRed = 1.0f, sunGreen = 1.0f, sunBlue = 1.0f;
        sun->GetColor(&sunRed, &sunGreen, &sunBlue);
        sunColour->SetColour(ColourFromChannels(sunRed, sunGreen, sunBlue));
        sunEnabled->SetValue(sun->GetEnabled());
        sunShadow->SetValue(sun->GetShadow());
        softShadows = sun->GetSoftShadow();
        softShadow->SetValue(softShadows);
        sunIntensity->SetValue(sun->GetMultiplier());
    }
    turbidity->SetValue(environment->GetTurbidity());
    brightness->SetValue(environment->GetSkyIntensity());
    brightness->Enable(orvelle::iface::HasSkyBrightness(stored));
    haze->SetValue(environment->GetSunFactor());
    // Haze only matters for soft shadows, so it is usable only when the sun reports them on.
    haze->Enable(softShadows);
    rotation->SetValue(environment->GetSkyRotation());
    loading = false;
}

void ovBackground::OnSkyType(wxCommandEvent&) {
    const int type = skyType->GetSelection();
    // GetSelection gives a negative value when nothing is selected; that and any index past the
    // last background type write nothing.
    if (!Editing() || type < 0 || type >= orvelle::iface::BackgroundTypeCount) return;
    UndoableEdit("(ov) Change Environment", context, [&] {
        environment->SetBackground(type);
        // Re-enabling the controls happens inside the edit, together with the type change.
        EnableForSkyType(type);
    });
}

void ovBackground::OnColour(wxColourPickerEvent& event) {
    if (!Editing()) return;
    float red = 0, green = 0, blue = 0;
    ChannelsFromColour(event.GetColour(), red, green, blue);
    // Alpha is always written as 1, whatever the stored colour had.
    UndoableEdit("(ov) Change Background Color", context, [&] { environment->SetColor(red, green, blue, 1.0f); });
}

void ovBackground::OnImage(wxCommandEvent&) {
    if (!Editing()) return;
    UndoableEdit("(ov) Change Background Image", context,
                 [&] { environment->SetImage(imagePicker->GetPath().wc_str()); });
}

void ovBackground::OnBrightness(wxCommandEvent&) {
    if (!Editing()) return;
    UndoableEdit("(ov) Change Environment Intensity", context,
                 [&] { environment->SetSkyIntensity(brightness->GetValue()); });
}

void ovBackground::OnTurbidity(wxCommandEvent&) {
    if (!Editing()) return;
    UndoableEdit("(ov) Change Environment Turbidity", context,
                 [&] { environment->SetTurbidity(turbidity->GetValue()); });
}

// A slider drag reports every position it passes: the value is written once the
// slider rests, so that the drag is one undo step.
void ovBackground::OnRotation(wxCommandEvent&) {
    if (!Editing()) return;
    // The flag tells WriteSliders which slider to write; restarting the timer on every event
    // delays the write until the events stop, so a drag from 0 to 90 writes 90 once.
    rotationMoved = true;
    sliderRest.Restart();
}

void ovBackground::OnHaze(wxCommandEvent&) {
    if (!Editing()) return;
    hazeMoved = true;
    sliderRest.Restart();
}

void ovBackground::WriteSliders() {
    // Stopping the timer keeps a pending rest from calling this again after a direct call such as
    // the one in SetContext.
    sliderRest.Stop();
    // Both flags are cleared before the environment check, so moves made with no environment are
    // dropped rather than written into a later one.
    const bool rotated = std::exchange(rotationMoved, false);
    const bool hazed = std::exchange(hazeMoved, false);
    if (!environment) return;
    // Rotation and haze are separate undo steps even when both moved during one pause.
    if (rotated)
        UndoableEdit("(ov) Change Sky Rotation", context, [&] { environment->SetSkyRotation(rotation->GetValue()); });
    if (hazed) SetSunFactor(haze->GetValue());
}

void ovBackground::OnSunEnabled(wxCommandEvent&) {
    WithSun("(ov) Change Sunlight Enabled", [&](ILight* sun) { sun->SetEnabled(sunEnabled->GetValue()); });
}

void ovBackground::OnSunShadow(wxCommandEvent&) {
    WithSun("(ov) Change Sunlight Shadow", [&](ILight* sun) { sun->SetShadow(sunShadow->GetValue()); });
}

void ovBackground::OnSoftShadow(wxCommandEvent&) {
    WithSun("(ov) Change Sunlight Soft Shadow", [&](ILight* sun) {
        sun->SetSoftShadow(softShadow->GetValue());
        // The haze slider follows what the sun reports after the change, not the check box.
        haze->Enable(sun->GetSoftShadow());
    });
}

void ovBackground::OnSunColour(wxColourPickerEvent& event) {
    // The colour is converted before WithSun, which still writes nothing when Editing() is false.
    float red = 0, green = 0, blue = 0;
    ChannelsFromColour(event.GetColour(), red, green, blue);
    WithSun("(ov) Change Sunlight Color", [&](ILight* sun) { sun->SetColor(red, green, blue); });
}

void ovBackground::SetSunFactor(int value) {
    // Checks only the environment; the callers have already checked Editing(), and WriteSliders
    // runs with loading false.
    if (environment) UndoableEdit("(ov) Change Sunlight Haze", context, [&] { environment->SetSunFactor(value); });
}

void ovBackground::OnClear(wxCommandEvent&) {
    if (!Editing()) return;
    // The button writes the slider's value itself, so the pending haze move is cleared and a later
    // rest of the timer writes no second step.
    hazeMoved = false;
    int value = haze->GetValue();
    // Example: at 37 the slider goes to 36; at 0 it stays 0 and 0 is still written as a step.
    if (value > 0) --value;
    haze->SetValue(value);
    SetSunFactor(value);
}

void ovBackground::OnHazy(wxCommandEvent&) {
    if (!Editing()) return;
    hazeMoved = false;
    int value = haze->GetValue();
    // Example: at 37 the slider goes to 38; at 100 it stays 100 and 100 is still written.
    if (value < 100) ++value;
    haze->SetValue(value);
    SetSunFactor(value);
}

void ovBackground::OnSunIntensity(wxCommandEvent&) {
    // Takes the spinner's value as the sun's multiplier.
    WithSun("(ov) Change Sun Intensity", [&](ILight* sun) { sun->SetMultiplier(sunIntensity->GetValue()); });
}
