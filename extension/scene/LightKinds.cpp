// The kinds of light a rubyLight is made as and converted to. Apart from rubyLight.cpp, which each kind's class builds
// on, so that the light itself compiles without its kinds.

#include "GuiEntry.h"
#include "rubyLight.h"
#include "rubyPointLight.h"
#include "rubyProjectorLight.h"
#include "rubySpotLight.h"

#include <memory>

namespace orvelle::ruby {

rubyLight* rubyLight::Make(int kind, VALUE light, iface::IMarkList* owner) {
    switch (kind) {
    case kPointLight:
        return new rubyPointLight(light, owner);
    case kSpotLight:
        return new rubySpotLight(light, owner);
    case kProjectorLight:
        return new rubyProjectorLight(light, owner);
    default:
        return nullptr;
    }
}

template <class Kind>
iface::ILight* rubyLight::ConvertTo(int kind) {
    return FromGui(nullptr, [&]() -> iface::ILight* {
        // A light of the kind asked for already keeps its drawing: converting it writes nothing.
        const bool converts = MarkKind(kind);
        // Not yet counted: a failed drawing must not leave the new light behind.
        std::unique_ptr<Kind> converted(new Kind(instance_->Value(), Owner()));
        if (converts) converted->BuildProxyGeometry();
        return converted.release();
    });
}

iface::ILight* rubyLight::ConvertToPointLight() {
    return ConvertTo<rubyPointLight>(kPointLight);
}
iface::ILight* rubyLight::ConvertToSpotLight() {
    return ConvertTo<rubySpotLight>(kSpotLight);
}
iface::ILight* rubyLight::ConvertToProjectorLight() {
    return ConvertTo<rubyProjectorLight>(kProjectorLight);
}

} // namespace orvelle::ruby
