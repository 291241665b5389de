#include "dataModelMat.h"

#include <algorithm>

namespace orvelle::data {

std::int32_t dataModelMat::AddVertex(float x, float y, float z) {
    vertices_.insert(vertices_.end(), {x, y, z});
    return static_cast<std::int32_t>(VertexCount() - 1);
}

std::int32_t dataModelMat::AddNormal(float x, float y, float z) {
    normals_.insert(normals_.end(), {x, y, z});
    return static_cast<std::int32_t>(NormalCount() - 1);
}

void dataModelMat::AddTexCoord(float u, float v, bool inherited) {
    uv_.insert(uv_.end(), {u, v});
    inherited_.push_back(inherited ? 1 : 0);
    inheritedCount_ += inherited ? 1 : 0;
}

void dataModelMat::FreeTexCoords() {
    std::vector<float>().swap(uv_);
    std::vector<std::uint8_t>().swap(inherited_);
    inheritedCount_ = 0;
}

void dataModelMat::AddTriangle(std::int32_t a, std::int32_t b, std::int32_t c) {
    triangles_.insert(triangles_.end(), {a, b, c});
    lowest_ = std::min({lowest_, a, b, c});
    highest_ = std::max({highest_, a, b, c});
}

} // namespace orvelle::data
