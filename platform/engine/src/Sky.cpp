#include "Sky.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Scene.h"

namespace kt {
namespace {

// The physical sky's radiance at intensity 1, in units of the full scale of the exposure daylight is set to
// (see kSunlight): a clear sky near a quarter of a sunlit white card at the horizon, deeper blue overhead.
constexpr float kSkyLevel = 0.25f;

} // namespace

std::unique_ptr<Sky> Sky::Make(Scene& scene) {
    auto sky = std::make_unique<Sky>();
    const Node* globals = scene.SceneNode().Child("Default Global Settings");
    if (!globals) return sky;
    const Value* type = globals->Param("Background Type");
    const Value* colour = globals->Param("Background Color");
    const Value* intensity = globals->Param("Sky Intensity");
    const Value* turbidity = globals->Param("Sky Turbidity");
    if (colour) sky->colour_ = ToVec(std::get<RGB>(colour->data));
    for (float* c : {&sky->colour_.x, &sky->colour_.y, &sky->colour_.z})
        if (!std::isfinite(*c) || *c < 0) *c = 0;
    double i = intensity ? std::get<double>(intensity->data) : 1.0;
    sky->intensity_ = std::isfinite(i) && i > 0 ? static_cast<float>(i) : 0.0f;
    // Background pictures are not drawn: those backgrounds show their colour.
    sky->physical_ = type && std::get<std::string>(type->data) == "Physical Sky";
    if (sky->physical_) {
        double t = turbidity ? std::get<double>(turbidity->data) : 2.0;
        float haze = std::isfinite(t) ? std::clamp(static_cast<float>(t - 2) / 8, 0.0f, 1.0f) : 0.0f;
        sky->horizon_ = Vec3{0.75f, 0.8f, 0.9f} * kSkyLevel;
        sky->zenith_ = (Vec3{0.2f, 0.35f, 0.8f} * (1 - haze) + Vec3{0.6f, 0.65f, 0.75f} * haze) * kSkyLevel;
    }
    sky->lights_ = sky->physical_ ? sky->intensity_ > 0 : MaxComponent(sky->colour_) > 0;
    return sky;
}

Vec3 Sky::Radiance(Vec3 d) const {
    if (!physical_) return colour_;
    if (d.z < 0) return horizon_ * (0.3f * intensity_); // the ground below the horizon
    float t = std::sqrt(std::clamp(d.z, 0.0f, 1.0f));
    return (horizon_ * (1 - t) + zenith_ * t) * intensity_;
}

} // namespace kt
