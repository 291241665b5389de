#pragma once
// One mesh bucket: every face of one material and side, as vertex, normal, texture
// coordinate and triangle lists. Indices are 0-based into the bucket's own vertices.
// The lists are kept in the engine's own layout, so an upload hands them over as
// they are.

#include "MeshList.h"
#include "reference_data.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

namespace orvelle::data {

class dataModelMat : public reference_data {
public:
    // Both answer the index of the value added. The adds are defined here, as a walk
    // makes several for every point of a model.
    std::int32_t AddVertex(float x, float y, float z) {
        vertices_.Append3(x, y, z);
        return static_cast<std::int32_t>(VertexCount() - 1);
    }
    std::int32_t AddNormal(float x, float y, float z) {
        normals_.Append3(x, y, z);
        return static_cast<std::int32_t>(NormalCount() - 1);
    }
    // `inherited`: painted by inheritance, divided by the material's texture size at upload.
    void AddTexCoord(float u, float v, bool inherited) {
        uv_.Append2(u, v);
        inherited_.push_back(inherited ? 1 : 0);
        inheritedCount_ += inherited ? 1 : 0;
    }
    void AddTriangle(std::int32_t a, std::int32_t b, std::int32_t c) {
        if (turned_) std::swap(b, c);
        triangles_.Append3(a, b, c);
        lowest_ = std::min({lowest_, a, b, c});
        highest_ = std::max({highest_, a, b, c});
    }
    // Where a face's items go: the room for all of them, made in each list at once before
    // the first is written (a list grows item by item otherwise, checking its room at
    // every store). The caller writes every item of it.
    struct FaceRoom {
        float* vertices = nullptr;         // x, y, z a point
        float* normals = nullptr;          // x, y, z a point
        float* uv = nullptr;               // u, v a point
        std::int32_t* triangles = nullptr; // three indices a triangle, in the winding stored
    };
    // Room for `points` points, each with its vertex, normal and texture coordinate (all
    // marked `inherited`), and `triangles` triangles whose indices lie between `lowest`
    // and `highest`. While TrianglesTurned(), the caller writes each triangle's last two
    // corners swapped, as AddTriangle stores them.
    FaceRoom AddFace(std::size_t points, std::size_t triangles, bool inherited, std::int32_t lowest,
                     std::int32_t highest) {
        FaceRoom room;
        room.vertices = vertices_.Extend(3 * points);
        room.normals = normals_.Extend(3 * points);
        room.uv = uv_.Extend(2 * points);
        std::fill_n(inherited_.Extend(points), points, static_cast<std::uint8_t>(inherited ? 1 : 0));
        inheritedCount_ += inherited ? points : 0;
        if (triangles > 0) {
            room.triangles = triangles_.Extend(3 * triangles);
            lowest_ = std::min(lowest_, lowest);
            highest_ = std::max(highest_, highest);
        }
        return room;
    }
    // Once the bucket is complete: the room its large lists grew into and did not use is
    // given back, so the upload's copies are made beside the items alone.
    void GiveBackRoom();

    std::size_t VertexCount() const { return vertices_.size() / 3; }
    std::size_t NormalCount() const { return normals_.size() / 3; }
    std::size_t TriangleCount() const { return triangles_.size() / 3; }
    std::size_t TexCoordCount() const { return inherited_.size(); }
    // x, y, z of each vertex in metres.
    const MeshList<float>& Vertices() const { return vertices_; }
    const MeshList<float>& Normals() const { return normals_; }
    // Three indices a triangle, in the winding they were added, or with every triangle's
    // last two corners swapped while TrianglesTurned().
    const MeshList<std::int32_t>& Triangles() const { return triangles_; }
    bool TrianglesTurned() const { return turned_; }
    // u, v of each texture coordinate, and whether each was painted by inheritance.
    const MeshList<float>& TexCoords() const { return uv_; }
    const MeshList<std::uint8_t>& Inherited() const { return inherited_; }
    bool AnyInherited() const { return inheritedCount_ > 0; }
    // The smallest and largest index any triangle names (max and -1 without triangles).
    std::int32_t LowestIndex() const { return lowest_; }
    std::int32_t HighestIndex() const { return highest_; }

protected:
    MeshList<float>& MutableVertices() { return vertices_; }
    MeshList<float>& MutableNormals() { return normals_; }
    MeshList<std::int32_t>& MutableTriangles() { return triangles_; }
    MeshList<float>& MutableTexCoords() { return uv_; }
    // The texture coordinates and their marks emptied, their pages given back to the system.
    void GiveBackTexCoords();
    // Reverses the winding of every triangle where it is stored; triangles added later
    // are stored the same way.
    void TurnTriangles();

private:
    MeshList<float> vertices_;
    MeshList<float> normals_;
    MeshList<std::int32_t> triangles_;
    MeshList<float> uv_;
    MeshList<std::uint8_t> inherited_;
    std::size_t inheritedCount_ = 0;
    std::int32_t lowest_ = std::numeric_limits<std::int32_t>::max();
    std::int32_t highest_ = -1;
    bool turned_ = false;
};

} // namespace orvelle::data
