/*
 * Turns the scene's light nodes into lights and answers how much direct light reaches a surface
 * point. Make reads the sun direction from the global settings, adds each enabled light through
 * AddLight, and builds a running-area table over the geometry's emitter triangles. Direct then
 * sums FromLight for every light and one sampled emitter point from FromEmitters. FromLight picks
 * a direction, asks the surface for its reflection, shapes the light by kind in Emitted, applies
 * distance falloff and traces a shadow ray. The set keeps a pointer to the geometry given to Make,
 * so that geometry must outlive it.
 */
#include "LightSet.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

#include "Scene.h"
#include "Sky.h"
#include "Textures.h"

namespace kt {
namespace {

// A missing parameter, one of another type, or a NaN or infinite value all give the fallback.
double Real(const Node& node, const char* name, double fallback) {
    const Value* v = node.Param(name);
    return v && v->type == ValueType::Real && std::isfinite(std::get<double>(v->data)) ? std::get<double>(v->data)
                                                                                       : fallback;
}
bool Flag(const Node& node, const char* name, bool fallback) {
    const Value* v = node.Param(name);
    return v && v->type == ValueType::Boolean ? std::get<bool>(v->data) : fallback;
}
std::string Text(const Node& node, const char* name) {
    const Value* v = node.Param(name);
    return v && v->type == ValueType::String ? std::get<std::string>(v->data) : std::string();
}

// "x y z" of the scene's sun direction, read in the "C" locale.
Vec3 ParseDirection(const std::string& text) {
    // The classic locale keeps the decimal point a dot. Text such as "1,0,0" stops at the comma,
    // so y fails to read and the direction falls back to straight up, as does a zero or non-finite
    // vector.
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    Vec3 d;
    if (!(in >> d.x >> d.y >> d.z) || !std::isfinite(Length(d)) || Length(d) == 0) return {0, 0, 1};
    return Normalize(d);
}

// If Next gives uniform values in 0..1, a uniform z and angle give a uniform direction, and the
// cube root spreads points evenly through the ball's volume rather than crowding its centre.
Vec3 InSphere(Random& random) {
    float z = 2 * random.Next() - 1, a = 2 * kPi * random.Next(), r = std::sqrt(std::max(0.0f, 1 - z * z));
    return Vec3{r * std::cos(a), r * std::sin(a), z} * std::cbrt(random.Next());
}

// A smoothstep from lo to hi. When hi <= lo it becomes a hard step at hi. With lo 0.9, hi 0.94 and
// x 0.92: t is 0.5, giving 0.5.
float Smooth(float lo, float hi, float x) {
    if (hi <= lo) return x >= hi ? 1.0f : 0.0f;
    float t = std::clamp((x - lo) / (hi - lo), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// FromLight scales this by the light's Radius, so a sun of radius 2 blurs over 0.0094 radians.
constexpr float kSunAngularRadius = 0.0047f; // radians, for the sun's soft shadows
constexpr float kDegrees = 180 / kPi;
// A fixture's own candela values light a room at the exposure the other lights are made for: a downlight of
// 1,000 cd gives an engine intensity of 10, what an omni light of multiplier 10 gives.
constexpr float kEnginePerCandela = 0.01f;

} // namespace

// Each prefix entry is the total emitter area so far. Areas 2 and 3 give the table {2, 5} and an
// emitterArea_ of 5.
std::unique_ptr<LightSet> LightSet::Make(Scene& scene, const RenderGeometry& geometry, TextureSources& sources) {
    auto set = std::make_unique<LightSet>();
    set->geometry_ = &geometry;
    Vec3 sun{0, 0, 1};
    if (const Node* globals = scene.SceneNode().Child("Default Global Settings"))
        sun = ParseDirection(Text(*globals, "Sun Direction"));
    for (const auto& light : scene.Lights()) set->AddLight(*light->node, sun, sources);
    for (const EmitterTriangle& t : geometry.Emitters()) set->emitterCdf_.push_back(set->emitterArea_ += t.area);
    return set;
}

// Returns false for a disabled light, one with no Emittance child, an unknown kind, or a sun below
// the horizon. The last Emittance child found is the one used.
bool LightSet::AddLight(const Node& node, const Vec3& sunDirection, TextureSources& sources) {
    const Node* emittance = nullptr;
    for (const auto& child : node.Children())
        if (std::string(child->Kind().role) == "Emittance") emittance = child.get();
    if (!emittance || !Flag(node, "Enabled", true)) return false;
    std::string kind = emittance->Kind().kind;
    Light light;
    // An omni light named "sun" is the sun.
    if (kind == "Omni Light")
        light.kind = node.Name() == "sun" ? Kind::Sun : Kind::Omni;
    else if (kind == "Spot Light")
        light.kind = Kind::Spot;
    else if (kind == "IES Light")
        light.kind = Kind::Ies;
    else if (kind == "Projector Light")
        light.kind = Kind::Projector;
    else
        return false; // a light without emittance gives no light
    const Value* frame = node.Param("Frame");
    light.frame = frame ? Affine::From(std::get<Frame>(frame->data)) : Affine();
    // The position is the frame's origin. Right, up and axis are its normalized columns, which
    // Emitted uses to aim spots, IES and projector lights.
    light.position = light.frame.Point({});
    light.right = Normalize(light.frame.Column(0));
    light.up = Normalize(light.frame.Column(1));
    light.axis = Normalize(light.frame.Column(2));
    if (light.kind == Kind::Sun) light.axis = Normalize(light.frame.Vector(sunDirection)); // towards the sun
    // Below the horizon (night at the scene's place and time) the sun would shine up through the ground.
    if (light.kind == Kind::Sun && !(light.axis.z >= 0)) return false;
    float multiplier = static_cast<float>(Real(node, "Multiplier", 1));
    // A negative light subtracts its light from what the other lights give.
    if (Flag(node, "Negative Light", false)) multiplier = -multiplier;
    auto radiance = MakeTexture(emittance->Child("Radiance"), sources);
    // A projector's tint comes from its picture, looked up per direction in Emitted. Other kinds
    // take the radiance at a default shade point.
    light.colour = (light.kind == Kind::Projector ? Vec3{1, 1, 1} : radiance->Colour({})) * multiplier;
    if (light.kind == Kind::Sun) light.colour = light.colour * kSunlight;
    if (light.kind == Kind::Projector) light.picture = std::move(radiance);
    const Value* shadowColour = node.Param("Shadow Color");
    // A zero shadow colour, the default, leaves shadows fully dark in FromLight.
    light.shadowColour = shadowColour ? ToVec(std::get<RGB>(shadowColour->data)) : Vec3{};
    light.shadow = Flag(node, "Shadow", true);
    light.soft = Flag(node, "Soft Shadow", false);
    light.radius = std::max(0.0f, static_cast<float>(Real(node, "Radius", 0)));
    std::string falloff = Text(*emittance, "Attenuation");
    // An empty or unknown attenuation falls back to inverse-square.
    light.falloff = falloff == "None"      ? Falloff::None
                    : falloff == "Inverse" ? Falloff::Inverse
                                           : Falloff::InverseSquare;
    // Hot spot and fall off are whole cone angles in degrees.
    light.cosHot =
        std::cos(std::clamp(static_cast<float>(Real(*emittance, "Hot Spot", 40)), 0.0f, 180.0f) / 2 / kDegrees);
    // Fall off 45 gives a half-angle of 22.5 degrees and a cosine of about 0.924. Hot spot 40
    // gives 20 degrees and about 0.940.
    light.cosFall =
        std::cos(std::clamp(static_cast<float>(Real(*emittance, "Fall Off", 45)), 0.0f, 180.0f) / 2 / kDegrees);
    light.focus = static_cast<float>(Real(node, "Focus Distance", 1));
    light.width = static_cast<float>(Real(*emittance, "Width", 1));
    light.height = static_cast<float>(Real(*emittance, "Height", 1));
    if (light.kind == Kind::Ies) {
        const std::string file = Text(*emittance, "Filename");
        light.profile = IesProfile::Load(file);
        if (!light.profile) unreadableProfiles_.push_back(file); // shines evenly rather than not at all
    }
    lights_.push_back(std::move(light));
    return true;
}

// The light's colour towards a direction leaving it, before the distance falloff.
Vec3 LightSet::Emitted(const Light& light, Vec3 out, float distance) const {
    switch (light.kind) {
    case Kind::Omni:
    case Kind::Sun:
        return light.colour;
    case Kind::Spot: {
        float cosA = Dot(out, light.axis);
        // Taking the larger cosine keeps hi at or above lo when the hot spot is set wider than the
        // fall off. With the defaults, the light ramps from 0 at 22.5 degrees off axis to 1 at 20
        // degrees.
        return light.colour * Smooth(light.cosFall, std::max(light.cosHot, light.cosFall), cosA);
    }
    case Kind::Ies: {
        if (!light.profile) return light.colour;
        // The clamp keeps acos defined when rounding pushes the dot product past plus or minus
        // one. The horizontal angle is measured from right towards up.
        float z = std::clamp(Dot(out, light.axis), -1.0f, 1.0f);
        float vertical = std::acos(z) * kDegrees,
              horizontal = std::atan2(Dot(out, light.up), Dot(out, light.right)) * kDegrees;
        return light.colour * (light.profile->Intensity(vertical, horizontal) * kEnginePerCandela);
    }
    case Kind::Projector: {
        float z = Dot(out, light.axis);
        // Directions behind the projector, or a zero-size picture, give nothing.
        if (z <= 0 || light.width <= 0 || light.height <= 0) return {};
        ShadePoint at;
        // A perspective projection: the picture's centre lies on the axis. A sideways offset of
        // width / (2 * focus) per unit along the axis reaches u = 1.
        at.u = 0.5f + Dot(out, light.right) / z * light.focus / light.width;
        at.v = 0.5f + Dot(out, light.up) / z * light.focus / light.height;
        if (!(at.u >= 0 && at.u <= 1 && at.v >= 0 && at.v <= 1)) return {};
        return light.picture->Colour(at) * light.colour;
    }
    }
    (void)distance;
    return {};
}

Vec3 LightSet::FromLight(const Light& light, const SurfaceHit& hit, Vec3 toEye, Random& random,
                         std::uint64_t& rays) const {
    Vec3 toLight;
    float distance;
    if (light.kind == Kind::Sun) {
        toLight = light.axis;
        if (light.soft) {
            Vec3 a, b;
            Basis(toLight, a, b);
            // The square root spreads the jitter evenly over a disc around the sun direction.
            float r = kSunAngularRadius * std::max(light.radius, 0.0f) * std::sqrt(random.Next()),
                  t = 2 * kPi * random.Next();
            toLight = Normalize(toLight + a * (r * std::cos(t)) + b * (r * std::sin(t)));
        }
        distance = std::numeric_limits<float>::infinity();
    } else {
        Vec3 position = light.position;
        if (light.soft && light.radius > 0) position += InSphere(random) * light.radius;
        Vec3 d = position - hit.position;
        distance = Length(d);
        // Also rejects a NaN distance and a light exactly at the hit point.
        if (!(distance > 0)) return {};
        toLight = d * (1 / distance);
    }
    Vec3 f = hit.surface ? hit.surface->Reflect(hit.at, hit.normal, toLight, toEye) : Vec3{};
    if (f.x == 0 && f.y == 0 && f.z == 0) return {};
    // Emitted wants the direction leaving the light, the reverse of toLight.
    Vec3 intensity = Emitted(light, toLight * -1, distance);
    if (light.kind != Kind::Sun) {
        // The floors keep the falloff finite for a surface at or very near the light.
        if (light.falloff == Falloff::Inverse) intensity = intensity * (1 / std::max(distance, 1e-3f));
        if (light.falloff == Falloff::InverseSquare) intensity = intensity * (1 / std::max(distance * distance, 1e-6f));
    }
    if (intensity.x == 0 && intensity.y == 0 && intensity.z == 0) return {};
    Vec3 through{1, 1, 1};
    if (light.shadow) {
        Vec3 origin = Offset(hit, toLight);
        // The ray stops just short of the light so that nothing at the light's own position blocks
        // it. The sun's infinite distance becomes a very long ray.
        through = geometry_->Visibility(origin, toLight, std::isfinite(distance) ? distance * 0.9999f : 1e30f, rays);
        // This lifts the unlit part towards the shadow colour. A fully blocked ray (through 0)
        // with a shadow colour of 0.3 lets 0.3 through.
        through = through + (Vec3{1, 1, 1} - through) * light.shadowColour;
    }
    return f * intensity * through;
}

Vec3 LightSet::FromEmitters(const SurfaceHit& hit, Vec3 toEye, Random& random, std::uint64_t& rays) const {
    if (emitterArea_ <= 0 || !hit.surface) return {};
    float pick = random.Next() * emitterArea_;
    // upper_bound finds the first triangle whose running area exceeds pick, so each triangle is
    // chosen in proportion to its area. The min keeps a pick equal to the total on the last
    // triangle.
    std::size_t i = std::min<std::size_t>(
        std::upper_bound(emitterCdf_.begin(), emitterCdf_.end(), pick) - emitterCdf_.begin(), emitterCdf_.size() - 1);
    const EmitterTriangle& t = geometry_->Emitters()[i];
    // The square root makes the barycentric sample uniform over the triangle's area.
    float r1 = std::sqrt(random.Next()), r2 = random.Next();
    Vec3 point = t.a * (1 - r1) + t.b * (r1 * (1 - r2)) + t.c * (r1 * r2);
    Vec3 d = point - hit.position;
    float distance2 = Dot(d, d);
    if (!(distance2 > 1e-12f)) return {};
    float distance = std::sqrt(distance2);
    Vec3 toLight = d * (1 / distance);
    float cosEmitter = std::fabs(Dot(t.normal, toLight)); // emitters shine from both faces
    Vec3 f = hit.surface->Reflect(hit.at, hit.normal, toLight, toEye);
    if (f.x == 0 && f.y == 0 && f.z == 0) return {};
    Vec3 through = geometry_->Visibility(Offset(hit, toLight), toLight, distance * 0.999f, rays);
    // This divides by the sample's density. That density is 1 / emitterArea_ per unit area, turned
    // into a density per solid angle by distance² / cosEmitter.
    return f * t.surface->Emission(ShadePoint{}) * through * (cosEmitter * emitterArea_ / distance2);
}

// Every light is sampled once, but the emitter triangles share a single sample.
Vec3 LightSet::Direct(const SurfaceHit& hit, Vec3 toEye, Random& random, std::uint64_t& rays) const {
    Vec3 sum;
    for (const Light& light : lights_) sum += FromLight(light, hit, toEye, random, rays);
    return sum + FromEmitters(hit, toEye, random, rays);
}

} // namespace kt
