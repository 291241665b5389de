#pragma once
// The render object of one model context: builds the engine scene through a render
// operation, starts the engine and waits until it really renders, forwards stop, pause
// and resume, keeps the model's render settings ("KT_Render") and fills the GUI's
// image buffers with the engine's picture.
// Every operation the GUI calls runs on the host's UI thread under FromGui; only the
// engine's completion callback runs on the engine's thread, and it touches no Ruby.

#include "BuildTarget.h"
#include "ModelSettings.h"
#include "IFrameManager.h"
#include "IRender.h"
#include "Markable.h"
#include "PreviewOwner.h"
#include "PreviewRender.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace orvelle {
class GuiInterop;
class ModelContext;
class RenderOperation;

namespace iface {
class ILibrary;
}
namespace thea {
class EngineFailures;
}

class Render : public iface::IRender, public Markable, public PreviewOwner, public BuildTarget {
public:
    static constexpr const char* kDefaultPreset = "RenderSettings/Express/1) Easy/02. Low.xml";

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

    bool GetEndReport(wchar_t* buffer, int length) override;
    bool GetEndReason(wchar_t* buffer, int length) override;

    bool GetImage(FillCallback callback, iface::RenderData* target) override;
    bool IsMainRender() override { return true; }

    // The engine's completion callback; `value` is the render image that started it.
    static void OnEngineFinished(void* value);

    // Steps of a scene build (render operations call them).
    RenderOperation* CreateRenderOperation(bool rebuild, int mode, int threads);
    bool ApplyRenderSettings(int threads) override;
    bool SetupCameras(iface::ICamera* camera) override;
    iface::ILibrary* GetLibrary() override;
    ModelContext* GetContext() const override { return context_; }

    // The size the engine renders: the camera's render size after the fit rule both
    // libraries share (iface::ActualRenderSize).
    static void FitToView(iface::ICamera& camera, int& width, int& height);

    // The engine's render settings file of the "preset" key: a relative name lies in
    // the plug-in folder, and a path of another machine's plug-in folder is found in
    // this one.
    std::string PresetFile();
    // The preset a render uses: the stored one, or the default for a stored value no
    // file could be named by (said once in the log; the model keeps its value).
    std::wstring UsedPreset();

    // A message to the GUI's render log: kind 1 status, 3 error. While an operation of the
    // GUI runs (a start, an export), its errors are gathered and told as one message when
    // it ends.
    void Report(const wchar_t* text, int kind) override;

    // Whether the next build starts a new engine scene.
    bool NeedsRebuild() const { return rebuild_; }
    // A material preview took the engine: kind 13, and the next build starts anew.
    void PreviewStarted() override;

private:
    class OneMessage;

    bool BuildAndStart(int mode, int threads);
    // Engine's thread, before the listener hears of the end: what the engine's closing
    // status says went wrong.
    void NoteEndProblems();
    // The engine refused the start: says why in the user's words.
    void ReportRefusedStart();
    // The errors gathered so far, as one message.
    void TellGatheredErrors();
    // Builds the engine scene by an operation; false when the build threw (reported as
    // `failure`, then what threw). `built` tells whether it built without errors.
    bool BuildScene(int mode, int threads, const wchar_t* partialFailure, const wchar_t* failure, bool& built);
    // Each engine call refused and not told yet, as an error.
    void ReportFailures(thea::EngineFailures& failures);
    // True once the engine renders or the render ended; asks the user at every time-out.
    bool WaitForEngine();
    // The preview and the final render share the engine: the final render wins.
    void StopPreview();
    bool AskQuestion(const wchar_t* text);
    // Says what kept the engine from saving the scene file; engineError is
    // the engine's errno (0 when it gave none).
    void ReportExportFailure(const std::wstring& path, int engineError);
    bool ModelIsValid();
    // The stored preset, or the default while none is stored; false when the model
    // stores a value no file could be named by (another kind, too long, control
    // characters), which leaves the default in `preset`.
    bool StoredPreset(std::wstring& preset);
    // The engine camera of the stored page: the view's for 0 or below and for a page
    // the model does not have (told once).
    int ChosenCamera(int page, int pageCount, int viewCamera);

    std::atomic<bool> done_{false};
    // The errors of the GUI operation under way, told at its end; null outside one.
    std::vector<std::wstring>* gathered_ = nullptr;
    // The current render's start told errors: its end is not a clean one.
    std::atomic<bool> startHadErrors_{false};
    // What went wrong at the engine's end of the render, not told yet (engine's thread
    // writes, the GUI's reads).
    std::mutex endMutex_;
    std::wstring endProblems_;
    bool endHadErrors_ = false;
    // The error that ended the render in the engine's words, and the files it could not
    // read (as endProblems_).
    std::string endError_;
    std::vector<std::string> unreadableFiles_;
    // The first error the current render's start told, in a few words (UI thread).
    std::wstring startReason_;
    // Lent by the GUI from the start until the render ends (the engine's callback, the
    // answer No to the time-out, or the lock after the frame): never held longer, since
    // the GUI may be gone by then.
    std::atomic<iface::IRenderProcess*> listener_{nullptr};
    ModelContext* context_;
    reference_pointer<thea::PreviewRender> preview_;
    reference_pointer<ModelSettings> settings_;
    bool rebuild_ = true;
    int renderKind_ = -1;
    bool cachesLocked_ = false;
    bool presetRefusalTold_ = false;
    int pageTold_ = 0;
    reference_pointer<iface::IFrameManager> frames_;
};

} // namespace orvelle
