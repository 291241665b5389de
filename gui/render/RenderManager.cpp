#include "RenderManager.h"

#include "IFrameManager.h"
#include "IRender.h"
#include "OptionsManager.h"
#include "RenderEnd.h"
#include "RenderNumbers.h"
#include "ToneMapSettings.h"
#include "UltraLightImageProcessor.h"
#include "ovEvents.h"
#include "ovOperation.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cmath>

using orvelle::iface::IFrameManager;

namespace {

constexpr int kPollMilliseconds = 500;
constexpr int kProgressTextLength = 512;
// How long a manager that lets go of its render waits for the engine's last call; a render
// it stops may first write its picture in progress, which takes longer.
constexpr auto kEngineReportWait = std::chrono::seconds(2);
constexpr auto kEngineEndWait = std::chrono::seconds(10);

// The engine's fraction as a whole percentage; nothing unreasonable reaches the cast.
int Percent(float progress) {
    if (!std::isfinite(progress)) return 0;
    return static_cast<int>(std::clamp(progress * 100.0f, 0.0f, 100.0f));
}

} // namespace

RenderManager::RenderManager(Clock clock)
    : clock(std::move(clock)),
      imageBuffer(std::make_unique<UltraLightImageProcessor>(orvelle::iface::render_kind::kFinal)),
      saves(*imageBuffer, [this](const wxString& text) { SetStatusText(text); }),
      pollTimer(this, wxID_ANY) {
    Bind(wxEVT_TIMER, &RenderManager::OnTimerEvent, this);
    Bind(ovEVT_RENDER_FRAME, &RenderManager::OnFrameReady, this);
}

// An undo step still open is committed with the scope object. Nothing is
// announced: the window listening may be half gone.
RenderManager::~RenderManager() {
    pollTimer.Stop();
    TakeBackListener(false);
}

void RenderManager::TakeBackListener(bool untilTheEnd) {
    if (!render) return;
    const int current = state;
    if (current == Idle) return;
    if (current == Rendering || current == Paused) render->Stop();
    // The engine past its end notification makes its last call, which is waited for; so is
    // the end of a render stopped here when its picture is to be saved: the render object
    // then knows how far it got.
    if (current == Finished || (untilTheEnd && current != Processing)) {
        const auto deadline =
            std::chrono::steady_clock::now() + (current == Finished ? kEngineReportWait : kEngineEndWait);
        while (!engineReported && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    render->LockIrradianceCache();
}

// The window lets go of a render when another model's render is bound or the GUI
// closes with the host: it ends as a stopped one does, with its automatic save.
void RenderManager::AbandonRender() {
    if (!render || state == Idle) return;
    // Between an animation's frames (the next one's start may ask the user) the last frame's end was dealt with.
    const bool started = state != Processing && !frameEndTaken;
    TakeBackListener(true);
    pollTimer.Stop();
    bool pictured = false, lost = false;
    if (started) {
        lost = engineReported && TakeEnd();
        ending.ForgetBox();
        pictured = SaveFrameEnd();
    }
    EndStoppedAnimation(pictured, lost);
    EndAnimation();
    renderEnd = clock();
    ending.SetStopped(true);
    renderOperation.reset();
    ChangeState(Idle);
    // The window keeps this text over the next model's, so the user learns what became of the picture.
    SetStatusText(EndStatus());
    ending.Log(false, ElapsedText());
}

void RenderManager::OnTimerEvent(wxTimerEvent& event) {
    if (event.GetId() == pollTimer.GetId())
        OnTimer();
    else
        event.Skip();
}

void RenderManager::SetRenderObject(orvelle::iface::IRender* newRender, orvelle::iface::ISketchupContext* newContext) {
    if (!newRender) pollTimer.Stop();
    if (newRender == render) return;
    AbandonRender();
    {
        std::lock_guard lock(mutex);
        render = newRender;
    }
    context = newContext;
    toneMap = ToneMapSettings();
    picture = Picture::NotRendered;
    if (state == Idle) imageBuffer->FreeBuffer();
}

bool RenderManager::Start(int mode) {
    if (!render || state != Idle) return false;
    renderOperation.reset();
    imageValid = false;
    renderOperation = std::make_unique<ovOperation>("Orvelle Render", context);
    {
        reference_pointer<IFrameManager> frames(render->GetFrameManager());
        if (frames && frames->IsAnimated()) {
            frames->BeginAnimation(frames->GetStart());
            wxSafeYield();
        }
    }
    renderStart = clock();
    renderEnd = wxInvalidDateTime;
    refreshCounter = refreshInterval - 1;
    renderMode = mode;
    saves.Begin();
    ending.Begin();
    render->ResetIrradianceCache();
    if (StartRender(mode)) return true;
    // Nothing of a start that never reached the engine stays open.
    EndAnimation();
    renderOperation.reset();
    return false;
}

void RenderManager::ChangeState(RenderState next) {
    int previous;
    {
        std::lock_guard lock(mutex);
        previous = state.exchange(next);
    }
    if (previous != next) NotifyStateChanged();
}

bool RenderManager::StartRender(int mode) {
    {
        std::lock_guard lock(mutex);
        stopRequested = false;
    }
    engineReported = false;
    endTaken = false;
    endLostPicture = false;
    frameEndTaken = false;
    {
        reference_pointer<IFrameManager> frames(render ? render->GetFrameManager() : nullptr);
        currentFrame = frames && frames->IsAnimated() ? frames->GetFrameCount() + 1 : 0;
    }
    KeepPictureShown();
    ChangeState(Processing);
    SetStatusText(_("Processing..."));
    // The start may ask the user (a modal loop) while the host opens another model or
    // quits, which rebinds or lets go of this manager on this very thread: no lock is
    // held across it, and what happened meanwhile (an end the engine reported, a render
    // abandoned) is not overwritten.
    orvelle::iface::IRender* const startedOn = render;
    saves.BeginFrame(startedOn);
    bool started = startedOn && startedOn->Start(mode, this, OptionsManager::Get().GetThreadCount());
    {
        std::lock_guard lock(mutex);
        if (render != startedOn || state == Idle) return false;
        if (state == Processing)
            state = started ? Rendering : Idle;
        else
            started = true;
    }
    // Announcements wait until the lock is gone: a handler may call back.
    NotifyStateChanged();
    if (started) {
        SetStatusText(_("Render starting..."));
        pollTimer.StartOnce(kPollMilliseconds);
    } else {
        saves.StartFailed();
        SetStatusText(saves.NotSaved().empty() ? _("Render failed to start...")
                                               : _("Render failed to start...") + "  " + _("Nothing saved."));
    }
    return started;
}

void RenderManager::Stop() {
    {
        std::lock_guard lock(mutex);
        if ((state == Rendering || state == Paused) && render) {
            render->Stop();
            stopRequested = true;
        }
    }
    pollTimer.Stop();
}

bool RenderManager::Pause() {
    {
        std::lock_guard lock(mutex);
        if (state != Rendering || !render || !render->Pause()) return false;
        state = Paused;
    }
    pollTimer.Stop();
    NotifyStateChanged();
    SetStatusText(_("Paused..."));
    return true;
}

bool RenderManager::Resume() {
    {
        std::lock_guard lock(mutex);
        if (state != Paused || !render || !render->Resume()) return false;
        state = Rendering;
    }
    NotifyStateChanged();
    SetStatusText(_("Resuming..."));
    pollTimer.StartOnce(kPollMilliseconds);
    return true;
}

void RenderManager::NotifyFinished() {
    {
        std::lock_guard lock(mutex);
        if (state == Finished) return;
        state = Finished;
    }
    // No toolkit object may be touched on the engine's thread.
    CallAfter([this] {
        pollTimer.Stop();
        NotifyStateChanged();
    });
}

void RenderManager::NotifyFrameReady() {
    auto* event = new wxCommandEvent(ovEVT_RENDER_FRAME, wxID_ANY);
    event->SetEventObject(this);
    {
        std::lock_guard lock(mutex);
        event->SetClientData(render);
    }
    // Before the event is queued: the window's thread that handles it may start the next frame, which this
    // listener's report of the frame before must not count as reported.
    engineReported = true;
    wxQueueEvent(this, event);
}

bool RenderManager::IsActive() {
    return state != Idle;
}

void RenderManager::OnTimer() {
    pollTimer.Stop();
    if (!render) return;
    SetStatusText(GetProgressText());
    if (state == Rendering) {
        const int size = std::max(imageBuffer->GetWidth(), imageBuffer->GetHeight());
        if (refreshCounter >= refreshInterval * (size / 1000 + 1) || (!imageValid && refreshCounter > 1)) {
            refreshCounter = 0;
            NotifyRenderEnded();
        }
        ++refreshCounter;
        saves.MakeTimedSave(render, clock().Subtract(renderStart), [this] { return GetImage(); });
    } else {
        NotifyRenderEnded();
    }
    if (state == Rendering) pollTimer.StartOnce(kPollMilliseconds);
}

namespace {

void SendNow(wxEvtHandler& handler, wxEventType type) {
    wxCommandEvent event(type, 0);
    event.SetEventObject(&handler);
    event.SetClientData(&handler);
    handler.ProcessEvent(event);
}

} // namespace

void RenderManager::NotifyRenderEnded() {
    SendNow(*this, ovEVT_RENDER_ENDED);
}

void RenderManager::NotifyStatusChanged() {
    SendNow(*this, ovEVT_RENDER_STATUS);
}

void RenderManager::NotifyStateChanged() {
    SendNow(*this, ovEVT_RENDER_STATE);
}

void RenderManager::SetStatusText(const wxString& text) {
    if (text == statusText) return;
    statusText = text;
    NotifyStatusChanged();
}

ToneMapSettings RenderManager::CurrentToneMap() {
    // One ask of the render object a refresh. Settings it could not read (the host closed the model whose render
    // is let go of) leave the ones read last: the picture saved then looks as the ones before it.
    ToneMapSettings settings;
    if (render->GetToneMap(&settings)) toneMap = settings;
    return toneMap;
}

wxImage RenderManager::GetImage() {
    refreshCounter = 0;
    if (!render) return wxImage();
    const bool passless = picture == Picture::None || picture == Picture::Kept;
    if (state == Rendering && passless && render->FinishedAPass()) picture = Picture::Engine;
    if (picture == Picture::None) {
        imageValid = false;
        return wxImage();
    }
    const ToneMapSettings settings = CurrentToneMap();
    wxImage image;
    bool converted = false;
    if (picture == Picture::Kept)
        converted = imageBuffer->GetImage(nullptr, image, settings);
    else if (state == Rendering)
        converted = imageBuffer->CaptureImage(render, image, settings);
    else
        converted = imageBuffer->GetImage(render, image, settings);
    imageValid = converted && image.IsOk();
    return image;
}

// The engine's picture is empty until the render or frame starting now finishes a pass: the picture shown before
// stays, its floats kept.
void RenderManager::KeepPictureShown() {
    const bool shown = picture == Picture::Engine || picture == Picture::Kept;
    picture = shown && imageBuffer->KeepPicture(render) ? Picture::Kept : Picture::None;
    if (picture == Picture::None) imageBuffer->FreeBuffer();
}

void RenderManager::WaitForRawCopy() {
    imageBuffer->WaitForCopy();
}

// Up to now while the render runs; zero before the first start.
wxTimeSpan RenderManager::Elapsed() {
    if (!renderStart.IsValid()) return wxTimeSpan();
    const wxDateTime end = renderEnd.IsValid() ? renderEnd : clock();
    return end.Subtract(renderStart);
}

wxString RenderManager::ElapsedText() {
    return Elapsed().Format("%Hh %Mm %Ss");
}

wxString RenderManager::GetProgressText() {
    if (!render) return wxString();
    if (state != Rendering) {
        // Between the engine's end and its frame, the render object already knows.
        if (state == Finished && engineReported) TakeEnd();
        return ending.Text(ElapsedText());
    }
    wchar_t buffer[kProgressTextLength] = {};
    render->GetProgressText(buffer, kProgressTextLength);
    buffer[kProgressTextLength - 1] = L'\0';
    wxString text = wxString::Format("%s %d %%", wxString(buffer), Percent(render->GetProgress()));
    reference_pointer<IFrameManager> frames(render->GetFrameManager());
    if (frames && frames->IsAnimated())
        text = _("Frame [") + wxString::Format("%d", frames->GetFrameCount() + 1) + "] " + text;
    return text + Elapsed().Format("  <%Hh %Mm %Ss>");
}

void RenderManager::OnFrameReady(wxCommandEvent& event) {
    // The end of a render abandoned when another render object was bound, or let go of
    // when the model closed.
    if ((render && event.GetClientData() != render) || state == Idle) return;
    pollTimer.Stop();
    if (!render) {
        OnRenderStopped();
        return;
    }
    const bool lostPicture = TakeEnd();
    render->LockIrradianceCache();
    // The raw copy holds the render's last picture: a copy of an earlier one still being written must not keep
    // this capture from rewriting it.
    WaitForRawCopy();
    const bool pictured = SaveFrameEnd();
    if (stopRequested) {
        EndStoppedAnimation(pictured, lostPicture);
        OnRenderStopped();
    } else if (lostPicture) {
        CutAnimation(ending.FrameReason());
        OnRenderComplete();
    } else if (!AdvanceFrame()) {
        OnRenderComplete();
    } else {
        orvelle::iface::IRender* const frameRender = render;
        ++currentFrame;
        wxSafeYield();
        // The host may have closed the model meanwhile (its File > New and File > Open reach this thread): the
        // animation was let go of and has told its end, and the next frame is not the new model's.
        if (render != frameRender) return;
        NotifyRenderEnded();
        if (StartRender(renderMode) || render != frameRender) return;
        CutAnimation(_("the frame failed to start"));
        OnRenderStopped();
    }
}

bool RenderManager::SaveFrameEnd() {
    const wxString whyNot = ending.WhyNotSaved(*render, engineReported);
    const bool pictured = whyNot.empty();
    wxImage image;
    // Without a picture of its own, the picture shown before stays, and the raw copy of its floats.
    const bool converted = pictured && imageBuffer->CaptureImage(render, image, CurrentToneMap());
    if (pictured) picture = Picture::Engine;
    saves.SaveFinishedImage(render, image, converted, whyNot);
    frameEndTaken = true;
    return pictured;
}

// A stopped animation with frames saved says where it ended and how many were saved: "Nothing saved" or a bare
// "Render Stopped" would tell the user otherwise.
void RenderManager::EndStoppedAnimation(bool pictured, bool lostPicture) {
    if (saves.FramesSaved() == 0) return;
    if (pictured)
        CutAnimation(_("stopped"));
    else
        CutAnimation(lostPicture ? ending.FrameReason() : _("stopped before its first pass ended"));
}

// The frame is the one the render started with: a model closed since answers for no animation.
void RenderManager::CutAnimation(const wxString& why) {
    if (currentFrame > 0) ending.CutAnimation(currentFrame, why, saves.FramesSaved());
}

bool RenderManager::TakeEnd() {
    if (endTaken) return endLostPicture;
    orvelle::iface::RenderEnd end;
    if (!render || !render->GetEnd(&end)) return false;
    endTaken = true;
    endLostPicture = ending.Take(end);
    return endLostPicture;
}

bool RenderManager::AdvanceFrame() {
    if (!render) return false;
    reference_pointer<IFrameManager> frames(render->GetFrameManager());
    return frames && frames->IsAnimated() && frames->NextFrame(frames->GetEnd());
}

void RenderManager::OnRenderComplete() {
    EndRender(true);
}

void RenderManager::OnRenderStopped() {
    EndRender(false);
}

void RenderManager::EndAnimation() {
    if (!render) return;
    reference_pointer<IFrameManager> frames(render->GetFrameManager());
    if (frames) frames->EndAnimation();
}

void RenderManager::EndRender(bool completed) {
    EndAnimation();
    renderEnd = clock();
    ending.SetStopped(!completed);
    if (state != Idle) ChangeState(Idle);
    SetStatusText(EndStatus());
    NotifyRenderEnded();
    renderOperation.reset();
    ending.Log(completed, ElapsedText());
    if (completed) wxBell();
    ending.TellWhyNoPicture();
}

wxString RenderManager::EndStatus() {
    return ending.Status(ElapsedText(), saves.Failure(), saves.NotSaved());
}

// ---- Files written without the user ----

bool RenderManager::SaveRenderImage(const wxString& file, const wxImage& image) {
    return saves.SaveRenderImage(render, file, image);
}

bool RenderManager::SaveImage(const wxString& file, const wxImage& image, const wxString&, bool frame) {
    return saves.SaveImage(file, image, frame);
}

bool RenderManager::SaveHdrImage(const wxString& file) {
    // The floats of the picture shown: the kept ones of an earlier render until the engine holds a picture.
    return saves.SaveHdrImage(picture == Picture::Kept ? nullptr : render, file);
}
