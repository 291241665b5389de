#pragma once
// The material editor's preview: loads a preview scene (an engine scene file with a
// model "@Material@"), writes the edited material onto that model and renders it at
// 128 x 128. It shares the one engine with the final render: a running final render
// always wins, and each side records when the other replaced the engine scene.
// Everything runs on the host's UI thread but the engine's completion callback, which
// clears the atomic rendering flag and tells the GUI's listener.

#include "IPreviewRender.h"

#include <atomic>
#include <mutex>
#include <string>

namespace orvelle {
class PreviewOwner;
}

namespace orvelle::thea {

class EngineFailures;

class PreviewRender : public iface::IPreviewRender {
public:
    static constexpr const char* kMaterialModel = "@Material@";
    static constexpr const char* kResolution = "128x128";

    // `owner` (not counted) owns the preview renderer.
    explicit PreviewRender(PreviewOwner* owner);
    ~PreviewRender() override;

    bool SetScene(const wchar_t* path) override;
    bool SetMaterial(iface::IApply* material) override;
    bool IsRendering() override { return rendering_; }
    bool Stop() override;
    bool StopAndWait() override;
    bool Start() override;
    void SetLocked(bool locked) override { locked_ = locked; }
    bool IsLocked() override { return locked_; }
    void SetListener(iface::IPreviewListener* listener) override;

    bool GetImage(FillCallback callback, iface::RenderData* target) override;
    bool IsMainRender() override { return false; }

    // The final render or a cache reset used the engine: the preview scene is gone.
    void InvalidateScene() { sceneReplaced_ = true; }
    static void OnEngineFinished(void* value);

private:
    bool LoadScene();
    // A final render runs, or the GUI keeps the preview still.
    bool Refused();
    void TellRefusedStart(EngineFailures& failures);
    // The window's thread: tells once what error ended the last preview; false when none did.
    bool TellEndError();

    std::atomic<bool> rendering_{false};
    // What error ended the last preview, in the engine's words: noted on the engine's thread, told on the window's.
    std::mutex endMutex_;
    std::string endError_;
    // Told on the engine's thread, under the registry's lock.
    iface::IPreviewListener* listener_ = nullptr;
    PreviewOwner* owner_;
    bool sceneReplaced_ = false;
    bool locked_ = false;
    bool sceneToLoad_ = true;
    std::wstring scenePath_;
    // Compared only, never called: tells a new material from the one written last.
    iface::IApply* lastMaterial_ = nullptr;
};

} // namespace orvelle::thea
