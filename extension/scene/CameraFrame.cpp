/*
 * Builds and combines engine camera frames from float vectors. MakeCameraFrame turns an eye, a
 * target and an up vector into three orthonormal axes plus the eye. MultiplyFrames composes two
 * frames, such as a ZRotationFrame with a camera frame.
 */
#include "CameraFrame.h"

#include <cmath>

namespace orvelle {
namespace {

// Compared against the squared length, so vectors shorter than about 0.0032 count as having no
// direction.
constexpr float kEpsilon = 0.00001f;

} // namespace

FloatVector operator-(const FloatVector& a, const FloatVector& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

FloatVector Cross(const FloatVector& a, const FloatVector& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float LengthSquared(const FloatVector& v) {
    return v.x * v.x + v.y * v.y + v.z * v.z;
}

float Length(const FloatVector& v) {
    return std::sqrt(LengthSquared(v));
}

FloatVector NormalisedOr(const FloatVector& v, const FloatVector& fallback) {
    if (LengthSquared(v) < kEpsilon) return fallback;
    const float length = Length(v);
    return {v.x / length, v.y / length, v.z / length};
}

Frame IdentityFrame() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
}

Frame MakeCameraFrame(const FloatVector& eye, const FloatVector& target, const FloatVector& up) {
    const FloatVector d = NormalisedOr(target - eye, {1, 0, 0});
    const FloatVector u = NormalisedOr(up, {0, 0, -1});
    const FloatVector r = NormalisedOr(Cross(d, u), {0, 1, 0});
    // The up axis is rebuilt from the right axis and the view, so it is perpendicular to both even
    // when `up` was not.
    const FloatVector v = NormalisedOr(Cross(r, d), {0, 0, 1});
    return {r.x, v.x, d.x, eye.x, r.y, v.y, d.y, eye.y, r.z, v.z, d.z, eye.z};
}

Frame ZRotationFrame(float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    return {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0};
}

} // namespace orvelle

namespace orvelle {

Frame MultiplyFrames(const Frame& a, const Frame& b) {
    Frame out{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j)
            out[4 * i + j] = a[4 * i] * b[j] + a[4 * i + 1] * b[4 + j] + a[4 * i + 2] * b[8 + j];
        // b's translation column has already gone through a's rotation; since b's last row is 0,
        // 0, 0, 1, a's translation is added once.
        out[4 * i + 3] += a[4 * i + 3];
    }
    return out;
}

} // namespace orvelle
