/*
 * Implements the camera framing tool on top of RubyTool. Mouse drags move the active view's
 * camera: orbit around the picked input point, pan, look around the eye, or change the field of
 * view. A Ctrl click sets the focal point. Modifier keys and drags set mode_, which indexes both
 * kStatusTexts and kCursorImages: 0 orbit, 1 pan, 2 focal point and centre, 3 focal point, 4 look
 * around. Camera math calls Geom transformations through Ruby, with each intermediate held by a
 * SmartRubyPointer in values_. Draw overlays the target axes and the render frame with thirds
 * guides, and GetExtents adds two corners around the target.
 */
#include "fixedRatioTool.h"

#include "Context.h"
#include "ICamera.h"
#include "RubyCalls.h"
#include "RubyDictionary.h"

#include <cmath>
#include <cstdlib>
#include <list>
#include <vector>

namespace ui {
namespace {

// Bits of keyBits_ used only by OnKey and ModeOfKeyBits; they are distinct powers of two, so each
// sum names one combination.
constexpr int kShiftBit = 4;
constexpr int kCtrlBit = 8;
constexpr int kAltBit = 32;
// A drag of 400 pixels turns the camera by one radian.
constexpr float kRadiansPerPixel = 1.0f / 400.0f;
// Bound on the dot product of the unit view direction and Z. Beyond it, within about 8.1 degrees
// of vertical, Orbit restricts tilting.
constexpr float kPoleBound = 0.99f;
// Compared with the sum of squared per-axis differences, so the wanted and actual targets may be
// up to about 0.032 m apart.
constexpr float kTargetTolerance = 0.001f; // squared metres
// GetExtents offsets the target by plus and minus this amount along both the side and up
// directions.
constexpr double kExtentsHalfSize = 51.0;  // inches
// First argument that DrawPixels passes to draw2d: DrawFrame uses the loop for the border and
// separate lines for the thirds guides.
constexpr int kLineLoop = 2;
constexpr int kLines = 1;

// Indexed by mode_, so the order must follow the mode numbers set by ModeOfKeyBits, Drag and
// SetFocalPoint.
const char* const kStatusTexts[] = {
    "Drag to orbit. Shift=Pan; Alt=Look Around; Ctrl=Set Camera Focal Point; Alt+Ctrl=Set Focal Point and Center",
    "Shift=Pan: Click and drag the mouse to move or dolly the scene",
    ("Alt+Ctrl=Set Camera Focal Point and Center: Click on a point to center it in the view and set as camera's "
     "focal point"),
    "Ctrl=Set Camera Focal Point: Click on a point to set as camera's focal point",
    "Alt=Look Around: Click and drag the mouse to rotate the view around the eye-point",
};

struct CursorImage {
    const char* file;
    int x, y;
};
// Image file and hotspot per mode, in the same order as kStatusTexts; OnSetCursor loads one entry
// per element of cursors_.
const CursorImage kCursorImages[] = {
    {"rotation_cursor.png", 9, 9}, {"drag_cursor.png", 6, 1}, {"target_center.png", 12, 12},
    {"target.png", 12, 12},        {"lookaround.png", 8, 8},
};

// Identifiers only this tool calls.
struct Ids {
    // Interned once, when ToolIds first builds its static instance.
    ID fov = orvelle::ruby::RubyIntern("fov");
    ID fov_set = orvelle::ruby::RubyIntern("fov=");
    ID aspect_ratio_set = orvelle::ruby::RubyIntern("aspect_ratio=");
    ID pixels_to_model = orvelle::ruby::RubyIntern("pixels_to_model");
    ID lock_inference = orvelle::ruby::RubyIntern("lock_inference");
    ID line_stipple_set = orvelle::ruby::RubyIntern("line_stipple=");
    ID line_width_set = orvelle::ruby::RubyIntern("line_width=");
    ID drawing_color_set = orvelle::ruby::RubyIntern("drawing_color=");
    ID draw_lines = orvelle::ruby::RubyIntern("draw_lines");
    ID draw2d = orvelle::ruby::RubyIntern("draw2d");
    ID normalize_bang = orvelle::ruby::RubyIntern("normalize!");
    ID translation = orvelle::ruby::RubyIntern("translation");
    ID beep = orvelle::ruby::RubyIntern("beep");
};
const Ids& ToolIds() {
    static const Ids ids;
    return ids;
}

// The mode that a combination of held modifier keys selects; -1 for none.
int ModeOfKeyBits(int bits) {
    // Only exact combinations map to a mode. For example, Shift+Ctrl (12) or Shift+Alt (36) give
    // -1, and OnKey then leaves the mode as it is.
    switch (bits) {
    case 0:
        return 0;
    case kShiftBit:
        return 1;
    case kCtrlBit + kAltBit:
        return 2;
    case kCtrlBit:
        return 3;
    case kAltBit:
        return 4;
    default:
        return -1;
    }
}

} // namespace

// Reset clears the input point and status; its camera part is skipped while context_ is null.
fixedRatioTool::fixedRatioTool() : inputPoint_(new InputPoint(this)) {
    Reset();
}

fixedRatioTool::~fixedRatioTool() {
    inputPoint_.Release();
    for (auto& cursor : cursors_) cursor.Release();
}

// Example: render 1920x1080 in a 1000x800 view without fixed aspect gives sx 1.92 and sy 1.35.
// Since sy < sx, height becomes 1080/1.92 = 562, so the frame is {0, 119, 1000, 562}. With fixed
// aspect the frame is the whole view. View sizes must be non-zero, because they are divisors.
fixedRatioTool::Frame fixedRatioTool::FrameOf(int renderWidth, int renderHeight, int viewWidth, int viewHeight,
                                              bool fixedAspect) {
    int width = viewWidth, height = viewHeight;
    if (!fixedAspect) {
        const float sx = static_cast<float>(renderWidth) / static_cast<float>(viewWidth);
        const float sy = static_cast<float>(renderHeight) / static_cast<float>(viewHeight);
        if (sy > sx)
            width = static_cast<int>(static_cast<float>(renderWidth) / sy);
        else
            height = static_cast<int>(static_cast<float>(renderHeight) / sx);
    }
    return {(viewWidth - width) / 2, (viewHeight - height) / 2, width, height};
}

// mode_ is cleared before ShowStatus, so the orbit text is shown. After the camera's aspect ratio
// is set, the view's inference lock is also called.
void fixedRatioTool::Reset() {
    inputPoint_->Set(Qnil);
    lastX_ = lastY_ = 0;
    mode_ = 0;
    ShowStatus();
    if (!context_) return;
    SmartRubyPointer model(values_.get(), context_->GetModel());
    SmartRubyPointer view(values_.get(), model.Call(dictionary_->id_active_view));
    SmartRubyPointer camera(values_.get(), view.Call(dictionary_->id_camera));
    camera.Call(ToolIds().aspect_ratio_set, 0.0);
    view.Call(ToolIds().lock_inference);
}

// mode_ must lie in 0..4; every assignment in this file keeps it there.
void fixedRatioTool::ShowStatus() {
    SetStatusText(kStatusTexts[mode_]);
}

VALUE fixedRatioTool::Activate() {
    Reset();
    return Qtrue;
}

VALUE fixedRatioTool::Restart() {
    return Activate();
}

VALUE fixedRatioTool::Resume(VALUE view) {
    SmartRubyPointer(values_.get(), view).Call(dictionary_->id_invalidate);
    ShowStatus();
    return Qtrue;
}

// Button 1 (left held, as MouseButtonOfFlags reports it) drags the camera. Otherwise the hover
// picks a new input point, which is the pivot and depth for later orbit and pan. A failed pick
// returns Qfalse and keeps the previous point.
VALUE fixedRatioTool::OnMouseMove(int button, VALUE flags, VALUE x, VALUE y, VALUE view) {
    if (button == 1) {
        Drag(orvelle::ruby::ValueToInt(flags), orvelle::ruby::ValueToInt(x), orvelle::ruby::ValueToInt(y), view);
        return Qtrue;
    }
    SmartRubyPointer picked(values_.get());
    if (!PickInputPoint(picked, view, x, y, Qnil)) return Qfalse;
    inputPoint_->CopyFrom(picked.Value());
    inputPoint_->ShowTooltip(view);
    SmartRubyPointer(values_.get(), view).Call(dictionary_->id_invalidate);
    return INT2FIX(0);
}

// The modifiers come from the mouse flags, not from keyBits_. Shift+Ctrl zooms whether or not Alt
// is held, because it is tested first, and Shift+Alt pans. Ctrl alone returns before lastX_ and
// lastY_ change, so the next drag step measures from the last recorded position.
bool fixedRatioTool::Drag(int flags, int x, int y, VALUE view) {
    const bool shift = IsHeld(flags, dictionary_->CONSTRAIN_MODIFIER_MASK);
    const bool ctrl = IsHeld(flags, dictionary_->COPY_MODIFIER_MASK);
    const bool alt = IsHeld(flags, dictionary_->ALT_MODIFIER_MASK);
    if (ctrl && !shift && !alt) return false;
    const int dx = x - lastX_, dy = y - lastY_;
    lastX_ = x;
    lastY_ = y;
    SmartRubyPointer viewHeld(values_.get(), view);
    SmartRubyPointer camera(values_.get(), viewHeld.Call(dictionary_->id_camera));
    // Orbit and pan need the picked point as pivot and depth; without one the camera stays.
    const bool havePoint = !NIL_P(inputPoint_->Get());
    if (shift && ctrl) {
        mode_ = 3;
        ZoomField(camera, dy);
    } else if (shift) {
        mode_ = 1;
        if (havePoint) Pan(camera, view, dx, dy);
    } else if (alt) {
        mode_ = 4;
        LookAround(camera, dx, dy);
    } else {
        mode_ = 0;
        if (havePoint) Orbit(camera, dx, dy);
    }
    return true;
}

// One unit of field of view per pixel of vertical drag; for example, fov 35 with dy = 10 becomes
// 45.
void fixedRatioTool::ZoomField(SmartRubyPointer& camera, int dy) {
    const float fov = ToFloat(camera.Call(ToolIds().fov));
    camera.Call(ToolIds().fov_set, fov + static_cast<float>(dy));
}

// pixels_to_model turns each pixel count into a model length at the depth of the picked point. The
// signs make dx > 0 shift along negative xaxis and dy > 0 along positive up. Eye and target get
// the same offset, so the view direction is unchanged.
void fixedRatioTool::Pan(SmartRubyPointer& camera, VALUE view, int dx, int dy) {
    SmartRubyPointer viewHeld(values_.get(), view);
    SmartRubyPointer eye(values_.get(), camera.Call(dictionary_->id_eye));
    SmartRubyPointer up(values_.get(), camera.Call(dictionary_->id_up));
    SmartRubyPointer target(values_.get(), camera.Call(dictionary_->id_target));
    SmartRubyPointer xaxis(values_.get(), camera.Call(dictionary_->id_xaxis));
    SmartRubyPointer p(values_.get(), inputPoint_->GetPosition());
    float mx = ToFloat(viewHeld.Call(ToolIds().pixels_to_model, std::abs(dx), p));
    float my = ToFloat(viewHeld.Call(ToolIds().pixels_to_model, std::abs(dy), p));
    if (dx > 0) mx = -mx;
    if (dy < 0) my = -my;
    SmartRubyPointer eyeUp(values_.get(), eye.Call(dictionary_->id_offset, up, my));
    SmartRubyPointer newEye(values_.get(), eyeUp.Call(dictionary_->id_offset, xaxis, mx));
    SmartRubyPointer targetUp(values_.get(), target.Call(dictionary_->id_offset, up, my));
    SmartRubyPointer newTarget(values_.get(), targetUp.Call(dictionary_->id_offset, xaxis, mx));
    camera.Call(dictionary_->id_set, newEye, newTarget, up);
}

// The matrix is T(eye)·Rz·Rx·T(-eye). Applied to a point it first moves the eye to ORIGIN,
// rotates, then moves back, so the turn and tilt are about axes through the eye. Only the target
// moves, and up is reset to Z.
void fixedRatioTool::LookAround(SmartRubyPointer& camera, int dx, int dy) {
    SmartRubyPointer eye(values_.get(), camera.Call(dictionary_->id_eye));
    SmartRubyPointer target(values_.get(), camera.Call(dictionary_->id_target));
    SmartRubyPointer xaxis(values_.get(), camera.Call(dictionary_->id_xaxis));
    SmartRubyPointer origin(values_.get(), dictionary_->cls_ORIGIN);
    SmartRubyPointer toEye(values_.get(), origin.Call(dictionary_->id_vector_to, eye));
    SmartRubyPointer back(values_.get(), toEye.Call(dictionary_->id_reverse));
    SmartRubyPointer m(values_.get(), Translation(toEye.Value()));
    m = Multiply(m.Value(), Rotation(dictionary_->cls_Z_AXIS, static_cast<float>(-dx) * kRadiansPerPixel));
    m = Multiply(m.Value(), Rotation(xaxis.Value(), static_cast<float>(-dy) * kRadiansPerPixel));
    m = Multiply(m.Value(), Translation(back.Value()));
    SmartRubyPointer newTarget(values_.get(), Multiply(m.Value(), target.Value()));
    camera.Call(dictionary_->id_set, eye, newTarget, dictionary_->cls_Z_AXIS);
}

// The same conjugation is built around the picked point instead of the eye. The new target is
// placed from the new eye along the rotated direction at the old eye-to-target distance, rather
// than by transforming the old target.
void fixedRatioTool::Orbit(SmartRubyPointer& camera, int dx, int dy) {
    SmartRubyPointer eye(values_.get(), camera.Call(dictionary_->id_eye));
    SmartRubyPointer target(values_.get(), camera.Call(dictionary_->id_target));
    SmartRubyPointer xaxis(values_.get(), camera.Call(dictionary_->id_xaxis));
    SmartRubyPointer direction(values_.get(), camera.Call(dictionary_->id_direction));
    direction.Call(ToolIds().normalize_bang);
    SmartRubyPointer pivot(values_.get(), inputPoint_->GetPosition());
    SmartRubyPointer toTarget(values_.get(), eye.Call(dictionary_->id_vector_to, target));
    SmartRubyPointer distance(values_.get(), toTarget.Call(dictionary_->id_length));

    SmartRubyPointer zAxis(values_.get(), dictionary_->cls_Z_AXIS);
    SmartRubyPointer turn(values_.get(), Rotation(zAxis.Value(), static_cast<float>(-dx) * kRadiansPerPixel));
    SmartRubyPointer tilt(values_.get(), Rotation(xaxis.Value(), static_cast<float>(-dy) * kRadiansPerPixel));
    SmartRubyPointer origin(values_.get(), dictionary_->cls_ORIGIN);
    SmartRubyPointer toPivot(values_.get(), origin.Call(dictionary_->id_vector_to, pivot));
    SmartRubyPointer back(values_.get(), toPivot.Call(dictionary_->id_reverse));

    SmartRubyPointer m(values_.get(), Multiply(Translation(toPivot.Value()), turn.Value()));
    // Cosine between the normalized view direction and Z; within plus or minus kPoleBound the tilt
    // is taken as it is.
    const float c = ToFloat(direction.Call(dictionary_->id_dot, zAxis));
    bool applyTilt = c >= -kPoleBound && c <= kPoleBound;
    if (!applyTilt) {
        // Near the pole, only a tilt that moves the view away from vertical is taken.
        SmartRubyPointer tilted(values_.get(), Multiply(tilt.Value(), direction.Value()));
        const float c2 = ToFloat(tilted.Call(dictionary_->id_dot, zAxis));
        // Example: at c = 0.995, a tilt giving c2 = 0.98 is taken, but one giving c2 = 0.999 is
        // not. The direction therefore never reaches vertical, where it would be parallel to the Z
        // up vector passed to set.
        applyTilt = (c > 0 && 0 < c2 && c2 < c) || (c < 0 && c < c2 && c2 < 0);
    }
    if (applyTilt) m = Multiply(m.Value(), tilt.Value());
    m = Multiply(m.Value(), Translation(back.Value()));

    SmartRubyPointer newEye(values_.get(), Multiply(m.Value(), eye.Value()));
    SmartRubyPointer newDirection(values_.get(), Multiply(m.Value(), direction.Value()));
    SmartRubyPointer newTarget(values_.get(), newEye.Call(dictionary_->id_offset, newDirection, distance));
    camera.Call(dictionary_->id_set, newEye, newTarget, zAxis);
}

// Only the left button acts, and a failed pick returns Qfalse without recording the press. The
// press position is stored so that the first drag step measures from it.
VALUE fixedRatioTool::OnButtonDown(int button, VALUE flags, VALUE x, VALUE y, VALUE view) {
    if (button != 1) return Qfalse;
    ShowStatus();
    SmartRubyPointer picked(values_.get());
    if (!PickInputPoint(picked, view, x, y, Qnil)) return Qfalse;
    inputPoint_->CopyFrom(picked.Value());
    SmartRubyPointer point(values_.get(), inputPoint_->GetPosition());
    const int bits = orvelle::ruby::ValueToInt(flags);
    if (IsHeld(bits, dictionary_->COPY_MODIFIER_MASK)) {
        SmartRubyPointer camera(values_.get(), SmartRubyPointer(values_.get(), view).Call(dictionary_->id_camera));
        SetFocalPoint(camera, point.Value(), IsHeld(bits, dictionary_->ALT_MODIFIER_MASK));
    }
    lastX_ = orvelle::ruby::ValueToInt(x);
    lastY_ = orvelle::ruby::ValueToInt(y);
    return Qtrue;
}

// With centre set, the camera keeps its eye and up and simply aims at the point. Otherwise the
// direction is kept and the target is placed at the point's distance along it. The target the
// camera really took is then read back. For example, targets 0.05 m apart give 0.0025 > 0.001 and
// trigger the beep. The failure text stays until ShowStatus runs again, as on button up.
void fixedRatioTool::SetFocalPoint(SmartRubyPointer& camera, VALUE point, bool centre) {
    SmartRubyPointer eye(values_.get(), camera.Call(dictionary_->id_eye));
    SmartRubyPointer up(values_.get(), camera.Call(dictionary_->id_up));
    if (centre) {
        mode_ = 2;
        camera.Call(dictionary_->id_set, eye, point, up);
        return;
    }
    mode_ = 3;
    SmartRubyPointer toPoint(values_.get(), eye.Call(dictionary_->id_vector_to, point));
    SmartRubyPointer distance(values_.get(), toPoint.Call(dictionary_->id_length));
    SmartRubyPointer direction(values_.get(), camera.Call(dictionary_->id_direction));
    SmartRubyPointer wanted(values_.get(), eye.Call(dictionary_->id_offset, direction, distance));
    camera.Call(dictionary_->id_set, eye, wanted, up);
    SmartRubyPointer actual(values_.get(), camera.Call(dictionary_->id_target));
    float squared = 0.0f;
    for (ID axis : {dictionary_->id_x, dictionary_->id_y, dictionary_->id_z}) {
        SmartRubyPointer a(values_.get(), wanted.Call(axis));
        SmartRubyPointer b(values_.get(), actual.Call(axis));
        const float difference = ToFloat(a.Call(dictionary_->id_to_m)) - ToFloat(b.Call(dictionary_->id_to_m));
        squared += difference * difference;
    }
    if (squared > kTargetTolerance) {
        SmartRubyPointer(values_.get(), dictionary_->cls_UI).Call(ToolIds().beep);
        SetStatusText("Target Failed. The specified target is too close to the camera.");
    }
}

// Every button and position is ignored: the view is redrawn, the mode's status is restored, and
// Qfalse is returned.
VALUE fixedRatioTool::OnButtonUp(int, VALUE, VALUE, VALUE, VALUE view) {
    SmartRubyPointer(values_.get(), view).Call(dictionary_->id_invalidate);
    ShowStatus();
    return Qfalse;
}

VALUE fixedRatioTool::OnKeyDown(VALUE key, VALUE, VALUE, VALUE view) {
    return OnKey(key, true, view);
}
VALUE fixedRatioTool::OnKeyUp(VALUE key, VALUE, VALUE, VALUE view) {
    return OnKey(key, false, view);
}

// A key that is not one of the three modifiers gives bit 0, leaves keyBits_ unchanged and returns
// Qfalse. For example, Ctrl down gives bits 8 and mode 3; Alt down then gives 40 and mode 2. The
// view is invalidated only when the mode really changes.
VALUE fixedRatioTool::OnKey(VALUE key, bool down, VALUE view) {
    const int code = orvelle::ruby::ValueToInt(key);
    int bit = 0;
    if (code == dictionary_->CONSTRAIN_MODIFIER_KEY)
        bit = kShiftBit;
    else if (code == dictionary_->COPY_MODIFIER_KEY)
        bit = kCtrlBit;
    else if (code == dictionary_->ALT_MODIFIER_KEY)
        bit = kAltBit;
    keyBits_ = down ? (keyBits_ | bit) : (keyBits_ & ~bit);
    const int mode = ModeOfKeyBits(keyBits_);
    if (mode >= 0 && mode != mode_) {
        mode_ = mode;
        SmartRubyPointer(values_.get(), view).Call(dictionary_->id_invalidate);
    }
    ShowStatus();
    return bit ? Qtrue : Qfalse;
}

// The axes are always drawn. When DrawFrame fails (no context, no camera settings or a
// non-positive size), Qfalse is returned and the input point is not drawn.
VALUE fixedRatioTool::Draw(VALUE view) {
    SmartRubyPointer viewHeld(values_.get(), view);
    SmartRubyPointer camera(values_.get(), viewHeld.Call(dictionary_->id_camera));
    SmartRubyPointer eye(values_.get(), camera.Call(dictionary_->id_eye));
    SmartRubyPointer target(values_.get(), camera.Call(dictionary_->id_target));
    SmartRubyPointer toTarget(values_.get(), eye.Call(dictionary_->id_vector_to, target));
    DrawAxes(view, target.Value(), ToFloat(toTarget.Call(dictionary_->id_length)));
    if (!DrawFrame(view)) return Qfalse;
    if (!NIL_P(inputPoint_->Get())) inputPoint_->Draw(view);
    return Qtrue;
}

// Each line runs through the target along one world axis, reaching length (the eye-to-target
// distance) to each side; PointToFloats gives coordinates indexed 0 to 2. After the loop the
// stipple, drawing colour and line width are set to fixed values, not left at the last axis's
// settings.
void fixedRatioTool::DrawAxes(VALUE view, VALUE target, float length) {
    SmartRubyPointer viewHeld(values_.get(), view);
    SmartRubyPointer pointClass(values_.get(), dictionary_->cls_Geom_Point3d);
    const auto t = PointToFloats(target);
    viewHeld.Call(ToolIds().line_stipple_set, "_");
    struct Axis {
        int axis, red, green, blue;
    };
    // Red X, blue Z, green Y: the order in which the host gets them.
    for (const Axis& a : {Axis{0, 255, 0, 0}, Axis{2, 0, 0, 255}, Axis{1, 0, 255, 0}}) {
        auto low = t, high = t;
        low[a.axis] -= length;
        high[a.axis] += length;
        SmartRubyPointer from(values_.get(), pointClass.Call(dictionary_->id_new, low[0], low[1], low[2]));
        SmartRubyPointer to(values_.get(), pointClass.Call(dictionary_->id_new, high[0], high[1], high[2]));
        viewHeld.Call(ToolIds().drawing_color_set, Color(a.red, a.green, a.blue));
        viewHeld.Call(ToolIds().draw_lines, from, to);
    }
    viewHeld.Call(ToolIds().line_stipple_set, "");
    viewHeld.Call(ToolIds().drawing_color_set, Color(255, 0, 0));
    viewHeld.Call(ToolIds().line_width_set, 1.0f);
}

// The border lies one pixel outside the frame on each side. It is drawn before the orange colour
// is set, so it uses the colour current at that moment, which DrawAxes leaves red when Draw runs.
// Guides use integer thirds; for the frame {0, 119, 1000, 562} they fall at y 306 and 493 and at x
// 333 and 666.
bool fixedRatioTool::DrawFrame(VALUE view) {
    if (!context_) return false;
    reference_pointer<orvelle::iface::ICamera> settings(context_->CreateCamera());
    if (!settings) return false;
    const int w = settings->GetRenderWidth(), h = settings->GetRenderHeight();
    const int vh = settings->GetViewportHeight(), vw = settings->GetViewportWidth();
    if (w <= 0 || h <= 0 || vh <= 0 || vw <= 0) return false;
    const Frame f = FrameOf(w, h, vw, vh, settings->GetFixedAspect());
    DrawPixels(view, kLineLoop,
               {{f.x - 1, f.y - 1},
                {f.x + f.width + 1, f.y - 1},
                {f.x + f.width + 1, f.y + f.height + 1},
                {f.x - 1, f.y + f.height + 1}});
    SmartRubyPointer viewHeld(values_.get(), view);
    viewHeld.Call(ToolIds().drawing_color_set, Color(255, 128, 0));
    viewHeld.Call(ToolIds().line_width_set, 1.0f);
    const int y1 = f.y + f.height / 3, y2 = f.y + (f.height * 2) / 3;
    const int x1 = f.x + f.width / 3, x2 = f.x + (f.width * 2) / 3;
    DrawPixels(view, kLines,
               {{f.x, y1},
                {f.x + f.width, y1},
                {f.x, y2},
                {f.x + f.width, y2},
                {x1, f.y},
                {x1, f.y + f.height},
                {x2, f.y},
                {x2, f.y + f.height}});
    return true;
}

// Cursors are created and loaded on the first call only; indexing by mode_ relies on it staying
// within 0..4.
VALUE fixedRatioTool::OnSetCursor() {
    if (!cursorsLoaded_) {
        for (std::size_t i = 0; i < cursors_.size(); ++i) {
            cursors_[i] = new Cursor(this);
            cursors_[i]->Load(kCursorFolder, kCursorImages[i].file, kCursorImages[i].x, kCursorImages[i].y);
        }
        cursorsLoaded_ = true;
    }
    cursors_[mode_]->Set();
    return Qtrue;
}

// side is up crossed with the view direction. Two opposite corners, target plus and minus 51
// inches along side and up, are added to the base class's box. Without a context the base box is
// returned unchanged.
VALUE fixedRatioTool::GetExtents() {
    if (!context_) return RubyTool::GetExtents();
    SmartRubyPointer model(values_.get(), context_->GetModel());
    SmartRubyPointer view(values_.get(), model.Call(dictionary_->id_active_view));
    SmartRubyPointer camera(values_.get(), view.Call(dictionary_->id_camera));
    SmartRubyPointer eye(values_.get(), camera.Call(dictionary_->id_eye));
    SmartRubyPointer target(values_.get(), camera.Call(dictionary_->id_target));
    SmartRubyPointer up(values_.get(), camera.Call(dictionary_->id_up));
    SmartRubyPointer toTarget(values_.get(), eye.Call(dictionary_->id_vector_to, target));
    SmartRubyPointer normal(values_.get(), toTarget.Call(dictionary_->id_normalize));
    SmartRubyPointer side(values_.get(), up.Call(dictionary_->id_cross, normal));
    SmartRubyPointer box(values_.get(), RubyTool::GetExtents());
    for (double sign : {1.0, -1.0}) {
        SmartRubyPointer across(values_.get(), target.Call(dictionary_->id_offset, side, sign * kExtentsHalfSize));
        SmartRubyPointer corner(values_.get(), across.Call(dictionary_->id_offset, up, sign * kExtentsHalfSize));
        box.Call(dictionary_->id_add, corner);
    }
    return box.Value();
}

// Rotation about the line through ORIGIN along axis; LookAround and Orbit wrap it in translations
// to rotate about other points.
VALUE fixedRatioTool::Rotation(VALUE axis, float angle) {
    SmartRubyPointer transformation(values_.get(), dictionary_->cls_Geom_Transformation);
    return transformation.Call(dictionary_->id_rotation, dictionary_->cls_ORIGIN, axis, angle);
}

VALUE fixedRatioTool::Translation(VALUE vector) {
    SmartRubyPointer transformation(values_.get(), dictionary_->cls_Geom_Transformation);
    return transformation.Call(ToolIds().translation, vector);
}

// Composition through Ruby's *: when the product is applied to a point, right acts first and then
// left.
VALUE fixedRatioTool::Multiply(VALUE left, VALUE right) {
    return SmartRubyPointer(values_.get(), left).Call(dictionary_->id_mul, right);
}

VALUE fixedRatioTool::Color(int red, int green, int blue) {
    SmartRubyPointer colorClass(values_.get(), dictionary_->cls_Sketchup_Color);
    return colorClass.Call(dictionary_->id_new, red, green, blue);
}

// held is a std::list because adding elements never moves the earlier ones, unlike a vector. Each
// SmartRubyPointer therefore keeps its place while the arguments array refers to the values it
// holds. All points are built with z = 0.
void fixedRatioTool::DrawPixels(VALUE view, int kind, std::initializer_list<std::array<int, 2>> pixels) {
    SmartRubyPointer pointClass(values_.get(), dictionary_->cls_Geom_Point3d);
    // Each point stays in a cell of the tool until the host has drawn them all.
    std::list<SmartRubyPointer> held;
    std::vector<VALUE> arguments{INT2FIX(kind)};
    for (const auto& pixel : pixels) {
        held.emplace_back(values_.get(), pointClass.Call(dictionary_->id_new, pixel[0], pixel[1], 0));
        arguments.push_back(held.back().Value());
    }
    orvelle::ruby::RubyCallv(view, ToolIds().draw2d, static_cast<int>(arguments.size()), arguments.data());
}

} // namespace ui
