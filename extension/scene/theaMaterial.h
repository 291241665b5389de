#pragma once
// The engine side of a material: what the engine material builder needs beyond the
// material's settings, and the IApply that writes it into the engine.

#include "dataMaterial.h"

#include <string>

namespace orvelle::thea {

class theaMaterial : public data::dataMaterial {
public:
    // A new material object has never been written into the engine.
    theaMaterial() { modified_ = true; }

    void Apply(int engineModel) override;
    bool IsModified() override { return modified_; }

    // Size of one texture repeat in model units, by which texture coordinates are divided.
    virtual void GetTextureSize(float* width, float* height);
    // A new material of the same kind over the same library holding only defaults
    // (count 0), or null.
    virtual iface::ITemplateMaterial* CreateBlank() { return nullptr; }
    // A file named by the material, found against the model's folder.
    virtual std::wstring ResolvePath(std::wstring file) = 0;
};

} // namespace orvelle::thea
