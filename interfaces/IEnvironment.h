#pragma once
#include "IPublicInterface.h"

namespace orvelle::iface {

class ILight;

// The environment of a model: background, physical sky and sun, as the light editor's
// environment page edits it. Setters write only a changed value. The slot order is
// shared by both libraries (some pairs come setter first): append, never reorder.
class IEnvironment : public IPublicInterface {
public:
    // 0 colour, 1 centred, 2 tiled, 3 fitted image, 4 sky colour, 5 hemispherical,
    // 6 spherical sky, 7 physical sky, 8 sky probe.
    virtual void SetBackground(int background) = 0;
    virtual int GetBackground() = 0;
    virtual void SetImage(const wchar_t* file) = 0;
    // Text copied into the buffer always ends with a terminator.
    virtual void GetImage(wchar_t* buffer, int length) = 0;
    // The fourth value is carried, not stored.
    virtual void SetColor(float red, float green, float blue, float fourth) = 0;
    // Leaves a component untouched when it is not stored; never touches the fourth.
    virtual void GetColor(float* red, float* green, float* blue, float* fourth) = 0;
    virtual ILight* GetSunLight() = 0; // borrowed
    virtual float GetTurbidity() = 0;
    virtual void SetTurbidity(float turbidity) = 0;
    virtual float GetSkyIntensity() = 0;
    virtual void SetSkyIntensity(float intensity) = 0;
    // The engine sun's radius is scaled by 2 x factor / 100 (50 keeps it).
    virtual void SetSunFactor(int factor) = 0;
    virtual int GetSunFactor() = 0;
    virtual int GetSkyRotation() = 0; // degrees about the vertical
    virtual void SetSkyRotation(int degrees) = 0;
};

} // namespace orvelle::iface
