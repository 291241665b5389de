// How a model's surface answers light: its material layers (diffuse and
// glossy parts, see-through part), its emittance and the flags that decide
// which rays see it. Compiled once per render from the model's objects.
#pragma once
#include <memory>
#include <vector>

#include "Texture.h"

namespace kt {

struct TextureSources;
class Node;

class Surface {
public:
    static std::unique_ptr<Surface> Make(const Node& model, TextureSources& sources);

    // Reflected radiance towards the eye per unit of light arriving from toLight,
    // cosine included.
    Vec3 Reflect(const ShadePoint& at, Vec3 normal, Vec3 toLight, Vec3 toEye) const;
    // Diffuse colour alone, as light from the whole sky sees it.
    Vec3 Diffuse(const ShadePoint& at) const;
    // The part of light that passes straight through (glass); zero for opaque surfaces.
    Vec3 Transmission(const ShadePoint& at) const;
    // Picks one way on for a ray that arrived along `in` (mirror or glossy reflection, refraction, or
    // passing through), with the colour it carries divided by the chance of picking it. normal faces
    // the ray's origin; backFace: the ray leaves the solid through this face. False when the
    // surface sends nothing on.
    bool Scatter(const ShadePoint& at, Vec3 normal, Vec3 geometricNormal, bool backFace, Vec3 in, Random& random,
                 Vec3& out, Vec3& weight) const;
    // Whether the alpha map cuts the surface away at this point.
    bool CutAway(const ShadePoint& at) const;
    Vec3 Emission(const ShadePoint& at) const;

    bool visible = true, castsShadow = true;
    bool emits = false;       // has a radiance of its own
    bool lightsScene = false; // an emitter that also lights other surfaces
    bool wattsPerArea = true; // the emitter's power is per square metre, not for the whole model
    float emitPower = 0;      // power x efficiency before the area is known
    float emitScale = 0;      // radiance factor, once the model's area is known

    bool MayLetRaysPass() const { return !visible || !castsShadow || seeThrough_ || alpha_; }

private:
    // One way a layer sends a ray on.
    struct Lobe {
        enum class Way { Reflect, Pass, Refract } way = Way::Reflect;
        const Texture* colour = nullptr; // owned by the layer; null: white
        float exponent = 0;              // glossy spread (Phong exponent); 0 for a sharp lobe
        bool fresnel = false;            // reflect F of it, or refract 1 - F
        bool pane = false;               // a thin pane's: reflect its two faces' share, or pass the rest
    };
    struct Layer {
        std::unique_ptr<Texture> weight; // null: an equal share
        std::unique_ptr<Texture> diffuse, specular, transmit, mirror, transmitted;
        float shininess = 0, ior = 1;
        bool thinGlass = false; // a pane: reflects by its index, passes the rest through its colour (transmit)
        std::vector<Lobe> lobes;
    };
    void AddMaterial(const Node& material, std::unique_ptr<Texture> weight, TextureSources& sources);
    float WeightOf(const Layer& layer, const ShadePoint& at) const;

    std::vector<Layer> layers_;
    bool seeThrough_ = false;
    std::unique_ptr<Texture> emission_, alpha_;
    float alphaThreshold_ = 0.5f;
};

} // namespace kt
