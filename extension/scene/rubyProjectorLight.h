#pragma once
#include "IProjectorLight.h"
#include "rubyLight.h"

namespace orvelle::ruby {

// A light that projects its picture (or its colour) onto a rectangle of the
// projected size at one metre, along the light's +Z.
class rubyProjectorLight : public rubyLight, public iface::IProjectorLight {
public:
    rubyProjectorLight(VALUE instance, iface::IMarkList* owner);

    float GetProjWidth() override;
    float GetProjWidthInModelUnits() override;
    void SetProjWidth(float metres) override;
    void SetProjWidthInModelUnits(float width) override;
    float GetProjHeight() override;
    float GetProjHeightInModelUnits() override;
    void SetProjHeight(float metres) override;
    void SetProjHeightInModelUnits(float height) override;
    void GetProjTexture(wchar_t* buffer, int length) override;
    void SetProjTexture(const wchar_t* path) override;

    iface::IProjectorLight* GetProjectorLight() override { return this; }
    void BuildProxyGeometry() override;
};

} // namespace orvelle::ruby
