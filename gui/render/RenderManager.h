#pragma once
// The GUI side of a final render: the listener the render object reports to,
// the render state, the progress poll, the image refresh schedule, the steps of an
// animation and the undo step around the whole render; the files a render saves
// by itself are its RenderSaves, how it ended its RenderEnding. Owned by the render
// window, which connects to the ovEVT_RENDER_STATE, ovEVT_RENDER_STATUS and
// ovEVT_RENDER_ENDED events sent on this handler.

#include "IRenderProcess.h"
#include "RenderEnding.h"
#include "RenderSaves.h"
#include "ToneMapSettings.h"

#include <wx/datetime.h>
#include <wx/event.h>
#include <wx/image.h>
#include <wx/string.h>
#include <wx/timer.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace orvelle::iface {
class IFrameManager;
class IRender;
class ISketchupContext;
} // namespace orvelle::iface
class ovOperation;
class UltraLightImageProcessor;

class RenderManager : public wxEvtHandler, public orvelle::iface::IRenderProcess {
public:
    enum RenderState { Idle = 0, Processing = 1, Rendering = 2, Finished = 3, Paused = 4 };
    // Where the render times come from; the wall clock unless replaced.
    using Clock = std::function<wxDateTime()>;

    explicit RenderManager(Clock clock = &wxDateTime::UNow);
    ~RenderManager() override;
    RenderManager(const RenderManager&) = delete;
    RenderManager& operator=(const RenderManager&) = delete;

    bool Start(int mode) override;
    // Also stops a paused render.
    void Stop() override;
    bool Pause() override;
    bool Resume() override;
    // Engine's thread: sets the state here, announces it on the UI thread.
    void NotifyFinished() override;
    void NotifyFrameReady() override;
    bool IsActive() override;

    virtual void OnTimer();
    virtual void NotifyRenderEnded();
    virtual void NotifyStatusChanged();
    virtual void NotifyStateChanged();
    virtual bool AdvanceFrame();
    virtual bool StartRender(int mode);
    virtual void OnFrameReady(wxCommandEvent& event);
    virtual void OnRenderComplete();
    virtual void OnRenderStopped();

    // Neither is counted. A null render stops the poll; the current render
    // keeps its context. A render still running on the render object bound
    // before is stopped and its listener taken back.
    void SetRenderObject(orvelle::iface::IRender* render, orvelle::iface::ISketchupContext* context);
    // Poll ticks between image refreshes for images up to 999 pixels.
    void SetUpdateInterval(int ticks) { refreshInterval = ticks; }
    int GetState() const { return state; }
    wxString GetStatusText() const { return statusText; }
    // Announces only a changed text.
    void SetStatusText(const wxString& text);
    // The current image, tone-mapped; empty without a render object. While a
    // render runs it also keeps the raw copy of the picture, written off this
    // thread (skipped while the copy before is still being written).
    wxImage GetImage();
    // Waits until the raw copy of the picture is in its file.
    void WaitForRawCopy();
    wxString GetProgressText();

    // HDR and EXR get the float image, the rest the 8-bit one.
    bool SaveRenderImage(const wxString& file, const wxImage& image);
    // The text is not used. With frame set, a one-pixel border is added.
    bool SaveImage(const wxString& file, const wxImage& image, const wxString& text, bool frame);
    bool SaveHdrImage(const wxString& file);
    // Why the last of the saves above failed, in the user's words.
    wxString GetSaveProblem() const { return saves.GetSaveProblem(); }
    // A render of the render object bound made no picture, and none was made before it: the window shows none. A
    // render that makes none (its start fails, it ends before its first pass) leaves the picture made before it.
    bool ShowsNoPicture() const { return state == Idle && picture == Picture::None; }

protected:
    bool IsPolling() const { return pollTimer.IsRunning(); }

private:
    void OnTimerEvent(wxTimerEvent& event);
    void ChangeState(RenderState next);
    ToneMapSettings CurrentToneMap();
    wxTimeSpan Elapsed();
    wxString ElapsedText();
    void EndRender(bool completed);
    wxString EndStatus();
    void EndAnimation();
    // An animation ends at the current frame, `why` in a few words.
    void CutAnimation(const wxString& why);
    // Saves what the render or frame that ended made, or says why not; true when it made a picture.
    bool SaveFrameEnd();
    // A stopped or let-go animation ends at the current frame, which made a picture or not.
    void EndStoppedAnimation(bool pictured, bool lostPicture);
    void KeepPictureShown();
    // The end of the render or frame that started last, read once from the render object
    // once the engine has reported it; true when an error cost its picture.
    bool TakeEnd();
    // The render object forgets this listener, so that the engine's end never
    // reaches a manager that is gone or bound to another model; `untilTheEnd` waits
    // (a bounded time) for the end of a render it stops.
    void TakeBackListener(bool untilTheEnd);
    void AbandonRender();

    Clock clock;
    orvelle::iface::IRender* render = nullptr;
    std::unique_ptr<UltraLightImageProcessor> imageBuffer;
    RenderSaves saves;
    RenderEnding ending;
    std::unique_ptr<ovOperation> renderOperation;
    orvelle::iface::ISketchupContext* context = nullptr;
    wxString statusText;
    std::atomic<int> state{Idle};
    bool stopRequested = false;
    int renderMode = 0;
    int refreshCounter = 0;
    int refreshInterval = 10;
    wxTimer pollTimer;
    wxDateTime renderStart;
    wxDateTime renderEnd;
    // Guards the state and the render object against the engine's thread; never held
    // across a call that may run a modal loop.
    std::mutex mutex;
    bool imageValid = false;
    // The picture shown: whatever the engine or the raw copy holds while the render object bound has not rendered;
    // none, when a render of it made none and none was made before; the engine's, once the current render or frame
    // (or the last one) finished a pass; an earlier render's, whose floats the image buffer keeps until then.
    enum class Picture { NotRendered, None, Engine, Kept };
    Picture picture = Picture::NotRendered;
    // Set once the engine's thread has made its last call on this listener
    // for the current render.
    std::atomic<bool> engineReported{false};
    // The animation frame the current render is of, as its start found it (1 for the first); 0 for a still
    // render. The model may be gone by the end.
    int currentFrame = 0;
    // The current render's end was read, and whether an error cost its picture.
    bool endTaken = false;
    bool endLostPicture = false;
    // What the current render or frame made was saved, or why not told.
    bool frameEndTaken = false;
    // The tone map read last from the render object.
    ToneMapSettings toneMap;
};
