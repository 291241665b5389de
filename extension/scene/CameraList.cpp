/*
 * Presents the host model's pages as engine cameras through Ruby calls. Each page query checks the
 * model is open, fetches the pages collection, indexes it and reads that page's camera through
 * rubyCameraView. Export walks every page through ExportPage. ExportPage runs WritePage under
 * FromGuiChecked, which creates one engine camera under a unique name and then sets its
 * projection, f-number, focal length, focus distance and frame. The ICamera supplies projection,
 * f-number and aspect correction, and fixed fallbacks apply when it is null. Every page query
 * calls PageCount again, so each one repeats the host's validity and count calls.
 */
#include "CameraList.h"

#include "Camera.h"
#include "CameraLightNumbers.h"
#include "EngineLibrary.h"
#include "EngineWriters.h"
#include "GuiEntry.h"
#include "RubyDictionary.h"
#include "StringUtils.h"
#include "TheaHelper.h"
#include "Win32Strings.h"
#include "rubyCameraView.h"

#include <algorithm>

namespace orvelle {

using ruby::rubyCameraView;

CameraList::CameraList(iface::ICamera* camera, iface::ISketchupContext* context, VALUE model, iface::IMarkList* owner)
    : BaseMarked(owner),
      camera_(camera),
      context_(context),
      model_(std::make_unique<SmartRubyPointer>(Values(), model)) {}

CameraList::~CameraList() {
    camera_.Release();
    model_->Set(Qnil);
    model_.reset();
}

// When a context is given, it alone decides. Otherwise the model must be non-nil and answer true
// to its valid-query call.
bool CameraList::ModelIsValid() const {
    if (context_) return context_->IsModelValid();
    return !NIL_P(model_->Value()) && model_->Call(dictionary_->id_valid_p) == Qtrue;
}

int CameraList::PageCount() const {
    if (!ModelIsValid()) return 0;
    SmartRubyPointer pages(Values(), model_->Call(dictionary_->id_pages));
    int count = 0;
    // A count that cannot be read as an int, or one that is zero or negative, is reported as no
    // pages.
    return ruby::TryValueToInt(pages.Call(dictionary_->id_count), count) && count > 0 ? count : 0;
}

bool CameraList::Page(int page, SmartRubyPointer& out) const {
    // PageCount answers 0 for a closed model, so every index fails here once the model is closed.
    if (page < 0 || page >= PageCount()) return false;
    SmartRubyPointer pages(Values(), model_->Call(dictionary_->id_pages));
    out = pages.Call(dictionary_->id_aref, page);
    return !NIL_P(out.Value());
}

bool CameraList::PageCamera(int page, SmartRubyPointer& out) const {
    SmartRubyPointer found(Values());
    if (!Page(page, found)) return false;
    out = found.Call(dictionary_->id_camera);
    return !NIL_P(out.Value());
}

std::wstring CameraList::PageName(int page) const {
    SmartRubyPointer found(Values());
    if (!Page(page, found)) return {};
    VALUE name = found.Call(dictionary_->id_name);
    if (!ruby::IsRubyString(name)) return {};
    return SanitizeXmlTextW(win32::Utf8ToWideChar(ruby::RubyStringBytes(name)));
}

float CameraList::PageFocalLength(int page) const {
    SmartRubyPointer camera(Values());
    return PageCamera(page, camera) ? rubyCameraView::FocalLengthOf(Values(), camera.Value()) : 0.0f;
}

int CameraList::PageProjection(int page) const {
    SmartRubyPointer camera(Values());
    if (!PageCamera(page, camera)) return 0;
    // A camera that is not perspective answers 3 without consulting camera_. A perspective camera
    // takes camera_'s projection, or 0 when there is no camera.
    if (!rubyCameraView::IsPerspective(Values(), camera.Value())) return 3;
    return camera_ ? camera_->GetProjection() : 0;
}

bool CameraList::PageView(int page, FloatVector& eye, FloatVector& target, FloatVector& up) const {
    SmartRubyPointer camera(Values());
    if (!PageCamera(page, camera)) return false;
    const rubyCameraView view = rubyCameraView::Read(Values(), camera.Value());
    eye = view.eye;
    target = view.target;
    up = view.up;
    return true;
}

bool CameraList::Export(int width, int height) {
    return FromGuiChecked(false, [&] {
        bool ok = true;
        const int count = PageCount();
        // The &= keeps the loop going after a failed page, so every page is attempted. With no
        // pages the result is true.
        for (int page = 0; page < count; ++page) ok &= ExportPage(page, width, height) >= 0;
        return ok;
    });
}

int CameraList::ExportPage(int page, int width, int height) {
    return FromGuiChecked(-1, [&] { return WritePage(page, width, height); });
}

int CameraList::WritePage(int page, int width, int height) {
    SmartRubyPointer camera(Values());
    if (!PageCamera(page, camera)) return -1;
    // The sanitised page name goes to UTF-8 and is then made unique, so two pages with the same
    // name still get distinct engine cameras.
    const std::string name = UniqueCameraName(win32::WideCharToUtf8(PageName(page)));
    const rubyCameraView view = rubyCameraView::Read(Values(), camera.Value());
    const Frame identity = IdentityFrame();
    // A negative size from a damaged model must not wrap into a huge resolution.
    const int index =
        thea::WriteCamera(name, identity.data(), view.focalLength, static_cast<unsigned>(std::max(width, 0)),
                          static_cast<unsigned>(std::max(height, 0)));
    if (index < 0) return -1;
    // Perspective views take the camera's projection, or planar when there is none. Every other
    // view is parallel.
    const int projection =
        view.perspective ? (camera_ ? camera_->GetProjection() : iface::ProjectionPlanar) : iface::ProjectionParallel;
    bool ok = WriteProjection(index, projection, view.focalLength);
    const thea::CameraHelper path(index);
    ok &= path.SetStringParameter("f-number", iface::FNumberName(camera_ ? camera_->GetFNumber() : 0));
    // The correction gets the unclamped width and height passed in, not the clamped values given
    // to WriteCamera.
    const float focalLength =
        camera_ ? AspectCorrectedFocalLength(*camera_, width, height, view.focalLength) : view.focalLength;
    ok &= path.SetDoubleParameter("Focal Length (mm)", focalLength);
    // The camera was created with an identity frame, and its real frame from the view is set only
    // as the last step.
    const Frame frame = view.EngineFrame();
    ok &= path.SetDoubleParameter("Focus Distance", view.FocusDistance());
    ok &= thea::Engine().SetCameraFrame(index, frame.data());
    // The index is returned only when every setting succeeded; otherwise the answer is -1.
    return ok ? index : -1;
}

} // namespace orvelle
