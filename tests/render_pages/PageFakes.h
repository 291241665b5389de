#pragma once
// Recording stand-ins of what the render window's pages talk to: a model whose
// camera, tone-map, render and animation settings are plain values, and one log
// of every write and every undo step ("start <label>", "commit") in the order
// they happened, so a test sees which write ran inside which step.

#include "IRender.h"
#include "RecordingCamera.h"
#include "RecordingContext.h"
#include "RecordingFrameManager.h"
#include "RecordingImageProcessing.h"

#include <wx/string.h>

#include <algorithm>
#include <atomic>
#include <functional>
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
struct ModelValues : orvelle::testkit::CameraValues, orvelle::testkit::ToneMapValues {
    ModelValues() {
        width = 800;
        height = 600;
        viewportWidth = 1000;
        viewportHeight = 500;
        gamma = 2.2f;
        dark = 0.0f;
        bloomSharp = 1.0f;
        bloomSize = 1.0f;
        hotspot = 0.0f;
        falloff = 0.0f;
        alpha = 0.0f;
    }
    std::wstring preset;
    int exportMethod = 1;
    int content = 0;
};

inline void Copy(const std::wstring& text, wchar_t* buffer, int length) {
    if (length <= 0) return;
    const std::size_t count = std::min<std::size_t>(text.size(), static_cast<std::size_t>(length - 1));
    std::copy_n(text.begin(), count, buffer);
    buffer[count] = L'\0';
}

class RecordingRender : public orvelle::iface::IRender {
public:
    RecordingRender(ModelValues& model, Log& log) : model(model), log(log), frames(Record()) {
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
        auto* camera = new orvelle::testkit::RecordingCamera(model, Record(), &camerasAlive);
        camera->makeToneMap = [this] {
            return new orvelle::testkit::RecordingImageProcessing(model, Record(), &toneMapsAlive);
        };
        return camera;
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

    std::atomic<int> camerasAlive{0};
    std::atomic<int> toneMapsAlive{0};

private:
    // Into the model's one log.
    std::function<void(const std::string&)> Record() {
        return [&into = log](const std::string& call) {
            into.push_back(call);
        };
    }
    ModelValues& model;
    Log& log;

public:
    orvelle::testkit::RecordingFrameManager frames;
};

// The model, its objects and the log, for one test.
struct Model {
    Log log;
    ModelValues values;
    RecordingRender render{values, log};
    // The undo steps go into the same log as the writes.
    orvelle::testkit::RecordingContext context{log};
    // The animation settings the model stores, on the render object's frame manager.
    orvelle::testkit::RecordingFrameManager& frames = render.frames;
    Model() {
        render.AddReference();
        frames.slideshow = 12;
        frames.start = 0;
        frames.end = 10;
        frames.capabilities = 7;
    }
    ~Model() = default;
};

} // namespace pages_test
