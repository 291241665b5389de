/*
 * Setters store into the public fields and log through Entry, while getters are silent.
 * BeginAnimation resets frameCount to 0, and each NextFrame adds one and returns true while
 * frameCount is below `frames`. With frames = 3 the calls run begin, next (count 1, true), next
 * (2, true), next (3, false). The sink is called without a check, so the constructor needs a
 * callable one.
 */
#pragma once
// A model's animation settings as plain values the test sets and reads, and frame stepping that ends after
// `frames` frames. Every write ("SetRate 24", "SetFilename walk.png") and every step ("begin animation 2",
// "next frame 5", "end animation") goes to the sink the test gives, so it can share one log with other fakes;
// the paths of saved frames are kept apart.

#include "IFrameManager.h"

#include <wx/string.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace orvelle::testkit {

class RecordingFrameManager : public orvelle::iface::IFrameManager {
public:
    using Sink = std::function<void(const std::string&)>;

    explicit RecordingFrameManager(Sink record) : record(std::move(record)) {}

    float GetSlideshowTime() override { return slideshow; }
    bool SetTime(float seconds) override {
        // Logs the time but stores nothing, and it always reports success.
        record(Entry("SetTime", seconds));
        return true;
    }
    float GetRate() override { return rate; }
    void SetRate(float v) override { Write("SetRate", rate, v); }
    void SetStart(float v) override { Write("SetStart", start, v); }
    float GetStart() override { return start; }
    void SetEnd(float v) override { Write("SetEnd", end, v); }
    float GetEnd() override { return end; }
    void GetFilename(wchar_t* buffer, int length) override {
        // With length <= 0 the buffer is left untouched. Otherwise at most length-1 characters are
        // copied and then terminated, so a buffer of 4 holding "walk.png" gets "wal".
        if (length <= 0) return;
        const std::size_t count = std::min<std::size_t>(filename.size(), static_cast<std::size_t>(length - 1));
        std::copy_n(filename.begin(), count, buffer);
        buffer[count] = L'\0';
    }
    void SetFilename(const wchar_t* name) override {
        filename = name;
        record("SetFilename " + wxString(name).ToStdString());
    }
    bool BeginAnimation(float at) override {
        // The time is truncated toward zero before logging, so 2.9 logs "begin animation 2".
        record("begin animation " + std::to_string(static_cast<int>(at)));
        frameCount = 0;
        return true;
    }
    bool NextFrame(float until) override {
        record("next frame " + std::to_string(static_cast<int>(until)));
        ++frameCount;
        // With `frames` at 0 or 1 the first call already returns false, since frameCount is 1
        // after it.
        return frameCount < frames;
    }
    void EndAnimation() override { record("end animation"); }
    int GetFrameCount() override { return frameCount; }
    int GetFramePreset() override { return framePreset; }
    void SetFramePreset(int v) override { Write("SetFramePreset", framePreset, v); }
    bool GetLightCache() override { return lightCache; }
    void SetLightCache(bool v) override { Write("SetLightCache", lightCache, v); }
    int GetContent() override { return content; }
    void SetContent(int v) override { Write("SetContent", content, v); }
    // Follows `content` alone: any nonzero content counts as animated.
    bool IsAnimated() override { return content != 0; }
    bool GetPhysics() override { return physics; }
    void SetPhysics(bool v) override { Write("SetPhysics", physics, v); }
    void SetSpRoll(int v) override { Write("SetSpRoll", spRoll, v); }
    int GetSpRoll() override { return spRoll; }
    void SetPhysicsReplay(bool v) override { Write("SetPhysicsReplay", replay, v); }
    bool GetPhysicsReplay() override { return replay; }
    // Saved paths go only into `saved`, never to the sink, so they stay out of a shared log.
    void OnFrameSaved(const wchar_t* path) override { saved.emplace_back(path); }
    int GetCapabilities() override { return capabilities; }
    void ReservedSlot30() override {}

    // Formats "call value" with bools as words, so Entry("SetLightCache", true) gives
    // "SetLightCache true". Being public and static, it needs no instance.
    template <class T>
    static std::string Entry(const char* call, T value) {
        std::ostringstream text;
        text << std::boolalpha << call << " " << value;
        return text.str();
    }

    float slideshow = 0;
    float rate = 30;
    float start = 2;
    float end = 5;
    std::wstring filename;
    int framePreset = 0;
    bool lightCache = false;
    int content = 0;
    bool physics = false;
    bool replay = false;
    int spRoll = 0;
    int capabilities = 15;
    int frames = 1; // frames rendered in all
    // Counts the frames stepped since BeginAnimation; EndAnimation does not reset it.
    int frameCount = 0;
    std::vector<std::wstring> saved;

private:
    template <class T>
    void Write(const char* call, T& stored, T value) {
        stored = value;
        record(Entry(call, value));
    }
    Sink record;
};

} // namespace orvelle::testkit
