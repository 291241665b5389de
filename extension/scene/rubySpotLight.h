#pragma once
#include "ISpotLight.h"
#include "rubyLight.h"

namespace orvelle::ruby {

// A cone of light along the light's +Z, or the distribution of its IES
// profile when one is loaded.
class rubySpotLight : public rubyLight, public iface::ISpotLight {
public:
    rubySpotLight(VALUE instance, iface::IMarkList* owner);

    float GetHotspot() override;
    void SetHotspot(float degrees) override;
    float GetFalloff() override;
    void SetFalloff(float degrees) override;

    iface::ISpotLight* GetSpotLight() override { return this; }
    void BuildProxyGeometry() override;
};

} // namespace orvelle::ruby
