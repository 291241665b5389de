// The active pinhole camera: its frame (right, up and viewing axes, then the
// eye), focal length and film height in millimetres, and projection.
#pragma once
#include <memory>

#include "RenderMath.h"

namespace kt {

class Node;

class RenderCamera {
public:
    // aspect = width / height of the image.
    static std::unique_ptr<RenderCamera> Make(const Node& camera, float aspect);

    // x and y from -1 to 1 across the image, y upwards.
    void Ray(float x, float y, Vec3& origin, Vec3& direction) const;

private:
    enum class Projection { Planar, Cylindrical, Spherical, Parallel };
    Projection projection_ = Projection::Planar;
    Vec3 eye_, right_, up_, forward_;
    float halfHeight_ = 0.5f; // tangent of half the vertical view, or metres for a parallel view
    float aspect_ = 1;
};

} // namespace kt
