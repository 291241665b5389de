/*
 * Keeps a model's tone-map and post-effect settings in its "KT_Cam" dictionary through a
 * ModelSettings made at construction. Each one-value getter passes its key and default, and each
 * setter passes the same key and default with the new value. The vignette colour is stored as
 * three separate floats, which are read and written directly with the dictionary name. Read
 * gathers every setting into a ToneMapSettings record through these getters.
 */
#include "Tonemap.h"

#include "GuiEntry.h"
#include "RenderNumbers.h"

#include <cmath>

namespace orvelle {
namespace {

// Every key below lives in this dictionary. ModelSettings receives it once at construction, and
// the colour calls name it themselves.
const char* const kDictionary = "KT_Cam";

} // namespace

// The same owner serves as this object's Markable owner and as the ModelSettings owner.
Tonemap::Tonemap(VALUE entity, iface::IMarkList* owner)
    : Markable(owner), settings_(new ModelSettings(entity, kDictionary, owner)) {}

Tonemap::~Tonemap() {
    settings_.Release();
}

// Without a stored value the filter is the simple one.
int Tonemap::GetFilter() {
    return settings_->Int("filter", iface::FilterSimple);
}
// Each setter passes the same key and default as its getter. A key or default changed in one of
// the pair must change in the other as well.
void Tonemap::SetFilter(int filter) {
    settings_->ChangeInt("filter", iface::FilterSimple, filter);
}
float Tonemap::GetGamma() {
    return settings_->Float("gamma", 1.0f);
}
void Tonemap::SetGamma(float gamma) {
    settings_->ChangeFloat("gamma", 1.0f, gamma);
}
float Tonemap::GetExposure() {
    return settings_->Float("exposure", 1.0f);
}
void Tonemap::SetExposure(float exposure) {
    settings_->ChangeFloat("exposure", 1.0f, exposure);
}
float Tonemap::GetLight() {
    return settings_->Float("light", 1.0f);
}
void Tonemap::SetLight(float light) {
    settings_->ChangeFloat("light", 1.0f, light);
}
float Tonemap::GetDark() {
    return settings_->Float("dark", 1.0f);
}
void Tonemap::SetDark(float dark) {
    settings_->ChangeFloat("dark", 1.0f, dark);
}
bool Tonemap::GetBloom() {
    return settings_->Bool("bloom", false);
}
void Tonemap::SetBloom(bool bloom) {
    settings_->ChangeBool("bloom", false, bloom);
}
// The bloom keys are stored with a "blm_" prefix and the vignette keys with "vig_", so they differ
// from the method names.
float Tonemap::GetBloomBright() {
    return settings_->Float("blm_bright", 1.0f);
}
void Tonemap::SetBloomBright(float brightness) {
    settings_->ChangeFloat("blm_bright", 1.0f, brightness);
}
float Tonemap::GetBloomSharp() {
    return settings_->Float("blm_sharp", 0.5f);
}
void Tonemap::SetBloomSharp(float sharpness) {
    settings_->ChangeFloat("blm_sharp", 0.5f, sharpness);
}
float Tonemap::GetBloomSize() {
    return settings_->Float("blm_size", 10.0f);
}
void Tonemap::SetBloomSize(float size) {
    settings_->ChangeFloat("blm_size", 10.0f, size);
}
bool Tonemap::GetKelvin() {
    return settings_->Bool("kelvin", false);
}
void Tonemap::SetKelvin(bool kelvin) {
    settings_->ChangeBool("kelvin", false, kelvin);
}
// Both temperatures default to 6500, so without stored values the original and new temperatures
// are equal.
float Tonemap::GetOrigTemp() {
    return settings_->Float("orig_tmp", 6500.0f);
}
void Tonemap::SetOrigTemp(float kelvin) {
    settings_->ChangeFloat("orig_tmp", 6500.0f, kelvin);
}
float Tonemap::GetNewTemp() {
    return settings_->Float("new_tmp", 6500.0f);
}
void Tonemap::SetNewTemp(float kelvin) {
    settings_->ChangeFloat("new_tmp", 6500.0f, kelvin);
}
bool Tonemap::GetVignette() {
    return settings_->Bool("vignette", false);
}
void Tonemap::SetVignette(bool vignette) {
    settings_->ChangeBool("vignette", false, vignette);
}
// Without stored values, the vignette hotspot is 0.2, the falloff 1.5 and the alpha 0.5.
float Tonemap::GetVignetteHotspot() {
    return settings_->Float("vig_htspt", 0.2f);
}
void Tonemap::SetVignetteHotspot(float hotspot) {
    settings_->ChangeFloat("vig_htspt", 0.2f, hotspot);
}
float Tonemap::GetVignetteFalloff() {
    return settings_->Float("vig_fall", 1.5f);
}
void Tonemap::SetVignetteFalloff(float falloff) {
    settings_->ChangeFloat("vig_fall", 1.5f, falloff);
}
float Tonemap::GetVignetteAlpha() {
    return settings_->Float("vig_alpha", 0.5f);
}
void Tonemap::SetVignetteAlpha(float alpha) {
    settings_->ChangeFloat("vig_alpha", 0.5f, alpha);
}

// Each null pointer is skipped, so a caller may ask for a single component. The values the caller
// passes in are the starting point, which is why Read zeroes its three first.
void Tonemap::GetVignetteColor(float* red, float* green, float* blue) {
    FromGui([&] {
        if (red) settings_->GetFloat(kDictionary, "vig_r", *red);
        if (green) settings_->GetFloat(kDictionary, "vig_g", *green);
        if (blue) settings_->GetFloat(kDictionary, "vig_b", *blue);
    });
}

void Tonemap::SetVignetteColor(float red, float green, float blue) {
    // One non-finite component rejects the whole colour, and nothing is written.
    if (!std::isfinite(red) || !std::isfinite(green) || !std::isfinite(blue)) return;
    FromGui([&] {
        // The current colour is read into -1 placeholders. If it equals the request in all three
        // components, nothing is written; otherwise all three are written.
        float r = -1, g = -1, b = -1;
        GetVignetteColor(&r, &g, &b);
        if (r == red && g == green && b == blue) return;
        settings_->SetFloat(kDictionary, "vig_r", red);
        settings_->SetFloat(kDictionary, "vig_g", green);
        settings_->SetFloat(kDictionary, "vig_b", blue);
    });
}

// The record is filled field by field, with exposure before gamma and the colour just before
// alpha.
void Tonemap::Read(ToneMapSettings& settings) {
    // The record's order, which is the window's: a refresh reads the model in the order it always did.
    settings.filter = GetFilter();
    settings.exposure = GetExposure();
    settings.gamma = GetGamma();
    settings.light = GetLight();
    settings.dark = GetDark();
    settings.bloom = GetBloom();
    settings.blm_bright = GetBloomBright();
    settings.blm_sharp = GetBloomSharp();
    settings.blm_size = GetBloomSize();
    settings.kelvin = GetKelvin();
    settings.orig_tmp = GetOrigTemp();
    settings.new_tmp = GetNewTemp();
    settings.vignette = GetVignette();
    settings.vig_htspt = GetVignetteHotspot();
    settings.vig_fall = GetVignetteFalloff();
    // The components are zeroed before the read, so a colour that was never stored arrives as
    // black.
    settings.vig_r = settings.vig_g = settings.vig_b = 0.0f;
    GetVignetteColor(&settings.vig_r, &settings.vig_g, &settings.vig_b);
    settings.vig_alpha = GetVignetteAlpha();
}

} // namespace orvelle
