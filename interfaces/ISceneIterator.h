#pragma once
#include "IPublicInterface.h"

#include <cwchar>

namespace orvelle::iface {

class ILight;
class ITemplateMaterial;

// Indexed lists of an open model's lights, materials, pages and layers for the GUI's
// menus, and two model-wide material actions. The slot order is shared between the
// libraries, keep it. Name getters write at most length characters, terminator
// included.
class ISceneIterator : public IPublicInterface {
public:
    // Selects every instance of the light's component.
    virtual bool SelectLight(ILight* light) = 0;
    // Rebuilds the light list; false when the model is closed.
    virtual bool CollectLights() = 0;
    virtual int GetLightCount() = 0;
    virtual ILight* GetLight(int index) = 0; // borrowed
    virtual void GetLightName(int index, wchar_t* buffer, int length) = 0;
    virtual int GetLightInstanceCount(int index) = 0;
    virtual bool EditMaterial(ITemplateMaterial* material) = 0;
    virtual int GetMaterialCount() = 0;
    virtual ITemplateMaterial* GetMaterial(int index) = 0; // new, count 0
    virtual void GetMaterialName(int index, wchar_t* buffer, int length) = 0;
    virtual bool IsMaterialConfigured(int index) = 0;
    virtual ITemplateMaterial* FindMaterial(const wchar_t* name) = 0; // new, count 0
    // The pages plus one: index 0 is the current view.
    virtual int GetPageCount() = 0;
    virtual void GetPageName(int index, wchar_t* buffer, int length) = 0;
    virtual int GetLayerCount() = 0;
    virtual void GetLayerName(int index, wchar_t* buffer, int length) = 0;
    virtual bool GetLayerRendered(int index) = 0;
    virtual void SetLayerRendered(int index, bool rendered) = 0;
    virtual void ResetAllMaterials() = 0;
    virtual void SetAllUseWireframe(bool on) = 0;
};

} // namespace orvelle::iface
