#pragma once
// A component definition of an instanced export (or, without id, the top level): its
// geometry in its own coordinates, the instances it places and the lights it holds.
// Uploaded once per effective material as an engine prototype container.

#include "PrototypeMap.h"
#include "theaInstanceModel.h"
#include "theaLight.h"
#include "theaModel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvelle::thea {

class DefinitionIndex;
class theaDefModel;
using DefinitionModels = std::vector<reference_pointer<theaDefModel>>;

class theaDefModel : public theaModel {
public:
    // Also puts every instance's material into the snapshots (front map call only).
    void CollectMaterials(MaterialSnapshotMap& snapshots, iface::ILibrary* library, bool back) override;
    virtual void AddInstance(std::int32_t definitionId, const Frame& frame, theaMaterial* material);

    void AddPointLight(theaLight* light, float x, float y, float z);
    void AddSpotLight(theaLight* light, const Frame& frame);

    // Makes a prototype container on the first placement of each definition and
    // effective material, and records every placement's world frame.
    void CollectInstances(const Frame& placement, theaMaterial* material, const DefinitionModels& definitions,
                          PrototypeMap& prototypes);
    // On the top level: its own geometry, then every prototype with its instances.
    bool ExportInstances(theaMaterial* defaultMaterial, const DefinitionModels& definitions, PrototypeMap& prototypes);
    // Sends every light once per chain of placements that reaches it; the walk enters
    // no placement below which no light lies.
    void ExportLights(const Frame& placement, const DefinitionModels& definitions);

    std::optional<std::int32_t> definitionId;
    std::string name; // UTF-8, made safe for the engine

    const std::vector<reference_pointer<theaInstanceModel>>& Instances() const { return instances_; }

private:
    struct PointLight {
        reference_pointer<theaLight> light;
        float x, y, z;
    };
    struct FramedLight {
        reference_pointer<theaLight> light;
        Frame frame;
    };
    class PlacementWalk;

    void ExportOwnLights(const Frame& placement) const;
    // Marks the definitions with a light of their own or placed below them; false when
    // none holds a light.
    static bool MarkLightPaths(const DefinitionModels& definitions, const DefinitionIndex& index);
    std::string MakePrototype(theaMaterial* material);

    std::vector<reference_pointer<theaInstanceModel>> instances_;
    std::vector<PointLight> pointLights_;
    std::vector<FramedLight> framedLights_;
    // On the chain of the placement walk under way: a placement of it below is a cycle.
    bool onChain_ = false;
    // A light lies in it or below one of its placements (set for the lights' walk).
    bool lightsBelow_ = false;
};

} // namespace orvelle::thea
