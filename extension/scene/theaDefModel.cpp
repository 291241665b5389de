/*
 * Turns a tree of component definitions into engine prototypes, their placements and their lights.
 * IndexOf maps host ids to positions in the definitions list. PlacementWalk follows every chain of
 * placements on a heap stack, composing world frames, passing materials down and handing each
 * placement to a visitor. CollectInstances uses that walk to build one prototype per definition
 * and effective material, and ExportInstances gives each prototype its instances. ExportLights
 * first lets MarkLightPaths set lightsBelow_ so that its walk skips branches without lights;
 * onChain_ and lightsBelow_ are the state the walks share.
 */
#include "theaDefModel.h"

#include "DefinitionIndex.h"
#include "EngineFailures.h"
#include "EngineLibrary.h"
#include "StringUtils.h"
#include "GuiEntry.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace orvelle::thea {

namespace {

// The build's definitions found by their host ids.
DefinitionIndex IndexOf(const DefinitionModels& definitions) {
    // Ids go in the list's order, empty ones included, so a position from the index is a position
    // in definitions.
    std::vector<std::optional<std::int32_t>> ids;
    ids.reserve(definitions.size());
    for (const auto& definition : definitions) ids.push_back(definition->definitionId);
    return DefinitionIndex(ids);
}

} // namespace

// Every chain of placements below a model, depth first in the order of the
// instances, each placement told to the visitor, which answers whether the walk goes
// into it. The chain is kept on the heap: components may nest as deep as the model
// makes them, far deeper than the machine stack would hold as recursion.
class theaDefModel::PlacementWalk {
public:
    PlacementWalk(const DefinitionModels& definitions, const DefinitionIndex& index)
        : definitions_(definitions), index_(index) {}
    PlacementWalk(const PlacementWalk&) = delete;
    PlacementWalk& operator=(const PlacementWalk&) = delete;
    // A walk left by an exception leaves no definition marked as on its chain.
    ~PlacementWalk() {
        // On normal completion the chain is already empty; this only clears steps still on it when
        // Run is left early.
        for (const Step& step : chain_) step.model->onChain_ = false;
    }

    // visit(definition, world frame, effective material) for each placement.
    template <class Visit>
    void Run(theaDefModel* top, const Frame& placement, theaMaterial* material, Visit visit) {
        Enter(top, placement, material);
        while (!chain_.empty()) {
            // The step is fetched again each round because Enter may grow chain_ and move its
            // elements.
            Step& step = chain_.back();
            // When every instance of a step is done, the step leaves the chain and its flag
            // clears. A definition reached along two different paths is therefore walked along
            // each without counting as a cycle.
            if (step.next == step.model->instances_.size()) {
                step.model->onChain_ = false;
                chain_.pop_back();
                continue;
            }
            const theaInstanceModel& instance = *step.model->instances_[step.next++];
            const std::size_t position = index_.PositionOf(instance.definitionId);
            if (position == DefinitionIndex::kNone) continue;
            theaDefModel* definition = definitions_[position].get();
            if (RefusedAsCycle(definition)) continue;
            theaMaterial* effective = instance.material.get();
            // An instance with no material of its own, or with the default one, takes the material
            // in force where it is placed. A material set on an outer placement thus reaches
            // everything below it.
            if (!effective || effective->IsDefault()) effective = step.material;
            // The placement's world frame is the parent's world frame composed with the instance's
            // local frame.
            const Frame frame = Compose(step.placement, instance.frame);
            if (visit(definition, frame, effective)) Enter(definition, frame, effective); // invalidates step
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

    // A definition that (through others) places itself would be walked for ever.
    bool RefusedAsCycle(const theaDefModel* definition) const {
        if (!definition->onChain_) return false;
        // Only this placement is skipped; the walk goes on with the step's next instance.
        ReportLogLine(("Component " + definition->name + " places itself; the inner placement is skipped.").c_str());
        return true;
    }

    const DefinitionModels& definitions_;
    const DefinitionIndex& index_;
    std::vector<Step> chain_;
};

void theaDefModel::CollectMaterials(MaterialSnapshotMap& snapshots, iface::ILibrary* library, bool back) {
    theaModel::CollectMaterials(snapshots, library, back);
    // Instance materials are swapped for their snapshots only on the front call; the back call
    // stops after the base class.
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
    const EngineSubject subject(iface::TextId::SubjectComponent, ToWide(name));
    const EngineTable& engine = Engine();
    engine.SetActiveContainer(1, nullptr);
    // An unnamed component is called "Group", and UniqueModelName turns that into a name no other
    // model has. The returned name is what ExportInstances later links the holder models to.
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
    const DefinitionIndex index = IndexOf(definitions);
    PlacementWalk(definitions, index)
        .Run(this, placement, material, [&](theaDefModel* definition, const Frame& frame, theaMaterial* effective) {
            if (definition->IsEmpty()) return true; // what it places may not be
            // Prototypes are keyed by definition and effective material. A chair placed four times
            // in one material gives one prototype with four frames; placed in two materials it
            // gives two prototypes.
            if (PrototypeRecord* record = prototypes.Find(definition, effective))
                record->frames.push_back(frame);
            else
                prototypes.Add(definition, effective, {definition->MakePrototype(effective), {frame}});
            return true;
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
        const EngineSubject subject(iface::TextId::SubjectPlacements, ToWide(record.name));
        // Each prototype gets a holder model, named after it with "_inst" added and made unique,
        // whose instances are the recorded world frames.
        const int holder = engine.AddModel(UniqueModelName(record.name + "_inst").c_str());
        engine.LinkModelPrototype(holder, record.name.c_str());
        for (const Frame& frame : record.frames) engine.AddModelInstance(holder, frame.data());
    }
    prototypes = PrototypeMap();
    return true;
}

void theaDefModel::ExportLights(const Frame& placement, const DefinitionModels& definitions) {
    ExportOwnLights(placement);
    const DefinitionIndex index = IndexOf(definitions);
    // With no light anywhere among the definitions, only the top level's own lights are sent.
    if (!MarkLightPaths(definitions, index)) return;
    PlacementWalk(definitions, index)
        .Run(this, placement, nullptr, [](theaDefModel* definition, const Frame& frame, theaMaterial*) {
            // Answering false keeps the walk out of placements with no light below them. A
            // definition's own lights are sent when it is visited, at its world frame.
            if (!definition->lightsBelow_) return false;
            definition->ExportOwnLights(frame);
            return true;
        });
}

// A model of thousands of components of which a few hold lamps: the lights' walk goes
// only into the placements that lead to a light, found backwards from the lights
// through who places whom (a list of placers per definition), once each.
bool theaDefModel::MarkLightPaths(const DefinitionModels& definitions, const DefinitionIndex& index) {
    // Starts from every definition holding a light of its own and spreads the mark upward to each
    // definition that places a marked one.
    std::vector<std::uint32_t> pending;
    for (std::uint32_t position = 0; position < definitions.size(); ++position) {
        theaDefModel& definition = *definitions[position];
        definition.lightsBelow_ = !definition.pointLights_.empty() || !definition.framedLights_.empty();
        if (definition.lightsBelow_) pending.push_back(position);
    }
    if (pending.empty()) return false;
    // placers[first[t] .. first[t + 1]) are the positions of the definitions placing t.
    std::vector<std::uint32_t> first(definitions.size() + 1, 0);
    // Each placement counts into first[target + 1], and the running sum below turns the counts
    // into start offsets. Example: A (0) places C twice and B (1) places C once, so first becomes
    // [0, 0, 0, 3] and C's placers are placers[0..3) = A, A, B.
    for (const auto& definition : definitions)
        for (const auto& instance : definition->instances_)
            if (const std::size_t target = index.PositionOf(instance->definitionId); target != DefinitionIndex::kNone)
                ++first[target + 1];
    for (std::size_t t = 0; t < definitions.size(); ++t) first[t + 1] += first[t];
    std::vector<std::uint32_t> placers(first.back());
    std::vector<std::uint32_t> next(first.begin(), first.end() - 1);
    for (std::uint32_t position = 0; position < definitions.size(); ++position)
        for (const auto& instance : definitions[position]->instances_)
            if (const std::size_t target = index.PositionOf(instance->definitionId); target != DefinitionIndex::kNone)
                placers[next[target]++] = position;
    // A definition is pushed only when its mark turns on, so each is pushed at most once. The loop
    // therefore ends even when placements form a cycle, and a repeated placer such as A twice is
    // passed over.
    while (!pending.empty()) {
        const std::uint32_t target = pending.back();
        pending.pop_back();
        for (std::uint32_t k = first[target]; k < first[target + 1]; ++k) {
            theaDefModel& placer = *definitions[placers[k]];
            if (placer.lightsBelow_) continue;
            placer.lightsBelow_ = true;
            pending.push_back(placers[k]);
        }
    }
    return true;
}

void theaDefModel::ExportOwnLights(const Frame& placement) const {
    const Transform4x4 place(placement);
    for (const PointLight& point : pointLights_) {
        const auto at = place.TransformPoint(point.x, point.y, point.z);
        point.light->ExportPointLight(at[0], at[1], at[2]);
    }
    for (const FramedLight& framed : framedLights_) {
        const Frame frame = Compose(placement, framed.frame);
        // A framed light is sent as a spot or a projector according to the interface it answers;
        // one with neither is not sent.
        if (framed.light->GetSpotLight())
            framed.light->ExportSpotLight(frame.data());
        else if (framed.light->GetProjectorLight())
            framed.light->ExportProjectorLight(frame.data());
    }
}

} // namespace orvelle::thea
