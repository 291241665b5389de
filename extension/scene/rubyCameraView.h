#pragma once
// What a host camera shows, read once: projection, focal length in millimetres and the
// eye, target and unit up in metres.

#include "CameraFrame.h"
#include "RubyValueSet.h"

#include <ruby.h>

namespace orvelle::ruby {

class rubyCameraView {
public:
    // `camera` is a host camera; the Ruby values met on the way are held in `set`.
    static rubyCameraView Read(RubyValueSet* set, VALUE camera);
    // The focal length alone (millimetres): a perspective camera's on a 25 mm film
    // (its own film width taken as 36 mm when it has none), a parallel camera's
    // height.
    static float FocalLengthOf(RubyValueSet* set, VALUE camera);
    static bool IsPerspective(RubyValueSet* set, VALUE camera);

    Frame EngineFrame() const { return MakeCameraFrame(eye, target, up); }
    float FocusDistance() const { return Length(target - eye); }

    bool perspective = true;
    float focalLength = 0;
    FloatVector eye, target, up;
};

} // namespace orvelle::ruby
