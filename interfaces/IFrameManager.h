#pragma once
#include "IPublicInterface.h"

#include <cwchar>

namespace orvelle::iface {

// A model's animation settings and its frame stepping. The slot order is
// shared between the libraries, keep it (the setters of start, end, the
// pre-roll and the replay flag come before their getters).
class IFrameManager : public IPublicInterface {
public:
    // The host's total page animation time, seconds.
    virtual float GetSlideshowTime() = 0;
    virtual bool SetTime(float seconds) = 0;
    virtual float GetRate() = 0;
    virtual void SetRate(float framesPerSecond) = 0;
    virtual void SetStart(float seconds) = 0;
    virtual float GetStart() = 0;
    virtual void SetEnd(float seconds) = 0;
    virtual float GetEnd() = 0;
    // The base file name of the frames; at most length characters.
    virtual void GetFilename(wchar_t* buffer, int length) = 0;
    virtual void SetFilename(const wchar_t* name) = 0;
    virtual bool BeginAnimation(float startSeconds) = 0;
    // False when the animation is over.
    virtual bool NextFrame(float endSeconds) = 0;
    virtual void EndAnimation() = 0;
    // NextFrame calls since BeginAnimation: 0 while the first frame renders.
    virtual int GetFrameCount() = 0;
    // The number of the first frame file.
    virtual int GetFramePreset() = 0;
    virtual void SetFramePreset(int number) = 0;
    virtual bool GetLightCache() = 0;
    virtual void SetLightCache(bool reuse) = 0;
    // 0 no animation, 1 the view, 2 lights and sun too, 3 everything.
    virtual int GetContent() = 0;
    virtual void SetContent(int content) = 0;
    virtual bool IsAnimated() = 0;
    virtual bool GetPhysics() = 0;
    virtual void SetPhysics(bool physics) = 0;
    virtual void SetSpRoll(int frames) = 0;
    virtual int GetSpRoll() = 0;
    virtual void SetPhysicsReplay(bool replay) = 0;
    virtual bool GetPhysicsReplay() = 0;
    // After a frame file was written, with its full path.
    virtual void OnFrameSaved(const wchar_t* path) = 0;
    // frame_capability bits (RenderNumbers.h).
    virtual int GetCapabilities() = 0;
    virtual void ReservedSlot30() = 0;
};

} // namespace orvelle::iface
