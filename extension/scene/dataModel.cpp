/*
 * Keeps one model's mesh buckets for each side in two forms: a vector in first-met order and a
 * hash index from material key to bucket. GetOrCreateModelMat and SetBuckets are the only code
 * here that changes them, and each keeps the two forms in step. Image records are held in a list
 * of their own.
 */
#include "dataModel.h"

#include <algorithm>

namespace orvelle::data {

thea::theaModelMat* dataModel::CreateModelMat() {
    return new thea::theaModelMat;
}

thea::theaModelMat* dataModel::GetOrCreateModelMat(thea::theaMaterial* material, bool back) {
    BucketIndex& index = Index(back);
    const MaterialKey key = material->Key();
    // A material whose key is already indexed gets its existing bucket, so repeated calls for one
    // material add nothing.
    if (const auto found = index.find(key); found != index.end()) return found->second;
    MaterialBuckets& map = Buckets(back);
    map.push_back({material, CreateModelMat()});
    // The index keeps the bucket object's address, not the vector slot's, so later push_backs that
    // move the vector leave it valid.
    index.emplace(key, map.back().bucket.get());
    return map.back().bucket.get();
}

void dataModel::SetBuckets(bool back, MaterialBuckets buckets) {
    BucketIndex& index = Index(back);
    // The old index is dropped whole before the new entries are indexed.
    index.clear();
    // With two entries of the same key, try_emplace indexes only the first; the later one stays in
    // the vector but is never found by lookup.
    for (const MaterialBucket& entry : buckets) index.try_emplace(entry.material->Key(), entry.bucket.get());
    Buckets(back) = std::move(buckets);
}

dataModelImage* dataModel::AddImage() {
    images_.emplace_back(new dataModelImage);
    return images_.back().get();
}

void dataModel::GiveBackRoom() {
    for (MaterialBuckets* map : {&front_, &back_})
        for (MaterialBucket& entry : *map) entry.bucket->GiveBackRoom();
}

bool dataModel::IsEmpty() const {
    auto hasTriangles = [](const MaterialBucket& entry) {
        return entry.bucket->TriangleCount() > 0;
    };
    // A bucket with vertices but no triangles counts as empty.
    return images_.empty() && std::none_of(front_.begin(), front_.end(), hasTriangles) &&
           std::none_of(back_.begin(), back_.end(), hasTriangles);
}

} // namespace orvelle::data
