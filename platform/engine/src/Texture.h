// Textures as the renderer evaluates them: a tree compiled once per render
// from the scene's texture objects. Texture is also the seam where textures
// of other origins (plug-in textures) join: anything that answers Colour at a
// shading point can feed a material, an emitter or a projector.
#pragma once
#include <memory>

#include "RenderMath.h"

namespace kt {

struct ShadePoint {
    float u = 0, v = 0;
    float cosView = 1; // cosine between the surface normal and the way to the eye
    // Where on a surface, for textures that work in space (plug-in textures).
    bool onSurface = false;
    Vec3 position;      // world point
    Vec3 view{0, 0, 1}; // the way to the eye in the surface's frame, z along the normal
};

class Texture {
public:
    virtual ~Texture() = default;
    virtual Vec3 Colour(const ShadePoint& at) const = 0;
    // One number of the texture, as weights and alpha maps read it.
    virtual float Scalar(const ShadePoint& at) const {
        Vec3 c = Colour(at);
        return (c.x + c.y + c.z) / 3;
    }
    // False for the empty texture, so callers can skip work.
    virtual bool IsBlack() const { return false; }
};

} // namespace kt
