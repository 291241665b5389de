#include "dataModelMat.h"

#include <algorithm>
#include <utility>

namespace orvelle::data {

// Three push_backs rather than an insert of three: a range insert copies through
// memmove, a call per vertex, and this runs for every vertex of a scene.
std::int32_t dataModelMat::AddVertex(float x, float y, float z) {
    vertices_.push_back(x);
    vertices_.push_back(y);
    vertices_.push_back(z);
    return static_cast<std::int32_t>(VertexCount() - 1);
}

std::int32_t dataModelMat::AddNormal(float x, float y, float z) {
    normals_.push_back(x);
    normals_.push_back(y);
    normals_.push_back(z);
    return static_cast<std::int32_t>(NormalCount() - 1);
}

void dataModelMat::AddTexCoord(float u, float v, bool inherited) {
    uv_.push_back(u);
    uv_.push_back(v);
    inherited_.push_back(inherited ? 1 : 0);
    inheritedCount_ += inherited ? 1 : 0;
}

void dataModelMat::FreeTexCoords() {
    std::vector<float>().swap(uv_);
    std::vector<std::uint8_t>().swap(inherited_);
    inheritedCount_ = 0;
}

void dataModelMat::AddTriangle(std::int32_t a, std::int32_t b, std::int32_t c) {
    if (turned_) std::swap(b, c);
    triangles_.push_back(a);
    triangles_.push_back(b);
    triangles_.push_back(c);
    lowest_ = std::min({lowest_, a, b, c});
    highest_ = std::max({highest_, a, b, c});
}

void dataModelMat::TurnTriangles() {
    for (std::size_t t = 0; t + 2 < triangles_.size(); t += 3) std::swap(triangles_[t + 1], triangles_[t + 2]);
    turned_ = !turned_;
}

} // namespace orvelle::data
