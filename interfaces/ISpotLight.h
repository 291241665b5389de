#pragma once

namespace orvelle::iface {

// The cone of a spot light: full cone angles in degrees. Not counted: it is
// a second face of an ILight, and its destructor (the last slot) destroys
// the whole light.
class ISpotLight {
public:
    virtual float GetHotspot() = 0;
    virtual void SetHotspot(float degrees) = 0;
    virtual float GetFalloff() = 0;
    virtual void SetFalloff(float degrees) = 0;
    virtual ~ISpotLight() = default;
};

} // namespace orvelle::iface
