#include "RenderOperation.h"

#include "Camera.h"
#include "Context.h"
#include "EngineLibrary.h"
#include "Environment.h"
#include "ISketchupContext.h"
#include "Render.h"
#include "RenderNumbers.h"
#include "ResourceCollection.h"

#include <ctime>
#include <sstream>

namespace orvelle {
namespace {

using iface::update_method::kAll;
using iface::update_method::kCameraAndLights;
using iface::update_method::kNone;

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

bool LegacyRenderOperation::ExportGeometry() {
    const VALUE model = render_.GetContext()->GetModel();
    const bool selectionOnly = (mode_ & iface::start_mode::kSelectionOnly) != 0;
    switch (render_.GetExport()) {
    case iface::export_method::kFlat:
        return ExportFlat(render_, model, selectionOnly);
    case iface::export_method::kInstanced:
        return ExportInstanced(render_, model, selectionOnly);
    default:
        return true;
    }
}

bool RenderOperation::BuildTimed(iface::ISketchupContext* context) {
    const std::time_t begin = std::time(nullptr);
    const bool built = Build(context);
    const std::time_t end = std::time(nullptr);
    if (!built) {
        render_.Report(L"Geometry export to Orvelle failed.", iface::message_kind::kError);
        return false;
    }
    std::wostringstream text;
    text << L"Geometry Processing Time: " << std::difftime(end, begin) << L" (s)";
    render_.Report(text.str().c_str(), iface::message_kind::kStatus);
    return true;
}

bool LegacySingleRender::Build(iface::ISketchupContext* context) {
    bool ok = RenderOperation::Build(context);
    const int content = render_.GetContent();
    const bool anew = content == kAll || rebuild_;
    if (content != kNone) RemoveCameras(content == kCameraAndLights);
    if (anew) NewScene();
    thea::Engine().SetActiveContainer(0, nullptr);
    thea::Engine().CleanUp();
    if (anew) ok &= render_.ApplyRenderSettings(threads_);

    const reference_pointer<iface::ICamera> camera(context->CreateCamera());
    if (content != kNone || rebuild_) ok &= render_.SetupCameras(camera.get());

    // "Camera & Lights" keeps the geometry of the last build but not its lights.
    if (anew)
        ok &= ExportGeometry();
    else if (content == kCameraAndLights)
        ok &= ExportLights(render_.GetContext()->GetModel());

    const reference_pointer<iface::IEnvironment> environment(context->CreateEnvironment());
    auto* settings = dynamic_cast<Environment*>(environment.get());
    if (content == kAll || content == kCameraAndLights || rebuild_) ok &= settings && settings->Export();
    if (content != kNone || rebuild_) SetToneMapping(camera.get());
    ResetCaches();
    return ok;
}

} // namespace orvelle
