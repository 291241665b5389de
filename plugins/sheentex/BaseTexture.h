#pragma once
// A reusable noise texture: the parameters "Turbulence", "Octaves", "Omega", "Variation" and "Seed" (group
// "Noise") and a seeded fractal lattice noise. A subclass declares its own parameters and groups through the
// derived operations; the base numbers them after its own (subclass parameter j is parameter 5 + j, subclass
// group g is group 1 + g) and range-checks every number before forwarding it.

#include "TheaPlugin.h"

#include <cstdint>

namespace orvelle::textures {

// The lattice hash constants that a seed selects.
struct SeedConstants {
    std::uint32_t c0;
    std::uint32_t c1;
    std::uint32_t c2;

    bool operator==(const SeedConstants&) const = default;
};

class BaseTexture : public TheaPlugin::Texture {
public:
    static constexpr int kDefaultOctaves = 8;
    static constexpr int kDefaultSeed = 118;
    // The noise sums at most this many octaves. Beyond it the detail is far below anything a render shows, and an
    // unbounded count would let one parameter stall every evaluation; the stored count is kept as set.
    static constexpr int kMaxOctaves = 32;

    BaseTexture();

    static SeedConstants MakeSeedConstants(int seed) noexcept;
    // Value noise in (-1, 1] at a point; a non-finite coordinate counts as 0.
    double LatticeNoise(double x, double y, double z) const noexcept;
    // Octaves of lattice noise from frequency omega, each at double the frequency and 1 / variation the amplitude.
    double FractalNoise(double x, double y, double z) const noexcept;
    SeedConstants Constants() const noexcept { return constants_; }

    TheaPlugin::Object* Clone() const noexcept override;
    TheaPlugin::PluginString GetName() const noexcept override;
    TheaPlugin::PluginString GetVersion() const noexcept override;
    TheaPlugin::PluginString GetDescription() const noexcept override;

    int GetParameterCount() const noexcept override;
    TheaPlugin::PluginString GetParameterName(int index) const noexcept override;
    TheaPlugin::PluginStringList GetParameterOptions(int index) const noexcept override;
    TheaPlugin::PluginString GetParameterLabel(int index) const noexcept override;
    int GetParameterType(int index) const noexcept override;
    bool GetParameterValueA(int index, void* value) const noexcept override;
    bool GetParameterValueB(int index, void* value) const noexcept override;
    bool GetRealParameter(int index, float* value) const noexcept override;
    bool GetIntegerParameter(int index, int* value) const noexcept override;
    bool GetParameterValueC(int index, void* value) const noexcept override;
    bool GetParameterValueD(int index, void* value) const noexcept override;
    bool GetParameterValueE(int index, void* value) const noexcept override;
    bool SetRealParameter(int index, float value) noexcept override;
    bool SetIntegerParameter(int index, int value) noexcept override;
    bool SetParameterValueF(int index, const void* value) noexcept override;

    int GetGroupCount() const noexcept override;
    TheaPlugin::PluginString GetGroupName(int group) const noexcept override;
    int GetGroupParameterCount(int group) const noexcept override;
    int GetGroupParameterIndex(int group, int k) const noexcept override;

    // The plain base leaves the output colour as it is.
    void Evaluate(const TheaPlugin::TextureEvaluationContext* context) const noexcept override;

protected:
    static constexpr int kOwnParameterCount = 5;

    BaseTexture(const BaseTexture&) = default;

    void SetVariation(float variation) noexcept { variation_ = variation; }

    // A subclass's parameters and groups, numbered from 0 on its side. The base calls them only with numbers
    // inside the subclass's counts.
    virtual int GetDerivedGroupCount() const noexcept;
    virtual TheaPlugin::PluginString GetDerivedGroupName(int group) const noexcept;
    virtual int GetDerivedGroupParameterCount(int group) const noexcept;
    virtual int GetDerivedGroupParameterIndex(int group, int k) const noexcept;
    virtual int GetDerivedParameterCount() const noexcept;
    virtual TheaPlugin::PluginString GetDerivedParameterName(int index) const noexcept;
    virtual int GetDerivedParameterType(int index) const noexcept;
    virtual bool GetDerivedParameterValueA(int index, void* value) const noexcept;
    virtual bool GetDerivedParameterValueB(int index, void* value) const noexcept;
    virtual bool GetDerivedParameterValueC(int index, void* value) const noexcept;
    virtual bool GetDerivedIntegerParameter(int index, int* value) const noexcept;
    virtual bool GetDerivedRealParameter(int index, float* value) const noexcept;
    virtual bool GetDerivedParameterValueD(int index, void* value) const noexcept;
    virtual bool GetDerivedParameterValueE(int index, void* value) const noexcept;
    virtual bool SetDerivedParameterValueF(int index, const void* value) noexcept;
    virtual bool SetDerivedIntegerParameter(int index, int value) noexcept;
    virtual bool SetDerivedRealParameter(int index, float value) noexcept;
    virtual TheaPlugin::PluginStringList GetDerivedParameterOptions(int index) const noexcept;
    virtual bool HidesTurbulence() const noexcept;
    virtual bool HidesOmega() const noexcept;
    virtual bool HidesVariation() const noexcept;

private:
    // The subclass number of parameter `index`, or -1 when `index` is not one of the subclass's parameters.
    int DerivedIndex(int index) const noexcept;
    bool IsGroup(int group) const noexcept { return group >= 0 && group < GetGroupCount(); }

    std::int32_t octaves_ = kDefaultOctaves;
    float omega_ = 0.15f;
    float variation_ = 1.5f;
    float turbulence_ = 0.0f; // offered to the engine, used by no computation
    SeedConstants constants_;
    std::int32_t seed_ = kDefaultSeed;
};

} // namespace orvelle::textures
