/*
 * Marks a live instance's definition as a point light, and draws its proxy with DrawPoint at
 * ProxyRadius inches.
 */
#include "rubyPointLight.h"

#include "LightProxy.h"

namespace orvelle::ruby {

rubyPointLight::rubyPointLight(VALUE instance, iface::IMarkList* owner) : rubyLight(instance, owner) {
    if (IsLive()) MarkKind(kPointLight);
}

void rubyPointLight::BuildProxyGeometry() {
    const double radius = ProxyRadius();
    DrawProxy([radius](LightProxy& proxy) { proxy.DrawPoint(radius); });
}

} // namespace orvelle::ruby
