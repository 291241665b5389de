#include "dataModelMat.h"

namespace orvelle::data {

std::int32_t dataModelMat::AddVertex(float x, float y, float z) {
    vertices_.insert(vertices_.end(), {x, y, z});
    return static_cast<std::int32_t>(VertexCount() - 1);
}

std::int32_t dataModelMat::AddNormal(float x, float y, float z) {
    normals_.insert(normals_.end(), {x, y, z});
    return static_cast<std::int32_t>(NormalCount() - 1);
}

void dataModelMat::AddTriangle(std::int32_t a, std::int32_t b, std::int32_t c) {
    triangles_.insert(triangles_.end(), {a, b, c});
}

} // namespace orvelle::data
