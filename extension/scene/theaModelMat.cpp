#include "theaModelMat.h"

#include "EngineLibrary.h"
#include "GuiEntry.h"

#include <algorithm>
#include <climits>

namespace orvelle::thea {

namespace {

// A coordinate painted by inheritance repeats once per texture size; a size of 0
// (or one that is not a number) leaves it as stored rather than dividing by it.
float PerRepeat(float value, float size) {
    return size > 0 ? value / size : value;
}

std::vector<float> MapChannel(const std::vector<data::TexCoord>& coords, float width, float height) {
    std::vector<float> uv;
    uv.reserve(coords.size() * 2);
    for (const data::TexCoord& c : coords) {
        if (!c.inherited) {
            uv.push_back(c.u);
            uv.push_back(c.v);
            continue;
        }
        uv.push_back(PerRepeat(c.u, width));
        uv.push_back(1 - PerRepeat(1 - c.v, height));
    }
    return uv;
}

std::vector<std::int32_t> Mirrored(const std::vector<std::int32_t>& triangles) {
    std::vector<std::int32_t> swapped(triangles);
    for (std::size_t t = 0; t + 2 < swapped.size(); t += 3) std::swap(swapped[t + 1], swapped[t + 2]);
    return swapped;
}

template <class List>
bool FitsEngineCount(const List& list, std::size_t perItem) {
    return list.size() / perItem <= static_cast<std::size_t>(INT_MAX / 3);
}

} // namespace

bool theaModelMat::IndicesInRange() const {
    const auto vertices = static_cast<std::int64_t>(VertexCount());
    return std::all_of(Triangles().begin(), Triangles().end(),
                       [vertices](std::int32_t i) { return i >= 0 && i < vertices; });
}

int theaModelMat::Upload(const std::string& name, float textureWidth, float textureHeight, bool mirrored) {
    if (TriangleCount() == 0) return -1;
    if (!IndicesInRange() || !FitsEngineCount(Vertices(), 3) || !FitsEngineCount(Triangles(), 1) ||
        !FitsEngineCount(TexCoords(), 1)) {
        ReportLogLine(("Mesh " + name + " skipped: a triangle names a vertex it does not have.").c_str());
        return -1;
    }
    const EngineTable& engine = Engine();
    const int index = engine.AddModel(name.c_str());
    if (index < 0) return index;
    engineIndex_ = index;
    engine.SetModelTriangularMesh(index);
    engine.SetMeshVertexList(index, static_cast<int>(VertexCount()), Vertices().data());
    engine.SetMeshNormalList(index, static_cast<int>(NormalCount()), Normals().data());
    if (mirrored) {
        const std::vector<std::int32_t> swapped = Mirrored(Triangles());
        engine.SetMeshIndexList(index, static_cast<int>(swapped.size()), swapped.data());
    } else {
        engine.SetMeshIndexList(index, static_cast<int>(Triangles().size()), Triangles().data());
    }
    const std::vector<float> uv = MapChannel(TexCoords(), textureWidth, textureHeight);
    engine.SetMapChannel(index, static_cast<int>(TexCoords().size()), uv.data());
    return index;
}

} // namespace orvelle::thea
