#include "RenderCamera.h"

#include <cmath>
#include <string>

#include "Node.h"

namespace kt {
namespace {

constexpr double kDefaultFilmHeight = 25;

} // namespace

std::unique_ptr<RenderCamera> RenderCamera::Make(const Node& node, float aspect) {
    auto camera = std::make_unique<RenderCamera>();
    auto real = [&](const char* name, double fallback) {
        const Value* v = node.Param(name);
        double d = v && v->type == ValueType::Real ? std::get<double>(v->data) : fallback;
        return std::isfinite(d) && d > 0 ? static_cast<float>(d) : static_cast<float>(fallback);
    };
    const Value* frame = node.Param("Frame");
    Affine f = frame ? Affine::From(std::get<Frame>(frame->data)) : Affine();
    camera->right_ = Normalize(f.Column(0));
    camera->up_ = Normalize(f.Column(1));
    camera->forward_ = Normalize(f.Column(2));
    camera->eye_ = f.Point({});
    const Value* projection = node.Param("Projection");
    std::string name = projection ? std::get<std::string>(projection->data) : "Planar";
    camera->projection_ = name == "Parallel"      ? Projection::Parallel
                          : name == "Cylindrical" ? Projection::Cylindrical
                          : name == "Spherical"   ? Projection::Spherical
                                                  : Projection::Planar;
    // 25 mm of film height is what a focal length scaled by 25/36 from a 36 mm wide frame assumes: with it the
    // vertical view of the picture is the vertical view of the page the lens came from.
    float film = real("Film Height (mm)", kDefaultFilmHeight), focal = real("Focal Length (mm)", 35);
    // A parallel view is as high as its film, in millimetres.
    camera->halfHeight_ = camera->projection_ == Projection::Parallel ? film / 2000 : film / 2 / focal;
    camera->aspect_ = aspect > 0 && std::isfinite(aspect) ? aspect : 1;
    return camera;
}

void RenderCamera::Ray(float x, float y, Vec3& origin, Vec3& direction) const {
    origin = eye_;
    switch (projection_) {
    case Projection::Planar:
        direction = Normalize(forward_ + right_ * (x * halfHeight_ * aspect_) + up_ * (y * halfHeight_));
        return;
    case Projection::Parallel:
        origin = eye_ + right_ * (x * halfHeight_ * aspect_) + up_ * (y * halfHeight_);
        direction = forward_;
        return;
    case Projection::Cylindrical: {
        float a = x * std::atan(halfHeight_ * aspect_);
        direction = Normalize(forward_ * std::cos(a) + right_ * std::sin(a) + up_ * (y * halfHeight_));
        return;
    }
    case Projection::Spherical: {
        float a = x * kPi, b = y * kPi / 2;
        direction = (forward_ * std::cos(a) + right_ * std::sin(a)) * std::cos(b) + up_ * std::sin(b);
        return;
    }
    }
}

} // namespace kt
