#include "theaDefModel.h"

#include "EngineFailures.h"
#include "EngineLibrary.h"
#include "StringUtils.h"
#include "GuiEntry.h"

#include <unordered_map>

namespace orvelle::thea {

// Every chain of placements below a model, depth first in the order of the
// instances, each placement told to the visitor before the walk goes into it.
// The chain is kept on the heap: components may nest as deep as the model makes
// them, far deeper than the machine stack would hold as recursion.
class theaDefModel::PlacementWalk {
public:
    explicit PlacementWalk(const DefinitionModels& definitions) {
        byId_.reserve(definitions.size());
        for (const auto& definition : definitions)
            if (definition->definitionId) byId_.emplace(*definition->definitionId, definition.get());
    }
    PlacementWalk(const PlacementWalk&) = delete;
    PlacementWalk& operator=(const PlacementWalk&) = delete;
    // A walk left by an exception leaves no definition marked as on its chain.
    ~PlacementWalk() {
        for (const Step& step : chain_) step.model->onChain_ = false;
    }

    // visit(definition, world frame, effective material) for each placement.
    template <class Visit>
    void Run(theaDefModel* top, const Frame& placement, theaMaterial* material, Visit visit) {
        Enter(top, placement, material);
        while (!chain_.empty()) {
            Step& step = chain_.back();
            if (step.next == step.model->instances_.size()) {
                step.model->onChain_ = false;
                chain_.pop_back();
                continue;
            }
            const theaInstanceModel& instance = *step.model->instances_[step.next++];
            theaDefModel* definition = Find(instance.definitionId);
            if (!definition || RefusedAsCycle(definition)) continue;
            theaMaterial* effective = instance.material.get();
            if (!effective || effective->IsDefault()) effective = step.material;
            const Frame frame = Compose(step.placement, instance.frame);
            visit(definition, frame, effective);
            Enter(definition, frame, effective); // invalidates step
        }
    }

private:
    struct Step {
        theaDefModel* model;
        Frame placement;
        theaMaterial* material;
        std::size_t next;
    };

    void Enter(theaDefModel* model, const Frame& placement, theaMaterial* material) {
        chain_.push_back({model, placement, material, 0});
        model->onChain_ = true;
    }

    theaDefModel* Find(std::int32_t id) const {
        const auto found = byId_.find(id);
        return found == byId_.end() ? nullptr : found->second;
    }

    // A definition that (through others) places itself would be walked for ever.
    bool RefusedAsCycle(const theaDefModel* definition) const {
        if (!definition->onChain_) return false;
        ReportLogLine(("Component " + definition->name + " places itself; the inner placement is skipped.").c_str());
        return true;
    }

    std::unordered_map<std::int32_t, theaDefModel*> byId_; // the first definition of each id
    std::vector<Step> chain_;
};

void theaDefModel::CollectMaterials(MaterialSnapshotMap& snapshots, iface::ILibrary* library, bool back) {
    theaModel::CollectMaterials(snapshots, library, back);
    if (back) return;
    for (auto& instance : instances_)
        if (instance->material) instance->material = snapshots.SnapshotOf(instance->material.get(), library);
}

void theaDefModel::AddInstance(std::int32_t id, const Frame& frame, theaMaterial* material) {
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

std::string theaDefModel::MakePrototype(theaMaterial* material) {
    const EngineSubject subject(Named(L"the component", ToWide(name)));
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

void theaDefModel::CollectInstances(const Frame& placement, theaMaterial* material, const DefinitionModels& definitions,
                                    PrototypeMap& prototypes) {
    PlacementWalk(definitions)
        .Run(this, placement, material, [&](theaDefModel* definition, const Frame& frame, theaMaterial* effective) {
            if (definition->IsEmpty()) return;
            if (PrototypeRecord* record = prototypes.Find(definition, effective))
                record->frames.push_back(frame);
            else
                prototypes.Add(definition, effective, {definition->MakePrototype(effective), {frame}});
        });
}

bool theaDefModel::ExportInstances(theaMaterial* defaultMaterial, const DefinitionModels& definitions,
                                   PrototypeMap& prototypes) {
    WriteModelsPlaced(IdentityFrame, defaultMaterial, false);
    WriteModelsPlaced(IdentityFrame, defaultMaterial, true);
    WriteImagesPlaced(IdentityFrame);
    prototypes.Reserve(definitions.size());
    CollectInstances(IdentityFrame, defaultMaterial, definitions, prototypes);
    const EngineTable& engine = Engine();
    for (const PrototypeRecord& record : prototypes.Records()) {
        const EngineSubject subject(Named(L"the placements of", ToWide(record.name)));
        const int holder = engine.AddModel(UniqueModelName(record.name + "_inst").c_str());
        engine.LinkModelPrototype(holder, record.name.c_str());
        for (const Frame& frame : record.frames) engine.AddModelInstance(holder, frame.data());
    }
    prototypes = PrototypeMap();
    return true;
}

void theaDefModel::ExportLights(const Frame& placement, const DefinitionModels& definitions) {
    ExportOwnLights(placement);
    PlacementWalk(definitions)
        .Run(this, placement, nullptr,
             [](theaDefModel* definition, const Frame& frame, theaMaterial*) { definition->ExportOwnLights(frame); });
}

void theaDefModel::ExportOwnLights(const Frame& placement) const {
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
}

} // namespace orvelle::thea
