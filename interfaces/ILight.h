#pragma once
#include "IPublicInterface.h"

namespace orvelle::iface {

class ISpotLight;
class IProjectorLight;

// One render light of the model, as the light editor sees it. Lengths are
// metres unless a name says model units. Text copied into a caller's buffer
// always ends with a terminator. Every setter writes only a changed value.
// The slot order is shared by both libraries: append, never reorder.
class ILight : public IPublicInterface {
public:
    ~ILight() override = default;

    virtual void GetName(wchar_t* buffer, int length) = 0;
    virtual void SetName(const wchar_t* name) = 0;
    virtual bool GetShadow() = 0;
    virtual void SetShadow(bool shadow) = 0;
    virtual bool GetSoftShadow() = 0;
    virtual void SetSoftShadow(bool soft) = 0;
    virtual float GetFocusDist() = 0;
    virtual void SetFocusDist(float metres) = 0;
    virtual float GetRadiusInModelUnits() = 0;
    virtual float GetRadiusInMetres() = 0;
    virtual void SetRadiusInModelUnits(float radius) = 0;
    virtual void SetRadiusInMetres(float metres) = 0;
    // Each channel 0 to 1; the caller presets the three values.
    virtual void GetColor(float* red, float* green, float* blue) = 0;
    virtual void SetColor(float red, float green, float blue) = 0;
    // 0 none, 1 inverse, 2 inverse square.
    virtual int GetAttenuation() = 0;
    virtual void SetAttenuation(int attenuation) = 0;
    virtual float GetMultiplier() = 0;
    virtual void SetMultiplier(float multiplier) = 0;
    // The photometric file as stored; its profile is reloaded when it changes.
    virtual void GetIES(wchar_t* buffer, int length) = 0;
    virtual void SetIES(const wchar_t* path) = 0;
    virtual bool HasIESData() = 0;
    // The stored file could not be loaded, or was found somewhere else.
    virtual bool IsIESPathStale() = 0;
    virtual bool GetEnabled() = 0;
    virtual void SetEnabled(bool enabled) = 0;
    // The light's own second interfaces, borrowed (never counted); null when
    // the light is not of that kind.
    virtual ISpotLight* GetSpotLight() = 0;
    virtual IProjectorLight* GetProjectorLight() = 0;
    // A new light object of that kind over the same light (count 0).
    virtual ILight* ConvertToPointLight() = 0;
    virtual ILight* ConvertToSpotLight() = 0;
    virtual ILight* ConvertToProjectorLight() = 0;
    // The light's component is still in the model: false once it is erased or its
    // placing undone, true again when that is redone.
    virtual bool IsInModel() = 0;
};

} // namespace orvelle::iface
