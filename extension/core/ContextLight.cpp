// The model-side lights the light editor opens: the adapter of the light's kind over
// the light's component instance.
#include "ContextParts.h"
#include "rubyPointLight.h"
#include "rubyProjectorLight.h"
#include "rubySpotLight.h"

namespace orvelle {

namespace {

ruby::rubyLight* MakeLightOfKind(int kind, VALUE light, iface::IMarkList* owner) {
    switch (kind) {
    case ruby::rubyLight::kPointLight:
        return new ruby::rubyPointLight(light, owner);
    case ruby::rubyLight::kSpotLight:
        return new ruby::rubySpotLight(light, owner);
    case ruby::rubyLight::kProjectorLight:
        return new ruby::rubyProjectorLight(light, owner);
    default:
        return nullptr;
    }
}

} // namespace

iface::ILight* MakeContextLight(int kind, VALUE light, iface::IMarkList* owner,
                                reference_pointer<reference_data>& holder) {
    ruby::rubyLight* made = MakeLightOfKind(kind, light, owner);
    holder = made;
    return made;
}

} // namespace orvelle
