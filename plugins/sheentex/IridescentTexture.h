#pragma once
// Thin-film interference (a soap film, an oil layer): the film's thickness varies with the base's fractal noise,
// and the optical path difference through it gives a red, green and blue interference term.

#include "BaseTexture.h"

namespace orvelle::textures {

class IridescentTexture final : public BaseTexture {
public:
    // The texture as the plug-in hands it out (variation 2.0 instead of the base's 1.5).
    IridescentTexture();

    TheaPlugin::Object* Clone() const noexcept override;
    TheaPlugin::PluginString GetName() const noexcept override;
    TheaPlugin::PluginString GetDescription() const noexcept override;

    // Degenerate input never yields a non-finite colour: a zero or non-finite direction counts as normal
    // incidence, a zero layer IOR gives black, and a channel that still comes out non-finite is written as 0.
    void Evaluate(const TheaPlugin::TextureEvaluationContext* context) const noexcept override;

protected:
    int GetDerivedGroupCount() const noexcept override;
    TheaPlugin::PluginString GetDerivedGroupName(int group) const noexcept override;
    int GetDerivedGroupParameterCount(int group) const noexcept override;
    int GetDerivedGroupParameterIndex(int group, int k) const noexcept override;
    int GetDerivedParameterCount() const noexcept override;
    TheaPlugin::PluginString GetDerivedParameterName(int index) const noexcept override;
    int GetDerivedParameterType(int index) const noexcept override;
    bool GetDerivedRealParameter(int index, float* value) const noexcept override;
    bool SetDerivedRealParameter(int index, float value) noexcept override;
    bool HidesTurbulence() const noexcept override;

private:
    static constexpr int kFilmParameterCount = 4;

    IridescentTexture(const IridescentTexture&) = default;

    // Layer IOR, surface IOR, thickness and variance, in parameter order.
    float film_[kFilmParameterCount] = {1.33f, 1.0f, 0.5f, 0.1f};
};

} // namespace orvelle::textures
