#include "theaModelMat.h"

#include "EngineLibrary.h"
#include "GuiEntry.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

namespace orvelle::thea {

namespace {

// Texture coordinates painted by inheritance cannot go to the engine as stored; they
// are divided into this list, kept from one upload to the next, so each is written
// into memory already in use rather than fresh pages. It grows to the longest list
// uploaded and is never cut back.
float* Scratch(std::size_t size) {
    thread_local std::vector<float> scratch;
    if (scratch.size() < size) scratch.resize(size);
    return scratch.data();
}

std::uint32_t Bits(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Inherited coordinates repeat once per texture size; a size of 0 (or one that is not
// a number) leaves them as stored rather than dividing by it. `to` may be `from`.
// Every coordinate is worked out both ways and its mark picks one by masking bits: a
// plain choice between the two floats became a branch on the mark, and a loop with a
// branch is not made a vector loop. The divisions are most of its time, so it is built
// for wider vectors as well, the widest the processor has picked when the library loads.
// The thread sanitizer instruments the function that picks the build, which runs while the library is being
// relocated, before the sanitizer has started: that build has the plain one only.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ORVELLE_WIDER_BUILDS
#endif
#endif
#ifndef ORVELLE_WIDER_BUILDS
#define ORVELLE_WIDER_BUILDS [[gnu::target_clones("default", "avx2", "arch=x86-64-v4")]]
#endif
ORVELLE_WIDER_BUILDS void MapChannel(const float* from, const std::uint8_t* inherited, std::size_t count, float width,
                                     float height, float* to) {
    const bool perWidth = width > 0, perHeight = height > 0;
    for (std::size_t i = 0; i < count; ++i) {
        const float u = from[2 * i], v = from[2 * i + 1];
        const float repeatedU = perWidth ? u / width : u;
        const float repeatedV = 1 - (perHeight ? (1 - v) / height : 1 - v);
        const std::uint32_t keep = inherited[i] ? 0u : ~0u;
        const std::uint32_t chosenU = (Bits(u) & keep) | (Bits(repeatedU) & ~keep);
        const std::uint32_t chosenV = (Bits(v) & keep) | (Bits(repeatedV) & ~keep);
        std::memcpy(&to[2 * i], &chosenU, sizeof chosenU);
        std::memcpy(&to[2 * i + 1], &chosenV, sizeof chosenV);
    }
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
    // are. Handed over, each list's pages go back to the system once the engine holds
    // its copy (the build then holds the scene and at most one list more), and
    // inherited coordinates are divided in place.
    engine.SetMeshVertexList(index, static_cast<int>(VertexCount()), Vertices().data());
    if (handOver) MutableVertices().GiveBack();
    engine.SetMeshNormalList(index, static_cast<int>(NormalCount()), Normals().data());
    if (handOver) MutableNormals().GiveBack();
    // The engine takes a mirrored winding only as an index list of its own: the
    // bucket's triangles are turned over where they are, which costs less than
    // writing them turned into another list, and stay turned for the next upload.
    if (mirrored != TrianglesTurned()) TurnTriangles();
    engine.SetMeshIndexList(index, static_cast<int>(Triangles().size()), Triangles().data());
    if (handOver) MutableTriangles().GiveBack();
    const int coordinates = static_cast<int>(TexCoordCount());
    if (!AnyInherited()) {
        engine.SetMapChannel(index, coordinates, TexCoords().data());
    } else {
        float* uv = handOver ? MutableTexCoords().data() : Scratch(TexCoords().size());
        MapChannel(TexCoords().data(), Inherited().data(), TexCoordCount(), textureWidth, textureHeight, uv);
        engine.SetMapChannel(index, coordinates, uv);
    }
    if (handOver) GiveBackTexCoords();
    return index;
}

} // namespace orvelle::thea
