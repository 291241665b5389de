#pragma once
// The tone-map and post-effect settings of a model, kept in its "KT_Cam" dictionary beside
// the camera settings. The render window edits them and converts each refresh of its
// picture with all of them, read in one go (Read); the camera reads the simple tone
// mapping's values when a build writes the engine's filter.
// Every operation reads or writes the host, so each runs under FromGui: the one-line
// ones through the guarded readers and writers below (a failed read answers the
// setting's default), the colour pair on its own.

#include "ModelSettings.h"
#include "IImageProcessing.h"
#include "Markable.h"
#include "ToneMapSettings.h"

#include <string>

namespace orvelle {

class Tonemap : public iface::IImageProcessing, public Markable {
public:
    Tonemap(VALUE entity, iface::IMarkList* owner);
    ~Tonemap() override;

    int GetFilter() override;
    void SetFilter(int filter) override;
    float GetGamma() override;
    void SetGamma(float gamma) override;
    float GetExposure() override;
    void SetExposure(float exposure) override;
    float GetLight() override;
    void SetLight(float light) override;
    float GetDark() override;
    void SetDark(float dark) override;
    bool GetBloom() override;
    void SetBloom(bool bloom) override;
    float GetBloomBright() override;
    void SetBloomBright(float brightness) override;
    float GetBloomSharp() override;
    void SetBloomSharp(float sharpness) override;
    float GetBloomSize() override;
    void SetBloomSize(float size) override;
    bool GetKelvin() override;
    void SetKelvin(bool kelvin) override;
    float GetOrigTemp() override;
    void SetOrigTemp(float kelvin) override;
    float GetNewTemp() override;
    void SetNewTemp(float kelvin) override;
    bool GetVignette() override;
    void SetVignette(bool vignette) override;
    float GetVignetteHotspot() override;
    void SetVignetteHotspot(float hotspot) override;
    float GetVignetteFalloff() override;
    void SetVignetteFalloff(float falloff) override;
    float GetVignetteAlpha() override;
    void SetVignetteAlpha(float alpha) override;
    void GetVignetteColor(float* red, float* green, float* blue) override;
    void SetVignetteColor(float red, float green, float blue) override;

    // Every setting into the record, each through its getter: an absent or unreadable one gives its default, an
    // unstored vignette colour black.
    void Read(ToneMapSettings& settings);

private:
    reference_pointer<ModelSettings> settings_;
};

} // namespace orvelle
