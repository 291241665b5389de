#include "dataModelMat.h"

#include <algorithm>
#include <utility>

namespace orvelle::data {

namespace {

// Items are pushed one by one rather than inserted as a range: a range insert copies
// through memmove, a call per vertex, and this runs for every vertex of a scene. The
// lists still grow as such an insert grows them (to twice their size, or by the items
// added), so the memory a build holds stays as it was.
template <class T>
void MakeRoom(std::vector<T>& list, std::size_t more) {
    if (list.capacity() - list.size() < more) list.reserve(list.size() + std::max(list.size(), more));
}

} // namespace

std::int32_t dataModelMat::AddVertex(float x, float y, float z) {
    MakeRoom(vertices_, 3);
    vertices_.push_back(x);
    vertices_.push_back(y);
    vertices_.push_back(z);
    return static_cast<std::int32_t>(VertexCount() - 1);
}

std::int32_t dataModelMat::AddNormal(float x, float y, float z) {
    MakeRoom(normals_, 3);
    normals_.push_back(x);
    normals_.push_back(y);
    normals_.push_back(z);
    return static_cast<std::int32_t>(NormalCount() - 1);
}

void dataModelMat::AddTexCoord(float u, float v, bool inherited) {
    MakeRoom(uv_, 2);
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
    MakeRoom(triangles_, 3);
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
