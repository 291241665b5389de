#pragma once
// The extension's side of the material editor, scripted: a preview renderer, the
// render object that hands it out, and a model context over them and a scene of
// named materials. Calls are recorded in order in the context's log.

#include "IPreviewListener.h"
#include "IPreviewRender.h"
#include "RecordingContext.h"
#include "RecordingRender.h"
#include "RecordingScene.h"
#include "RenderData.h"

#include <string>
#include <vector>

class FakePreview : public orvelle::iface::IPreviewRender {
public:
    explicit FakePreview(std::vector<std::string>& log) : log(log) {}
    bool SetScene(const wchar_t* path) override {
        scene = path;
        log.push_back("preview scene");
        return true;
    }
    bool SetMaterial(orvelle::iface::IApply* value) override {
        material = value;
        log.push_back("preview material");
        return !locked;
    }
    bool IsRendering() override { return rendering; }
    bool Stop() override {
        log.push_back("preview stop");
        if (stopsAfter > 0) --stopsAfter;
        if (stopsAfter == 0) rendering = false;
        return !rendering;
    }
    bool StopAndWait() override { return Stop(); }
    bool Start() override {
        log.push_back("preview start");
        if (locked || !starts || rendering) return false;
        rendering = true;
        return true;
    }
    void SetLocked(bool value) override { locked = value; }
    bool IsLocked() override { return locked; }
    void SetListener(orvelle::iface::IPreviewListener* value) override { listener = value; }
    // The engine's end of the render, reported as the engine does.
    void End() {
        rendering = false;
        if (listener) listener->PreviewEnded();
    }
    bool GetImage(FillCallback callback, orvelle::iface::RenderData* target) override {
        if (rendering && !deliversWhileRendering) return false;
        if (!callback || target->GetRenderKind() != 13 || pixels.empty()) return false;
        target->SetIntensityScale(1.0f);
        const bool filled = callback(target, pixels.data(), size, size);
        target->SetSuperSamplingX(1);
        target->SetSuperSamplingY(1);
        return filled;
    }
    bool IsMainRender() override { return false; }

    // A picture of one colour.
    void Paint(float r, float g, float b) {
        pixels.clear();
        for (int i = 0; i < size * size; ++i) pixels.insert(pixels.end(), {r, g, b});
    }

    std::vector<std::string>& log;
    orvelle::iface::IPreviewListener* listener = nullptr;
    std::wstring scene;
    orvelle::iface::IApply* material = nullptr;
    bool rendering = false;
    bool locked = false;
    bool starts = true;
    bool deliversWhileRendering = false;
    int stopsAfter = 0; // how many more stop requests a running preview takes to end
    int size = 16;
    std::vector<float> pixels;
};

// A model context over the scripted render object and a scene of named materials; it records every ask for the
// operation and the model's validity, and selects the material tool.
class EditorContext : public orvelle::testkit::RecordingContext {
public:
    EditorContext() {
        recordsAsks = true;
        selectsTools = true;
        preview.AddReference();
        fakeRender.AddReference();
        sceneList.AddReference();
        // Only the preview renderer matters to the editor; the render object renders nothing.
        fakeRender.preview = &preview;
        fakeRender.kind = 13;
        fakeRender.exportMethod = 0;
        fakeRender.startResult = false;
        fakeRender.pauseResult = false;
        fakeRender.resumeResult = false;
        fakeRender.progress = 0;
        fakeRender.progressText.clear();
        fakeRender.delivers = false;
        render = &fakeRender;
        scene = &sceneList;
    }

    FakePreview preview{log};
    orvelle::testkit::RecordingRender fakeRender;
    orvelle::testkit::RecordingScene sceneList{&log};
};
