#include "BucketWriter.h"

#include "dataModelMat.h"

#include <algorithm>

namespace orvelle::ruby::walk {

// The bucket of each material object and side met in this walk. Every such object
// outlives the walk (the model or the caller holds it), so it always finds the same
// bucket; faces of a few materials by turns would otherwise ask the model, which works
// out the material's identity, for nearly every face.
inline data::dataModelMat* BucketWriter::KnownBucket(thea::theaMaterial* material, bool back) {
    auto& known = buckets_[back ? 1 : 0];
    if (const auto found = known.find(material); found != known.end()) return found->second;
    data::dataModelMat* bucket = model_.GetOrCreateModelMat(material, back);
    known.emplace(material, bucket);
    return bucket;
}

// The model's bucket of the material and side; the last one asked is remembered, as
// faces of one material mostly come together and the model looks through its buckets
// one by one.
inline data::dataModelMat& BucketWriter::Bucket(thea::theaMaterial* material, bool back) {
    if (!lastBucket_ || material != lastMaterial_ || back != lastBack_) {
        lastBucket_ = KnownBucket(material, back);
        lastMaterial_ = material;
        lastBack_ = back;
    }
    return *lastBucket_;
}

void BucketWriter::Append(thea::theaMaterial* material, bool back, const FaceMeshes& meshes, const MeshSpan& span,
                          const PlacementMatrix& matrix, bool mirrored, bool inherited) {
    data::dataModelMat& bucket = Bucket(material, back);
    const std::size_t n = span.pointCount;
    const auto count = static_cast<std::int32_t>(n);
    const double* points = meshes.points.data() + 3 * span.firstPoint;
    const double* normals = meshes.normals.data() + 3 * span.firstPoint;
    // The face's triangles were counted as it was read, so that each list is extended
    // once for the whole face and every item is written once, where it stays.
    const std::int32_t base = static_cast<std::int32_t>(bucket.VertexCount()) - span.firstNumber;
    const data::dataModelMat::FaceRoom room =
        bucket.AddFace(n, span.triangles, inherited, span.lowest + base, span.highest + base);

    matrix.Place(points, normals, n, back ? -1.f : 1.f, room.vertices, room.normals);
    // The corners in the winding the side and the placement's mirroring ask for: a front
    // side's last two swapped, and swapped again while the bucket's triangles are turned.
    // Unmirrored a triangle starts at its second corner; mirrored at its first.
    const bool swapLast = !back != bucket.TrianglesTurned();
    const int first = mirrored ? 0 : 1, second = mirrored ? 1 : 0;
    const int secondAt = swapLast ? 2 : 1, thirdAt = swapLast ? 1 : 2;
    const std::int32_t* polygons = meshes.polygons.data() + 3 * span.firstPolygon;
    std::int32_t* to = room.triangles;
    const bool everyOne = span.triangles == span.polygonCount;
    const std::int32_t lo = span.firstNumber, hi = span.firstNumber + count - 1;
    for (std::size_t t = 0; t < span.polygonCount; ++t) {
        const std::int32_t* c = polygons + 3 * t;
        if (!everyOne && (c[0] < lo || c[0] > hi || c[1] < lo || c[1] > hi || c[2] < lo || c[2] > hi)) continue;
        to[0] = c[first] + base;
        to[secondAt] = c[second] + base;
        to[thirdAt] = c[2] + base;
        to += 3;
    }
    std::copy_n(meshes.uv.data() + 2 * span.firstPoint, 2 * n, room.uv);
}

} // namespace orvelle::ruby::walk
