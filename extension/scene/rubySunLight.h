#pragma once
// The sun as a light: its settings sit in the "KT_Light" dictionary of the model itself.
// It has a fixed name, no photometric file, no proxy shape and no other kind to become.

#include "rubyLight.h"

namespace orvelle::ruby {

class rubySunLight : public rubyLight {
public:
    rubySunLight(VALUE model, iface::IMarkList* owner);

    void GetName(wchar_t* buffer, int length) override;
    void SetName(const wchar_t* name) override;
    int GetAttenuation() override;
    float GetMultiplier() override;
    void GetIES(wchar_t* buffer, int length) override;
    void SetIES(const wchar_t* path) override;
    // The sun is no component, so it cannot become one: these answer null and write
    // nothing (a light kind on the model would make the whole model count as a light).
    iface::ILight* ConvertToPointLight() override;
    iface::ILight* ConvertToSpotLight() override;
    iface::ILight* ConvertToProjectorLight() override;

    float GetRadius() override;
};

} // namespace orvelle::ruby
