// The scene's environment: what a ray that leaves the scene sees, and the
// light that the sky or background colour sheds on surfaces.
#pragma once
#include <memory>

#include "RenderMath.h"

namespace kt {

class Scene;

class Sky {
public:
    static std::unique_ptr<Sky> Make(Scene& scene);

    Vec3 Radiance(Vec3 direction) const;
    // False when the environment sheds no light (a black background).
    bool Lights() const { return lights_; }

private:
    bool physical_ = false, lights_ = false;
    Vec3 colour_, zenith_, horizon_;
    float intensity_ = 1;
};

} // namespace kt
