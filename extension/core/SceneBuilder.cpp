#include "SceneBuilder.h"

#include "Camera.h"
#include "CameraLightNumbers.h"
#include "CameraList.h"
#include "EngineFailures.h"
#include "EngineLibrary.h"
#include "GuiEntry.h"
#include "MeshList.h"
#include "ModelContext.h"
#include "RayTracerSettings.h"
#include "RenderLog.h"
#include "RenderNumbers.h"
#include "RenderOperation.h"
#include "RenderSettings.h"
#include "ResourceCollection.h"
#include "StringUtils.h"
#include "TextError.h"
#include "TheaHelper.h"
#include "rubyOperation.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

namespace orvelle {
namespace {

using iface::message_kind::kError;
using iface::message_kind::kStatus;

// Why the engine refused a preset, in its own words from its status; empty when it gave none.
std::string RefusedPresetReason() {
    constexpr std::string_view kNotRead = "Render settings not read: ";
    char status[512] = {};
    thea::EngineUnchecked().GetProgress(status, sizeof status);
    const std::string_view text(status);
    return text.starts_with(kNotRead) ? std::string(text.substr(kNotRead.size())) : std::string();
}

// How long a closed model waits for its stopped render to leave the engine (within a
// tile, as a rule), looked at in short steps.
constexpr auto kEndBound = std::chrono::seconds(5);
constexpr auto kEndStep = std::chrono::milliseconds(5);

// Big images render with fewer samples per pixel.
void LimitSuperSampling(int width, int height) {
    int x = 1, y = 1;
    GetSuperSampling(x, y);
    if (x <= 1 && y <= 1) return;
    if (width > 3000 || height > 3000)
        SetSuperSampling(1, 1);
    else if (width > 2000 || height > 2000)
        SetSuperSampling(2, 2);
}

} // namespace

SceneBuilder::SceneBuilder(ModelContext* context, RenderSettings& settings, iface::IFrameManager* frames,
                           RenderLog& log, iface::IMarkList* owner)
    : context_(context), settings_(settings), frames_(frames), log_(log), owner_(owner) {}

void SceneBuilder::LetGoOfScene() {
    rebuild_ = true;
    data::MeshListStorage::GiveBackKept();
    if (!thea::EngineLoaded()) return;
    const thea::EngineTable& engine = thea::EngineUnchecked();
    const auto deadline = std::chrono::steady_clock::now() + kEndBound;
    while (engine.IsRendering() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(kEndStep);
    // A render that does not end keeps its scene, which the next build replaces.
    if (engine.IsRendering()) return;
    // Each model removed gives back its lists and whatever the engine kept for a next scene.
    for (int count = engine.GetModels(); count > 0; count = engine.GetModels())
        if (!engine.RemoveModel(count - 1)) return;
}

RenderOperation* SceneBuilder::CreateRenderOperation(bool rebuild, int mode, int threads) {
    if (frames_->GetContent() != 0) return new LegacyAnimationFrameRender(*this, rebuild, mode, threads, owner_);
    return new LegacySingleRender(*this, rebuild, mode, threads, owner_);
}

bool SceneBuilder::BuildScene(int mode, int threads, iface::TextId partialFailure, iface::TextId failure, bool& built) {
    // What the build edits for a moment (the modeller's pictures written out for the engine) is no step of the
    // render's: that holds nothing until the render moves something in the model, as an animation's physics does.
    std::optional<ruby::rubyOperation::StepSetAside> setAside;
    if (!(frames_->IsAnimated() && frames_->GetPhysics()))
        if (ruby::rubyOperation* steps = ruby::rubyOperation::OfModel(context_->GetModel())) setAside.emplace(*steps);
    const reference_pointer<RenderOperation> operation(CreateRenderOperation(rebuild_, mode, threads));
    bool threw = true;
    built = false;
    // Why in the add-on's words, or in Ruby's (as they came); an error of neither is in the log.
    iface::TextParameter why{{}, {{iface::TextId::ErrorTheLogNames, {}}}};
    // A nested entry: the error reaches the GUI log, and the build's failure is ours to tell.
    FromGui([&] {
        try {
            built = operation->BuildTimed();
            threw = false;
        } catch (const TextError& error) {
            why.texts = {error.Text()};
            throw;
        } catch (const std::exception& error) {
            const std::wstring words = RenderLog::FirstLine(ToWide(error.what()));
            if (!words.empty()) why = {words, {}};
            throw;
        }
    });
    if (threw) {
        log_.Tell({failure, {why}}, kError);
        return false;
    }
    rebuild_ = false;
    if (const auto leftOut = ResourceCollection::Instance()->LeftOutReport()) log_.Tell(*leftOut, kError);
    if (!built) log_.Tell({partialFailure, {}}, kStatus);
    return true;
}

iface::ILibrary* SceneBuilder::GetLibrary() {
    return context_->GetLibrary();
}

int SceneBuilder::GetExport() {
    return settings_.GetExport();
}

int SceneBuilder::GetContent() {
    return settings_.GetContent();
}

bool SceneBuilder::ApplyRenderSettings(int threads) {
    const thea::EngineSubject subject(iface::TextId::SubjectRenderSettings);
    const thea::EngineTable& engine = thea::Engine();
    const std::string preset = settings_.PresetFile();
    // Told below in the user's words, with the engine's reason where it gives one.
    bool ok = thea::EngineUnchecked().OpenRenderSettings(preset.c_str());
    if (!ok) {
        const std::string why = RefusedPresetReason();
        if (why.empty())
            Tell({iface::TextId::PresetNotOpened, {{ToWide(preset), {}}}}, kError);
        else
            Tell({iface::TextId::PresetNotOpenedBecause, {{ToWide(preset), {}}, {ToWide(why), {}}}}, kError);
    }
    ok &= engine.SetDistributedRendering(threads, 0, 0, 0, 4);
    engine.ParseMessage("./Filters/Add Simple Tone Mapping");
    ok &= thea::MakeGlobalSettingsHelper().SetBooleanParameter("Compute Volume Transfer", true);
    // Without the GUI's temporary folder the engine would write into the working folder.
    const std::wstring folder = ResourceCollection::Instance()->GetTempFolder();
    if (!folder.empty() &&
        !SetImageFilename((std::filesystem::path(ToNarrow(folder)) / "tmp_inprogress_image.png").string())) {
        Tell({iface::TextId::RayTracerUnnamed, {}}, kError);
        ok = false;
    }
    return ok;
}

bool SceneBuilder::SetupCameras(Camera& camera, bool fromView) {
    const thea::EngineSubject subject(iface::TextId::SubjectCameras);
    int width = 0, height = 0;
    FitToView(camera, width, height);
    const int viewIndex = camera.Export(width, height);
    const reference_pointer<CameraList> pages(new CameraList(&camera, context_, context_->GetModel(), owner_));
    pages->Export(width, height);
    const int chosen = fromView ? viewIndex : ChosenCamera(camera.GetAltIndex(), pages->PageCount(), viewIndex);
    const std::string resolution = std::to_string(width) + "x" + std::to_string(height);
    const bool activated = thea::Engine().SetActiveNthCamera(chosen, resolution.c_str());
    // The engine would go on with the camera and size it had before: a picture of another
    // size, maybe of another view, rendered as if it were the one asked for. A size too
    // large for the engine is the user's to change, so the build ends here and says so.
    if (viewIndex >= 0 && !activated)
        throw TextError(
            "KSDK_SetActiveNthCamera refused " + resolution,
            {iface::TextId::EngineRefusedSize, {{std::to_wstring(width), {}}, {std::to_wstring(height), {}}}});
    rendered_ = {width, height};
    LimitSuperSampling(width, height);
    return viewIndex >= 0;
}

// The view camera comes first and the pages follow in order: page n is camera n.
int SceneBuilder::ChosenCamera(int page, int pageCount, int viewCamera) {
    if (page <= 0) return viewCamera;
    if (page <= pageCount) return page;
    if (page != pageTold_) {
        pageTold_ = page;
        LogLine((L"The stored setting KT_Cam/alt_index names page " + std::to_wstring(page) + L" of " +
                 std::to_wstring(pageCount) + L": the current view is rendered, and the model keeps what it stores.")
                    .c_str());
    }
    return viewCamera;
}

void SceneBuilder::LogLine(const wchar_t* line) {
    log_.LogLine(line);
}

void SceneBuilder::Tell(const iface::ExtensionText& text, int kind) {
    log_.Tell(text, kind);
}

void SceneBuilder::FitToView(iface::ICamera& camera, int& width, int& height) {
    const iface::RenderSize size = iface::ActualRenderSize(camera);
    width = size.width;
    height = size.height;
}

} // namespace orvelle
