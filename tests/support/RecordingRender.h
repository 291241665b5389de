#pragma once
// The extension's render object, scripted. What acts on the render ("start 1 6", "stop", "pause", "resume",
// "reset cache", "lock cache", "stop next pass", "export 2", "save view") and every write to it ("SetPreset <path>",
// "SetExport 0", "SetContent 2"), to its frame manager, its cameras and their tone-map objects goes to one log, in
// order; a call off the main thread is flagged, not logged. The log, the camera record the cameras share and the
// tone map are the render's own unless the test hands it its own to share with other fakes. Cameras and tone-map
// objects count themselves, so that one the caller forgot to release shows.

#include "CallRecorder.h"
#include "IPreviewRender.h"
#include "IRender.h"
#include "IRenderProcess.h"
#include "ISceneIterator.h"
#include "RecordingCamera.h"
#include "RecordingFrameManager.h"
#include "RecordingImageProcessing.h"
#include "RecordingRenderImage.h"
#include "RenderData.h"
#include "RenderEnd.h"
#include "ToneMapSettings.h"

#include <wx/filefn.h>
#include <wx/string.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvelle::testkit {

class RecordingRender : public orvelle::iface::IRender, public RenderPicture {
public:
    RecordingRender() : RenderPicture(kFinal, 8, 6, {}), camera(ownCamera), toneMap(ownToneMap) { Hold(); }
    RecordingRender(std::vector<std::string>& calls, CameraValues& camera, ToneMapValues& toneMap)
        : RenderPicture(kFinal, 8, 6, {}), log(calls), camera(camera), toneMap(toneMap) {
        Hold();
    }
    RecordingRender(const RecordingRender&) = delete;
    RecordingRender& operator=(const RecordingRender&) = delete;

    bool Start(int mode, orvelle::iface::IRenderProcess* process, int threads) override {
        log.Record("start " + std::to_string(mode) + " " + std::to_string(threads));
        listener = process;
        if (onStart) onStart();
        return startResult;
    }
    bool Stop() override {
        log.Record("stop");
        if (onStop) onStop();
        return true;
    }
    bool Pause() override { return Note("pause", pauseResult); }
    bool Resume() override { return Note("resume", resumeResult); }
    bool StopTracingNextPass() override { return Note("stop next pass", true); }
    bool ResetIrradianceCache() override { return Note("reset cache", true); }
    void LockIrradianceCache() override {
        log.Record("lock cache");
        listener = nullptr;
    }
    bool IsActive() override { return listener && listener->IsActive(); }
    float GetProgress() override { return progress; }
    void GetProgressText(wchar_t* buffer, int length) override { Copy(progressText, buffer, length); }
    void GetPreset(wchar_t* buffer, int length) override { Copy(preset, buffer, length); }
    void SetPreset(const wchar_t* path) override {
        preset = path;
        log.Record("SetPreset " + wxString(path).ToStdString());
    }
    int GetExport() override { return exportMethod; }
    void SetExport(int v) override { Write("SetExport", exportMethod, v); }
    int GetContent() override { return content; }
    void SetContent(int v) override { Write("SetContent", content, v); }
    bool ExportScene(const wchar_t* path, int mode, int) override {
        log.Record("export " + std::to_string(mode));
        exportPath = path;
        exportFolder = wxGetCwd();
        if (onExport) onExport();
        if (exportThrows) throw std::runtime_error("the build failed");
        return exportResult;
    }
    bool SaveImage(const wchar_t* path) override {
        log.Record("save view");
        viewPath = path;
        return saveResult;
    }
    bool HasSelection() override { return selection; }
    int GetRenderKind() override { return kind; }
    void SetAnimationType(int) override {}
    int GetAnimationType() override { return 0; }
    // Cameras over the one camera record, whose tone-map object answers `toneMap` when that is present.
    orvelle::iface::ICamera* CreateCamera() override {
        ++camerasMade;
        auto* made = new RecordingCamera(camera, Sink(), &camerasAlive);
        made->makeToneMap = [this]() -> orvelle::iface::IImageProcessing* {
            return toneMapPresent ? new RecordingImageProcessing(toneMap, Sink(), &toneMapsAlive) : nullptr;
        };
        return made;
    }
    orvelle::iface::IFrameManager* GetFrameManager() override { return &frameManager; }
    orvelle::iface::IPreviewRender* GetPreviewRender() override { return preview; }
    orvelle::iface::ISceneIterator* GetSceneIterator() override { return sceneIterator; }
    // The record `end` holds, counted.
    bool GetEnd(orvelle::iface::RenderEnd* record) override {
        ++endReads;
        if (record) *record = end;
        return record != nullptr;
    }
    // As the engine answers: no pass finished while its share is none, whatever `passFinished` says.
    bool FinishedAPass() override { return passFinished && progress > 0.0f; }
    bool GetImage(FillCallback callback, orvelle::iface::RenderData* target) override { return Fill(callback, target); }
    // The settings `toneMap` holds, when present, as the render object reads the model's.
    bool GetToneMap(ToneMapSettings* settings) override {
        ++toneMapReads;
        if (!toneMapPresent || !settings) return false;
        ToneMapSettings& s = *settings;
        s.filter = toneMap.filter;
        s.exposure = toneMap.exposure;
        s.gamma = toneMap.gamma;
        s.light = toneMap.light;
        s.dark = toneMap.dark;
        s.bloom = toneMap.bloom;
        s.blm_bright = toneMap.bloomBright;
        s.blm_sharp = toneMap.bloomSharp;
        s.blm_size = toneMap.bloomSize;
        s.kelvin = toneMap.kelvin;
        s.orig_tmp = toneMap.origTemp;
        s.new_tmp = toneMap.newTemp;
        s.vignette = toneMap.vignette;
        s.vig_htspt = toneMap.hotspot;
        s.vig_fall = toneMap.falloff;
        s.vig_alpha = toneMap.alpha;
        s.vig_r = toneMap.storedColour ? toneMap.red : 0.0f;
        s.vig_g = toneMap.storedColour ? toneMap.green : 0.0f;
        s.vig_b = toneMap.storedColour ? toneMap.blue : 0.0f;
        return true;
    }
    bool IsMainRender() override { return true; }

private:
    static constexpr int kFinal = 7;
    CameraValues ownCamera;
    ToneMapValues ownToneMap;

public:
    CallRecorder log;
    CameraValues& camera;
    ToneMapValues& toneMap;
    bool toneMapPresent = false; // without it the cameras have no tone-map object
    RecordingFrameManager frameManager{Sink()};
    std::atomic<int> camerasAlive{0};
    std::atomic<int> camerasMade{0};
    std::atomic<int> toneMapReads{0};
    std::atomic<int> toneMapsAlive{0};
    orvelle::iface::IRenderProcess* listener = nullptr;
    std::function<void()> onStart;
    // The engine's answer to a stop, e.g. its end reported to the listener.
    std::function<void()> onStop;
    // What the build does meanwhile, e.g. a status text it queues for the window.
    std::function<void()> onExport;
    bool startResult = true;
    bool pauseResult = true;
    bool resumeResult = true;
    orvelle::iface::RenderEnd end;
    int endReads = 0;
    bool passFinished = true;
    float progress = 0.5f;
    std::wstring progressText = L"Rendering";
    std::wstring preset;
    int exportMethod = 1;
    int content = 0;
    bool selection = false;
    bool exportResult = false;
    bool exportThrows = false;
    std::wstring exportPath;
    wxString exportFolder; // the working folder while the scene was exported
    bool saveResult = false;
    std::wstring viewPath;
    orvelle::iface::IPreviewRender* preview = nullptr;
    orvelle::iface::ISceneIterator* sceneIterator = nullptr;

private:
    void Hold() {
        // The render object holds its frame manager, as the real one does.
        frameManager.AddReference();
        SetPicture(width, height);
    }
    std::function<void(const std::string&)> Sink() {
        return [this](const std::string& call) {
            log.Record(call);
        };
    }
    bool Note(const char* call, bool result) {
        log.Record(call);
        return result;
    }
    template <class T>
    void Write(const char* call, T& stored, T value) {
        stored = value;
        std::ostringstream text;
        text << call << " " << value;
        log.Record(text.str());
    }
    static void Copy(const std::wstring& text, wchar_t* buffer, int length) {
        if (length <= 0) return;
        const std::size_t count = std::min<std::size_t>(text.size(), static_cast<std::size_t>(length - 1));
        std::copy_n(text.begin(), count, buffer);
        buffer[count] = L'\0';
    }
};

} // namespace orvelle::testkit
