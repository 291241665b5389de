#include "IridescentTexture.h"

#include "PluginStrings.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace orvelle::textures {

namespace {

const char* const kFilmParameterNames[] = {"Layer IOR", "Surface IOR", "Thickness", "Variance"};
constexpr int kLayerIor = 0, kSurfaceIor = 1, kThickness = 2, kVariance = 3;

// Wavelengths (micrometres, in vacuum) of the red, green and blue terms.
constexpr float kWavelengths[3] = {0.65f, 0.51f, 0.475f};

bool IsFilmParameter(int index) {
    return index >= 0 && index < 4;
}

// The cosine of the angle of incidence: the z component of the normalised direction.
float IncidenceCosine(const float* direction) noexcept {
    if (direction == nullptr) return 1.0f;
    const float length =
        std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    if (!(length > 0.0f) || !std::isfinite(length)) return 1.0f;
    // Rounding may push the quotient just past 1, beyond any real angle.
    return std::clamp(direction[2] / length, -1.0f, 1.0f);
}

// sqrt(1 - v^2) for v in [-1, 1], factored so that v near 1 keeps its precision.
float CosineToSine(float v) noexcept {
    return std::sqrt((1.0f - v) * (1.0f + v));
}

} // namespace

IridescentTexture::IridescentTexture() {
    SetVariation(2.0f);
}

TheaPlugin::Object* IridescentTexture::Clone() const noexcept {
    return new (std::nothrow) IridescentTexture(*this);
}

TheaPlugin::PluginString IridescentTexture::GetName() const noexcept {
    return TheaPlugin::CopyString("Sheentex Texture");
}

TheaPlugin::PluginString IridescentTexture::GetDescription() const noexcept {
    return TheaPlugin::CopyString("Thin Film procedural texture for Thea");
}

void IridescentTexture::Evaluate(const TheaPlugin::TextureEvaluationContext* context) const noexcept {
    if (context == nullptr || context->colour == nullptr) return;
    const float layer_ior = film_[kLayerIor];
    const float variance = film_[kVariance];
    // A layer without an index has neither a refracted ray nor a wavelength inside it: no film colour at any angle
    // (and no division by zero).
    if (layer_ior == 0.0f) {
        std::fill_n(context->colour, 3, 0.0f);
        return;
    }

    // sin(acos(c)) and cos(asin(s)) as square roots: the same values without four transcendental calls.
    const float incidence_sine = CosineToSine(IncidenceCosine(context->direction));
    // Past the critical angle (a layer IOR below 1) there is no refracted ray; the grazing one is the limit.
    const float refraction_sine = std::clamp(incidence_sine / layer_ior, -1.0f, 1.0f);
    const float refraction_cosine = CosineToSine(refraction_sine);

    const float* p = context->point;
    const float noise = p != nullptr ? static_cast<float>(FractalNoise(p[0], p[1], p[2])) : 0.0f;
    const float film = (noise * variance * 2.0f - variance) + film_[kThickness];
    const float path = 2.0f * layer_ior * film * refraction_cosine;
    // Reflection off the denser layer shifts the phase by half a wave.
    const float phase_shift = film_[kSurfaceIor] < layer_ior ? 0.5f : 0.0f;

    for (int channel = 0; channel < 3; ++channel) {
        const float phase = path / (kWavelengths[channel] / layer_ior) + phase_shift;
        const float value = (std::cos(phase * 6.28318f) + 1.0f) * 0.5f;
        context->colour[channel] = std::isfinite(value) ? value : 0.0f;
    }
}

int IridescentTexture::GetDerivedGroupCount() const noexcept {
    return 1;
}

TheaPlugin::PluginString IridescentTexture::GetDerivedGroupName(int group) const noexcept {
    return group == 0 ? TheaPlugin::CopyString("Sheentex Options") : TheaPlugin::PluginString{};
}

int IridescentTexture::GetDerivedGroupParameterCount(int group) const noexcept {
    return group == 0 ? kFilmParameterCount : 0;
}

int IridescentTexture::GetDerivedGroupParameterIndex(int group, int k) const noexcept {
    return group == 0 && IsFilmParameter(k) ? k : -1;
}

int IridescentTexture::GetDerivedParameterCount() const noexcept {
    return kFilmParameterCount;
}

TheaPlugin::PluginString IridescentTexture::GetDerivedParameterName(int index) const noexcept {
    return IsFilmParameter(index) ? TheaPlugin::CopyString(kFilmParameterNames[index]) : TheaPlugin::PluginString{};
}

int IridescentTexture::GetDerivedParameterType(int index) const noexcept {
    return IsFilmParameter(index) ? TheaPlugin::kParameterReal : TheaPlugin::kParameterNotOffered;
}

bool IridescentTexture::GetDerivedRealParameter(int index, float* value) const noexcept {
    if (!IsFilmParameter(index) || value == nullptr) return false;
    *value = film_[index];
    return true;
}

bool IridescentTexture::SetDerivedRealParameter(int index, float value) noexcept {
    if (!IsFilmParameter(index)) return false;
    film_[index] = value;
    return true;
}

bool IridescentTexture::HidesTurbulence() const noexcept {
    return true;
}

} // namespace orvelle::textures
