#include "PreviewRender.h"

#include "EngineFailures.h"
#include "EngineLibrary.h"
#include "EngineStatus.h"
#include "GuiEntry.h"
#include "IApply.h"
#include "IPreviewListener.h"
#include "PreviewOwner.h"
#include "RayTracerSettings.h"
#include "RenderImageRegistry.h"
#include "RenderNumbers.h"
#include "ResourceCollection.h"
#include "StringUtils.h"

#include <chrono>
#include <thread>

namespace orvelle::thea {
namespace {

// The stop's bound, looked at in short steps: the final render that waits for the
// preview to end starts as soon as it has.
constexpr auto kStopBound = std::chrono::seconds(5);
constexpr auto kStopStep = std::chrono::milliseconds(5);
constexpr std::size_t kStatusLength = 512;

RenderImageRegistry& Previews() {
    static RenderImageRegistry registry;
    return registry;
}

// The engine's status now: its progress text.
std::string EngineStatus() {
    char status[kStatusLength] = {};
    thea::Engine().GetProgress(status, sizeof status);
    status[kStatusLength - 1] = '\0';
    return status;
}

// Tells the render log each engine call refused; true when there was none.
bool Told(EngineFailures& failures, PreviewOwner& owner) {
    const auto text = failures.Report([&](const std::wstring& call) { owner.LogLine(call.c_str()); });
    if (text) owner.Tell(*text, iface::message_kind::kError);
    return !failures.Any();
}

} // namespace

PreviewRender::PreviewRender(PreviewOwner* owner) : owner_(owner) {
    Previews().Add(this);
}

PreviewRender::~PreviewRender() {
    if (rendering_) StopAndWait();
    Previews().Remove(this);
}

void PreviewRender::OnEngineFinished(void* value) {
    Previews().WhenAlive(value, [](iface::IRenderImage* image) {
        if (image->IsMainRender()) return;
        auto* preview = static_cast<PreviewRender*>(image);
        {
            // Told on the window's thread, which asks for the picture next.
            std::lock_guard lock(preview->endMutex_);
            preview->endError_ = EndedReason(EngineStatus());
        }
        preview->rendering_ = false;
        if (preview->listener_) preview->listener_->PreviewEnded();
    });
}

void PreviewRender::SetListener(iface::IPreviewListener* listener) {
    // Under the callbacks' lock: one already telling the listener before has ended.
    Previews().Exclusively([&] { listener_ = listener; });
}

bool PreviewRender::Refused() {
    return locked_ || owner_->IsActive() || !EngineLoaded();
}

bool PreviewRender::SetScene(const wchar_t* path) {
    if (!path || scenePath_ == path) return true;
    scenePath_ = path;
    sceneToLoad_ = true;
    lastMaterial_ = nullptr;
    return true;
}

bool PreviewRender::LoadScene() {
    if (Refused()) return false;
    sceneReplaced_ = false;
    sceneToLoad_ = false;
    lastMaterial_ = nullptr;
    ResourceCollection::Instance()->Clear();
    thea::Engine().SetActiveContainer(0, nullptr);
    thea::Engine().CleanUp();
    return thea::Engine().OpenScene(ToNarrow(scenePath_.c_str()).c_str());
}

bool PreviewRender::SetMaterial(iface::IApply* material) {
    if (!material) return false;
    return FromGui(false, [&] {
        if (Refused()) return false;
        EngineFailures failures;
        if (sceneReplaced_ || sceneToLoad_ || material->IsModified() || material != lastMaterial_) LoadScene();
        lastMaterial_ = material;
        ResourceCollection::Instance()->Clear();
        thea::Engine().CleanUp();
        material->Apply(thea::Engine().FindModel(kMaterialModel));
        if (Told(failures, *owner_)) return true;
        // The scene is loaded again before the next start.
        sceneToLoad_ = true;
        return false;
    });
}

bool PreviewRender::Start() {
    return FromGui(false, [&] {
        if (Refused() || rendering_) return false;
        owner_->PreviewStarted();
        EngineFailures failures;
        if (sceneReplaced_ || sceneToLoad_) LoadScene();
        thea::Engine().SetActiveNthCamera(0, kResolution);
        // A preview scene need not have the filter.
        thea::EngineUnchecked().SetBooleanParameter("./Filters/Simple Tone Mapping/Enabled", false);
        // A preview of a scene the engine refused in part would show something else.
        if (!Told(failures, *owner_)) {
            sceneToLoad_ = true;
            return false;
        }
        {
            std::lock_guard lock(endMutex_);
            endError_.clear();
        }
        // The last preview has told its end, but the engine may still be finishing it: it would refuse the start.
        const auto deadline = std::chrono::steady_clock::now() + kStopBound;
        while (thea::Engine().IsRendering() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(kStopStep);
        // Set before the engine starts: a render that ends at once clears it in its callback.
        rendering_ = true;
        try {
            if (thea::Engine().StartRendering(&PreviewRender::OnEngineFinished, static_cast<iface::IRenderImage*>(this),
                                              1))
                return true;
        } catch (...) {
            rendering_ = false;
            throw;
        }
        rendering_ = false;
        TellRefusedStart(failures);
        return false;
    });
}

// The engine's own reason (a thread it could not start) rather than the refused call's subject.
void PreviewRender::TellRefusedStart(EngineFailures& failures) {
    const std::string why = NotStartedReason(EngineStatus());
    if (why.empty()) {
        Told(failures, *owner_);
        return;
    }
    failures.Report([&](const std::wstring& call) { owner_->LogLine(call.c_str()); });
    owner_->Tell({iface::TextId::PreviewCouldNotStart, {{ToWide(why), {}}}}, iface::message_kind::kError);
}

bool PreviewRender::TellEndError() {
    std::string why;
    {
        std::lock_guard lock(endMutex_);
        why.swap(endError_);
    }
    if (why.empty()) return false;
    owner_->Tell({iface::TextId::PreviewEndedWithError, {{ToWide(why), {}}}}, iface::message_kind::kError);
    return true;
}

bool PreviewRender::Stop() {
    // A replaced scene means the engine now renders for the final render: leave it.
    if (!rendering_ || sceneReplaced_) return true;
    return FromGui(false, [&] {
        thea::Engine().StopRendering();
        return !rendering_;
    });
}

bool PreviewRender::StopAndWait() {
    if (!rendering_) return true;
    return FromGui(false, [&] {
        thea::Engine().StopRendering();
        const auto deadline = std::chrono::steady_clock::now() + kStopBound;
        while (rendering_ && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(kStopStep);
        return !rendering_;
    });
}

bool PreviewRender::GetImage(FillCallback callback, iface::RenderData* target) {
    if (!callback || !target || !EngineLoaded()) return false;
    return FromGui(false, [&] {
        // A preview that an error ended keeps the picture shown before.
        if (TellEndError()) return false;
        if (owner_->IsActive()) return false;
        if (owner_->GetRenderKind() != iface::render_kind::kMaterialPreview ||
            target->GetRenderKind() != iface::render_kind::kMaterialPreview)
            return false;
        int width = 0, height = 0;
        float* pixels = nullptr;
        float scale = 1.0f;
        EngineFailures failures;
        thea::Engine().GetImage(&width, &height, &pixels, &scale);
        Told(failures, *owner_);
        target->SetIntensityScale(scale);
        if (!pixels || width <= 0 || height <= 0 || !callback(target, pixels, width, height)) return false;
        int x = target->GetSuperSamplingX(), y = target->GetSuperSamplingY();
        GetSuperSampling(x, y);
        target->SetSuperSamplingX(x);
        target->SetSuperSamplingY(y);
        return true;
    });
}

} // namespace orvelle::thea
