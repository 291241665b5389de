#include "BucketWriter.h"

#include "dataModelMat.h"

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
    const int n = static_cast<int>(span.pointCount);
    const double* points = meshes.points.data() + 3 * span.firstPoint;
    const double* normals = meshes.normals.data() + 3 * span.firstPoint;
    if (!matrix.KeepsDirections(normals, span.pointCount)) {
        normals_.assign(normals, normals + 3 * span.pointCount);
        matrix.Directions(normals_.data(), span.pointCount);
        normals = normals_.data();
    }
    const float sign = back ? -1.f : 1.f;
    std::int32_t last = 0;
    for (int i = 0; i < n; ++i) {
        const Vector p = matrix.Metres(points + 3 * i);
        last = bucket.AddVertex(p[0], p[1], p[2]);
        const double* v = normals + 3 * static_cast<std::size_t>(i);
        bucket.AddNormal(sign * static_cast<float>(v[0]), sign * static_cast<float>(v[1]),
                         sign * static_cast<float>(v[2]));
    }
    const std::int32_t base = n == 0 ? 0 : last - n + 1;
    const std::int32_t* polygons = meshes.polygons.data() + 3 * span.firstPolygon;
    for (std::size_t t = 0; t < span.polygonCount; ++t) {
        const std::int32_t* c = polygons + 3 * t;
        if (c[0] < 1 || c[0] > n || c[1] < 1 || c[1] > n || c[2] < 1 || c[2] > n) continue;
        const std::int32_t a = c[0] + base - 1, b = c[1] + base - 1, cc = c[2] + base - 1;
        if (mirrored)
            back ? bucket.AddTriangle(a, b, cc) : bucket.AddTriangle(a, cc, b);
        else
            back ? bucket.AddTriangle(b, a, cc) : bucket.AddTriangle(b, cc, a);
    }
    const float* uvqs = meshes.uvq.data() + 3 * span.firstPoint;
    for (int i = 0; i < n; ++i) {
        Vector uvq{uvqs[3 * i], uvqs[3 * i + 1], uvqs[3 * i + 2]};
        if (uvq[2] == 0.f) uvq[2] = 1.f;
        bucket.AddTexCoord(uvq[0] / uvq[2], uvq[1] / -uvq[2], inherited);
    }
}

} // namespace orvelle::ruby::walk
