// The scene's lights as the renderer shines them: omni, spot, IES and
// projector lights, the sun, and the models that emit light. Each answers the
// light arriving at a shading point, shadows included.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "IesProfile.h"
#include "RenderGeometry.h"
#include "Texture.h"

namespace kt {

struct TextureSources;
class Scene;

class LightSet {
public:
    static std::unique_ptr<LightSet> Make(Scene& scene, const RenderGeometry& geometry, TextureSources& sources);

    bool Empty() const { return lights_.empty() && emitterArea_ <= 0; }
    const std::vector<std::string>& UnreadableProfiles() const { return unreadableProfiles_; }
    // Light reflected towards toEye from every light, one sample of soft shadows and emitters.
    Vec3 Direct(const SurfaceHit& hit, Vec3 toEye, Random& random, std::uint64_t& rays) const;

private:
    enum class Kind { Omni, Spot, Ies, Projector, Sun };
    enum class Falloff { None, Inverse, InverseSquare };
    struct Light {
        Kind kind = Kind::Omni;
        Affine frame;
        Vec3 position, axis, right, up, colour, shadowColour;
        Falloff falloff = Falloff::InverseSquare;
        bool shadow = true, soft = false;
        float radius = 0, cosHot = 1, cosFall = 1, focus = 1, width = 1, height = 1;
        std::unique_ptr<IesProfile> profile;
        std::unique_ptr<Texture> picture; // projector
    };

    bool AddLight(const class Node& node, const Vec3& sunDirection, TextureSources& sources);
    Vec3 Emitted(const Light& light, Vec3 fromLight, float distance) const;
    Vec3 FromLight(const Light& light, const SurfaceHit& hit, Vec3 toEye, Random& random, std::uint64_t& rays) const;
    Vec3 FromEmitters(const SurfaceHit& hit, Vec3 toEye, Random& random, std::uint64_t& rays) const;

    const RenderGeometry* geometry_ = nullptr;
    std::vector<Light> lights_;
    std::vector<float> emitterCdf_; // running area of the emitter triangles
    float emitterArea_ = 0;
    std::vector<std::string> unreadableProfiles_;
};

// Where a shadow or continued ray starts: just off the surface, on the side it leaves by.
inline Vec3 Offset(const SurfaceHit& hit, Vec3 direction) {
    float scale = 1e-4f * (1 + std::fmax(std::fabs(hit.position.x),
                                         std::fmax(std::fabs(hit.position.y), std::fabs(hit.position.z))));
    return hit.position + hit.geometricNormal * (Dot(direction, hit.geometricNormal) >= 0 ? scale : -scale);
}

} // namespace kt
