#pragma once
#include "IPublicInterface.h"

namespace orvelle::iface {

class IImageProcessing;

// The render camera settings of a model. A getter and a setter per setting,
// getter first; the slot order is shared between the libraries, keep it.
class ICamera : public IPublicInterface {
public:
    // The render takes the aspect ratio of the host's viewport.
    virtual bool GetFixedAspect() = 0;
    virtual void SetFixedAspect(bool fixed) = 0;
    virtual int GetRenderWidth() = 0;
    virtual void SetRenderWidth(int width) = 0;
    virtual int GetRenderHeight() = 0;
    virtual void SetRenderHeight(int height) = 0;
    virtual int GetViewportWidth() = 0;
    virtual int GetViewportHeight() = 0;
    // A Projection (CameraLightNumbers.h).
    virtual int GetProjection() = 0;
    virtual void SetProjection(int projection) = 0;
    // An index into FNumberNames (CameraLightNumbers.h); 0 is a pinhole.
    virtual int GetFNumber() = 0;
    virtual void SetFNumber(int index) = 0;
    virtual float GetFocalLength() = 0; // millimetres
    virtual void SetFocalLength(float millimetres) = 0;
    // 0 or below: the host's current view; n: the n-th page.
    virtual int GetAltIndex() = 0;
    virtual void SetAltIndex(int index) = 0;
    virtual IImageProcessing* GetImageProcessing() = 0; // new, count 0
};

} // namespace orvelle::iface
