#pragma once
// A texture that splits space by the plane a x + b y + c z + d = 0: white on the positive side and on the plane,
// black on the negative side. Used as a mask it cuts a model along a section plane.

#include "TheaPlugin.h"

namespace orvelle::textures {

class SectionTexture final : public TheaPlugin::Texture {
public:
    SectionTexture() = default;

    TheaPlugin::Object* Clone() const noexcept override;
    TheaPlugin::PluginString GetName() const noexcept override;
    TheaPlugin::PluginString GetVersion() const noexcept override;
    TheaPlugin::PluginString GetDescription() const noexcept override;

    int GetParameterCount() const noexcept override;
    TheaPlugin::PluginString GetParameterName(int index) const noexcept override;
    TheaPlugin::PluginString GetParameterLabel(int index) const noexcept override;
    int GetParameterType(int index) const noexcept override;
    bool GetRealParameter(int index, float* value) const noexcept override;
    bool SetRealParameter(int index, float value) noexcept override;

    int GetGroupCount() const noexcept override;
    TheaPlugin::PluginString GetGroupName(int group) const noexcept override;
    int GetGroupParameterCount(int group) const noexcept override;
    int GetGroupParameterIndex(int group, int k) const noexcept override;

    void Evaluate(const TheaPlugin::TextureEvaluationContext* context) const noexcept override;

private:
    static constexpr int kParameterCount = 4;

    // a, b, c, d in parameter order; the default plane is y = 0 with the upper half white.
    float plane_[kParameterCount] = {0.0f, 1.0f, 0.0f, 0.0f};
};

} // namespace orvelle::textures
