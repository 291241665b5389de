/*
 * Reads and changes the tone-mapping values stored in the entity's KT_Cam dictionary. Every getter
 * reads a single key inside FromGui, starting from a per-key fallback. Every setter first reads
 * the current value with that same fallback and writes only when it differs. So setting a default
 * on an entity that stores nothing writes nothing. Non-finite floats never reach the dictionary.
 * The vignette colour is handled as three keys that change together.
 */
#include "Tonemap.h"

#include "GuiEntry.h"

#include <cmath>

namespace orvelle {
namespace {

const char* const kDictionary = "KT_Cam";

} // namespace

// The dictionary is made with the same owner as the Markable base, and the destructor releases it.
Tonemap::Tonemap(VALUE entity, iface::IMarkList* owner)
    : Markable(owner), settings_(new Dictionary(entity, kDictionary, owner)) {}

Tonemap::~Tonemap() {
    settings_.Release();
}

float Tonemap::Float(const char* key, float fallback) const {
    // The answer is the fallback unless GetFloat writes into value.
    return FromGui(fallback, [&] {
        float value = fallback;
        settings_->GetFloat(kDictionary, key, value);
        return value;
    });
}

int Tonemap::Int(const char* key, int fallback) const {
    return FromGui(fallback, [&] {
        int value = fallback;
        settings_->GetInt(kDictionary, key, value);
        return value;
    });
}

bool Tonemap::Bool(const char* key, bool fallback) const {
    return FromGui(fallback, [&] {
        bool value = fallback;
        settings_->GetBool(kDictionary, key, value);
        return value;
    });
}

void Tonemap::ChangeFloat(const char* key, float fallback, float value) {
    // A number the user could not have meant must not reach the image conversion.
    if (!std::isfinite(value)) return;
    FromGui([&] {
        // Example: SetGamma(1.0f) on an entity with no "gamma" reads 1.0 back, finds it equal and
        // writes nothing.
        if (Float(key, fallback) != value) settings_->SetFloat(kDictionary, key, value);
    });
}

void Tonemap::ChangeInt(const char* key, int fallback, int value) {
    // The ints follow the same read-compare-write rule as the floats.
    FromGui([&] {
        if (Int(key, fallback) != value) settings_->SetInt(kDictionary, key, value);
    });
}

void Tonemap::ChangeBool(const char* key, bool fallback, bool value) {
    FromGui([&] {
        if (Bool(key, fallback) != value) settings_->SetBool(kDictionary, key, value);
    });
}

int Tonemap::GetFilter() {
    return Int("filter", 1);
}
void Tonemap::SetFilter(int filter) {
    ChangeInt("filter", 1, filter);
}
// Each getter and its setter pass the same fallback. If the two differed, setting the getter's own
// answer could be skipped or written needlessly.
float Tonemap::GetGamma() {
    return Float("gamma", 1.0f);
}
void Tonemap::SetGamma(float gamma) {
    ChangeFloat("gamma", 1.0f, gamma);
}
float Tonemap::GetExposure() {
    return Float("exposure", 1.0f);
}
void Tonemap::SetExposure(float exposure) {
    ChangeFloat("exposure", 1.0f, exposure);
}
float Tonemap::GetLight() {
    return Float("light", 1.0f);
}
void Tonemap::SetLight(float light) {
    ChangeFloat("light", 1.0f, light);
}
float Tonemap::GetDark() {
    return Float("dark", 1.0f);
}
void Tonemap::SetDark(float dark) {
    ChangeFloat("dark", 1.0f, dark);
}
bool Tonemap::GetBloom() {
    return Bool("bloom", false);
}
void Tonemap::SetBloom(bool bloom) {
    ChangeBool("bloom", false, bloom);
}
float Tonemap::GetBloomBright() {
    return Float("blm_bright", 1.0f);
}
void Tonemap::SetBloomBright(float brightness) {
    ChangeFloat("blm_bright", 1.0f, brightness);
}
float Tonemap::GetBloomSharp() {
    return Float("blm_sharp", 0.5f);
}
void Tonemap::SetBloomSharp(float sharpness) {
    ChangeFloat("blm_sharp", 0.5f, sharpness);
}
float Tonemap::GetBloomSize() {
    return Float("blm_size", 10.0f);
}
void Tonemap::SetBloomSize(float size) {
    ChangeFloat("blm_size", 10.0f, size);
}
bool Tonemap::GetKelvin() {
    return Bool("kelvin", false);
}
void Tonemap::SetKelvin(bool kelvin) {
    ChangeBool("kelvin", false, kelvin);
}
float Tonemap::GetOrigTemp() {
    // Both temperatures default to 6500, so by default the original and new temperatures are
    // equal.
    return Float("orig_tmp", 6500.0f);
}
void Tonemap::SetOrigTemp(float kelvin) {
    ChangeFloat("orig_tmp", 6500.0f, kelvin);
}
float Tonemap::GetNewTemp() {
    return Float("new_tmp", 6500.0f);
}
void Tonemap::SetNewTemp(float kelvin) {
    ChangeFloat("new_tmp", 6500.0f, kelvin);
}
bool Tonemap::GetVignette() {
    return Bool("vignette", false);
}
void Tonemap::SetVignette(bool vignette) {
    ChangeBool("vignette", false, vignette);
}
float Tonemap::GetVignetteHotspot() {
    return Float("vig_htspt", 0.2f);
}
void Tonemap::SetVignetteHotspot(float hotspot) {
    ChangeFloat("vig_htspt", 0.2f, hotspot);
}
float Tonemap::GetVignetteFalloff() {
    return Float("vig_fall", 1.5f);
}
void Tonemap::SetVignetteFalloff(float falloff) {
    ChangeFloat("vig_fall", 1.5f, falloff);
}
float Tonemap::GetVignetteAlpha() {
    return Float("vig_alpha", 0.5f);
}
void Tonemap::SetVignetteAlpha(float alpha) {
    ChangeFloat("vig_alpha", 0.5f, alpha);
}

// There is no fallback here: a null pointer is skipped, and an output keeps the caller's value
// unless GetFloat writes it. Callers have to seed the outputs.
void Tonemap::GetVignetteColor(float* red, float* green, float* blue) {
    FromGui([&] {
        if (red) settings_->GetFloat(kDictionary, "vig_r", *red);
        if (green) settings_->GetFloat(kDictionary, "vig_g", *green);
        if (blue) settings_->GetFloat(kDictionary, "vig_b", *blue);
    });
}

void Tonemap::SetVignetteColor(float red, float green, float blue) {
    // One non-finite component drops the whole colour change.
    if (!std::isfinite(red) || !std::isfinite(green) || !std::isfinite(blue)) return;
    FromGui([&] {
        // The seed of -1 stays when nothing is stored. Example: setting (0, 0, 0) on a fresh
        // entity differs from (-1, -1, -1), so all three keys are written.
        float r = -1, g = -1, b = -1;
        GetVignetteColor(&r, &g, &b);
        // A change in any single component rewrites all three keys.
        if (r == red && g == green && b == blue) return;
        settings_->SetFloat(kDictionary, "vig_r", red);
        settings_->SetFloat(kDictionary, "vig_g", green);
        settings_->SetFloat(kDictionary, "vig_b", blue);
    });
}

} // namespace orvelle
