#include "rubySunLight.h"

#include "RubyCalls.h"
#include "StringUtils.h"
#include "WideBuffer.h"

#include <cmath>

namespace orvelle::ruby {
namespace {

const char* const kDictionary = "KT_Light";
constexpr float kMetresPerInch = 0.0254f;

} // namespace

rubySunLight::rubySunLight(VALUE model, iface::IMarkList* owner)
    : Markable(owner), settings_(new Dictionary(model, kDictionary, owner)) {
    double unit = 1.0;
    if (TryValueToDouble(RubyEval("Sketchup.parse_length('1')"), unit) && std::isfinite(unit) && unit > 0)
        unitLength_ = static_cast<float>(unit);
    ConvertOldColour();
}

rubySunLight::~rubySunLight() { settings_.Release(); }

void rubySunLight::ConvertOldColour() {
    std::string text;
    if (!settings_->GetString(kDictionary, "color", text) || text.empty()) return;
    const std::vector<std::string> pieces = SplitString(text, "|");
    float rgb[3] = {0, 0, 0};
    for (std::size_t i = 0; i < 3 && i < pieces.size(); ++i)
        if (!ParseFloat(pieces[i], rgb[i])) rgb[i] = 0;
    SetColor(rgb[0], rgb[1], rgb[2]);
    settings_->DeleteKey(kDictionary, "color");
}

float rubySunLight::Float(const char* key, float fallback) const {
    float value = fallback;
    settings_->GetFloat(kDictionary, key, value);
    return value;
}

bool rubySunLight::Bool(const char* key, bool fallback) const {
    bool value = fallback;
    settings_->GetBool(kDictionary, key, value);
    return value;
}

void rubySunLight::ChangeFloat(const char* key, float fallback, float value) {
    if (!std::isfinite(value) || Float(key, fallback) == value) return;
    settings_->SetFloat(kDictionary, key, value);
}

void rubySunLight::ChangeBool(const char* key, bool fallback, bool value) {
    if (Bool(key, fallback) != value) settings_->SetBool(kDictionary, key, value);
}

void rubySunLight::GetName(wchar_t* buffer, int length) { data::CopyToWideBuffer(L"sun", buffer, length); }
void rubySunLight::SetName(const wchar_t*) {}
bool rubySunLight::GetShadow() { return Bool("shadow", true); }
void rubySunLight::SetShadow(bool shadow) { ChangeBool("shadow", true, shadow); }
bool rubySunLight::GetSoftShadow() { return Bool("soft_shadow", true); }
void rubySunLight::SetSoftShadow(bool soft) { ChangeBool("soft_shadow", true, soft); }
float rubySunLight::GetFocusDist() { return Float("focus_dist", 1.0f); }
void rubySunLight::SetFocusDist(float metres) { ChangeFloat("focus_dist", 1.0f, metres); }
float rubySunLight::GetRadius() { return Float("radius", 1.0f); }
void rubySunLight::SetRadius(float metres) { ChangeFloat("radius", 1.0f, metres); }
float rubySunLight::GetRadiusInModelUnits() { return GetRadius() / (unitLength_ * kMetresPerInch); }
float rubySunLight::GetRadiusInMetres() { return GetRadius(); }
void rubySunLight::SetRadiusInModelUnits(float radius) { SetRadius(kMetresPerInch * radius * unitLength_); }
void rubySunLight::SetRadiusInMetres(float metres) { SetRadius(metres); }

void rubySunLight::GetColor(float* red, float* green, float* blue) {
    if (red) *red = Float("red", 1.0f);
    if (green) *green = Float("green", 1.0f);
    if (blue) *blue = Float("blue", 1.0f);
}

void rubySunLight::SetColor(float red, float green, float blue) {
    if (!std::isfinite(red) || !std::isfinite(green) || !std::isfinite(blue)) return;
    float r = 0, g = 0, b = 0;
    GetColor(&r, &g, &b);
    if (r == red && g == green && b == blue) return;
    settings_->SetFloat(kDictionary, "red", red);
    settings_->SetFloat(kDictionary, "green", green);
    settings_->SetFloat(kDictionary, "blue", blue);
}

int rubySunLight::GetAttenuation() {
    int value = 0;
    settings_->GetInt(kDictionary, "attenuation", value);
    return value;
}

void rubySunLight::SetAttenuation(int attenuation) {
    if (GetAttenuation() != attenuation) settings_->SetInt(kDictionary, "attenuation", attenuation);
}

float rubySunLight::GetMultiplier() { return Float("multiplier", 5.0f); }
void rubySunLight::SetMultiplier(float multiplier) { ChangeFloat("multiplier", 5.0f, multiplier); }
void rubySunLight::GetIES(wchar_t*, int) {}
void rubySunLight::SetIES(const wchar_t*) {}
bool rubySunLight::HasIESData() { return false; }
bool rubySunLight::IsIESPathStale() { return false; }
bool rubySunLight::GetEnabled() { return Bool("enabled", true); }
void rubySunLight::SetEnabled(bool enabled) { ChangeBool("enabled", true, enabled); }
iface::ISpotLight* rubySunLight::GetSpotLight() { return nullptr; }
iface::IProjectorLight* rubySunLight::GetProjectorLight() { return nullptr; }
iface::ILight* rubySunLight::ConvertToPointLight() { return nullptr; }
iface::ILight* rubySunLight::ConvertToSpotLight() { return nullptr; }
iface::ILight* rubySunLight::ConvertToProjectorLight() { return nullptr; }

} // namespace orvelle::ruby
