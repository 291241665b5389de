#include "dataModel.h"

#include <algorithm>

namespace orvelle::data {

dataModelMat* dataModel::CreateModelMat() {
    return new dataModelMat;
}

dataModelMat* dataModel::GetOrCreateModelMat(iface::ITemplateMaterial* material, bool back) {
    MaterialBuckets& map = Buckets(back);
    for (MaterialBucket& entry : map)
        if (entry.material->IsSameMaterial(material)) return entry.bucket.get();
    map.push_back({material, CreateModelMat()});
    return map.back().bucket.get();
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
    return images_.empty() && std::none_of(front_.begin(), front_.end(), hasTriangles) &&
           std::none_of(back_.begin(), back_.end(), hasTriangles);
}

} // namespace orvelle::data
