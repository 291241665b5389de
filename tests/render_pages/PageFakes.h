#pragma once
// Recording stand-ins of what the render window's pages talk to: a model whose
// camera, tone-map, render and animation settings are plain values, and one log
// of every write and every undo step ("start <label>", "commit") in the order
// they happened, so a test sees which write ran inside which step.

#include "ICamera.h"
#include "IFrameManager.h"
#include "IImageProcessing.h"
#include "IRender.h"
#include "RecordingContext.h"

#include <wx/string.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace pages_test {

using Log = std::vector<std::string>;

template <class T>
std::string Entry(const char* call, T value) {
    std::ostringstream text;
    text << std::boolalpha << call << " " << value;
    return text.str();
}

// What the model stores; every object made over it reads and writes here.
struct ModelValues {
    bool fixedAspect = false;
    int width = 800;
    int height = 600;
    int viewportWidth = 1000;
    int viewportHeight = 500;
    int projection = 0;
    int fNumber = 0;
    float focalLength = 35.0f;
    int filter = 0;
    float gamma = 2.2f;
    float exposure = 1.0f;
    float light = 1.0f;
    float dark = 0.0f;
    std::wstring preset;
    int exportMethod = 1;
    int content = 0;
    // Animation
    float slideshow = 12.0f;
    float rate = 30.0f;
    float start = 0.0f;
    float end = 10.0f;
    std::wstring filename;
    int framePreset = 0;
    bool lightCache = false;
    int animationContent = 0;
    bool physics = false;
    bool replay = false;
    int spRoll = 0;
    int capabilities = 7;
};

inline void Copy(const std::wstring& text, wchar_t* buffer, int length) {
    if (length <= 0) return;
    const std::size_t count = std::min<std::size_t>(text.size(), static_cast<std::size_t>(length - 1));
    std::copy_n(text.begin(), count, buffer);
    buffer[count] = L'\0';
}

class RecordingToneMap : public orvelle::iface::IImageProcessing {
public:
    RecordingToneMap(ModelValues& model, Log& log, int& alive) : model(model), log(log), alive(alive) { ++alive; }
    ~RecordingToneMap() override { --alive; }
    int GetFilter() override { return model.filter; }
    void SetFilter(int v) override { Write("SetFilter", model.filter, v); }
    float GetGamma() override { return model.gamma; }
    void SetGamma(float v) override { Write("SetGamma", model.gamma, v); }
    float GetExposure() override { return model.exposure; }
    void SetExposure(float v) override { Write("SetExposure", model.exposure, v); }
    float GetLight() override { return model.light; }
    void SetLight(float v) override { Write("SetLight", model.light, v); }
    float GetDark() override { return model.dark; }
    void SetDark(float v) override { Write("SetDark", model.dark, v); }
    bool GetBloom() override { return false; }
    void SetBloom(bool) override { log.push_back("SetBloom"); }
    float GetBloomBright() override { return 1; }
    void SetBloomBright(float) override { log.push_back("SetBloomBright"); }
    float GetBloomSharp() override { return 1; }
    void SetBloomSharp(float) override { log.push_back("SetBloomSharp"); }
    float GetBloomSize() override { return 1; }
    void SetBloomSize(float) override { log.push_back("SetBloomSize"); }
    bool GetKelvin() override { return false; }
    void SetKelvin(bool) override { log.push_back("SetKelvin"); }
    float GetOrigTemp() override { return 6500; }
    void SetOrigTemp(float) override { log.push_back("SetOrigTemp"); }
    float GetNewTemp() override { return 6500; }
    void SetNewTemp(float) override { log.push_back("SetNewTemp"); }
    bool GetVignette() override { return false; }
    void SetVignette(bool) override { log.push_back("SetVignette"); }
    float GetVignetteHotspot() override { return 0; }
    void SetVignetteHotspot(float) override { log.push_back("SetVignetteHotspot"); }
    float GetVignetteFalloff() override { return 0; }
    void SetVignetteFalloff(float) override { log.push_back("SetVignetteFalloff"); }
    float GetVignetteAlpha() override { return 0; }
    void SetVignetteAlpha(float) override { log.push_back("SetVignetteAlpha"); }
    void GetVignetteColor(float*, float*, float*) override {}
    void SetVignetteColor(float, float, float) override { log.push_back("SetVignetteColor"); }

private:
    template <class T>
    void Write(const char* call, T& stored, T value) {
        stored = value;
        log.push_back(Entry(call, value));
    }
    ModelValues& model;
    Log& log;
    int& alive;
};

class RecordingCamera : public orvelle::iface::ICamera {
public:
    RecordingCamera(ModelValues& model, Log& log, int& alive, int& toneMapsAlive)
        : model(model), log(log), alive(alive), toneMapsAlive(toneMapsAlive) {
        ++alive;
    }
    ~RecordingCamera() override { --alive; }
    bool GetFixedAspect() override { return model.fixedAspect; }
    void SetFixedAspect(bool v) override { Write("SetFixedAspect", model.fixedAspect, v); }
    int GetRenderWidth() override { return model.width; }
    void SetRenderWidth(int v) override { Write("SetRenderWidth", model.width, v); }
    int GetRenderHeight() override { return model.height; }
    void SetRenderHeight(int v) override { Write("SetRenderHeight", model.height, v); }
    int GetViewportWidth() override { return model.viewportWidth; }
    int GetViewportHeight() override { return model.viewportHeight; }
    int GetProjection() override { return model.projection; }
    void SetProjection(int v) override { Write("SetProjection", model.projection, v); }
    int GetFNumber() override { return model.fNumber; }
    void SetFNumber(int v) override { Write("SetFNumber", model.fNumber, v); }
    float GetFocalLength() override { return model.focalLength; }
    void SetFocalLength(float v) override { Write("SetFocalLength", model.focalLength, v); }
    int GetAltIndex() override { return -1; }
    void SetAltIndex(int) override { log.push_back("SetAltIndex"); }
    orvelle::iface::IImageProcessing* GetImageProcessing() override {
        return new RecordingToneMap(model, log, toneMapsAlive);
    }

private:
    template <class T>
    void Write(const char* call, T& stored, T value) {
        stored = value;
        log.push_back(Entry(call, value));
    }
    ModelValues& model;
    Log& log;
    int& alive;
    int& toneMapsAlive;
};

class RecordingFrameManager : public orvelle::iface::IFrameManager {
public:
    RecordingFrameManager(ModelValues& model, Log& log) : model(model), log(log) {}
    float GetSlideshowTime() override { return model.slideshow; }
    bool SetTime(float seconds) override {
        log.push_back(Entry("SetTime", seconds));
        return true;
    }
    float GetRate() override { return model.rate; }
    void SetRate(float v) override { Write("SetRate", model.rate, v); }
    void SetStart(float v) override { Write("SetStart", model.start, v); }
    float GetStart() override { return model.start; }
    void SetEnd(float v) override { Write("SetEnd", model.end, v); }
    float GetEnd() override { return model.end; }
    void GetFilename(wchar_t* buffer, int length) override { Copy(model.filename, buffer, length); }
    void SetFilename(const wchar_t* name) override {
        model.filename = name;
        log.push_back("SetFilename " + wxString(name).ToStdString());
    }
    bool BeginAnimation(float) override { return true; }
    bool NextFrame(float) override { return false; }
    void EndAnimation() override {}
    int GetFrameCount() override { return 0; }
    int GetFramePreset() override { return model.framePreset; }
    void SetFramePreset(int v) override { Write("SetFramePreset", model.framePreset, v); }
    bool GetLightCache() override { return model.lightCache; }
    void SetLightCache(bool v) override { Write("SetLightCache", model.lightCache, v); }
    int GetContent() override { return model.animationContent; }
    void SetContent(int v) override { Write("SetContent", model.animationContent, v); }
    bool IsAnimated() override { return model.animationContent != 0; }
    bool GetPhysics() override { return model.physics; }
    void SetPhysics(bool v) override { Write("SetPhysics", model.physics, v); }
    void SetSpRoll(int v) override { Write("SetSpRoll", model.spRoll, v); }
    int GetSpRoll() override { return model.spRoll; }
    void SetPhysicsReplay(bool v) override { Write("SetPhysicsReplay", model.replay, v); }
    bool GetPhysicsReplay() override { return model.replay; }
    void OnFrameSaved(const wchar_t*) override {}
    int GetCapabilities() override { return model.capabilities; }
    void ReservedSlot30() override {}

private:
    template <class T>
    void Write(const char* call, T& stored, T value) {
        stored = value;
        log.push_back(Entry(call, value));
    }
    ModelValues& model;
    Log& log;
};

class RecordingRender : public orvelle::iface::IRender {
public:
    RecordingRender(ModelValues& model, Log& log) : model(model), log(log), frames(model, log) {
        // The render object owns its frame manager, as the extension's does.
        frames.AddReference();
    }
    bool Start(int, orvelle::iface::IRenderProcess*, int) override { return false; }
    bool Stop() override { return true; }
    bool Pause() override { return true; }
    bool Resume() override { return true; }
    bool StopTracingNextPass() override { return true; }
    bool ResetIrradianceCache() override { return true; }
    void LockIrradianceCache() override {}
    bool IsActive() override { return false; }
    float GetProgress() override { return 0; }
    void GetProgressText(wchar_t* buffer, int length) override { Copy(L"", buffer, length); }
    void GetPreset(wchar_t* buffer, int length) override { Copy(model.preset, buffer, length); }
    void SetPreset(const wchar_t* path) override {
        model.preset = path;
        log.push_back("SetPreset " + wxString(path).ToStdString());
    }
    int GetExport() override { return model.exportMethod; }
    void SetExport(int v) override {
        model.exportMethod = v;
        log.push_back(Entry("SetExport", v));
    }
    int GetContent() override { return model.content; }
    void SetContent(int v) override {
        model.content = v;
        log.push_back(Entry("SetContent", v));
    }
    bool ExportScene(const wchar_t*, int, int) override { return false; }
    bool SaveImage(const wchar_t*) override { return false; }
    bool HasSelection() override { return false; }
    int GetRenderKind() override { return 7; }
    void SetAnimationType(int) override {}
    int GetAnimationType() override { return 0; }
    orvelle::iface::ICamera* CreateCamera() override {
        return new RecordingCamera(model, log, camerasAlive, toneMapsAlive);
    }
    orvelle::iface::IFrameManager* GetFrameManager() override { return &frames; }
    orvelle::iface::IPreviewRender* GetPreviewRender() override { return nullptr; }
    orvelle::iface::ISceneIterator* GetSceneIterator() override { return nullptr; }
    bool GetEndReport(wchar_t* buffer, int length) override {
        if (buffer && length > 0) buffer[0] = L'\0';
        return false;
    }
    bool GetImage(FillCallback, orvelle::iface::RenderData*) override { return false; }
    bool IsMainRender() override { return true; }

    int camerasAlive = 0;
    int toneMapsAlive = 0;

private:
    ModelValues& model;
    Log& log;

public:
    RecordingFrameManager frames;
};

// The model, its objects and the log, for one test.
struct Model {
    Log log;
    ModelValues values;
    RecordingRender render{values, log};
    // The undo steps go into the same log as the writes.
    orvelle::testkit::RecordingContext context{log};
    Model() { render.AddReference(); }
    ~Model() = default;
};

} // namespace pages_test
