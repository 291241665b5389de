// The render operation's entry points into the geometry walk and the upload.
#include "BuildTarget.h"
#include "EngineLibrary.h"
#include "LightWalk.h"
#include "MaterialSnapshotMap.h"
#include "PlacedLight.h"
#include "PrototypeMap.h"
#include "RenderOperation.h"
#include "RubyCalls.h"
#include "RubyDictionary.h"
#include "rubyDefModel.h"
#include "rubyMaterial.h"
#include "rubyModel.h"

namespace orvelle {
namespace {

// Geom::Transformation.new with no arguments is the identity, used as the placement of the model's
// top-level lights.
VALUE Identity() {
    const ruby::RubyDictionary* d = ruby::RubyDictionary::Instance();
    return ruby::RubyCall0(d->cls_Geom_Transformation, d->id_new);
}

// Both sides' materials snapshotted into one map, front first.
void CollectMaterials(thea::theaModel& model, thea::MaterialSnapshotMap& snapshots, iface::ILibrary* library) {
    // The false pass is the front side and the true pass the back side, and both fill the same
    // map.
    model.CollectMaterials(snapshots, library, false);
    model.CollectMaterials(snapshots, library, true);
}

} // namespace

// With selectionOnly the flat model takes only the selected entities; otherwise it takes every
// entity of the model.
reference_pointer<ruby::rubyModel> LegacyRenderOperation::BuildFlatModel(VALUE model, bool selectionOnly) {
    reference_pointer<ruby::rubyModel> flat(new ruby::rubyModel(Owner()));
    if (selectionOnly)
        flat->FillFromSelection(model, target_.GetLibrary());
    else
        flat->FillFromEntities(model, target_.GetLibrary());
    return flat;
}

reference_pointer<ruby::rubyDefModel> LegacyRenderOperation::BuildRootDefinition(VALUE model, bool selectionOnly) {
    reference_pointer<ruby::rubyDefModel> root(new ruby::rubyDefModel(Owner()));
    if (selectionOnly)
        root->FillFromSelection(model, target_.GetLibrary());
    else
        root->FillFromEntities(model, target_.GetLibrary());
    return root;
}

thea::DefinitionModels LegacyRenderOperation::CollectDefinitions(VALUE model) {
    // This definition model only collects the definitions and is released when the method returns.
    const reference_pointer<ruby::rubyDefModel> scratch(new ruby::rubyDefModel(Owner()));
    return scratch->CollectDefinitions(model, target_.GetLibrary());
}

void LegacyRenderOperation::ExportLight(VALUE entity, VALUE parentTransformation) {
    ruby::ExportPlacedLight(entity, parentTransformation, Owner());
}

void LegacyRenderOperation::ExportLightsIn(VALUE entities, VALUE transformation) {
    ruby::walk::LightWalk(Owner()).Along(entities, transformation);
}

bool LegacyRenderOperation::ExportLights(VALUE model) {
    const ruby::RubyDictionary* d = ruby::RubyDictionary::Instance();
    // Lights are walked from the model's top-level entities with the identity as parent
    // transformation. This path always reports success.
    ExportLightsIn(ruby::RubyCall0(model, d->id_entities), Identity());
    return true;
}

bool LegacyRenderOperation::ExportFlat(VALUE model, bool selectionOnly) {
    const reference_pointer<ruby::rubyModel> flat = BuildFlatModel(model, selectionOnly);
    // The snapshots are taken before anything is written and stay alive until the method returns,
    // so they cover every write that follows.
    thea::MaterialSnapshotMap snapshots;
    CollectMaterials(*flat, snapshots, target_.GetLibrary());
    flat->HandOverOnWrite();
    // Both sides are written before their results are combined, so a failed front side still
    // leaves the back side written. The images are written in either case.
    const bool front = flat->WriteModels(false);
    const bool back = flat->WriteModels(true);
    flat->WriteImages();
    return front && back;
}

bool LegacyRenderOperation::ExportInstanced(VALUE model, bool selectionOnly) {
    iface::ILibrary* library = target_.GetLibrary();
    // The definitions are collected before the root is built, and their materials go into the same
    // snapshot map as the root's.
    const thea::DefinitionModels definitions = CollectDefinitions(model);
    const reference_pointer<ruby::rubyDefModel> root = BuildRootDefinition(model, selectionOnly);
    thea::MaterialSnapshotMap snapshots;
    CollectMaterials(*root, snapshots, library);
    for (const auto& definition : definitions) CollectMaterials(*definition, snapshots, library);
    // A material adapter over nil, handed to the instance export as its plain material.
    const reference_pointer<ruby::rubyMaterial> plain(new ruby::rubyMaterial(Qnil, library, Owner()));
    thea::PrototypeMap prototypes;
    // The engine's active container is reset to 0 both before the instances are exported and
    // before the lights are exported.
    thea::Engine().SetActiveContainer(0, nullptr);
    root->ExportInstances(plain.get(), definitions, prototypes);
    thea::Engine().SetActiveContainer(0, nullptr);
    // Always reports success; failures while writing instances or lights are not reflected in the
    // result.
    root->ExportLights(thea::IdentityFrame, definitions);
    return true;
}

} // namespace orvelle
