#pragma once
// One mesh bucket: every face of one material and side, as vertex, normal, texture
// coordinate and triangle lists. Indices are 0-based into the bucket's own vertices.

#include "reference_data.h"

#include <cstdint>
#include <vector>

namespace orvelle::data {

struct TexCoord {
    float u = 0, v = 0;
    // Painted by inheritance: divided by the material's texture size at upload.
    bool inherited = false;
};

class dataModelMat : public reference_data {
public:
    // Both answer the index of the value added.
    std::int32_t AddVertex(float x, float y, float z);
    std::int32_t AddNormal(float x, float y, float z);
    void AddTexCoord(float u, float v, bool inherited) { texCoords_.push_back({u, v, inherited}); }
    void AddTriangle(std::int32_t a, std::int32_t b, std::int32_t c);

    std::size_t VertexCount() const { return vertices_.size() / 3; }
    std::size_t NormalCount() const { return normals_.size() / 3; }
    std::size_t TriangleCount() const { return triangles_.size() / 3; }
    // x, y, z of each vertex in metres.
    const std::vector<float>& Vertices() const { return vertices_; }
    const std::vector<float>& Normals() const { return normals_; }
    // Three indices a triangle.
    const std::vector<std::int32_t>& Triangles() const { return triangles_; }
    const std::vector<TexCoord>& TexCoords() const { return texCoords_; }

private:
    std::vector<float> vertices_;
    std::vector<float> normals_;
    std::vector<std::int32_t> triangles_;
    std::vector<TexCoord> texCoords_;
};

} // namespace orvelle::data
