#pragma once
// Scripted stand-ins of the extension's render object, frame manager, camera
// and model context. Every call is recorded in order; a call that arrives off
// the main thread is flagged.

#include "IFrameManager.h"
#include "IImageProcessing.h"
#include "IRender.h"
#include "IRenderProcess.h"
#include "NullCamera.h"
#include "RecordingContext.h"
#include "RenderData.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

class CallRecorder {
public:
    void Record(const std::string& call) {
        if (std::this_thread::get_id() != mainThread)
            offMainThread = true;
        else
            calls.push_back(call);
    }
    bool Called(const std::string& call) const {
        for (const auto& c : calls)
            if (c == call) return true;
        return false;
    }
    int Count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call;
        return n;
    }
    std::vector<std::string> calls;
    std::atomic<bool> offMainThread{false};
    std::thread::id mainThread = std::this_thread::get_id();
};

class FakeFrameManager : public orvelle::iface::IFrameManager {
public:
    explicit FakeFrameManager(CallRecorder& log) : log(log) {}

    float GetSlideshowTime() override { return 0; }
    bool SetTime(float) override { return true; }
    float GetRate() override { return 30; }
    void SetRate(float) override {}
    void SetStart(float) override {}
    float GetStart() override { return start; }
    void SetEnd(float) override {}
    float GetEnd() override { return end; }
    void GetFilename(wchar_t* buffer, int length) override {
        const std::wstring text = filename.substr(0, static_cast<std::size_t>(length));
        std::copy(text.begin(), text.end(), buffer);
        if (static_cast<int>(text.size()) < length) buffer[text.size()] = L'\0';
    }
    void SetFilename(const wchar_t* name) override { filename = name; }
    bool BeginAnimation(float at) override {
        log.Record("begin animation " + std::to_string(static_cast<int>(at)));
        frameCount = 0;
        return true;
    }
    bool NextFrame(float until) override {
        log.Record("next frame " + std::to_string(static_cast<int>(until)));
        ++frameCount;
        return frameCount < frames;
    }
    void EndAnimation() override { log.Record("end animation"); }
    int GetFrameCount() override { return frameCount; }
    int GetFramePreset() override { return preset; }
    void SetFramePreset(int value) override { preset = value; }
    bool GetLightCache() override { return false; }
    void SetLightCache(bool) override {}
    int GetContent() override { return content; }
    void SetContent(int value) override { content = value; }
    bool IsAnimated() override { return content != 0; }
    bool GetPhysics() override { return false; }
    void SetPhysics(bool) override {}
    void SetSpRoll(int) override {}
    int GetSpRoll() override { return 0; }
    void SetPhysicsReplay(bool) override {}
    bool GetPhysicsReplay() override { return false; }
    void OnFrameSaved(const wchar_t* path) override { saved.emplace_back(path); }
    int GetCapabilities() override { return capabilities; }
    void ReservedSlot30() override {}

    CallRecorder& log;
    int content = 0;
    int frames = 1; // frames rendered in all
    int frameCount = 0;
    int preset = 0;
    int capabilities = 15;
    float start = 2;
    float end = 5;
    std::wstring filename;
    std::vector<std::wstring> saved;
};

// The filter and exposure a page's tone-map object answers; the rest neutral.
struct FakeToneMap {
    bool present = false; // without it the camera has no tone-map object
    int filter = 0;
    float exposure = 1.0f;
};

// A page's tone-map object, new with count 0 like the extension's; counts live
// objects so that one the manager forgot to release shows.
class FakeImageProcessing : public orvelle::iface::IImageProcessing {
public:
    FakeImageProcessing(const FakeToneMap& values, std::atomic<int>& alive) : values(values), alive(alive) { ++alive; }
    ~FakeImageProcessing() override { --alive; }
    int GetFilter() override { return values.filter; }
    void SetFilter(int) override {}
    float GetGamma() override { return 1.0f; }
    void SetGamma(float) override {}
    float GetExposure() override { return values.exposure; }
    void SetExposure(float) override {}
    float GetLight() override { return 1.0f; }
    void SetLight(float) override {}
    float GetDark() override { return 1.0f; }
    void SetDark(float) override {}
    bool GetBloom() override { return false; }
    void SetBloom(bool) override {}
    float GetBloomBright() override { return 1.0f; }
    void SetBloomBright(float) override {}
    float GetBloomSharp() override { return 0.5f; }
    void SetBloomSharp(float) override {}
    float GetBloomSize() override { return 10.0f; }
    void SetBloomSize(float) override {}
    bool GetKelvin() override { return false; }
    void SetKelvin(bool) override {}
    float GetOrigTemp() override { return 6500.0f; }
    void SetOrigTemp(float) override {}
    float GetNewTemp() override { return 6500.0f; }
    void SetNewTemp(float) override {}
    bool GetVignette() override { return false; }
    void SetVignette(bool) override {}
    float GetVignetteHotspot() override { return 0.2f; }
    void SetVignetteHotspot(float) override {}
    float GetVignetteFalloff() override { return 1.5f; }
    void SetVignetteFalloff(float) override {}
    float GetVignetteAlpha() override { return 0.5f; }
    void SetVignetteAlpha(float) override {}
    void GetVignetteColor(float*, float*, float*) override {}
    void SetVignetteColor(float, float, float) override {}

    FakeToneMap values;
    std::atomic<int>& alive;
};

// A camera whose tone-map object answers the render's FakeToneMap (none when
// that is not present); counts live objects so that a camera the manager
// forgot to release shows.
class FakeCamera : public test_support::NullCamera {
public:
    FakeCamera(std::atomic<int>& alive, const FakeToneMap& toneMap, std::atomic<int>& toneMapsAlive)
        : alive(alive), toneMap(toneMap), toneMapsAlive(toneMapsAlive) {
        ++alive;
    }
    ~FakeCamera() override { --alive; }
    bool GetFixedAspect() override { return true; }
    orvelle::iface::IImageProcessing* GetImageProcessing() override {
        return toneMap.present ? new FakeImageProcessing(toneMap, toneMapsAlive) : nullptr;
    }

    std::atomic<int>& alive;
    FakeToneMap toneMap;
    std::atomic<int>& toneMapsAlive;
};

class FakeRender : public orvelle::iface::IRender {
public:
    FakeRender() {
        // The render object holds its frame manager, as the real one does.
        frameManager.AddReference();
        pixels.assign(static_cast<std::size_t>(width) * height * 3, 0.5f);
    }

    bool Start(int mode, orvelle::iface::IRenderProcess* process, int threads) override {
        log.Record("start " + std::to_string(mode) + " " + std::to_string(threads));
        listener = process;
        if (onStart) onStart();
        return startResult;
    }
    bool Stop() override {
        log.Record("stop");
        return true;
    }
    bool Pause() override {
        log.Record("pause");
        return pauseResult;
    }
    bool Resume() override {
        log.Record("resume");
        return resumeResult;
    }
    bool StopTracingNextPass() override { return true; }
    bool ResetIrradianceCache() override {
        log.Record("reset cache");
        return true;
    }
    void LockIrradianceCache() override {
        log.Record("lock cache");
        listener = nullptr;
    }
    bool IsActive() override { return listener && listener->IsActive(); }
    float GetProgress() override { return progress; }
    void GetProgressText(wchar_t* buffer, int length) override {
        const std::wstring text = progressText.substr(0, static_cast<std::size_t>(length));
        std::copy(text.begin(), text.end(), buffer);
        if (static_cast<int>(text.size()) < length) buffer[text.size()] = L'\0';
    }
    void GetPreset(wchar_t* buffer, int) override { buffer[0] = L'\0'; }
    void SetPreset(const wchar_t*) override {}
    int GetExport() override { return 1; }
    void SetExport(int) override {}
    int GetContent() override { return 0; }
    void SetContent(int) override {}
    bool ExportScene(const wchar_t*, int, int) override { return false; }
    bool SaveImage(const wchar_t*) override { return false; }
    bool HasSelection() override { return false; }
    int GetRenderKind() override { return 7; }
    void SetAnimationType(int) override {}
    int GetAnimationType() override { return 0; }
    orvelle::iface::ICamera* CreateCamera() override { return new FakeCamera(camerasAlive, toneMap, toneMapsAlive); }
    orvelle::iface::IFrameManager* GetFrameManager() override { return &frameManager; }
    orvelle::iface::IPreviewRender* GetPreviewRender() override { return nullptr; }
    orvelle::iface::ISceneIterator* GetSceneIterator() override { return nullptr; }
    // As the render object does: the problems are handed over once, the flag stays.
    bool GetEndReport(wchar_t* buffer, int length) override {
        if (buffer && length > 0) {
            const std::wstring text = endProblems.substr(0, static_cast<std::size_t>(length - 1));
            std::copy(text.begin(), text.end(), buffer);
            buffer[text.size()] = L'\0';
            endProblems.clear();
        }
        return endHadErrors;
    }

    bool GetImage(FillCallback callback, orvelle::iface::RenderData* target) override {
        ++fills;
        if (!delivers || !callback || target->GetRenderKind() != 7) return false;
        target->SetIntensityScale(1.0f);
        target->SetSuperSamplingX(superSampling);
        target->SetSuperSamplingY(superSampling);
        return callback(target, pixels.data(), width, height);
    }
    bool IsMainRender() override { return true; }

    // A picture of the given size, one colour.
    void SetPicture(int w, int h, float value = 0.5f) {
        width = w;
        height = h;
        pixels.assign(static_cast<std::size_t>(w) * h * 3, value);
    }

    CallRecorder log;
    FakeFrameManager frameManager{log};
    std::atomic<int> camerasAlive{0};
    FakeToneMap toneMap;
    std::atomic<int> toneMapsAlive{0};
    orvelle::iface::IRenderProcess* listener = nullptr;
    std::function<void()> onStart;
    bool startResult = true;
    bool endHadErrors = false;
    std::wstring endProblems;
    bool pauseResult = true;
    bool resumeResult = true;
    bool delivers = true;
    float progress = 0.5f;
    std::wstring progressText = L"Rendering";
    int width = 8;
    int height = 6;
    int superSampling = 1; // the same factor across and down
    std::vector<float> pixels;
    int fills = 0;
};
