#include "rubyProjectorLight.h"

#include "GuiEntry.h"
#include "LightProxy.h"
#include "StringUtils.h"

#include <algorithm>
#include <cmath>

namespace orvelle::ruby {
namespace {

constexpr float kMetre = 0.0254f;
constexpr double kInchesPerMetre = 1 / 0.0254;
constexpr double kThinnest = 0.01;

// A side of the proxy's base in inches: the projected size at one metre
// scaled from the focus distance to the proxy's depth.
double BaseSide(double metres, double scale) {
    const double side = metres * kInchesPerMetre * scale;
    return std::isfinite(side) ? std::max(side, kThinnest) : kThinnest;
}

} // namespace

rubyProjectorLight::rubyProjectorLight(VALUE instance, iface::IMarkList* owner) : rubyLight(instance, owner) {
    if (!IsLive()) return;
    LoadIES();
    MarkKind(kProjectorLight);
}

float rubyProjectorLight::GetProjWidth() {
    return ReadFloat("proj_Width", 1);
}
float rubyProjectorLight::GetProjWidthInModelUnits() {
    return GetProjWidth() / (UnitLength() * kMetre);
}

void rubyProjectorLight::SetProjWidth(float metres) {
    FromGui([&] {
        if (WriteFloat("proj_Width", GetProjWidth(), metres)) BuildProxyGeometry();
    });
}

void rubyProjectorLight::SetProjWidthInModelUnits(float width) {
    SetProjWidth(kMetre * width * UnitLength());
}

float rubyProjectorLight::GetProjHeight() {
    return ReadFloat("proj_Height", 1);
}
float rubyProjectorLight::GetProjHeightInModelUnits() {
    return GetProjHeight() / (UnitLength() * kMetre);
}

void rubyProjectorLight::SetProjHeight(float metres) {
    FromGui([&] {
        if (WriteFloat("proj_Height", GetProjHeight(), metres)) BuildProxyGeometry();
    });
}

void rubyProjectorLight::SetProjHeightInModelUnits(float height) {
    SetProjHeight(kMetre * height * UnitLength());
}

void rubyProjectorLight::GetProjTexture(wchar_t* buffer, int length) {
    CopyToWideBuffer(ReadText("proj_Texture"), buffer, length);
}

void rubyProjectorLight::SetProjTexture(const wchar_t* path) {
    FromGui([&] { WriteText("proj_Texture", ToForwardSlashes(path ? path : L"")); });
}

void rubyProjectorLight::BuildProxyGeometry() {
    const double depth = std::max(2 * GetRadius() * kInchesPerMetre, 0.1);
    const double focus = GetFocusDist() * kInchesPerMetre;
    // At a focus distance of 0 (or one that is not a length) the base keeps
    // the proportions it has at one metre instead of growing without bound.
    const double scale = focus > 0 && std::isfinite(depth / focus) ? depth / focus : depth / kInchesPerMetre;
    const double width = BaseSide(GetProjWidth(), scale), height = BaseSide(GetProjHeight(), scale);
    DrawProxy([=](LightProxy& proxy) { proxy.DrawProjector(depth, width, height); });
}

} // namespace orvelle::ruby
