/*
 * Reads a host camera through Ruby calls, holding every value met in the given RubyValueSet. Each
 * length passes through the host's to_m, so points and a parallel camera's height arrive in
 * metres. The focal length's formula depends on the projection. Read calls IsPerspective and
 * FocalLengthOf, and each makes its own host calls on the camera.
 */
#include "rubyCameraView.h"

#include "RubyDictionary.h"
#include "SmartRubyPointer.h"

namespace orvelle::ruby {
namespace {

// A value that does not convert reads as 0, so a failed host call gives zero rather than an error.
double NumberOf(VALUE value) {
    double number = 0;
    TryValueToDouble(value, number);
    return number;
}

// A host length (inches) in metres, as the host converts it.
float Metres(const SmartRubyPointer& length) {
    return static_cast<float>(NumberOf(length.Call(RubyDictionary::Instance()->id_to_m)));
}

FloatVector PointInMetres(RubyValueSet* set, const SmartRubyPointer& point) {
    const RubyDictionary* ids = RubyDictionary::Instance();
    SmartRubyPointer x(set, point.Call(ids->id_x));
    SmartRubyPointer y(set, point.Call(ids->id_y));
    SmartRubyPointer z(set, point.Call(ids->id_z));
    return {Metres(x), Metres(y), Metres(z)};
}

} // namespace

bool rubyCameraView::IsPerspective(RubyValueSet* set, VALUE camera) {
    SmartRubyPointer holder(set, camera);
    // Any answer but false, nil included, counts as perspective.
    return holder.Call(RubyDictionary::Instance()->id_perspective_p) != Qfalse;
}

float rubyCameraView::FocalLengthOf(RubyValueSet* set, VALUE camera) {
    const RubyDictionary* ids = RubyDictionary::Instance();
    SmartRubyPointer holder(set, camera);
    if (!IsPerspective(set, camera)) {
        SmartRubyPointer height(set, holder.Call(ids->id_height));
        // Height in inches, then metres, then millimetres: 100 inches gives 2.54 m, so 2540.
        return Metres(height) * 1000.0f;
    }
    const double imageWidth = NumberOf(holder.Call(ids->id_image_width));
    // With focal length 50 and image width 0, the film factor is 25/36, giving about 34.7 mm. With
    // image width 25 the factor is 1, so 50 mm.
    const double film = imageWidth > 0 ? 25.0 / imageWidth : 25.0 / 36.0;
    return static_cast<float>(NumberOf(holder.Call(ids->id_focal_length)) * film);
}

rubyCameraView rubyCameraView::Read(RubyValueSet* set, VALUE camera) {
    const RubyDictionary* ids = RubyDictionary::Instance();
    SmartRubyPointer holder(set, camera);
    rubyCameraView view;
    view.perspective = IsPerspective(set, camera);
    view.focalLength = FocalLengthOf(set, camera);
    SmartRubyPointer eye(set, holder.Call(ids->id_eye));
    SmartRubyPointer target(set, holder.Call(ids->id_target));
    SmartRubyPointer up(set, holder.Call(ids->id_up));
    // Each coordinate is converted separately through the host, so the eye costs three to_m calls.
    view.eye = PointInMetres(set, eye);
    view.target = PointInMetres(set, target);
    view.up = NormalisedOr(PointInMetres(set, up), {0, 0, 0});
    return view;
}

} // namespace orvelle::ruby
