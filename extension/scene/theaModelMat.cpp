#include "theaModelMat.h"

#include "EngineLibrary.h"
#include "GuiEntry.h"

#include <algorithm>
#include <climits>

namespace orvelle::thea {

namespace {

// The lists an upload cannot take from the bucket as they are (a mirrored winding,
// texture coordinates painted by inheritance) are written here: kept from one upload
// to the next, so each is written into memory already in use rather than fresh pages.
// They grow to the longest list uploaded and are never cut back.
template <class T>
T* Scratch(std::size_t size) {
    thread_local std::vector<T> scratch;
    if (scratch.size() < size) scratch.resize(size);
    return scratch.data();
}

// Inherited coordinates repeat once per texture size; a size of 0 (or one that is not
// a number) leaves them as stored rather than dividing by it. `to` may be `from`. Every
// coordinate is worked out both ways and the mark picks one, so the loop has no
// branch to stop the compiler from vectorising it.
void MapChannel(const data::dataModelMat& bucket, float width, float height, float* to) {
    const float* from = bucket.TexCoords().data();
    const std::uint8_t* inherited = bucket.Inherited().data();
    const bool perWidth = width > 0, perHeight = height > 0;
    const float w = perWidth ? width : 1, h = perHeight ? height : 1;
    for (std::size_t i = 0, n = bucket.TexCoordCount(); i < n; ++i) {
        const float u = from[2 * i], v = from[2 * i + 1];
        const float repeatedU = perWidth ? u / w : u;
        const float repeatedV = 1 - (perHeight ? (1 - v) / h : 1 - v);
        to[2 * i] = inherited[i] ? repeatedU : u;
        to[2 * i + 1] = inherited[i] ? repeatedV : v;
    }
}

// The triangles with their last two corners swapped.
const std::int32_t* Mirrored(const std::vector<std::int32_t>& triangles) {
    std::int32_t* to = Scratch<std::int32_t>(triangles.size());
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        to[t] = triangles[t];
        to[t + 1] = triangles[t + 2];
        to[t + 2] = triangles[t + 1];
    }
    return to;
}

// Frees a list's storage, not only its contents.
template <class List>
void Free(List& list) {
    List().swap(list);
}

template <class List>
bool FitsEngineCount(const List& list, std::size_t perItem) {
    return list.size() / perItem <= static_cast<std::size_t>(INT_MAX / 3);
}

} // namespace

bool theaModelMat::IndicesInRange() const {
    return TriangleCount() == 0 || (LowestIndex() >= 0 && static_cast<std::size_t>(HighestIndex()) < VertexCount());
}

int theaModelMat::Upload(const std::string& name, float textureWidth, float textureHeight, bool mirrored,
                         bool handOver) {
    if (TriangleCount() == 0) return -1;
    if (!IndicesInRange() || !FitsEngineCount(Vertices(), 3) || !FitsEngineCount(Triangles(), 1) ||
        !FitsEngineCount(TexCoords(), 2)) {
        ReportLogLine(("Mesh " + name + " skipped: a triangle names a vertex it does not have.").c_str());
        return -1;
    }
    const EngineTable& engine = Engine();
    const int index = engine.AddModel(name.c_str());
    if (index < 0) return index;
    engineIndex_ = index;
    engine.SetModelTriangularMesh(index);
    // The engine copies every list it is given, so the bucket's own lists go as they
    // are. Handed over, each list is freed once the engine holds its copy, and
    // inherited coordinates are divided in place.
    engine.SetMeshVertexList(index, static_cast<int>(VertexCount()), Vertices().data());
    if (handOver) Free(MutableVertices());
    engine.SetMeshNormalList(index, static_cast<int>(NormalCount()), Normals().data());
    if (handOver) Free(MutableNormals());
    const int indices = static_cast<int>(Triangles().size());
    engine.SetMeshIndexList(index, indices, mirrored ? Mirrored(Triangles()) : Triangles().data());
    if (handOver) Free(MutableTriangles());
    const int coordinates = static_cast<int>(TexCoordCount());
    if (!AnyInherited()) {
        engine.SetMapChannel(index, coordinates, TexCoords().data());
    } else {
        float* uv = handOver ? MutableTexCoords().data() : Scratch<float>(TexCoords().size());
        MapChannel(*this, textureWidth, textureHeight, uv);
        engine.SetMapChannel(index, coordinates, uv);
    }
    if (handOver) FreeTexCoords();
    return index;
}

} // namespace orvelle::thea
