#pragma once
// Scripted stand-ins of the extension's render object, frame manager, camera
// and model context. Every call is recorded in order; a call that arrives off
// the main thread is flagged.

#include "IFrameManager.h"
#include "IRender.h"
#include "IRenderProcess.h"
#include "RecordingCamera.h"
#include "RecordingContext.h"
#include "RecordingFrameManager.h"
#include "RecordingImageProcessing.h"
#include "RenderData.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// The main thread is captured at construction. A call from any other thread only sets the flag, so
// the calls vector is touched only by the constructing thread.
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
        // Each match adds the bool as 0 or 1.
        for (const auto& c : calls) n += c == call;
        return n;
    }
    std::vector<std::string> calls;
    std::atomic<bool> offMainThread{false};
    std::thread::id mainThread = std::this_thread::get_id();
};

// The filter and exposure a page's tone-map object answers; the rest neutral.
struct FakeToneMap {
    bool present = false; // without it the camera has no tone-map object
    int filter = 0;
    float exposure = 1.0f;
};

class FakeRender : public orvelle::iface::IRender {
public:
    FakeRender() {
        // The render object holds its frame manager, as the real one does.
        frameManager.AddReference();
        camera.fixedAspect = true;
        // With the default 8 x 6 size, this is 144 floats, each 0.5.
        pixels.assign(static_cast<std::size_t>(width) * height * 3, 0.5f);
    }

    bool Start(int mode, orvelle::iface::IRenderProcess* process, int threads) override {
        log.Record("start " + std::to_string(mode) + " " + std::to_string(threads));
        // The listener is stored before onStart runs, so a hook that calls back finds the render
        // already active.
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
        // Locking the cache drops the listener, so IsActive answers false from then on.
        listener = nullptr;
    }
    // The render is active only while a listener is held and that listener reports itself active.
    bool IsActive() override { return listener && listener->IsActive(); }
    float GetProgress() override { return progress; }
    void GetProgressText(wchar_t* buffer, int length) override {
        // Copies at most length characters and adds a terminator only when there is room. For
        // example, "Rendering" (9 characters) copied into a buffer of length 9 ends unterminated.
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
    // Cameras over the render's one camera record, whose tone-map object answers `toneMap` (none when that is not
    // present).
    orvelle::iface::ICamera* CreateCamera() override {
        // Every camera shares the one camera record, and camerasAlive is handed to it.
        auto* made = new orvelle::testkit::RecordingCamera(camera, nullptr, &camerasAlive);
        // The lambda captures this, so the FakeRender must outlive any camera that still makes
        // tone maps. Each call builds a new tone-map object from the toneMap values current at
        // that time.
        made->makeToneMap = [this]() -> orvelle::iface::IImageProcessing* {
            if (!toneMap.present) return nullptr;
            auto* processing = new orvelle::testkit::RecordingImageProcessing(nullptr, &toneMapsAlive);
            processing->values.filter = toneMap.filter;
            processing->values.exposure = toneMap.exposure;
            return processing;
        };
        return made;
    }
    orvelle::iface::IFrameManager* GetFrameManager() override { return &frameManager; }
    orvelle::iface::IPreviewRender* GetPreviewRender() override { return nullptr; }
    orvelle::iface::ISceneIterator* GetSceneIterator() override { return nullptr; }
    // As the render object does: the problems are handed over once, the flag stays.
    bool GetEndReport(wchar_t* buffer, int length) override {
        if (buffer && length > 0) {
            // Copies at most length - 1 characters and then terminates. The problems are cleared,
            // so a second call writes an empty string but still returns endHadErrors.
            const std::wstring text = endProblems.substr(0, static_cast<std::size_t>(length - 1));
            std::copy(text.begin(), text.end(), buffer);
            buffer[text.size()] = L'\0';
            endProblems.clear();
        }
        return endHadErrors;
    }

    bool GetImage(FillCallback callback, orvelle::iface::RenderData* target) override {
        ++fills;
        // Every call counts toward fills, even a refused one. A fill is refused when delivery is
        // off, there is no callback, or the target's kind is not 7, the kind this render reports.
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
        // The buffer is resized to w * h * 3 floats, so GetImage hands the callback a picture that
        // matches the new size.
        pixels.assign(static_cast<std::size_t>(w) * h * 3, value);
    }

    CallRecorder log;
    // Declared after log, so the log already exists when this recorder is built. The lambda
    // captures this, so it records into the render's own log.
    orvelle::testkit::RecordingFrameManager frameManager{[this](const std::string& call) {
        log.Record(call);
    }};
    orvelle::testkit::CameraValues camera;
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
