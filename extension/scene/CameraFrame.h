#pragma once
// Float vectors and the engine's camera frame: a 3 x 4 matrix, rows x, y and z, whose
// columns are the right axis, the up axis, the viewing direction and the eye (metres).

#include <array>

namespace orvelle {

struct FloatVector {
    float x = 0, y = 0, z = 0;
};

FloatVector operator-(const FloatVector& a, const FloatVector& b);
// Right-handed: a x b.
FloatVector Cross(const FloatVector& a, const FloatVector& b);
float LengthSquared(const FloatVector& v);
float Length(const FloatVector& v);
// `fallback` when the vector is too short to have a direction.
FloatVector NormalisedOr(const FloatVector& v, const FloatVector& fallback);

using Frame = std::array<float, 12>;

Frame IdentityFrame();
// Degenerate input still gives a usable frame: an eye on its target looks along +x, a
// missing up points down, an up along the view makes the right axis +y.
Frame MakeCameraFrame(const FloatVector& eye, const FloatVector& target, const FloatVector& up);
// A turn by `radians` about the vertical axis, rows (c, s, 0, 0), (-s, c, 0, 0), (0, 0, 1, 0).
Frame ZRotationFrame(float radians);

} // namespace orvelle

namespace orvelle {

// a x b of two frames, each read as a 4 x 4 matrix whose last row is 0, 0, 0, 1.
Frame MultiplyFrames(const Frame& a, const Frame& b);

} // namespace orvelle
