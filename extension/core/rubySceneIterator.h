#pragma once
// The open model's lights, materials, pages and layers as indexed lists for the GUI's
// menus. Every entry from the GUI runs under FromGui; an index outside its list answers
// null, 0, false or an empty buffer instead of reaching the host with it.

#include "ISceneIterator.h"
#include "Markable.h"
#include "SmartRubyPointer.h"

#include <string>
#include <vector>

namespace orvelle {
class CameraList;
class ModelContext;

namespace iface {
class ILight;
}

namespace ruby {

class rubySceneIterator : public iface::ISceneIterator, public Markable {
public:
    // `context` is not counted: the context owns the iterator.
    rubySceneIterator(ModelContext* context, iface::IMarkList* owner);
    ~rubySceneIterator() override;

    bool SelectLight(iface::ILight* light) override;
    bool CollectLights() override;
    int GetLightCount() override;
    iface::ILight* GetLight(int index) override;
    void GetLightName(int index, wchar_t* buffer, int length) override;
    int GetLightInstanceCount(int index) override;
    bool EditMaterial(iface::ITemplateMaterial* material) override;
    int GetMaterialCount() override;
    iface::ITemplateMaterial* GetMaterial(int index) override;
    void GetMaterialName(int index, wchar_t* buffer, int length) override;
    bool IsMaterialConfigured(int index) override;
    iface::ITemplateMaterial* FindMaterial(const wchar_t* name) override;
    int GetPageCount() override;
    void GetPageName(int index, wchar_t* buffer, int length) override;
    int GetLayerCount() override;
    void GetLayerName(int index, wchar_t* buffer, int length) override;
    bool GetLayerRendered(int index) override;
    void SetLayerRendered(int index, bool rendered) override;
    void ResetAllMaterials() override;
    void SetAllUseWireframe(bool on) override;

    // The model was closed: the lights and pages collected of it go; the lists are empty
    // from now on.
    void LetGoOfModel();

private:
    struct LightEntry {
        int instances;
        reference_pointer<iface::ILight> light;
    };

    bool ModelIsOpen() const;
    // Entry `index` of the model collection that `collection` names, held in `out`;
    // false when the model is closed or the index is outside the collection.
    bool Entry(ID collection, int index, SmartRubyPointer& out) const;
    int CollectionLength(ID collection) const;
    void AddLightOf(VALUE definition);
    iface::ITemplateMaterial* MaterialOver(VALUE material) const;
    const LightEntry* Light(int index) const;

    ModelContext* context_;
    std::vector<LightEntry> lights_;
    reference_pointer<CameraList> pages_;
};

} // namespace ruby
} // namespace orvelle
