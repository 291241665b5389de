#include "RenderOperation.h"

#include "BuildTarget.h"
#include "Camera.h"
#include "EngineFailures.h"
#include "EngineLibrary.h"
#include "Environment.h"
#include "IFrameManager.h"
#include "IRender.h"
#include "ModelContext.h"
#include "RenderNumbers.h"
#include "ResourceCollection.h"

#include <ctime>
#include <sstream>

namespace orvelle {
namespace {

using iface::export_method::kFlat;
using iface::export_method::kInstanced;
using iface::message_kind::kError;
using iface::message_kind::kStatus;
using iface::update_method::kAll;
using iface::update_method::kCameraAndLights;
using iface::update_method::kNone;
// Animation contents of a frame.
constexpr int kNoAnimation = 0;
constexpr int kOnlyView = 1;
constexpr int kAnimatedLights = 2;
constexpr int kAnimatedObjects = 3;

bool ParseMessage(const char* message) {
    return thea::Engine().ParseMessage(message);
}

} // namespace

void RenderOperation::RemoveCameras(bool alsoLights) {
    const thea::EngineTable& engine = thea::Engine();
    for (int i = engine.GetCameras(); i > 0; --i) engine.RemoveCamera(0);
    if (!alsoLights) return;
    for (int i = engine.GetLights(); i > 0; --i) engine.RemoveLight(0);
}

bool RenderOperation::NewScene() {
    return thea::Engine().NewScene("OrvelleRender");
}

bool RenderOperation::ResetCaches() {
    const bool density = ParseMessage("./Irradiance Estimators/Density Estimation/Reset Cache");
    const bool diffuse = ParseMessage("./Irradiance Estimators/Diffuse Interreflection/Reset Cache");
    return density && diffuse;
}

// The picture the user sees is tone-mapped by the render window, from the engine's floats with the model's tone-map
// and post-effect settings read at each refresh (IRender::GetToneMap). The engine's own simple tone map is disabled so
// that the floats it hands over stay linear: the window's curve is applied once, and the HDR and EXR saves keep them.
// Its settings are still written, here only, once a build, so that a saved scene carries the model's.
bool RenderOperation::SetToneMapping(Camera* camera) {
    const bool ok = thea::Engine().SetBooleanParameter("./Filters/Simple Tone Mapping/Enabled", false);
    if (camera) camera->ExportToneMapping();
    return ok;
}

bool RenderOperation::Build() {
    ResourceCollection::Instance()->Clear();
    return true;
}

bool RenderOperation::BuildTimed() {
    geometryFailed_ = false;
    thea::EngineFailures failures;
    const std::time_t begin = std::time(nullptr);
    bool built = false;
    try {
        built = Build();
    } catch (...) {
        // The error that ends the build is told by its caller; the calls refused on the
        // way are still named in the log, so that they can be traced.
        failures.Report([&](const std::wstring& call) { target_.LogLine(call.c_str()); });
        throw;
    }
    const std::time_t end = std::time(nullptr);
    // A step that goes on past a refused call would leave the scene short of it unsaid.
    if (failures.Any()) {
        built = false;
        const auto text = failures.Report([&](const std::wstring& call) { target_.LogLine(call.c_str()); });
        if (text) target_.Tell(*text, kError);
    }
    if (built) {
        std::wostringstream seconds;
        seconds << std::difftime(end, begin);
        target_.Tell({iface::TextId::BuildTime, {{seconds.str(), {}}}}, kStatus);
    } else if (geometryFailed_) {
        target_.Tell({iface::TextId::GeometryExportFailed, {}}, kError);
    }
    return built;
}

bool LegacyRenderOperation::ExportGeometry() {
    const VALUE model = target_.GetContext()->GetModel();
    const bool selectionOnly = (mode_ & iface::start_mode::kSelectionOnly) != 0;
    bool ok = true;
    switch (target_.GetExport()) {
    case kFlat:
        ok = ExportFlat(model, selectionOnly);
        break;
    case kInstanced:
        ok = ExportInstanced(model, selectionOnly);
        break;
    default:
        break;
    }
    geometryFailed_ |= !ok;
    return ok;
}

bool LegacyRenderOperation::ExportModelLights() {
    const bool ok = ExportLights(target_.GetContext()->GetModel());
    geometryFailed_ |= !ok;
    return ok;
}

bool LegacyRenderOperation::ExportEnvironment() {
    const thea::EngineSubject subject(iface::TextId::SubjectEnvironment);
    const reference_pointer<Environment> environment(target_.GetContext()->MakeEnvironment());
    if (environment && environment->Export()) return true;
    target_.Tell({iface::TextId::EnvironmentNotWritten, {}}, kError);
    return false;
}

bool LegacyRenderOperation::SetupCameras(Camera* camera, bool fromView) {
    if (camera && target_.SetupCameras(*camera, fromView)) return true;
    target_.Tell({iface::TextId::CamerasNotWritten, {}}, kError);
    return false;
}

bool LegacySingleRender::Build() {
    bool ok = RenderOperation::Build();
    const int content = target_.GetContent();
    const bool anew = content == kAll || rebuild_;
    if (content != kNone) RemoveCameras(content == kCameraAndLights);
    if (anew) NewScene();
    thea::Engine().SetActiveContainer(0, nullptr);
    thea::Engine().CleanUp();
    if (anew) ok &= target_.ApplyRenderSettings(threads_);

    const reference_pointer<Camera> camera(target_.GetContext()->MakeCamera());
    if (content != kNone || rebuild_) ok &= SetupCameras(camera.get());

    // "Camera & Lights" keeps the geometry of the last build but not its lights.
    if (anew)
        ok &= ExportGeometry();
    else if (content == kCameraAndLights)
        ok &= ExportModelLights();

    if (content == kAll || content == kCameraAndLights || rebuild_) ok &= ExportEnvironment();
    if (content != kNone || rebuild_) SetToneMapping(camera.get());
    ResetCaches();
    return ok;
}

bool LegacyAnimationFrameRender::Build() {
    iface::IFrameManager* frames = target_.GetFrameManager();
    const int frameCount = frames->GetFrameCount();
    // The first frame is built whole.
    const int content = frameCount == 0 ? kAnimatedObjects : frames->GetContent();
    const bool anew = content == kAnimatedObjects || rebuild_;
    // A frame that keeps the scene keeps its textures, and what they were written for: a
    // texture the engine cannot read is named alike in every frame.
    bool ok = anew ? RenderOperation::Build() : true;
    if (content != kNoAnimation) RemoveCameras(content == kAnimatedLights);
    if (anew) NewScene();
    thea::Engine().SetActiveContainer(0, nullptr);
    thea::Engine().CleanUp();
    if (anew) ok &= target_.ApplyRenderSettings(threads_);

    const reference_pointer<Camera> camera(target_.GetContext()->MakeCamera());
    // Only the view moves in such an animation: a page chosen for stills would show the same picture in every frame.
    ok &= SetupCameras(camera.get(), frames->GetContent() == kOnlyView);

    if (anew)
        ok &= ExportGeometry();
    else if (content == kAnimatedLights)
        ok &= ExportModelLights();

    if (anew || content == kAnimatedLights) ok &= ExportEnvironment();
    SetToneMapping(camera.get());

    if (frames->GetLightCache()) {
        thea::Engine().SetIntegerParameter("./Ray Tracers/Standard Ray Tracer/Irradiance Precomputation", 4);
        // The caches locked after the previous frame carry its lighting over to this one.
        if (!rebuild_ && frameCount != 0 && content != kAnimatedObjects) return ok;
    }
    ResetCaches();
    return ok;
}

} // namespace orvelle
