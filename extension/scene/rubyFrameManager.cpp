/*
 * Keeps a model's animation settings in the "KT_Animation" dictionary and steps an animation
 * render along the model's page (scene) animation. BeginAnimation resets the frame count,
 * optionally starts physics and runs its warm-up steps, then shows the start time. Each NextFrame
 * moves the view to start plus frames over rate and steps physics once. When no further frame is
 * shown, NextFrame stops physics; EndAnimation stops it too. MoveViewTo asks the pages to show a
 * time and, between two pages, CorrectTarget resets the camera target distance. time_, start_ and
 * frame_ are shared across these calls and are only meaningful after BeginAnimation.
 */
#include "rubyFrameManager.h"

#include "GuiEntry.h"
#include "ModelSettings.h"
#include "RubyDictionary.h"
#include "SketchyPhysics.h"
#include "StringUtils.h"

#include <cmath>

namespace orvelle::ruby {

namespace {

constexpr const char* kSettings = "KT_Animation";
constexpr int kCapabilities = 15;

// Tries the value as a number first and only then converts it with to_f; the answer is 0 when both
// fail.
double NumberOf(SmartRubyPointer& value, ID to_f) {
    double number = 0;
    if (TryValueToDouble(value.Value(), number)) return number;
    TryValueToDouble(value.Call(to_f), number);
    return number;
}

} // namespace

rubyFrameManager::rubyFrameManager(VALUE model, iface::IMarkList* owner)
    : Markable(owner),
      model_(std::make_unique<SmartRubyPointer>(Values(), model)),
      settings_(new ModelSettings(model, kSettings, owner)) {}

// Physics is stopped first, while the model is still held, because stopping may call into it. The
// settings are then rebound to nil so that later reads give their defaults.
void rubyFrameManager::LetGoOfModel() {
    FromGui([&] { StopPhysics(); });
    model_->Set(Qnil);
    settings_ = new ModelSettings(Qnil, kSettings, owner_);
}

rubyFrameManager::~rubyFrameManager() {
    // The model value is cleared before its holder is destroyed.
    model_->Set(Qnil);
    model_.reset();
    physics_.Release();
    settings_.Release();
}

bool rubyFrameManager::ReadFlag(const char* key) {
    // Any positive stored int reads as true; a missing key reads as 0, which is false.
    return settings_->Int(key, 0) > 0;
}

void rubyFrameManager::WriteFlag(const char* key, bool current, bool value) {
    // An unchanged value writes nothing, so toggling a flag to its current state leaves the model
    // untouched.
    if (value == current) return;
    FromGui([&] { settings_->SetInt(kSettings, key, value ? 1 : 0); });
}

float rubyFrameManager::GetRate() {
    return settings_->Float("rate", 30.0f);
}
void rubyFrameManager::SetRate(float framesPerSecond) {
    settings_->ChangeFloat("rate", 30.0f, framesPerSecond);
}
float rubyFrameManager::GetStart() {
    return settings_->Float("start", 0.0f);
}
void rubyFrameManager::SetStart(float seconds) {
    settings_->ChangeFloat("start", 0.0f, seconds);
}
float rubyFrameManager::GetEnd() {
    return settings_->Float("end", 0.0f);
}
void rubyFrameManager::SetEnd(float seconds) {
    settings_->ChangeFloat("end", 0.0f, seconds);
}
int rubyFrameManager::GetFramePreset() {
    return settings_->Int("frame_preset", 0);
}
void rubyFrameManager::SetFramePreset(int number) {
    settings_->ChangeInt("frame_preset", 0, number);
}
bool rubyFrameManager::GetLightCache() {
    return ReadFlag("light_cache");
}
void rubyFrameManager::SetLightCache(bool reuse) {
    // The current value is read through ReadFlag so that WriteFlag can skip an unchanged write.
    WriteFlag("light_cache", GetLightCache(), reuse);
}
int rubyFrameManager::GetContent() {
    // The four animation kinds the animation page offers.
    return settings_->IntIn("content", 0, 0, 3);
}
void rubyFrameManager::SetContent(int content) {
    settings_->ChangeInt("content", 0, content);
}
bool rubyFrameManager::IsAnimated() {
    // Content 0 is the one kind that is not an animation.
    return GetContent() != 0;
}
bool rubyFrameManager::GetPhysics() {
    return ReadFlag("physics");
}
void rubyFrameManager::SetPhysics(bool physics) {
    WriteFlag("physics", GetPhysics(), physics);
}
int rubyFrameManager::GetSpRoll() {
    return settings_->Int("sp_roll", 0);
}
void rubyFrameManager::SetSpRoll(int frames) {
    settings_->ChangeInt("sp_roll", 0, frames);
}
bool rubyFrameManager::GetPhysicsReplay() {
    return ReadFlag("physicsreplay");
}
void rubyFrameManager::SetPhysicsReplay(bool replay) {
    WriteFlag("physicsreplay", GetPhysicsReplay(), replay);
}

void rubyFrameManager::GetFilename(wchar_t* buffer, int length) {
    FromGui([&] {
        std::wstring name;
        settings_->GetWString(kSettings, "filename", name);
        CopyToWideBuffer(name, buffer, length);
    });
}

void rubyFrameManager::SetFilename(const wchar_t* name) {
    // A null name is ignored rather than stored as empty text.
    if (!name) return;
    FromGui([&] {
        std::wstring stored;
        settings_->GetWString(kSettings, "filename", stored);
        // Written only when it differs from what is stored.
        if (stored != name) settings_->SetWString(kSettings, "filename", name);
    });
}

int rubyFrameManager::GetFrameCount() {
    // Counts frames since BeginAnimation, including any NextFrame that then reports no frame.
    return frame_;
}
void rubyFrameManager::OnFrameSaved(const wchar_t*) {}
int rubyFrameManager::GetCapabilities() {
    return kCapabilities;
}
void rubyFrameManager::ReservedSlot30() {}

float rubyFrameManager::GetSlideshowTime() {
    // 0 is returned when the GUI call fails.
    return FromGui(0.0f, [&] {
        SmartRubyPointer pages(Values(), model_->Call(dictionary_->id_pages));
        SmartRubyPointer total(Values(), pages.Call(dictionary_->id_slideshow_time));
        return static_cast<float>(NumberOf(total, dictionary_->id_to_f));
    });
}

bool rubyFrameManager::SetTime(float seconds) {
    return FromGui(false, [&] { return MoveViewTo(seconds); });
}

bool rubyFrameManager::MoveViewTo(float seconds) {
    // The model needs at least one page; without one, nothing moves and the answer is false.
    SmartRubyPointer pages(Values(), model_->Call(dictionary_->id_pages));
    int count = 0;
    if (!TryValueToInt(pages.Call(dictionary_->id_count), count) || count < 1) return false;
    // time_ is set before showing, so it advances even when the host returns nil and the view is
    // not corrected.
    time_ = seconds;
    SmartRubyPointer shown(Values(), pages.Call(dictionary_->id_show_frame_at, static_cast<double>(seconds)));
    // The host answers nil or a pair of page and ratio; nil still counts as a shown frame.
    if (NIL_P(shown.Value())) return true;
    SmartRubyPointer page(Values(), shown.Call(dictionary_->id_aref, 0));
    SmartRubyPointer ratioValue(Values(), shown.Call(dictionary_->id_aref, 1));
    const float ratio = static_cast<float>(NumberOf(ratioValue, dictionary_->id_to_f));
    // A ratio of 0 means the view sits exactly on a page, and that page's camera needs no
    // correction.
    if (ratio == 0.0f) return true;
    for (int i = 0; i < count; ++i) {
        // Identity of the host's page object: the page may not compare by value.
        if (pages.Call(dictionary_->id_aref, i) != page.Value()) continue;
        // Only the first page that is the same object is corrected.
        CorrectTarget(pages, i, count, ratio);
        break;
    }
    return true;
}

// The pages' own eye and target give each page's eye-to-target distance. The view's eye, up and
// direction are kept, and only its target is moved.
void rubyFrameManager::CorrectTarget(SmartRubyPointer& pages, int page, int count, float ratio) {
    const ID to_f = dictionary_->id_to_f;
    SmartRubyPointer here(Values(), pages.Call(dictionary_->id_aref, page));
    SmartRubyPointer camera(Values(), here.Call(dictionary_->id_camera));
    SmartRubyPointer target(Values(), camera.Call(dictionary_->id_target));
    SmartRubyPointer eye(Values(), camera.Call(dictionary_->id_eye));
    SmartRubyPointer view(Values(), model_->Call(dictionary_->id_active_view));
    SmartRubyPointer viewCamera(Values(), view.Call(dictionary_->id_camera));
    SmartRubyPointer viewEye(Values(), viewCamera.Call(dictionary_->id_eye));
    SmartRubyPointer viewUp(Values(), viewCamera.Call(dictionary_->id_up));
    // The last page has no next page to interpolate toward, so the view is pointed at that page's
    // own target.
    if (page == count - 1) {
        viewCamera.Call(dictionary_->id_set, viewEye, target, viewUp);
        return;
    }
    SmartRubyPointer next(Values(), pages.Call(dictionary_->id_aref, page + 1));
    SmartRubyPointer nextCamera(Values(), next.Call(dictionary_->id_camera));
    SmartRubyPointer nextTarget(Values(), nextCamera.Call(dictionary_->id_target));
    SmartRubyPointer nextEye(Values(), nextCamera.Call(dictionary_->id_eye));
    SmartRubyPointer direction(Values(), viewCamera.Call(dictionary_->id_direction));
    SmartRubyPointer unit(Values(), direction.Call(dictionary_->id_normalize));
    SmartRubyPointer span0(Values(), target.Call(dictionary_->id_vector_to, eye));
    SmartRubyPointer span1(Values(), nextTarget.Call(dictionary_->id_vector_to, nextEye));
    SmartRubyPointer length0(Values(), span0.Call(dictionary_->id_length));
    SmartRubyPointer length1(Values(), span1.Call(dictionary_->id_length));
    const float d0 = static_cast<float>(NumberOf(length0, to_f));
    const float d1 = static_cast<float>(NumberOf(length1, to_f));
    // Linear interpolation between the two pages' distances: with d0 = 10, d1 = 20 and ratio 0.25,
    // the distance is 10 + 10 × 0.25 = 12.5.
    const float distance = d0 + (d1 - d0) * ratio;
    // The new target lies along the view's current unit direction, that distance from the view's
    // eye.
    SmartRubyPointer newTarget(Values(), viewEye.Call(dictionary_->id_offset, unit, static_cast<double>(distance)));
    viewCamera.Call(dictionary_->id_set, viewEye, newTarget, viewUp);
}

void rubyFrameManager::StartPhysics() {
    const VALUE model = model_->Value();
    // The older physics variant is tried first. Only when it fails to start is a replay or client
    // variant chosen, according to the replay flag.
    physics_ = new SketchyPhysics2Hack(model, owner_);
    if (physics_->Start()) return;
    if (GetPhysicsReplay())
        physics_ = new SketchyPhysics3Replay(model, owner_);
    else
        physics_ = new SketchyPhysics3Client(model, owner_);
    // When no variant starts, physics_ is left empty, so StepPhysics and StopPhysics do nothing.
    if (!physics_->Start()) physics_.Release();
}

void rubyFrameManager::StepPhysics(int count) {
    if (!physics_) return;
    SmartRubyPointer view(Values(), model_->Call(dictionary_->id_active_view));
    physics_->Step(count, view.Value());
}

void rubyFrameManager::StopPhysics() {
    if (!physics_) return;
    // A local reference keeps the physics object alive while the member is cleared before Stop, so
    // a StopPhysics or StepPhysics reached during Stop finds no physics and returns at once.
    reference_pointer<SketchyPhysics> stopping(physics_);
    physics_.Release();
    stopping->Stop();
}

bool rubyFrameManager::BeginAnimation(float startSeconds) {
    return FromGui(false, [&] {
        // Physics is started before the warm-up steps and before the first view move, so the roll
        // steps run ahead of frame 0.
        if (GetPhysics()) StartPhysics();
        frame_ = 0;
        start_ = startSeconds;
        const int roll = GetSpRoll();
        if (roll > 0) StepPhysics(roll);
        return MoveViewTo(startSeconds);
    });
}

// frame_ is incremented outside the GUI call, so it counts even when that call fails.
bool rubyFrameManager::NextFrame(float endSeconds) {
    ++frame_;
    return FromGui(false, [&] {
        float rate = GetRate();
        // A zero, negative or NaN rate falls back to 1 frame per second; the negated test also
        // catches NaN.
        if (!(rate > 0.0f)) rate = 1.0f;
        // Reaching the end returns false without stopping physics; EndAnimation does that.
        if (!(endSeconds > time_)) return false;
        // Each frame's moment is counted from the start: steps of 1 / rate added up drift, so that
        // a frame meant to fall on the end falls just short of it and one more follows past the end.
        const float next = static_cast<float>(start_ + frame_ / static_cast<double>(rate));
        // A step below the float resolution of the time would never reach the end.
        if (next > time_ && MoveViewTo(next)) {
            // Physics advances one step for each frame shown. For example, with start 0 and rate
            // 30, frame 30 falls exactly on 1.0 s.
            StepPhysics(1);
            return true;
        }
        // Physics stops as soon as a frame cannot be shown.
        StopPhysics();
        return false;
    });
}

void rubyFrameManager::EndAnimation() {
    FromGui([&] { StopPhysics(); });
}

} // namespace orvelle::ruby
