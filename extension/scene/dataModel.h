#pragma once
// One model of an export: mesh buckets by material for the front and the back faces,
// and the image records, as the geometry walk gathers them.

#include "MaterialKey.h"
#include "dataModelImage.h"
#include "reference_data.h"
#include "theaMaterial.h"
#include "theaModelMat.h"

#include <unordered_map>
#include <vector>

namespace orvelle::data {

struct MaterialBucket {
    reference_pointer<thea::theaMaterial> material;
    reference_pointer<thea::theaModelMat> bucket;
};

// Kept in the order the materials were first met, so the engine names repeat from
// one export of the same model to the next.
using MaterialBuckets = std::vector<MaterialBucket>;

class dataModel : public reference_data {
public:
    // A new empty bucket of the model's kind (count 0).
    virtual thea::theaModelMat* CreateModelMat();

    // The bucket of the material in the back or front map, made on first use; the
    // model holds it (no reference for the caller).
    thea::theaModelMat* GetOrCreateModelMat(thea::theaMaterial* material, bool back);
    // A new image record with its initial values, held by the model.
    dataModelImage* AddImage();
    bool IsEmpty() const;
    // Every bucket's unused room given back, once the walk has filled them.
    void GiveBackRoom();

    // The entries may be read and filled; their materials change through SetBuckets only.
    MaterialBuckets& Buckets(bool back) { return back ? back_ : front_; }
    // The side's buckets replaced, their materials found as they are now.
    void SetBuckets(bool back, MaterialBuckets buckets);
    const std::vector<reference_pointer<dataModelImage>>& Images() const { return images_; }

private:
    // A material finds its bucket in one look, however many the model holds.
    using BucketIndex = std::unordered_map<MaterialKey, thea::theaModelMat*, MaterialKey::Hash>;
    BucketIndex& Index(bool back) { return back ? backIndex_ : frontIndex_; }

    MaterialBuckets front_;
    MaterialBuckets back_;
    BucketIndex frontIndex_;
    BucketIndex backIndex_;
    std::vector<reference_pointer<dataModelImage>> images_;
};

} // namespace orvelle::data
