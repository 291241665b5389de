/*
 * Reads a light instance's kind, makes its adapter and places it in world space under the parent
 * transformation, then either sends it to the engine or records it in a definition. Both entry
 * points go through Place, so when the kind cannot be read or no adapter is made, both return
 * without doing anything.
 */
#include "PlacedLight.h"

#include "RubyValueSet.h"
#include "rubyLight.h"
#include "theaDefModel.h"

#include <optional>

namespace orvelle::ruby {
namespace {

// The light over the instance and where it stands: its position for a point light, its frame for the others.
struct Placed {
    reference_pointer<rubyLight> light;
    int kind = 0;
    float at[3] = {0, 0, 0};
    thea::Frame frame = thea::IdentityFrame;
};

std::optional<Placed> Place(VALUE instance, VALUE parentTransformation, iface::IMarkList* owner) {
    Placed placed;
    RubyValueSet read;
    if (!rubyLight::ReadKind(&read, instance, placed.kind)) return std::nullopt;
    placed.light = rubyLight::Make(placed.kind, instance, owner);
    if (!placed.light) return std::nullopt;
    // A point light needs only its world position. Spot and projector lights need the full frame,
    // which stays the identity for a point light.
    if (placed.kind == rubyLight::kPointLight)
        placed.light->GetWorldPosition(placed.at, parentTransformation);
    else
        placed.light->GetWorldFrame(parentTransformation, placed.frame.data());
    return placed;
}

} // namespace

void ExportPlacedLight(VALUE instance, VALUE parentTransformation, iface::IMarkList* owner) {
    const std::optional<Placed> placed = Place(instance, parentTransformation, owner);
    if (!placed) return;
    // Projector is the fall-through branch: any kind Make accepted other than point or spot is
    // exported as a projector.
    if (placed->kind == rubyLight::kPointLight)
        placed->light->ExportPointLight(placed->at[0], placed->at[1], placed->at[2]);
    else if (placed->kind == rubyLight::kSpotLight)
        placed->light->ExportSpotLight(placed->frame.data());
    else
        placed->light->ExportProjectorLight(placed->frame.data());
}

void CollectPlacedLight(VALUE instance, VALUE parentTransformation, thea::theaDefModel& definition,
                        iface::IMarkList* owner) {
    const std::optional<Placed> placed = Place(instance, parentTransformation, owner);
    if (!placed) return;
    // Any kind other than point, projector included, is recorded through AddSpotLight with its
    // frame.
    if (placed->kind == rubyLight::kPointLight)
        definition.AddPointLight(placed->light.get(), placed->at[0], placed->at[1], placed->at[2]);
    else
        definition.AddSpotLight(placed->light.get(), placed->frame);
}

} // namespace orvelle::ruby
