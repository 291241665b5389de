// Small vector and frame arithmetic of the renderer. Frames are the engine's
// row-major 3 x 4 affine matrices (rotation and scale, then translation).
#pragma once
#include <cmath>

#include "Value.h"

namespace kt {

struct Vec3 {
    float x = 0, y = 0, z = 0;
    Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3 operator*(Vec3 o) const { return {x * o.x, y * o.y, z * o.z}; }
    Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    float operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }
};

inline float Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(Vec3 a) {
    return std::sqrt(Dot(a, a));
}
inline Vec3 Normalize(Vec3 a) {
    float l = Length(a);
    return l > 0 && std::isfinite(l) ? a * (1 / l) : Vec3{0, 0, 1};
}
inline float MaxComponent(Vec3 c) {
    return std::fmax(c.x, std::fmax(c.y, c.z));
}
inline Vec3 ToVec(const RGB& c) {
    return {c[0], c[1], c[2]};
}

// Any unit vector's two companions, for sampling around a direction.
inline void Basis(Vec3 n, Vec3& a, Vec3& b) {
    a = Normalize(std::fabs(n.x) > 0.5f ? Cross(n, {0, 1, 0}) : Cross(n, {1, 0, 0}));
    b = Cross(n, a);
}

struct Affine {
    float m[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};

    static Affine From(const Frame& f) {
        Affine a;
        for (int i = 0; i < 12; ++i) a.m[i] = std::isfinite(f[i]) ? f[i] : 0.0f;
        return a;
    }
    Vec3 Point(Vec3 p) const { return Vector(p) + Vec3{m[3], m[7], m[11]}; }
    Vec3 Vector(Vec3 v) const {
        return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[4] * v.x + m[5] * v.y + m[6] * v.z,
                m[8] * v.x + m[9] * v.y + m[10] * v.z};
    }
    Vec3 Column(int c) const { return {m[c], m[4 + c], m[8 + c]}; }
    // Normals go through the cofactor matrix, which keeps them perpendicular
    // under non-uniform scale without needing an inverse.
    Vec3 Normal(Vec3 n) const {
        Vec3 c0 = Cross(Column(1), Column(2)), c1 = Cross(Column(2), Column(0)), c2 = Cross(Column(0), Column(1));
        return c0 * n.x + c1 * n.y + c2 * n.z;
    }
    Affine operator*(const Affine& b) const {
        Affine r;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 4; ++j)
                r.m[i * 4 + j] = m[i * 4] * b.m[j] + m[i * 4 + 1] * b.m[4 + j] + m[i * 4 + 2] * b.m[8 + j];
            r.m[i * 4 + 3] += m[i * 4 + 3];
        }
        return r;
    }
    bool IsIdentity() const {
        static const Affine identity;
        for (int i = 0; i < 12; ++i)
            if (m[i] != identity.m[i]) return false;
        return true;
    }
};

// A small, fast generator; each pixel and pass seeds its own, so an image does
// not depend on how the work was split between threads.
class Random {
public:
    Random(unsigned pixel, unsigned pass) : state_(Mix(pixel * 0x9E3779B9u ^ Mix(pass + 0x7F4A7C15u))) {}
    float Next() {
        state_ = state_ * 747796405u + 2891336453u;
        unsigned w = ((state_ >> ((state_ >> 28u) + 4u)) ^ state_) * 277803737u;
        return static_cast<float>(((w >> 22u) ^ w) >> 8) * (1.0f / 16777216.0f);
    }

private:
    static unsigned Mix(unsigned x) {
        x ^= x >> 16, x *= 0x7feb352du, x ^= x >> 15, x *= 0x846ca68bu, x ^= x >> 16;
        return x;
    }
    unsigned state_;
};

constexpr float kPi = 3.14159265358979f;

} // namespace kt
