/*
 * Builds the Animation page and keeps its controls in step with the frame manager of the bound
 * render. SetRender binds the page, and Fill copies the manager's values and capability bits into
 * the controls while loading is set. Each handler then writes one control back, most of them
 * inside an UndoableEdit, and the time edits also move the host's view. Ready() gates every
 * handler, so events raised while filling, or before any manager is bound, write nothing.
 * UpdateStatus derives the status line from the stored times and rate through AnimationFrameCount.
 */
#include "renderAnimationPanel.h"

#include "ApplyWindowTextColour.h"
#include "EditEnd.h"
#include "CategoryFilePicker.h"
#include "ExpandedComboBox.h"
#include "IFrameManager.h"
#include "IRender.h"
#include "MakeLabelledRow.h"
#include "RenderPageParts.h"
#include "Spinner.h"
#include "TippedControls.h"
#include "UndoableEdit.h"
#include "ovEvents.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <cmath>

namespace {

// The boxes are read-only, so the user can only pick an appended entry, and that entry's index is
// what the handlers write.
constexpr long kChoiceStyle = wxTAB_TRAVERSAL | wxCB_READONLY;
constexpr int kLabelWidth = 120;
// The capacity, in wchar_t, handed to GetFilename; Fill still clears the last slot itself.
constexpr int kFilenameLength = 1024;
// Bits of the frame manager's capabilities.
constexpr int kCanAnimate = 1;
constexpr int kHasTimes = 2;
constexpr int kHasPhysics = 4;
// Animation types whose lights can be cached between frames.
constexpr int kOnlyView = 1;
// Both values are also the indices of "Only View" and "Has Animated Lights / Sun" in the type
// choice, because the selection is stored as the content.
constexpr int kAnimatedLights = 2;
// This is the ceiling on steps before the cast to int: 1e9 is exact as a float, and with two
// frames added it still fits an int.
constexpr float kMostSteps = 1e9f;

// Decides whether the light cache box may be used for a content type.
bool CachesLight(int content) {
    return content == kOnlyView || content == kAnimatedLights;
}

wxStaticText* Text(wxWindow* parent, const wxString& text) {
    return new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, "staticText");
}

wxButton* JumpButton(wxWindow* parent) {
    return TippedButton(parent, _("Jump"), _("Show the scene at the specified time in the SketchUp view."));
}

Spinner* TimeSpinner(wxWindow* parent, float step, const wxString& tip) {
    auto* spinner = new Spinner(parent, wxID_ANY);
    spinner->SetIncrement(step);
    spinner->SetToolTip(tip);
    return spinner;
}

Int32Spinner* NumberSpinner(wxWindow* parent, const wxString& tip) {
    auto* spinner = new Int32Spinner(parent, wxID_ANY);
    spinner->SetToolTip(tip);
    return spinner;
}

// A time field across its row with its "Jump" button at the right end.
wxSizer* TimeRow(Spinner* field, wxButton* jump) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(field, 1, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    row->Add(jump, 0, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    return row;
}

} // namespace

// A rate or time the model holds may be anything; a count that is not a
// finite, non-negative number of steps counts as no steps, and a count past
// any real animation is capped so that it stays a whole number.
int AnimationFrameCount(float startTime, float endTime, float framesPerSecond) {
    if (startTime > endTime) endTime = startTime;
    const float duration = endTime - startTime;
    // These are the frames on top of the whole steps: 2 for a real span, and 1 for an empty one so
    // that its 0 exact steps give 0 - 1 + 1 = 0 frames.
    const int first = startTime == endTime ? 1 : 2;
    float steps = framesPerSecond * duration;
    // A NaN, infinite or negative product gives 0 steps, which for a start below the end still
    // yields 0 - 1 + 2 = 1 frame.
    if (!std::isfinite(steps) || steps < 0) steps = 0;
    if (steps > kMostSteps) steps = kMostSteps;
    const int whole = static_cast<int>(steps);
    // An exact step count lands on the end, so one frame is taken back. From 0 to 2 s at 10 fps is
    // 20 steps, giving 20 - 1 + 2 = 21 frames. From 0 to 1.25 s is 12.5 steps, whole 12, giving 12
    // + 2 = 14.
    return steps == static_cast<float>(whole) ? whole - 1 + first : whole + first;
}

renderAnimationPanel::renderAnimationPanel(wxWindow* parent, wxWindowID id)
    : ovPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel") {
    StartRenderPage(this);
    BuildControls();
    type->Bind(wxEVT_CHOICE, &renderAnimationPanel::OnType, this);
    start->Bind(ovEVT_VALUE_CHANGED, &renderAnimationPanel::OnStart, this);
    startJump->Bind(wxEVT_BUTTON, &renderAnimationPanel::OnStartJump, this);
    end->Bind(ovEVT_VALUE_CHANGED, &renderAnimationPanel::OnEnd, this);
    endJump->Bind(wxEVT_BUTTON, &renderAnimationPanel::OnEndJump, this);
    rate->Bind(ovEVT_VALUE_CHANGED, &renderAnimationPanel::OnRate, this);
    firstFrame->Bind(ovEVT_VALUE_CHANGED, &renderAnimationPanel::OnFirstFrame, this);
    baseName->Bind(ovEVT_FILE_PICKED, &renderAnimationPanel::OnBaseName, this);
    lightCache->Bind(wxEVT_CHECKBOX, &renderAnimationPanel::OnLightCache, this);
    physics->Bind(wxEVT_CHECKBOX, &renderAnimationPanel::OnPhysics, this);
    replay->Bind(wxEVT_CHECKBOX, &renderAnimationPanel::OnReplay, this);
    physicsStartFrame->Bind(ovEVT_VALUE_CHANGED, &renderAnimationPanel::OnPhysicsStartFrame, this);
    ApplyWindowTextColour(this);
    // Loading starts out true in the class. Once it is cleared here, Ready() waits only on a bound
    // frame manager.
    loading = false;
}

renderAnimationPanel::~renderAnimationPanel() {
    frames.Release();
}

void renderAnimationPanel::BuildControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    AddPageHeader(this, sizer,
                  _("Configure your animation settings. Animation requires 2 or more SketchUp scene views. Scene "
                    "transition and delay time will effect the animation."),
                  true);
    AddPageLine(this, sizer);

    type = new ExpandedComboBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, kChoiceStyle);
    // The entry order is the model's content value. Fill's SetSelection(content) and OnType's
    // GetSelection() use the index directly, so moving an entry changes what is stored.
    for (const wxString& entry :
         {_("No Animation"), _("Only View"), _("Has Animated Lights / Sun"), _("Has Animated Objects")})
        type->Append(entry);
    type->SetSelection(0);
    type->SetToolTip(_("Specifies what to animate when rendering."));
    sizer->Add(type, 0, wxALL | wxEXPAND, 5);
    // This is a placeholder until UpdateStatus writes real numbers. The tooltip repeats the label
    // so that a clipped line can still be read.
    status = Text(this, _("Time 0/0 (s), Rendered Frames: 0"));
    status->SetToolTip(status->GetLabel());
    sizer->Add(status, 0, wxALL | wxEXPAND, 5);

    start = TimeSpinner(this, 0.1f, _("Set the start time for the animation sequence."));
    startJump = JumpButton(this);
    sizer->Add(Text(this, _("Start of Animation (s)")), 0, wxLEFT | wxRIGHT | wxTOP, 5);
    sizer->Add(TimeRow(start, startJump), 0, wxEXPAND | wxLEFT | wxRIGHT, 2);
    end = TimeSpinner(this, 0.1f, _("Set the stop time for the animation sequence."));
    endJump = JumpButton(this);
    sizer->Add(Text(this, _("End of Animation (s)")), 0, wxLEFT | wxRIGHT | wxTOP, 5);
    sizer->Add(TimeRow(end, endJump), 0, wxEXPAND | wxLEFT | wxRIGHT, 2);

    rate = TimeSpinner(this, 1.0f, _("Set the frame rate for the animation sequence."));
    sizer->Add(MakeLabelledRow(this, _("Frame Rate (frames / s):"), rate, kLabelWidth), 0, wxLEFT, 2);
    firstFrame = NumberSpinner(this, _("Set the starting number for animation image files."));
    sizer->Add(MakeLabelledRow(this, _("Starting Frame #:"), firstFrame, kLabelWidth), 0, wxLEFT, 2);

    sizer->Add(Text(this, _("Base Image Name:")), 0, wxLEFT | wxRIGHT | wxTOP, 5);
    baseName = new CategoryFilePicker(this, wxID_ANY);
    baseName->SetMessage(_("Select an image file name"));
    baseName->SetWildcard(
        "Common (*.jpg, *.jpeg, *.png, *.bmp, *.gif, *.tif, *.hdr)|*.jpg;*.jpeg;*.png;*.bmp;*.gif;*.tif;*.hdr|"
        "All (*.*)|*.*|JPG (*.jpg)|*.jpg;*.jpeg|BMP (*.bmp)|*.bmp|PNG (*.png)|*.png|HDR (*.hdr)|*.hdr|"
        "EXR (*.exr)|*.exr");
    baseName->SetDefaultExtension("jpg");
    baseName->SetDialogStyle(wxFD_SAVE);
    baseName->SetDirectoryKey("Destination");
    baseName->SetToolTip(
        _("Browse to and select the filename as the base name for images.  Numbers like 0001 will be appended"));
    sizer->Add(baseName, 0, wxALL | wxEXPAND, 3);
    AddPageLine(this, sizer);

    lightCache =
        PageCheckBox(this, _("Reuse lighting information"),
                     _("Reuses lighting information to reduce flickering on some render methods.  Inactive when "
                       "Update Method is All."));
    sizer->Add(lightCache, 0, wxALL | wxEXPAND, 5);
    physics = PageCheckBox(this, _("Allow SketchyPhysics to run*"),
                           _("Enables SketchyPhysics, if installed, at progresses it one frame per animation frame"));
    sizer->Add(physics, 0, wxALL | wxEXPAND, 5);
    replay = PageCheckBox(this, _("Use SketchyReplay to run recording*"),
                          _("When using SketchyPhysics, replays from recording instead of simulation"));
    sizer->Add(replay, 0, wxALL | wxEXPAND, 5);
    physicsStartFrame = NumberSpinner(this, _("Advance the SketchyPhysics simulation forward by the specified number "
                                              "of frames before beginning animation"));
    sizer->Add(MakeLabelledRow(this, _("Starting SP Frame #:"), physicsStartFrame, kLabelWidth), 0, wxLEFT, 2);
    SetSizer(sizer);

    // These start disabled. Fill enables the light cache only for content 1 or 2 when animation is
    // possible, and the physics follow-ups only when physics is both available and on.
    lightCache->Disable();
    replay->Disable();
    physicsStartFrame->Disable();
}

void renderAnimationPanel::SetRender(orvelle::iface::IRender* bound, orvelle::iface::ISketchupContext* modelContext) {
    // What is still being typed goes first into what it was typed for.
    EditEnd::TakeWithin(this);
    render = bound;
    context = modelContext;
    // A null render drops the manager, so Ready() turns false and every handler does nothing.
    if (!render) {
        frames.Release();
        return;
    }
    frames = render->GetFrameManager();
    // With no frame manager, frames stays null, so the page is inert and keeps showing its
    // previous values.
    if (!frames) return;
    // Loading makes Ready() false while Fill sets each control, so a change event raised by those
    // setters is not written back as an edit.
    loading = true;
    Fill();
    loading = false;
}

void renderAnimationPanel::Fill() {
    const int caps = frames->GetCapabilities();
    rate->SetValue(frames->GetRate());
    start->SetValue(frames->GetStart());
    end->SetValue(frames->GetEnd());
    firstFrame->SetValue(frames->GetFramePreset());
    // Without the time capability, the time fields, jump buttons, rate and first frame number are
    // greyed out but still show the stored values.
    const bool times = (caps & kHasTimes) != 0;
    for (wxWindow* control :
         {static_cast<wxWindow*>(rate), static_cast<wxWindow*>(start), static_cast<wxWindow*>(end),
          static_cast<wxWindow*>(startJump), static_cast<wxWindow*>(endJump), static_cast<wxWindow*>(firstFrame)})
        control->Enable(times);

    const bool physicsOn = frames->GetPhysics();
    physics->SetValue(physicsOn);
    replay->SetValue(frames->GetPhysicsReplay());
    physicsStartFrame->SetValue(frames->GetSpRoll());
    const bool hasPhysics = (caps & kHasPhysics) != 0;
    physics->Enable(hasPhysics);
    // Replay and the SP start frame need physics to be both available and switched on; OnPhysics
    // keeps the same rule when the box is toggled.
    replay->Enable(hasPhysics && physicsOn);
    physicsStartFrame->Enable(hasPhysics && physicsOn);

    wchar_t buffer[kFilenameLength] = {};
    frames->GetFilename(buffer, kFilenameLength);
    // The buffer is zeroed and its last slot cleared again, so the wxString built below ends
    // inside the buffer whatever GetFilename wrote.
    buffer[kFilenameLength - 1] = L'\0';
    baseName->SetPath(wxString(buffer));

    const int content = frames->GetContent();
    type->SetSelection(content);
    const bool animates = (caps & kCanAnimate) != 0;
    type->Enable(animates);
    lightCache->SetValue(frames->GetLightCache());
    // Caching stays usable only when the manager can animate and the content is Only View or
    // animated lights.
    lightCache->Enable(animates && CachesLight(content));
    UpdateStatus();
}

// Handlers act only once a frame manager is bound and no Fill is in progress.
bool renderAnimationPanel::Ready() const {
    return frames && !loading;
}

void renderAnimationPanel::UpdateStatus() {
    if (!frames) return;
    // Reads the stored values, not the fields. For example, start 1, end 3 and rate 24 give 48
    // exact steps and 49 frames, shown as "Time 2.00 / …" followed by the manager's slideshow
    // time.
    const float startTime = frames->GetStart();
    float endTime = frames->GetEnd();
    if (startTime > endTime) endTime = startTime;
    const int count = AnimationFrameCount(startTime, endTime, frames->GetRate());
    const wxString text = wxString::Format(_("Time %.2f / %.2f (s), Rendered Frames: %d"), endTime - startTime,
                                           frames->GetSlideshowTime(), count);
    status->SetLabel(text);
    status->SetToolTip(text);
}

// Recomputes the line each time the pointer enters, so it follows the manager's current values
// even when they changed elsewhere.
void renderAnimationPanel::OnEnterWindow(wxMouseEvent& event) {
    UpdateStatus();
    ovPanel::OnEnterWindow(event);
}

void renderAnimationPanel::OnType(wxCommandEvent&) {
    if (!Ready()) return;
    UndoableEdit("(ov) Change Animation Enabled", context, [&] {
        frames->SetContent(type->GetSelection());
        // Reads back the stored content rather than the selection. A cacheable type turns caching
        // on in both the box and the model; any other type only greys the box and leaves the
        // stored flag as it was.
        if (CachesLight(frames->GetContent())) {
            lightCache->SetValue(true);
            lightCache->Enable();
            frames->SetLightCache(true);
        } else {
            lightCache->Disable();
        }
    });
}

// Moving the host's view to the new time shows the user what the frame will be.
void renderAnimationPanel::OnStart(wxCommandEvent&) {
    if (!Ready()) return;
    UndoableEdit("(ov) Change Animation Start", context, [&] {
        frames->SetStart(start->GetValue());
        frames->SetTime(start->GetValue());
        UpdateStatus();
    });
}

// Moves only the host's view: the stored start is unchanged and no undo step is recorded.
void renderAnimationPanel::OnStartJump(wxCommandEvent&) {
    if (Ready()) frames->SetTime(start->GetValue());
}

void renderAnimationPanel::OnEnd(wxCommandEvent&) {
    if (!Ready()) return;
    UndoableEdit("(ov) Change Animation End", context, [&] {
        frames->SetEnd(end->GetValue());
        frames->SetTime(end->GetValue());
        UpdateStatus();
    });
}

void renderAnimationPanel::OnEndJump(wxCommandEvent&) {
    if (Ready()) frames->SetTime(end->GetValue());
}

void renderAnimationPanel::OnRate(wxCommandEvent&) {
    if (!Ready()) return;
    UndoableEdit("(ov) Change Animation Frame Rate", context, [&] {
        frames->SetRate(rate->GetValue());
        UpdateStatus();
    });
}

// This is written directly, outside any undo step, unlike the time and rate edits;
// OnPhysicsStartFrame does the same.
void renderAnimationPanel::OnFirstFrame(wxCommandEvent&) {
    if (Ready()) frames->SetFramePreset(firstFrame->GetValue());
}

// Frames are saved by their extension's format, so a name without one gets the
// default; a cleared field clears the name rather than storing a bare ".jpg".
void renderAnimationPanel::OnBaseName(wxCommandEvent&) {
    if (!Ready()) return;
    UndoableEdit("(ov) Change Animation File Name", context, [&] {
        wxFileName name(baseName->GetPath());
        // A path ending in "frame" becomes "frame.jpg" and "frame.png" is kept. An empty path has
        // an empty full name and is stored unchanged.
        if (!name.GetFullName().empty() && !name.HasExt()) name.SetExt("jpg");
        frames->SetFilename(name.GetFullPath().wc_str());
    });
}

void renderAnimationPanel::OnLightCache(wxCommandEvent&) {
    if (!Ready()) return;
    UndoableEdit("(ov) Change Light Caching", context, [&] { frames->SetLightCache(lightCache->GetValue()); });
}

void renderAnimationPanel::OnPhysics(wxCommandEvent&) {
    if (!Ready()) return;
    // The follow-up controls track the box before the write. The box itself is enabled only when
    // Fill found the physics capability.
    replay->Enable(physics->GetValue());
    physicsStartFrame->Enable(physics->GetValue());
    UndoableEdit("(ov) Change Animation Physics", context, [&] { frames->SetPhysics(physics->GetValue()); });
}

void renderAnimationPanel::OnReplay(wxCommandEvent&) {
    if (!Ready()) return;
    UndoableEdit("(ov) Change Animation Physics", context, [&] { frames->SetPhysicsReplay(replay->GetValue()); });
}

void renderAnimationPanel::OnPhysicsStartFrame(wxCommandEvent&) {
    if (Ready()) frames->SetSpRoll(physicsStartFrame->GetValue());
}
