#include "RenderOperation.h"

#include "BuildTarget.h"
#include "Camera.h"
#include "EngineFailures.h"
#include "EngineLibrary.h"
#include "Environment.h"
#include "IFrameManager.h"
#include "IRender.h"
#include "ISketchupContext.h"
#include "ModelContext.h"
#include "RenderNumbers.h"
#include "ResourceCollection.h"

#include <ctime>
#include <sstream>
#include <stdexcept>

namespace orvelle {
namespace {

using iface::export_method::kFlat;
using iface::export_method::kInstanced;
using iface::message_kind::kError;
using iface::message_kind::kLog;
using iface::message_kind::kStatus;
using iface::update_method::kAll;
using iface::update_method::kCameraAndLights;
using iface::update_method::kNone;
// Animation contents of a frame.
constexpr int kNoAnimation = 0;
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

bool RenderOperation::SetToneMapping(iface::ICamera* camera) {
    const bool ok = thea::Engine().SetBooleanParameter("./Filters/Simple Tone Mapping/Enabled", false);
    if (auto* settings = dynamic_cast<Camera*>(camera)) settings->ExportToneMapping();
    return ok;
}

bool RenderOperation::Build(iface::ISketchupContext*) {
    ResourceCollection::Instance()->Clear();
    return true;
}

BuildTarget& RenderOperation::RenderOf(iface::ISketchupContext* context) {
    auto* render = context ? dynamic_cast<BuildTarget*>(context->GetRender()) : nullptr;
    if (!render) throw std::logic_error("a scene build without a render object");
    return *render;
}

bool RenderOperation::BuildTimed(iface::ISketchupContext* context) {
    BuildTarget& render = RenderOf(context);
    geometryFailed_ = false;
    thea::EngineFailures failures;
    const std::time_t begin = std::time(nullptr);
    bool built = Build(context);
    const std::time_t end = std::time(nullptr);
    // A step that goes on past a refused call would leave the scene short of it unsaid.
    if (failures.Any()) {
        built = false;
        const std::wstring text = failures.Report([&](const std::wstring& call) { render.Report(call.c_str(), kLog); });
        if (!text.empty()) render.Report(text.c_str(), kError);
    }
    if (built) {
        std::wostringstream text;
        text << L"Geometry Processing Time: " << std::difftime(end, begin) << L" (s)";
        render.Report(text.str().c_str(), kStatus);
    } else if (geometryFailed_) {
        render.Report(L"Geometry export to Orvelle failed.", kError);
    }
    return built;
}

bool LegacyRenderOperation::ExportGeometry(BuildTarget& render) {
    const VALUE model = render.GetContext()->GetModel();
    const bool selectionOnly = (mode_ & iface::start_mode::kSelectionOnly) != 0;
    bool ok = true;
    switch (render.GetExport()) {
    case kFlat:
        ok = ExportFlat(render, model, selectionOnly);
        break;
    case kInstanced:
        ok = ExportInstanced(render, model, selectionOnly);
        break;
    default:
        break;
    }
    geometryFailed_ |= !ok;
    return ok;
}

bool LegacyRenderOperation::ExportModelLights(BuildTarget& render) {
    const bool ok = ExportLights(render.GetContext()->GetModel());
    geometryFailed_ |= !ok;
    return ok;
}

bool LegacyRenderOperation::ExportEnvironment(iface::ISketchupContext* context) {
    const thea::EngineSubject subject(L"the environment and the sun");
    const reference_pointer<iface::IEnvironment> environment(context->CreateEnvironment());
    auto* settings = dynamic_cast<Environment*>(environment.get());
    if (settings && settings->Export()) return true;
    RenderOf(context).Report(L"The environment and the sun could not be written to the engine scene.", kError);
    return false;
}

bool LegacyRenderOperation::SetupCameras(BuildTarget& render, iface::ICamera* camera) {
    if (render.SetupCameras(camera)) return true;
    render.Report(L"The cameras could not be written to the engine scene.", kError);
    return false;
}

bool LegacySingleRender::Build(iface::ISketchupContext* context) {
    bool ok = RenderOperation::Build(context);
    BuildTarget& render = RenderOf(context);
    const int content = render.GetContent();
    const bool anew = content == kAll || rebuild_;
    if (content != kNone) RemoveCameras(content == kCameraAndLights);
    if (anew) NewScene();
    thea::Engine().SetActiveContainer(0, nullptr);
    thea::Engine().CleanUp();
    if (anew) ok &= render.ApplyRenderSettings(threads_);

    const reference_pointer<iface::ICamera> camera(context->CreateCamera());
    if (content != kNone || rebuild_) ok &= SetupCameras(render, camera.get());

    // "Camera & Lights" keeps the geometry of the last build but not its lights.
    if (anew)
        ok &= ExportGeometry(render);
    else if (content == kCameraAndLights)
        ok &= ExportModelLights(render);

    if (content == kAll || content == kCameraAndLights || rebuild_) ok &= ExportEnvironment(context);
    if (content != kNone || rebuild_) SetToneMapping(camera.get());
    ResetCaches();
    return ok;
}

bool LegacyAnimationFrameRender::Build(iface::ISketchupContext* context) {
    bool ok = RenderOperation::Build(context);
    BuildTarget& render = RenderOf(context);
    iface::IFrameManager* frames = render.GetFrameManager();
    const int frameCount = frames->GetFrameCount();
    // The first frame is built whole.
    const int content = frameCount == 0 ? kAnimatedObjects : frames->GetContent();
    const bool anew = content == kAnimatedObjects || rebuild_;
    if (content != kNoAnimation) RemoveCameras(content == kAnimatedLights);
    if (anew) NewScene();
    thea::Engine().SetActiveContainer(0, nullptr);
    thea::Engine().CleanUp();
    if (anew) ok &= render.ApplyRenderSettings(threads_);

    const reference_pointer<iface::ICamera> camera(context->CreateCamera());
    ok &= SetupCameras(render, camera.get());

    if (anew)
        ok &= ExportGeometry(render);
    else if (content == kAnimatedLights)
        ok &= ExportModelLights(render);

    if (anew || content == kAnimatedLights) ok &= ExportEnvironment(context);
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
