#include "rubyModel.h"

#include "GeometryWalk.h"
#include "LightWalk.h"
#include "WalkReads.h"
#include "rubyLight.h"
#include "rubyMaterial.h"
#include "rubyModelMat.h"

namespace orvelle::ruby {

thea::theaModelMat* rubyModel::CreateModelMat() {
    return new rubyModelMat(Owner());
}

bool rubyModel::FillFromEntities(VALUE hostModel, iface::ILibrary* library) {
    return Fill(walk::GeometryWalk::TopCollection(hostModel, false), walk::Identity(),
                walk::GeometryWalk::PlainMaterial(Owner()).get(), library);
}

bool rubyModel::FillFromSelection(VALUE hostModel, iface::ILibrary* library) {
    return Fill(walk::GeometryWalk::TopCollection(hostModel, true), walk::Identity(),
                walk::GeometryWalk::PlainMaterial(Owner()).get(), library);
}

bool rubyModel::Fill(VALUE container, VALUE transformation, thea::theaMaterial* parent, iface::ILibrary* library) {
    const bool filled =
        walk::GeometryWalk(*this, *this, nullptr, library, false).Fill(container, transformation, parent);
    GiveBackRoom();
    return filled;
}

void rubyModel::ExportLight(VALUE entity, VALUE parentTransformation, iface::IMarkList* owner) {
    int kind = 0;
    if (!walk::ReadLightKind(entity, kind)) return;
    const reference_pointer<rubyLight> light(rubyLight::Make(kind, entity, owner));
    if (!light) return;
    if (kind == rubyLight::kPointLight) {
        float at[3] = {0, 0, 0};
        light->GetWorldPosition(at, parentTransformation);
        light->ExportPointLight(at[0], at[1], at[2]);
        return;
    }
    thea::Frame frame = thea::IdentityFrame;
    light->GetWorldFrame(parentTransformation, frame.data());
    if (kind == rubyLight::kSpotLight)
        light->ExportSpotLight(frame.data());
    else
        light->ExportProjectorLight(frame.data());
}

void rubyModel::ExportLightsIn(VALUE entities, VALUE transformation, iface::IMarkList* owner) {
    walk::LightWalk(owner).Along(entities, transformation);
}

} // namespace orvelle::ruby
