#pragma once
#include "IPublicInterface.h"

namespace orvelle::iface {

// Tone-map and post-effect settings of a page, kept with its camera settings.
// A getter and a setter per setting, getter first; the slot order is shared
// between the libraries, keep it.
class IImageProcessing : public IPublicInterface {
public:
    virtual int GetFilter() = 0; // 0 None, 1 Simple, 2 Linear
    virtual void SetFilter(int filter) = 0;
    virtual float GetGamma() = 0;
    virtual void SetGamma(float gamma) = 0;
    virtual float GetExposure() = 0;
    virtual void SetExposure(float exposure) = 0;
    virtual float GetLight() = 0;
    virtual void SetLight(float light) = 0;
    virtual float GetDark() = 0;
    virtual void SetDark(float dark) = 0;
    virtual bool GetBloom() = 0;
    virtual void SetBloom(bool bloom) = 0;
    virtual float GetBloomBright() = 0;
    virtual void SetBloomBright(float brightness) = 0;
    virtual float GetBloomSharp() = 0;
    virtual void SetBloomSharp(float sharpness) = 0;
    virtual float GetBloomSize() = 0;
    virtual void SetBloomSize(float size) = 0;
    virtual bool GetKelvin() = 0;
    virtual void SetKelvin(bool kelvin) = 0;
    virtual float GetOrigTemp() = 0;
    virtual void SetOrigTemp(float kelvin) = 0;
    virtual float GetNewTemp() = 0;
    virtual void SetNewTemp(float kelvin) = 0;
    virtual bool GetVignette() = 0;
    virtual void SetVignette(bool vignette) = 0;
    virtual float GetVignetteHotspot() = 0;
    virtual void SetVignetteHotspot(float hotspot) = 0;
    virtual float GetVignetteFalloff() = 0;
    virtual void SetVignetteFalloff(float falloff) = 0;
    virtual float GetVignetteAlpha() = 0;
    virtual void SetVignetteAlpha(float alpha) = 0;
    // Leaves a component untouched when it is not stored.
    virtual void GetVignetteColor(float* red, float* green, float* blue) = 0;
    virtual void SetVignetteColor(float red, float green, float blue) = 0;
};

} // namespace orvelle::iface
