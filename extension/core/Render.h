#pragma once
// The render object of one model context: builds the engine scene (its SceneBuilder),
// starts the engine and waits until it really renders, forwards stop, pause and resume,
// answers the model's render settings (its RenderSettings) and fills the GUI's image
// buffers with the engine's picture; what goes wrong is told in its RenderLog.
// Every operation the GUI calls runs on the host's UI thread under FromGui; only the
// engine's completion callback runs on the engine's thread, and it touches no Ruby.

#include "IFrameManager.h"
#include "IRender.h"
#include "Markable.h"
#include "PreviewOwner.h"
#include "PreviewRender.h"
#include "RenderEnd.h"
#include "RenderLog.h"
#include "RenderSettings.h"
#include "SceneBuilder.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace orvelle {
class ModelContext;
namespace ruby {
class rubyFrameManager;
}

class Render : public iface::IRender, public Markable, public PreviewOwner {
public:
    Render(ModelContext* context, iface::IMarkList* owner);
    ~Render() override;

    bool Start(int mode, iface::IRenderProcess* listener, int threads) override;
    bool Stop() override;
    bool Pause() override;
    bool Resume() override;
    bool StopTracingNextPass() override;
    bool ResetIrradianceCache() override;
    void LockIrradianceCache() override;
    bool IsActive() override;
    float GetProgress() override;
    void GetProgressText(wchar_t* buffer, int length) override;
    void GetPreset(wchar_t* buffer, int length) override;
    void SetPreset(const wchar_t* path) override;
    int GetExport() override;
    void SetExport(int method) override;
    int GetContent() override;
    void SetContent(int method) override;
    bool ExportScene(const wchar_t* path, int mode, int threads) override;
    bool SaveImage(const wchar_t* path) override;
    bool HasSelection() override;
    int GetRenderKind() override { return renderKind_; }
    void SetAnimationType(int type) override;
    int GetAnimationType() override;
    iface::ICamera* CreateCamera() override;
    iface::IFrameManager* GetFrameManager() override;
    iface::IPreviewRender* GetPreviewRender() override;
    iface::ISceneIterator* GetSceneIterator() override;

    bool GetEnd(iface::RenderEnd* end) override;
    bool GetToneMap(ToneMapSettings* settings) override;
    bool FinishedAPass() override;

    bool GetImage(FillCallback callback, iface::RenderData* target) override;
    bool IsMainRender() override { return true; }

    // The engine's completion callback; `value` is the render image that started it.
    static void OnEngineFinished(void* value);

    // The model's render settings and the scene builds of this render.
    RenderSettings& Settings() { return settings_; }
    SceneBuilder& Builder() { return builder_; }
    // The GUI's render log (RenderLog).
    void LogLine(const wchar_t* line) override;
    void Tell(const iface::ExtensionText& text, int kind) override;

    // A material preview took the engine: kind 13, and the next build starts anew.
    void PreviewStarted() override;
    // The model was closed and this render ended: its preview ends, its settings and
    // frames let go of the model, and the engine scene and what was kept for the next
    // build are given back (SceneBuilder::LetGoOfScene).
    void LetGoOfModel();

private:
    bool BuildAndStart(int mode, int threads);
    // Engine's thread, before the listener hears of the end: fills the end's record from
    // what the start held and what the engine's closing status says.
    void NoteEnd();
    // The engine refused the start: says why in the user's words.
    void ReportRefusedStart();
    // True once the engine renders or the render ended; asks the user at every time-out.
    bool WaitForEngine();
    // The preview and the final render share the engine: the final render wins.
    void StopPreview();
    // Says what kept the engine from saving the scene file; engineError is
    // the engine's errno (0 when it gave none).
    void ReportExportFailure(const std::wstring& path, int engineError);
    bool ModelIsValid();

    std::atomic<bool> done_{false};
    // The user stopped the current render.
    std::atomic<bool> stopped_{false};
    // What the current render's start held: its animation frame (0 for a still), set
    // before the engine runs and read at its end on the engine's thread, and the errors
    // its start told, set once it has started and read on the UI thread alone.
    std::atomic<int> startFrame_{0};
    std::vector<iface::ExtensionText> startTold_;
    // The current render's end, filled once on the engine's thread, read on the GUI's.
    std::mutex endMutex_;
    iface::RenderEnd end_;
    bool ended_ = false;
    // Lent by the GUI from the start until the render ends (the engine's callback, the
    // answer No to the time-out, or the lock after the frame): never held longer, since
    // the GUI may be gone by then.
    std::atomic<iface::IRenderProcess*> listener_{nullptr};
    ModelContext* context_;
    RenderLog log_;
    RenderSettings settings_;
    reference_pointer<ruby::rubyFrameManager> frames_;
    SceneBuilder builder_;
    reference_pointer<thea::PreviewRender> preview_;
    int renderKind_ = -1;
    bool cachesLocked_ = false;
};

} // namespace orvelle
