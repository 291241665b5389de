#include "theaDefModel.h"

#include "EngineLibrary.h"
#include "GuiEntry.h"

namespace orvelle::thea {

struct theaDefModel::Chain {
    const theaDefModel* model;
    const Chain* outer;

    bool Holds(const theaDefModel* candidate) const {
        for (const Chain* link = this; link; link = link->outer)
            if (link->model == candidate) return true;
        return false;
    }
};

namespace {

bool RefusedAsCycle(const theaDefModel* definition, bool holds) {
    if (!holds) return false;
    ReportLogLine(("Component " + definition->name + " places itself; the inner placement is skipped.").c_str());
    return true;
}

} // namespace

void theaDefModel::CollectMaterials(MaterialSnapshotMap& snapshots, iface::ILibrary* library, bool back) {
    theaModel::CollectMaterials(snapshots, library, back);
    if (back) return;
    for (auto& instance : instances_)
        if (instance->material) instance->material = snapshots.SnapshotOf(instance->material.get(), library);
}

void theaDefModel::AddInstance(std::int32_t id, const Frame& frame, iface::ITemplateMaterial* material) {
    reference_pointer<theaInstanceModel> instance(new theaInstanceModel);
    instance->definitionId = id;
    instance->frame = frame;
    instance->material = material;
    instances_.push_back(instance);
}

void theaDefModel::AddPointLight(theaLight* light, float x, float y, float z) {
    pointLights_.push_back({light, x, y, z});
}

void theaDefModel::AddSpotLight(theaLight* light, const Frame& frame) {
    framedLights_.push_back({light, frame});
}

std::string theaDefModel::MakePrototype(iface::ITemplateMaterial* material) {
    const EngineTable& engine = Engine();
    engine.SetActiveContainer(1, nullptr);
    const std::string container = UniqueModelName(name.empty() ? "Group" : name);
    const int index = engine.AddModel(container.c_str());
    const int inside[2] = {index, -1};
    engine.SetActiveContainer(1, inside);
    WriteModelsPlaced(IdentityFrame, material, false);
    WriteModelsPlaced(IdentityFrame, material, true);
    WriteImagesPlaced(IdentityFrame);
    engine.SetActiveContainer(0, nullptr);
    return container;
}

void theaDefModel::CollectInstances(const Frame& placement, iface::ITemplateMaterial* material,
                                    const DefinitionModels& definitions, PrototypeMap& prototypes) {
    const Chain chain{this, nullptr};
    CollectInstancesIn(placement, material, definitions, prototypes, &chain);
}

void theaDefModel::CollectInstancesIn(const Frame& placement, iface::ITemplateMaterial* material,
                                      const DefinitionModels& definitions, PrototypeMap& prototypes,
                                      const Chain* chain) {
    for (const auto& instance : instances_) {
        theaDefModel* definition = nullptr;
        for (const auto& candidate : definitions)
            if (candidate->definitionId == instance->definitionId) {
                definition = candidate.get();
                break;
            }
        if (!definition || RefusedAsCycle(definition, chain->Holds(definition))) continue;
        iface::ITemplateMaterial* effective = instance->material.get();
        if (!effective || effective->IsDefault()) effective = material;
        const Frame frame = Compose(placement, instance->frame);
        if (!definition->IsEmpty()) {
            if (PrototypeRecord* record = prototypes.Find(definition, effective))
                record->frames.push_back(frame);
            else
                prototypes.Add(definition, effective, {definition->MakePrototype(effective), {frame}});
        }
        const Chain inner{definition, chain};
        definition->CollectInstancesIn(frame, effective, definitions, prototypes, &inner);
    }
}

bool theaDefModel::ExportInstances(iface::ITemplateMaterial* defaultMaterial, const DefinitionModels& definitions,
                                   PrototypeMap& prototypes) {
    WriteModelsPlaced(IdentityFrame, defaultMaterial, false);
    WriteModelsPlaced(IdentityFrame, defaultMaterial, true);
    WriteImagesPlaced(IdentityFrame);
    CollectInstances(IdentityFrame, defaultMaterial, definitions, prototypes);
    const EngineTable& engine = Engine();
    for (const PrototypeRecord& record : prototypes.Records()) {
        const int holder = engine.AddModel(UniqueModelName(record.name + "_inst").c_str());
        engine.LinkModelPrototype(holder, record.name.c_str());
        for (const Frame& frame : record.frames) engine.AddModelInstance(holder, frame.data());
    }
    prototypes = PrototypeMap();
    return true;
}

void theaDefModel::ExportLights(const Frame& placement, const DefinitionModels& definitions) {
    const Chain chain{this, nullptr};
    ExportLightsIn(placement, definitions, &chain);
}

void theaDefModel::ExportLightsIn(const Frame& placement, const DefinitionModels& definitions, const Chain* chain) {
    const Transform4x4 place(placement);
    for (const PointLight& point : pointLights_) {
        const auto at = place.TransformPoint(point.x, point.y, point.z);
        point.light->ExportPointLight(at[0], at[1], at[2]);
    }
    for (const FramedLight& framed : framedLights_) {
        const Frame frame = Compose(placement, framed.frame);
        if (framed.light->GetSpotLight())
            framed.light->ExportSpotLight(frame.data());
        else if (framed.light->GetProjectorLight())
            framed.light->ExportProjectorLight(frame.data());
    }
    for (const auto& instance : instances_)
        for (const auto& definition : definitions) {
            if (definition->definitionId != instance->definitionId) continue;
            if (RefusedAsCycle(definition.get(), chain->Holds(definition.get()))) continue;
            const Chain inner{definition.get(), chain};
            definition->ExportLightsIn(Compose(placement, instance->frame), definitions, &inner);
        }
}

} // namespace orvelle::thea
