#include "Render.h"

#include "Camera.h"
#include "CameraList.h"
#include "DrawnSelection.h"
#include "EngineFailures.h"
#include "EngineLibrary.h"
#include "EngineStatus.h"
#include "GuiEntry.h"
#include "GuiInterop.h"
#include "IRenderProcess.h"
#include "IUIHelper.h"
#include "ModelContext.h"
#include "RayTracerSettings.h"
#include "RenderNumbers.h"
#include "RenderOperation.h"
#include "RenderWait.h"
#include "ResourceCollection.h"
#include "RubyCalls.h"
#include "RubyDictionary.h"
#include "StringUtils.h"
#include "TheaHelper.h"
#include "Tonemap.h"
#include "rubyFrameManager.h"

#include "RenderImageRegistry.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <filesystem>
#include <vector>

#include <unistd.h>

namespace orvelle {
namespace {

constexpr int kWaitSteps = 51;
using iface::message_kind::kError;

RenderImageRegistry& FinalRenders() {
    static RenderImageRegistry registry;
    return registry;
}

// The engine's closing status names what went wrong: "Render ended: <why>" for an
// error that ended the render, and `(could not read: "<file>", ...)` for texture and
// IES files it could not read.
constexpr std::size_t kEndStatusLength = 8192;

// The files a list of the status names: `(<marker> "<file>", ...)`.
std::vector<std::string> ListedFiles(const std::string& status, std::string_view marker) {
    std::vector<std::string> files;
    std::size_t at = status.find(marker);
    if (at == std::string::npos) return files;
    at += marker.size();
    while (at < status.size() && status[at] == '"') {
        // A name ends at the quote that closes the list or comes before the next name.
        std::size_t end = at + 1;
        for (;; ++end) {
            end = status.find('"', end);
            if (end == std::string::npos) return files;
            if (status.compare(end, 2, "\")") == 0 || status.compare(end, 4, "\", \"") == 0) break;
        }
        // A texture left out before the render (told then) reaches the engine without a name.
        if (end > at + 1) files.push_back(status.substr(at + 1, end - at - 1));
        at = end + 1;
        if (status.compare(at, 2, ", ") != 0) break;
        at += 2;
    }
    return files;
}

std::vector<std::string> UnreadableFiles(const std::string& status) {
    return ListedFiles(status, "(could not read: ");
}

// Why the engine could not read a file: the list of a reason that names it. A profile is in none.
std::optional<iface::TextId> WhyUnread(const std::string& status, const std::string& file) {
    using iface::TextId;
    static const std::pair<std::string_view, TextId> kReasons[] = {
        {"(not opened: ", TextId::FileNotOpened},
        {"(not pictures: ", TextId::FileNotAPicture},
        {"(cut short: ", TextId::FileCutShort},
        {"(claiming more pixels than their files hold: ", TextId::FileClaimsMorePixels},
    };
    for (const auto& [marker, why] : kReasons) {
        const std::vector<std::string> files = ListedFiles(status, marker);
        if (std::find(files.begin(), files.end(), file) != files.end()) return why;
    }
    return std::nullopt;
}

// Whether the engine finished a pass, from its progress. While it renders, the text names the
// pass under way ("Rendering pass 2 of 4", "Paused at pass 1 of 4") and the fraction counts
// that pass's finished tiles too, so only the text tells; once the render ended, the fraction
// is the share of the passes it finished.
bool PassFinished(std::string_view status, float progress) {
    for (const std::string_view underWay : {std::string_view("Rendering pass "), std::string_view("Paused at pass ")}) {
        if (!status.starts_with(underWay)) continue;
        int pass = 0;
        const char* number = status.data() + underWay.size();
        std::from_chars(number, status.data() + status.size(), pass);
        return pass > 1;
    }
    return progress > 0.0f;
}

} // namespace

Render::Render(ModelContext* context, iface::IMarkList* owner)
    : Markable(owner),
      context_(context),
      log_(context),
      settings_(context->GetModel(), owner, log_),
      frames_(new ruby::rubyFrameManager(context->GetModel(), owner)),
      builder_(context, settings_, frames_.get(), log_, owner),
      preview_(new thea::PreviewRender(this)) {
    FinalRenders().Add(this);
}

// The listener is not asked whether it is active: a render still lent to it is ours
// to stop, and the GUI that lent it may be gone already.
Render::~Render() {
    FinalRenders().Remove(this);
    if (listener_.exchange(nullptr) && thea::EngineLoaded()) thea::Engine().StopRendering();
    preview_.Release();
    frames_.Release();
}

void Render::LetGoOfModel() {
    preview_->StopAndWait();
    settings_.LetGoOfModel();
    frames_->LetGoOfModel();
    builder_.LetGoOfScene();
}

bool Render::Start(int mode, iface::IRenderProcess* listener, int threads) {
    return FromGui(false, [&] {
        const RenderLog::Operation operation(log_);
        if (!ModelIsValid()) {
            Tell({iface::TextId::StartSceneClosed, {}}, kError);
            return false;
        }
        if (!thea::EngineLoaded()) return false;
        listener_ = listener;
        renderKind_ = iface::render_kind::kFinal;
        done_ = false;
        stopped_ = false;
        // The end names the frame this render is of, whatever becomes of the model meanwhile.
        startFrame_ = frames_->IsAnimated() ? frames_->GetFrameCount() + 1 : 0;
        startTold_.clear();
        {
            std::lock_guard lock(endMutex_);
            end_ = iface::RenderEnd();
            ended_ = false;
        }
        thea::EngineFailures failures;
        const bool started = BuildAndStart(mode, threads);
        log_.ReportFailures(failures);
        startTold_ = log_.Gathered();
        if (!started) {
            // The engine refused the start itself: there is nothing to wait for.
            listener_ = nullptr;
            return false;
        }
        // The question below comes after what went wrong so far, never on top of it.
        log_.TellGathered();
        if (WaitForEngine()) return true;
        listener_ = nullptr;
        thea::Engine().StopRendering();
        return false;
    });
}

bool Render::WaitForEngine() {
    for (;;) {
        for (int step = 0; step < kWaitSteps; ++step) {
            if (done_ || thea::Engine().IsRendering()) return true;
            WaitForEngineStep();
        }
        if (!log_.Ask({iface::TextId::RenderTimeout, {}})) return false;
    }
}

bool Render::BuildAndStart(int mode, int threads) {
    if (!ModelIsValid()) {
        Tell({iface::TextId::RenderSceneClosed, {}}, kError);
        return false;
    }
    StopPreview();
    bool built = false;
    if (!builder_.BuildScene(mode, threads, iface::TextId::RenderProcessingHadErrors, iface::TextId::RenderBuildFailed,
                             built))
        return false;
    thea::Engine().SetRenderPriority(-2);
    ruby::LogToRubyConsole("Render Start");
    // Told below in the user's words.
    if (thea::EngineUnchecked().StartRendering(&Render::OnEngineFinished, static_cast<iface::IRenderImage*>(this), 1))
        return true;
    ReportRefusedStart();
    return false;
}

void Render::ReportRefusedStart() {
    char status[512] = {};
    thea::Engine().GetProgress(status, sizeof status);
    status[sizeof status - 1] = '\0';
    if (const std::string why = thea::NotStartedReason(status); !why.empty())
        Tell({iface::TextId::RenderCouldNotStart, {{ToWide(why), {}}}}, kError);
    else
        Tell({iface::TextId::EngineRefusedStart, {}}, kError);
}

void Render::OnEngineFinished(void* value) {
    FinalRenders().WhenAlive(value, [](iface::IRenderImage* image) {
        if (!image->IsMainRender()) return;
        auto* render = static_cast<Render*>(image);
        render->NoteEnd();
        // The done flag first: the start may still wait, holding the listener's mutex.
        render->done_ = true;
        iface::IRenderProcess* listener = render->listener_.load();
        if (!listener) return;
        listener->NotifyFinished();
        listener->NotifyFrameReady();
        // The render has ended, and with it the loan; a start since then lent another.
        render->listener_.compare_exchange_strong(listener, nullptr);
    });
}

void Render::NoteEnd() {
    char status[kEndStatusLength] = {};
    // The share of the passes the engine finished: none, and there is no picture.
    const float passes = thea::Engine().GetProgress(status, sizeof status);
    iface::RenderEnd end;
    end.frame = startFrame_;
    end.stopped = stopped_;
    end.passFinished = passes > 0.0f;
    end.engineError = ToWide(thea::EndedReason(status));
    for (const std::string& file : UnreadableFiles(status))
        end.unread.push_back({ToWide(file), {}, WhyUnread(status, file)});
    std::lock_guard lock(endMutex_);
    end_ = std::move(end);
    ended_ = true;
}

bool Render::GetEnd(iface::RenderEnd* end) {
    if (!end) return false;
    {
        std::lock_guard lock(endMutex_);
        if (!ended_) return false;
        *end = end_;
    }
    // What the start told is the UI thread's: it is gathered once the engine has started,
    // and a quick render can end before that.
    end->startTold = startTold_;
    // Which material a texture the engine could not read was written for: the build's register, on the UI thread.
    for (iface::RenderEnd::UnreadFile& file : end->unread)
        file.material = ResourceCollection::Instance()->MaterialOf(file.path);
    return true;
}

bool Render::FinishedAPass() {
    if (!thea::EngineLoaded()) return false;
    char status[256] = {};
    const float progress = thea::Engine().GetProgress(status, sizeof status);
    status[sizeof status - 1] = '\0';
    return PassFinished(status, progress);
}

bool Render::Stop() {
    return FromGui(false, [&] {
        if (done_ || !thea::EngineLoaded()) return true;
        if (!thea::Engine().IsRendering()) return true;
        stopped_ = true;
        return thea::Engine().StopRendering();
    });
}

bool Render::Pause() {
    return FromGui(false, [&] {
        return !done_ && thea::EngineLoaded() && thea::Engine().IsRendering() && thea::Engine().PauseRendering();
    });
}

bool Render::Resume() {
    return FromGui(false, [&] { return !done_ && thea::EngineLoaded() && thea::Engine().ContinueRendering(); });
}

bool Render::StopTracingNextPass() {
    return FromGui(false, [&] {
        if (done_ || !thea::EngineLoaded() || !thea::Engine().IsRendering()) return false;
        const std::string active = ActiveRayTracer();
        if (active.empty()) return false;
        const std::string message = "./Ray Tracers/" + active + "/Stop Tracing Next Pass";
        return thea::Engine().ParseMessage(message.c_str());
    });
}

bool Render::ResetIrradianceCache() {
    FromGui([&] {
        StopPreview();
        if (!thea::EngineLoaded()) return;
        thea::Engine().ParseMessage("./Irradiance Estimators/Density Estimation/Reset Cache");
        thea::Engine().ParseMessage("./Irradiance Estimators/Diffuse Interreflection/Reset Cache");
        cachesLocked_ = false;
    });
    return true;
}

void Render::LockIrradianceCache() {
    // The following frames of an animation with light cache reuse this frame's lighting.
    FromGui([&] {
        if (cachesLocked_ || !thea::EngineLoaded() || !frames_->IsAnimated() || !frames_->GetLightCache()) return;
        thea::Engine().ParseMessage("./Irradiance Estimators/Density Estimation/Lock Cache");
        thea::Engine().ParseMessage("./Irradiance Estimators/Diffuse Interreflection/Lock Cache");
        cachesLocked_ = true;
    });
    // The GUI may free its listener as soon as this returns, so an end callback already using it is waited for.
    FinalRenders().Exclusively([&] { listener_ = nullptr; });
}

bool Render::IsActive() {
    iface::IRenderProcess* listener = listener_.load();
    return listener && listener->IsActive();
}

float Render::GetProgress() {
    if (!thea::EngineLoaded()) return 0.0f;
    char scratch[256];
    return thea::Engine().GetProgress(scratch, sizeof scratch);
}

void Render::GetProgressText(wchar_t* buffer, int length) {
    if (!buffer || length <= 0) return;
    if (!thea::EngineLoaded()) {
        buffer[0] = L'\0';
        return;
    }
    std::string text(static_cast<std::size_t>(length), '\0');
    thea::Engine().GetProgress(text.data(), length);
    text.resize(std::strlen(text.c_str()));
    CopyToWideBuffer(ToWide(text), buffer, length);
}

void Render::GetPreset(wchar_t* buffer, int length) {
    FromGui([&] { CopyToWideBuffer(settings_.UsedPreset(), buffer, length); });
}

void Render::SetPreset(const wchar_t* path) {
    if (!path) return;
    FromGui([&] {
        if (settings_.SetPreset(path)) builder_.RebuildNext();
    });
}

int Render::GetExport() {
    return settings_.GetExport();
}
void Render::SetExport(int method) {
    settings_.SetExport(method);
}
int Render::GetContent() {
    return settings_.GetContent();
}
void Render::SetContent(int method) {
    settings_.SetContent(method);
}
int Render::GetAnimationType() {
    return settings_.GetAnimationType();
}
void Render::SetAnimationType(int type) {
    settings_.SetAnimationType(type);
}

bool Render::ExportScene(const wchar_t* path, int mode, int threads) {
    if (!path) return false;
    return FromGui(false, [&] {
        const RenderLog::Operation operation(log_);
        if (IsActive() || !thea::EngineLoaded()) return false;
        if (!ModelIsValid()) {
            Tell({iface::TextId::ExportSceneClosed, {}}, kError);
            return false;
        }
        StopPreview();
        bool built = false;
        if (!builder_.BuildScene(mode, threads, iface::TextId::ExportProcessingHadErrors,
                                 iface::TextId::ExportBuildFailed, built))
            return false;
        // A scene short of what failed must not replace a good one saved before.
        if (!built) {
            Tell({iface::TextId::ExportHadErrors, {}}, kError);
            return false;
        }
        if (mode & iface::export_mode::kCopyTextures) {
            const reference_pointer<GuiInterop> gui(context_->GetGuiInterop());
            reference_pointer<iface::IUIHelper> helper(gui && gui->GetUIHelperObject ? gui->GetUIHelperObject()
                                                                                     : nullptr);
            const std::vector<std::wstring> missed = ResourceCollection::Instance()->CopyTextures(path, helper.get());
            // Elsewhere the scene would render without the files it names; it must not replace one saved before.
            if (!missed.empty()) {
                Tell({missed.size() == 1 ? iface::TextId::ExportFileNotCopied : iface::TextId::ExportFilesNotCopied,
                      {{std::to_wstring(missed.size()), {}}, {missed.front(), {}}}},
                     kError);
                return false;
            }
        }
        const std::string message = "Save " + ToNarrow(path);
        errno = 0;
        if (thea::EngineUnchecked().ParseMessage(message.c_str())) return true;
        ReportExportFailure(path, errno);
        return false;
    });
}

void Render::ReportExportFailure(const std::wstring& path, int engineError) {
    const std::filesystem::path file(ToNarrow(path.c_str()));
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        Tell({iface::TextId::ExportFolderMissing, {{ToWide(folder.string()), {}}}}, kError);
    else if (::access(folder.c_str(), W_OK) != 0)
        Tell({iface::TextId::ExportFolderNotWritable, {{ToWide(folder.string()), {}}}}, kError);
    else if (engineError)
        Tell({iface::TextId::ExportNotWrittenBecause, {{path, {}}, {ToWide(std::strerror(engineError)), {}}}}, kError);
    else
        Tell({iface::TextId::ExportNotWritten, {{path, {}}}}, kError);
}

bool Render::SaveImage(const wchar_t* path) {
    if (!path) return false;
    return FromGui(false, [&] {
        if (!ModelIsValid()) {
            Tell({iface::TextId::SaveViewSceneClosed, {}}, kError);
            return false;
        }
        SmartRubyPointer model(Values(), context_->GetModel());
        SmartRubyPointer view(Values(), model.Call(dictionary_->id_active_view));
        const reference_pointer<Camera> camera(context_->MakeCamera());
        if (!camera) return false;
        int width = 0, height = 0;
        SceneBuilder::FitToView(*camera, width, height);
        return view.Call(dictionary_->id_write_image, ToNarrow(path), width, height, true, 1.0) == Qtrue;
    });
}

bool Render::HasSelection() {
    return FromGui(false, [&] {
        SmartRubyPointer model(Values(), context_->GetModel());
        SmartRubyPointer selection(Values(), model.Call(dictionary_->id_selection));
        if (NIL_P(selection.Value())) return false;
        // Only what a render of the selection would draw makes one worth offering: a
        // selection of lights alone would render nothing.
        return ruby::walk::DrawnSelection(*this).HoldsGeometry(selection.Value());
    });
}

iface::ICamera* Render::CreateCamera() {
    return context_->CreateCamera();
}
iface::IFrameManager* Render::GetFrameManager() {
    return frames_.get();
}
iface::IPreviewRender* Render::GetPreviewRender() {
    return preview_.get();
}
iface::ISceneIterator* Render::GetSceneIterator() {
    return context_->GetSceneIterator();
}
bool Render::GetImage(FillCallback callback, iface::RenderData* target) {
    if (!callback || !target || !thea::EngineLoaded() || renderKind_ != iface::render_kind::kFinal ||
        target->GetRenderKind() != iface::render_kind::kFinal)
        return false;
    return FromGui(false, [&] {
        const RenderLog::Operation operation(log_);
        thea::EngineFailures failures;
        int width = 0, height = 0;
        float* pixels = nullptr;
        float scale = 1.0f;
        thea::Engine().GetImage(&width, &height, &pixels, &scale);
        // A picture the engine failed to hand over whole is not the one asked for.
        if (failures.Any()) {
            log_.ReportFailures(failures);
            return false;
        }
        target->SetIntensityScale(scale);
        int x = 1, y = 1;
        GetSuperSampling(x, y);
        // The engine may take fewer samples a side than its settings name (it has a most it
        // takes): the factor it used is its picture's size over the size it was given.
        const iface::RenderSize rendered = builder_.RenderedSize();
        if (rendered.width > 0 && rendered.height > 0 && width % rendered.width == 0 && height % rendered.height == 0) {
            x = width / rendered.width;
            y = height / rendered.height;
        }
        target->SetSuperSamplingX(x);
        target->SetSuperSamplingY(y);
        return pixels && width > 0 && height > 0 && callback(target, pixels, width, height);
    });
}

bool Render::GetToneMap(ToneMapSettings* settings) {
    if (!settings) return false;
    return FromGui(false, [&] {
        const reference_pointer<Tonemap> tonemap(new Tonemap(context_->GetModel(), Owner()));
        tonemap->Read(*settings);
        return true;
    });
}

void Render::PreviewStarted() {
    builder_.RebuildNext();
    renderKind_ = iface::render_kind::kMaterialPreview;
}

void Render::LogLine(const wchar_t* line) {
    log_.LogLine(line);
}

void Render::Tell(const iface::ExtensionText& text, int kind) {
    log_.Tell(text, kind);
}

bool Render::ModelIsValid() {
    return context_->IsModelValid();
}

void Render::StopPreview() {
    preview_->InvalidateScene();
    preview_->StopAndWait();
}

} // namespace orvelle
