#pragma once
// A model's animation settings ("KT_Animation" on the model) and the stepping of an
// animation render along the model's page animation, optionally driving the physics
// add-on one frame per rendered frame. Made and held by the render object; every entry
// from the GUI runs under FromGui.

#include "IFrameManager.h"
#include "Markable.h"
#include "SmartRubyPointer.h"

#include <memory>
#include <string>

class ModelSettings;

namespace orvelle {
class SketchyPhysics;

namespace ruby {

class rubyFrameManager : public iface::IFrameManager, public Markable {
public:
    // Count 0; the caller (the render object) takes the reference.
    rubyFrameManager(VALUE model, iface::IMarkList* owner);
    ~rubyFrameManager() override;

    float GetSlideshowTime() override;
    bool SetTime(float seconds) override;
    float GetRate() override;
    void SetRate(float framesPerSecond) override;
    void SetStart(float seconds) override;
    float GetStart() override;
    void SetEnd(float seconds) override;
    float GetEnd() override;
    void GetFilename(wchar_t* buffer, int length) override;
    void SetFilename(const wchar_t* name) override;
    bool BeginAnimation(float startSeconds) override;
    bool NextFrame(float endSeconds) override;
    void EndAnimation() override;
    int GetFrameCount() override;
    int GetFramePreset() override;
    void SetFramePreset(int number) override;
    bool GetLightCache() override;
    void SetLightCache(bool reuse) override;
    int GetContent() override;
    void SetContent(int content) override;
    bool IsAnimated() override;
    bool GetPhysics() override;
    void SetPhysics(bool physics) override;
    void SetSpRoll(int frames) override;
    int GetSpRoll() override;
    void SetPhysicsReplay(bool replay) override;
    bool GetPhysicsReplay() override;
    void OnFrameSaved(const wchar_t* path) override;
    int GetCapabilities() override;
    void ReservedSlot30() override;

    // The model was closed: a physics run ends, and the frames read as defaults and
    // change nothing from now on.
    void LetGoOfModel();

private:
    bool ReadFlag(const char* key);
    void WriteFlag(const char* key, bool current, bool value);

    bool MoveViewTo(float seconds);
    // Keeps the view where the page animation put it, with its target at the
    // eye-to-target distance interpolated between page `page` and the next one.
    void CorrectTarget(SmartRubyPointer& pages, int page, int count, float ratio);
    void StartPhysics();
    void StepPhysics(int count);
    void StopPhysics();

    std::unique_ptr<SmartRubyPointer> model_;
    reference_pointer<SketchyPhysics> physics_;
    reference_pointer<ModelSettings> settings_;
    float time_ = 0.0f;
    // Where the animation began: frame n shows start_ + n / rate.
    double start_ = 0.0;
    int frame_ = 0;
};

} // namespace ruby
} // namespace orvelle
