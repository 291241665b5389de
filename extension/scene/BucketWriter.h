#pragma once
// Writes faces' meshes, placed, into the buckets of the model a walk fills.

#include "FaceMeshes.h"
#include "theaMaterial.h"
#include "PlacementMatrix.h"
#include "theaModel.h"

#include <unordered_map>
#include <vector>

namespace orvelle::ruby::walk {

class BucketWriter {
public:
    explicit BucketWriter(thea::theaModel& model) : model_(model) {}

    // A face's mesh, placed, into the bucket of the material and side. The host numbers
    // points from 1 (the span may number them from further on) and marks hidden edges
    // negative; a polygon that names a point outside the face's own adds no triangle.
    void Append(thea::theaMaterial* material, bool back, const FaceMeshes& meshes, const MeshSpan& span,
                const PlacementMatrix& matrix, bool mirrored, bool inherited);

private:
    data::dataModelMat& Bucket(thea::theaMaterial* material, bool back);
    data::dataModelMat* KnownBucket(thea::theaMaterial* material, bool back);

    thea::theaModel& model_;
    thea::theaMaterial* lastMaterial_ = nullptr;
    bool lastBack_ = false;
    data::dataModelMat* lastBucket_ = nullptr;
    std::unordered_map<thea::theaMaterial*, data::dataModelMat*> buckets_[2];
};

} // namespace orvelle::ruby::walk
