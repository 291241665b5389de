/*
 * Serves the GUI's camera page and the export of render cameras. Settings stored with the model go
 * through settings_ under "KT_Cam". Lens, projection and viewport values are read from the camera
 * of the model's active view, which is looked up through model_ on every call. Host calls run
 * inside FromGui or FromGuiChecked, each given a fallback result such as 0, nullptr or -1. Export
 * reads the host camera, adds an engine camera under a free name, and only then sets that index's
 * projection, focal length, f-number and focus distance.
 */
#include "Camera.h"

#include "CameraLightNumbers.h"
#include "EngineLibrary.h"
#include "EngineWriters.h"
#include "GuiEntry.h"
#include "RenderNumbers.h"
#include "RubyDictionary.h"
#include "TheaHelper.h"
#include "Tonemap.h"
#include "Win32Strings.h"
#include "rubyCameraView.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace orvelle {
namespace {

// Render width or height used when the model stores none; StoredSize then clamps it like any
// stored value.
constexpr int kDefaultSide = 500;

const char* const kDictionary = "KT_Cam";
// Inches in a millimetre, the host's length unit.
constexpr double kInchesPerMillimetre = 1.0 / 25.4;

template <std::size_t N>
const wchar_t* NameIn(const wchar_t* const (&names)[N], int value, const wchar_t* fallback) {
    // Any value outside 0..N-1, negative ones included, gives `fallback`; for example, 3 among
    // three tone-map names gives the Simple name.
    return value >= 0 && value < static_cast<int>(N) ? names[value] : fallback;
}

std::string Utf8(const wchar_t* text) {
    return win32::WideCharToUtf8(text);
}

} // namespace

const wchar_t* ToneMappingMethodName(int method) {
    static const wchar_t* const names[iface::ToneMapFilterCount] = {L"None", L"Simple", L"Linear"};
    return NameIn(names, method, names[iface::FilterSimple]);
}

// Each try asks the engine again; if "Camera" and "Camera2" exist, the loop returns "Camera3". It
// ends only when FindCamera reports a negative index.
std::string UniqueCameraName(const std::string& base) {
    if (thea::Engine().FindCamera(base.c_str()) < 0) return base;
    for (int n = 2;; ++n) {
        std::string name = base + std::to_string(n);
        if (thea::Engine().FindCamera(name.c_str()) < 0) return name;
    }
}

float AspectCorrectedFocalLength(iface::ICamera& settings, int width, int height, float focalLength) {
    if (settings.GetFixedAspect()) return focalLength;
    const int viewportWidth = settings.GetViewportWidth();
    const int viewportHeight = settings.GetViewportHeight();
    if (viewportWidth <= 0 || viewportHeight <= 0) return focalLength;
    // m and o are how far the render scales the viewport's width and height. With a 1000 x 500
    // viewport and a 1600 x 500 render, m = 1.6 and o = 1.0, so 50 mm becomes 80 mm. An 800 x 600
    // render gives o = 1.2 > m = 0.8 and leaves the length unchanged.
    const double m = static_cast<double>(width) / viewportWidth;
    const double o = static_cast<double>(height) / viewportHeight;
    // A render height of 0 has no framing to keep.
    if (o <= 0 || o > m) return focalLength;
    return static_cast<float>(m * focalLength / o);
}

bool WriteProjection(int camera, int projection, float focalLength) {
    const thea::CameraHelper path(camera);
    // `&=` does not short-circuit, so the film height is still written after a failed
    // "Projection"; either failure makes the result false.
    bool ok = path.SetStringParameter("Projection", iface::ProjectionName(projection));
    if (projection == iface::ProjectionParallel) ok &= path.SetDoubleParameter("Film Height (mm)", focalLength);
    return ok;
}

Camera::Camera(VALUE model, iface::IMarkList* owner)
    : Markable(owner), model_(new ui::ToolValue(owner)), settings_(new ModelSettings(model, kDictionary, owner)) {
    // The model VALUE is held through a ToolValue marked under `owner`, so it stays reachable for
    // every later host call.
    model_->Set(model);
}

Camera::~Camera() {
    model_.Release();
    settings_.Release();
}

void Camera::HostCamera(SmartRubyPointer& out) const {
    // Asks the model for its active view, then asks that view for its camera; the view is held
    // only for this call.
    SmartRubyPointer view(Values(), model_->Pointer().Call(dictionary_->id_active_view));
    out = view.Call(dictionary_->id_camera);
}

void Camera::RedrawWhenFree() {
    // With a fixed aspect, nothing reaches the host; otherwise the active view is invalidated so
    // it is drawn again.
    if (GetFixedAspect()) return;
    SmartRubyPointer view(Values(), model_->Pointer().Call(dictionary_->id_active_view));
    view.Call(dictionary_->id_invalidate);
}

bool Camera::GetFixedAspect() {
    return settings_->Bool("fixedaspect", true);
}

void Camera::SetFixedAspect(bool fixed) {
    settings_->ChangeBool("fixedaspect", true, fixed);
}

int Camera::GetRenderWidth() {
    return StoredSize("render_width");
}
void Camera::SetRenderWidth(int width) {
    SetRenderSize("render_width", width);
}
int Camera::GetRenderHeight() {
    return StoredSize("render_height");
}

// What a model stores may be any number; the engine and the size page get a side
// the page could have set.
int Camera::StoredSize(const char* key) {
    // A stored 0 comes back as kSmallestSide; an absent key gives kDefaultSide, which is clamped
    // the same way.
    return std::clamp(settings_->Int(key, kDefaultSide), iface::render_size::kSmallestSide,
                      iface::render_size::kLargestSide);
}
void Camera::SetRenderHeight(int height) {
    SetRenderSize("render_height", height);
}

void Camera::SetRenderSize(const char* key, int size) {
    size = std::clamp(size, iface::render_size::kSmallestSide, iface::render_size::kLargestSide);
    FromGui([&] {
        // The comparison uses the raw stored number, so a stored out-of-range side is rewritten
        // even when the clamped size looks the same on the page. Without a change there is no
        // write and no redraw.
        if (settings_->Int(key, kDefaultSide) == size) return;
        settings_->SetInt(kDictionary, key, size);
        RedrawWhenFree();
    });
}

int Camera::GetViewportWidth() {
    return ViewportSize(dictionary_->id_vpwidth);
}
int Camera::GetViewportHeight() {
    return ViewportSize(dictionary_->id_vpheight);
}

int Camera::ViewportSize(ID dimension) const {
    // 0 when the host fails; AspectCorrectedFocalLength then leaves the focal length as it is.
    return FromGui(0, [&] {
        SmartRubyPointer view(Values(), model_->Pointer().Call(dictionary_->id_active_view));
        return ruby::ValueToInt(view.Call(dimension));
    });
}

int Camera::GetProjection() {
    return FromGui(0, [&]() -> int {
        SmartRubyPointer camera(Values());
        HostCamera(camera);
        // A host camera that isn't perspective always reads as parallel, whatever is stored.
        if (!ruby::rubyCameraView::IsPerspective(Values(), camera.Value())) return iface::ProjectionParallel;
        return settings_->Int("projection", iface::ProjectionPlanar);
    });
}

void Camera::SetProjection(int projection) {
    FromGui([&] {
        // The host's perspective flag is switched only when crossing between parallel and any
        // other projection. The stored number is written whenever the value differs.
        if (projection == GetProjection()) return;
        SmartRubyPointer camera(Values());
        HostCamera(camera);
        const bool perspective = ruby::rubyCameraView::IsPerspective(Values(), camera.Value());
        if (!perspective && projection != iface::ProjectionParallel) camera.Call(dictionary_->id_perspective_set, true);
        if (perspective && projection == iface::ProjectionParallel) camera.Call(dictionary_->id_perspective_set, false);
        settings_->SetInt(kDictionary, "projection", projection);
    });
}

int Camera::GetFNumber() {
    return settings_->Int("fnumber", 0);
}
void Camera::SetFNumber(int index) {
    settings_->ChangeInt("fnumber", 0, index);
}

float Camera::GetFocalLength() {
    return FromGui(0.0f, [&] {
        SmartRubyPointer camera(Values());
        HostCamera(camera);
        return ruby::rubyCameraView::FocalLengthOf(Values(), camera.Value());
    });
}

void Camera::SetFocalLength(float millimetres) {
    FromGui([&] { WriteFocalLength(millimetres); });
}

void Camera::WriteFocalLength(float millimetres) {
    // The host refuses a lens it cannot show; a typed zero or NaN changes nothing.
    if (!std::isfinite(millimetres) || millimetres <= 0 || millimetres == GetFocalLength()) return;
    SmartRubyPointer camera(Values());
    HostCamera(camera);
    if (!ruby::rubyCameraView::IsPerspective(Values(), camera.Value())) {
        // A parallel camera reports its height as its focal length; set it back the same way.
        camera.Call(dictionary_->id_height_set, millimetres * kInchesPerMillimetre);
        return;
    }
    double imageWidth = 0;
    ruby::TryValueToDouble(camera.Call(dictionary_->id_image_width), imageWidth);
    // Film scale in millimetres per image-width unit. With an image width of 36, 50 mm is written
    // as 72. A width that is not positive, including the 0 left when none is read, uses 36.
    const double film = imageWidth > 0 ? 25.0 / imageWidth : 25.0 / 36.0;
    camera.Call(dictionary_->id_focal_length_set, millimetres / film);
}

int Camera::GetAltIndex() {
    return settings_->Int("alt_index", -1);
}
void Camera::SetAltIndex(int index) {
    settings_->ChangeInt("alt_index", -1, index);
}

iface::IImageProcessing* Camera::GetImageProcessing() {
    // A new Tonemap on each call, or nullptr when FromGui fails.
    return FromGui(nullptr, [&]() -> iface::IImageProcessing* { return new Tonemap(Model(), Owner()); });
}

int Camera::Export(int width, int height) {
    return FromGuiChecked(-1, [&] { return WriteViewCamera(width, height); });
}

int Camera::WriteViewCamera(int width, int height) {
    const std::string name = UniqueCameraName("Camera");
    SmartRubyPointer camera(Values());
    HostCamera(camera);
    const ruby::rubyCameraView view = ruby::rubyCameraView::Read(Values(), camera.Value());
    const int projection = GetProjection();
    // The resolution of the camera that is rendered is set when it is activated.
    const Frame frame = view.EngineFrame();
    // The name is fixed before writing. If the engine refuses the camera, nothing else is written.
    const int index = thea::WriteCamera(name, frame.data(), view.focalLength, 500, 500);
    if (index < 0) return -1;
    // Its result is ignored. A parallel camera gets the uncorrected length as its film height.
    WriteProjection(index, projection, view.focalLength);
    const float focalLength = AspectCorrectedFocalLength(*this, width, height, view.focalLength);
    const thea::CameraHelper path(index);
    // Overwrites the length WriteCamera was given with the aspect-corrected one.
    path.SetDoubleParameter("Focal Length (mm)", focalLength);
    path.SetStringParameter("f-number", iface::FNumberName(GetFNumber()));
    path.SetDoubleParameter("Focus Distance", view.FocusDistance());
    return index;
}

bool Camera::ExportToneMapping() {
    return FromGuiChecked(false, [&] { return WriteToneMapping(); });
}

bool Camera::WriteToneMapping() {
    const reference_pointer<Tonemap> tonemap(new Tonemap(Model(), Owner()));
    const thea::ConstantHelper filter("./Filters/Simple Tone Mapping");
    // Every parameter is attempted even after a failure; the method name is converted to UTF-8 for
    // the engine.
    bool ok = filter.SetStringParameter("Method", Utf8(ToneMappingMethodName(tonemap->GetFilter())));
    ok &= filter.SetDoubleParameter("Exposure", tonemap->GetExposure());
    ok &= filter.SetDoubleParameter("Gamma", tonemap->GetGamma());
    ok &= filter.SetDoubleParameter("Bright Multiplier", tonemap->GetLight());
    ok &= filter.SetDoubleParameter("Dark Multiplier", tonemap->GetDark());
    return ok;
}

} // namespace orvelle
