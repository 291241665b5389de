/*
 * Answers for the sun from its stored settings, with its own defaults: multiplier 5, radius 1 and
 * no attenuation. Its name is always "sun" and it has no profile, so renaming it and setting a
 * profile do nothing.
 */
#include "rubySunLight.h"

#include "CameraLightNumbers.h"
#include "StringUtils.h"

namespace orvelle::ruby {

rubySunLight::rubySunLight(VALUE model, iface::IMarkList* owner) : rubyLight(model, owner) {}

void rubySunLight::GetName(wchar_t* buffer, int length) {
    CopyToWideBuffer(L"sun", buffer, length);
}
void rubySunLight::SetName(const wchar_t*) {}

int rubySunLight::GetAttenuation() {
    return ReadInt("attenuation", iface::AttenuationNone);
}

float rubySunLight::GetMultiplier() {
    return ReadFloat("multiplier", 5.0f);
}
float rubySunLight::GetRadius() {
    return ReadFloat("radius", 1.0f);
}
// Leaves the buffer untouched, so the caller keeps whatever it held.
void rubySunLight::GetIES(wchar_t*, int) {}
void rubySunLight::SetIES(const wchar_t*) {}
iface::ILight* rubySunLight::ConvertToPointLight() {
    return nullptr;
}
iface::ILight* rubySunLight::ConvertToSpotLight() {
    return nullptr;
}
iface::ILight* rubySunLight::ConvertToProjectorLight() {
    return nullptr;
}

} // namespace orvelle::ruby
