#include "PrototypeMap.h"

namespace orvelle::thea {

PrototypeRecord* PrototypeMap::Find(const theaDefModel* definition, const iface::ITemplateMaterial* material) {
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i].definition == definition && keys_[i].material == material) return &records_[i];
    return nullptr;
}

void PrototypeMap::Add(const theaDefModel* definition, const iface::ITemplateMaterial* material,
                       PrototypeRecord record) {
    keys_.push_back({definition, material});
    records_.push_back(std::move(record));
}

} // namespace orvelle::thea
