// The scene's environment: what a ray that leaves the scene sees, and the
// light that the sky or background colour sheds on surfaces.
#pragma once
#include <memory>

#include "RenderMath.h"

namespace kt {

class Scene;

// Daylight is set to what a camera exposed by the "sunny 16" rule records (f/16 at 1/ISO s in clear sun,
// EV 15 at ISO 100). An incident meter (C = 250) gives that exposure in 250 x 2^15 / 100 = 82 klx; a sensor
// rated by saturation (ISO = 78 / H_sat lux s) behind a lens passing 0.65 records a surface of albedo a in
// that light at 0.65 x 82,000 x a / (pi x 16^2 x 78) = 0.85 a of full scale. So at the add-on's defaults
// (sun multiplier 5 and colour white, physical sky of intensity 1 and turbidity 2, tone map exposure 1) a
// surface of albedo a facing the noon sun reads 0.85 a from sun and sky together: white stays just below
// full scale and lighter colours keep their hue. The clear sky gives about 15 % of that and is blue; the sun
// is as much warmer than white as makes the sum neutral, so white in the sun reads white and the sky's blue
// shows in the shade.
//
// The light of a sun of multiplier 1 and colour white: with the sky's (0.080, 0.110, 0.198) on a white
// surface facing a June noon sun at 62 degrees, 5 x this / pi makes 0.85 in every channel.
inline constexpr Vec3 kSunlight{0.4839f, 0.4649f, 0.4099f};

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
