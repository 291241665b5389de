#include "RenderManager.h"

#include "FileReplacement.h"
#include "ICamera.h"
#include "IFrameManager.h"
#include "IImageProcessing.h"
#include "IRender.h"
#include "OptionsManager.h"
#include "RenderImageFiles.h"
#include "RenderNumbers.h"
#include "SavedPictures.h"
#include "ToneMapSettings.h"
#include "UltraLightImageProcessor.h"
#include "ovEvents.h"
#include "ovMessageDialog.h"
#include "ovOperation.h"

#include <wx/intl.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cmath>

using orvelle::iface::ICamera;
using orvelle::iface::IFrameManager;
using orvelle::iface::IImageProcessing;

namespace {

constexpr int kPollMilliseconds = 500;
constexpr int kProgressTextLength = 512;
constexpr int kFileNameLength = 1024;
constexpr int kEndReportLength = 8192;
constexpr int kEndReasonLength = 512;
// How long a manager that lets go of its render waits for the engine's last call; a render
// it stops may first write its picture in progress, which takes longer.
constexpr auto kEngineReportWait = std::chrono::seconds(2);
constexpr auto kEngineEndWait = std::chrono::seconds(10);

// The engine's fraction as a whole percentage; nothing unreasonable reaches the cast.
int Percent(float progress) {
    if (!std::isfinite(progress)) return 0;
    return static_cast<int>(std::clamp(progress * 100.0f, 0.0f, 100.0f));
}

// The one-pixel border takes its colours from a scaled copy's edge.
wxImage Framed(const wxImage& image) {
    wxImage framed = image.Scale(image.GetWidth() + 2, image.GetHeight() + 2, wxIMAGE_QUALITY_NORMAL);
    framed.Paste(image, 1, 1);
    return framed;
}

// The picture in the format its file's extension names, as the toolkit would
// choose it for the file; empty with the problem when it has none or fails.
bool EncodeImage(const wxImage& image, const wxString& file, wxMemoryOutputStream& out, wxString& problem) {
    const wxString extension = wxFileName(file).GetExt().Lower();
    const wxImageHandler* handler = wxImage::FindHandler(extension, wxBITMAP_TYPE_ANY);
    if (!handler) {
        problem = wxString::Format(_("no picture format is known for the extension \"%s\""), extension);
        return false;
    }
    // The callers report a failure with the file's name; the toolkit's own
    // message would come on top of theirs.
    wxLogNull quiet;
    if (image.SaveFile(out, handler->GetType()) && out.IsOk()) return true;
    problem = _("the picture could not be encoded");
    return false;
}

} // namespace

RenderManager::RenderManager(Clock clock)
    : clock(std::move(clock)),
      imageBuffer(std::make_unique<UltraLightImageProcessor>(orvelle::iface::render_kind::kFinal)),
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
    const bool started = state != Processing;
    TakeBackListener(true);
    pollTimer.Stop();
    if (started) {
        if (engineReported) TellEndReport();
        // The model goes: its render's end is for the log, not for a box.
        endBox.clear();
        wxImage image;
        const bool converted = imageBuffer->CaptureImage(render, image, CurrentToneMap());
        SaveFinishedImage(image, converted, WhyNotSaved());
    }
    EndAnimation();
    renderEnd = clock();
    endedByStop = true;
    renderOperation.reset();
    ChangeState(Idle);
    // The window keeps this text over the next model's, so the user learns what became of the picture.
    SetStatusText(EndStatus());
    wxLogMessage("%s%s]", _("Render Stopped  [Elapsed: "), Elapsed().Format("%Hh %Mm %Ss"));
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
    if (state == Idle) imageBuffer->FreeBuffer();
}

bool RenderManager::Start(int mode) {
    if (!render || state != Idle) return false;
    renderOperation.reset();
    imageValid = false;
    renderOperation = std::make_unique<ovOperation>("Orvelle Render", context);
    imageBuffer->FreeBuffer();
    {
        reference_pointer<IFrameManager> frames(render->GetFrameManager());
        if (frames && frames->IsAnimated()) {
            frames->BeginAnimation(frames->GetStart());
            wxSafeYield();
        }
    }
    renderStart = clock();
    renderEnd = wxInvalidDateTime;
    hadErrors = false;
    lastTimedSave = wxTimeSpan();
    refreshCounter = refreshInterval - 1;
    renderMode = mode;
    endedByStop = false;
    saveFailure.clear();
    notSaved.clear();
    endReason.clear();
    endBox.clear();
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
    pictureLost = false;
    ChangeState(Processing);
    SetStatusText(_("Processing..."));
    // The start may ask the user (a modal loop) while the host opens another model or
    // quits, which rebinds or lets go of this manager on this very thread: no lock is
    // held across it, and what happened meanwhile (an end the engine reported, a render
    // abandoned) is not overwritten.
    orvelle::iface::IRender* const startedOn = render;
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
    } else if (SavesPicture()) {
        // The earlier file stays as it is.
        notSaved = _("Nothing saved: the render failed to start.");
        wxLogMessage("%s", notSaved);
        SetStatusText(_("Render failed to start...") + "  " + _("Nothing saved."));
    } else {
        SetStatusText(_("Render failed to start..."));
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
    wxQueueEvent(this, event);
    engineReported = true;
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
        MakeTimedSave();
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
    reference_pointer<ICamera> camera(render->CreateCamera());
    reference_pointer<IImageProcessing> processing(camera ? camera->GetImageProcessing() : nullptr);
    return ToneMapSettings(processing.get());
}

wxImage RenderManager::GetImage() {
    refreshCounter = 0;
    if (!render) return wxImage();
    const ToneMapSettings settings = CurrentToneMap();
    wxImage image;
    const bool converted = state == Rendering ? imageBuffer->CaptureImage(render, image, settings)
                                              : imageBuffer->GetImage(render, image, settings);
    imageValid = converted && image.IsOk();
    return image;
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

wxString RenderManager::GetProgressText() {
    if (!render) return wxString();
    if (state != Rendering) {
        // Between the engine's end and its frame, the render object already knows.
        const bool errors = hadErrors || (state == Finished && render->GetEndReport(nullptr, 0));
        const wxString elapsed = Elapsed().Format("%Hh %Mm %Ss");
        if (errors && !endReason.empty())
            return wxString::Format(_("Render had errors: %s  [Elapsed: %s]"), endReason, elapsed);
        if (errors) return _("Render had errors  [Elapsed: ") + elapsed + "]";
        return (endedByStop ? _("Render Stopped  [Elapsed: ") : _("Complete!  [Elapsed: ")) + elapsed + "]";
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
    const bool lostPicture = TellEndReport();
    render->LockIrradianceCache();
    // The raw copy holds the render's last picture: a copy of an earlier one still being written must not keep
    // this capture from rewriting it.
    WaitForRawCopy();
    wxImage image;
    const bool converted = imageBuffer->CaptureImage(render, image, CurrentToneMap());
    SaveFinishedImage(image, converted, WhyNotSaved());
    if (stopRequested) {
        OnRenderStopped();
    } else if (lostPicture || !AdvanceFrame()) {
        OnRenderComplete();
    } else {
        wxSafeYield();
        NotifyRenderEnded();
        if (!StartRender(renderMode)) OnRenderStopped();
    }
}

// After the engine's end of this render or frame: only a picture it made replaces an earlier
// file; problems it had on the way do not keep the picture from being saved.
wxString RenderManager::WhyNotSaved() {
    if (engineReported && pictureLost) return _("Nothing saved: an error ended the render before it made a picture.");
    if (!engineReported || !(render->GetProgress() > 0.0f))
        return _("Nothing saved: the render stopped before its first pass ended.");
    return wxString();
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

bool RenderManager::TellEndReport() {
    wchar_t problems[kEndReportLength] = {};
    hadErrors = render->GetEndReport(problems, kEndReportLength) || hadErrors;
    problems[kEndReportLength - 1] = L'\0';
    wchar_t reason[kEndReasonLength] = {};
    pictureLost = render->GetEndReason(reason, kEndReasonLength);
    reason[kEndReasonLength - 1] = L'\0';
    // The first frame's reason is the first thing that went wrong.
    if (hadErrors && endReason.empty()) endReason = wxString(reason);
    if (pictureLost) endBox = problems[0] != L'\0' ? wxString(problems) : wxString(reason);
    if (problems[0] != L'\0') wxLogError("%s", wxString(problems));
    return pictureLost;
}

void RenderManager::EndRender(bool completed) {
    EndAnimation();
    renderEnd = clock();
    endedByStop = !completed;
    if (state != Idle) ChangeState(Idle);
    SetStatusText(EndStatus());
    NotifyRenderEnded();
    renderOperation.reset();
    const wxString elapsed = Elapsed().Format("%Hh %Mm %Ss");
    if (hadErrors)
        wxLogMessage("%s%s]", _("Render had errors  [Elapsed: "), elapsed);
    else
        wxLogMessage("%s%s]", completed ? _("Render Complete  [Elapsed: ") : _("Render Stopped  [Elapsed: "), elapsed);
    if (completed) wxBell();
    TellWhyNoPicture();
}

// How the render ended; a picture that was not saved outweighs the rest.
wxString RenderManager::EndStatus() {
    if (!saveFailure.empty()) return saveFailure;
    if (notSaved.empty()) return GetProgressText();
    // The reason comes first, the status line being short.
    if (hadErrors && !endReason.empty())
        return wxString::Format(_("Render had errors: %s. Nothing saved.  [Elapsed: %s]"), endReason,
                                Elapsed().Format("%Hh %Mm %Ss"));
    return GetProgressText() + "  " + notSaved;
}

// One box, only for a render whose errors left it without a picture and were not told in a box yet.
void RenderManager::TellWhyNoPicture() {
    if (endBox.empty()) return;
    const wxString text = endBox;
    endBox.clear();
    ovMessageDialog box(nullptr, wxID_ANY, _("Render failed..."), text, wxOK);
    box.ShowModal();
}

// ---- Files written without the user ----

bool RenderManager::SaveRenderImage(const wxString& file, const wxImage& image) {
    if (IsFloatImageFile(file)) return SaveHdrImage(file);
    return SaveImage(file, image, wxString(), false);
}

bool RenderManager::SaveImage(const wxString& file, const wxImage& image, const wxString&, bool frame) {
    saveProblem.clear();
    if (!image.IsOk()) {
        saveProblem = _("there is no picture to save");
        return false;
    }
    wxImage output = frame ? Framed(image) : image;
    output.SetOption(wxIMAGE_OPTION_QUALITY, 100);
    output.SetOption("Software", "Orvelle Render");
    wxMemoryOutputStream encoded;
    if (!EncodeImage(output, file, encoded, saveProblem)) return false;
    const wxStreamBuffer* bytes = encoded.GetOutputStreamBuffer();
    return FileReplacement::Write(file, bytes->GetBufferStart(), encoded.GetLength(), saveProblem);
}

bool RenderManager::SaveHdrImage(const wxString& file) {
    saveProblem.clear();
    if (!render) {
        saveProblem = _("there is no render to save");
        return false;
    }
    return imageBuffer->SaveFloatImage(render, file, saveProblem);
}

wxString RenderManager::DescribeSaveFailure(const wxString& file) const {
    return _("Save failed:") + file + " (" + saveProblem + ")";
}

void RenderManager::MakeTimedSave() {
    const OptionsManager& options = OptionsManager::Get();
    const wxString path = options.GetSaveFileName();
    if (path.empty()) return;
    const wxTimeSpan elapsed = clock().Subtract(renderStart);
    if (!TimedSaveDue(options.SaveMethod, elapsed, lastTimedSave)) return;
    lastTimedSave = elapsed;
    wxString file = WithDefaultExtension(path);
    if (options.SaveMethod == 4) file = FirstFreeNumberedName(file);
    const wxImage image = GetImage();
    SavedPictures::Get().Remember(SavedPictures::kAutomatic, WithDefaultExtension(path));
    if (SaveRenderImage(file, image)) return;
    wxLogError(_("The timed save to %s failed (%s)."), file, saveProblem);
    saveFailure = DescribeSaveFailure(file);
}

bool RenderManager::SavesPicture() {
    if (!render) return false;
    reference_pointer<IFrameManager> frames(render->GetFrameManager());
    const OptionsManager& options = OptionsManager::Get();
    return (frames && frames->IsAnimated()) || (options.SaveMethod != 0 && !options.GetSaveFileName().empty());
}

void RenderManager::SaveFinishedImage(const wxImage& image, bool converted, const wxString& whyNot) {
    reference_pointer<IFrameManager> frames(render->GetFrameManager());
    const bool animated = frames && frames->IsAnimated();
    if (SavesPicture() && !whyNot.empty()) {
        // The earlier file stays as it is.
        notSaved = whyNot;
        wxLogMessage("%s", whyNot);
        return;
    }
    if (animated) {
        if (converted) SaveFrame(*frames, image);
    } else {
        SaveSingleImage(image, converted);
    }
}

void RenderManager::SaveSingleImage(const wxImage& image, bool converted) {
    const OptionsManager& options = OptionsManager::Get();
    const wxString path = options.GetSaveFileName();
    if (options.SaveMethod == 0 || path.empty()) return;
    wxString file = WithDefaultExtension(path);
    if (options.SaveMethod == 4) file = FirstFreeNumberedName(file);
    SavedPictures::Get().Remember(SavedPictures::kAutomatic, WithDefaultExtension(path));
    bool saved = false;
    if (IsFloatImageFile(file))
        saved = SaveHdrImage(file);
    else if (converted)
        saved = SaveImage(file, image, wxString(), false);
    else
        return;
    if (saved) {
        saveFailure.clear();
        SetStatusText(_("Saved to:") + path);
    } else {
        saveFailure = DescribeSaveFailure(file);
        SetStatusText(saveFailure);
        wxLogError(_("The render image could not be saved to %s (%s)."), file, saveProblem);
    }
}

void RenderManager::SaveFrame(IFrameManager& frames, const wxImage& image) {
    wchar_t buffer[kFileNameLength] = {};
    frames.GetFilename(buffer, kFileNameLength);
    buffer[kFileNameLength - 1] = L'\0';
    const wxString baseName(buffer);
    if (baseName.empty()) {
        wxLogError(_("The animation has no base file name; the frame was not saved."));
        return;
    }
    const wxString file = FrameFileName(baseName, frames.GetFrameCount() + frames.GetFramePreset());
    SavedPictures::Get().Remember(SavedPictures::kAutomatic, WithDefaultExtension(baseName));
    const bool saved =
        IsFloatImageFile(file)
            ? SaveHdrImage(file)
            : SaveImage(file, image, wxString(),
                        (frames.GetCapabilities() & orvelle::iface::frame_capability::kFramedImages) != 0);
    if (saved) {
        frames.OnFrameSaved(file.wc_str());
    } else {
        saveFailure = DescribeSaveFailure(file);
        wxLogError(_("The animation frame could not be saved to %s (%s)."), file, saveProblem);
    }
}
