/*
 * Reads and writes a spot light's hotspot and falloff angles and redraws its proxy. The proxy is
 * the web of its IES profile when one is loaded, and otherwise a cone built from the two angles.
 */
#include "rubySpotLight.h"

#include "GuiEntry.h"
#include "LightProxy.h"

namespace orvelle::ruby {

rubySpotLight::rubySpotLight(VALUE instance, iface::IMarkList* owner) : rubyLight(instance, owner) {
    // A light that is not live loads no profile and takes no kind mark.
    if (!IsLive()) return;
    LoadIES();
    MarkKind(kSpotLight);
}

float rubySpotLight::GetHotspot() {
    return ReadFloat("hotspot", 40);
}

void rubySpotLight::SetHotspot(float degrees) {
    FromGui([&] {
        // The proxy is redrawn only when WriteFloat answers true for the new angle.
        if (WriteFloat("hotspot", GetHotspot(), degrees)) BuildProxyGeometry();
    });
}

float rubySpotLight::GetFalloff() {
    return ReadFloat("falloff", 45);
}

void rubySpotLight::SetFalloff(float degrees) {
    FromGui([&] {
        if (WriteFloat("falloff", GetFalloff(), degrees)) BuildProxyGeometry();
    });
}

void rubySpotLight::BuildProxyGeometry() {
    const double radius = ProxyRadius();
    if (const IES* profile = Profile()) {
        DrawProxy([radius, profile](LightProxy& proxy) { proxy.DrawIesWeb(radius, *profile); });
        return;
    }
    const double falloff = GetFalloff(), hotspot = GetHotspot();
    DrawProxy([=](LightProxy& proxy) { proxy.DrawSpot(radius, falloff, hotspot); });
}

} // namespace orvelle::ruby
