/*
 * Each definition and material pair maps to the index of its record in a vector, so Records keeps
 * the order the containers were made while Find looks them up through the hash map.
 */
#include "PrototypeMap.h"

namespace orvelle::thea {

PrototypeRecord* PrototypeMap::Find(const theaDefModel* definition, const iface::ITemplateMaterial* material) {
    const auto found = indices_.find({definition, material});
    return found == indices_.end() ? nullptr : &records_[found->second];
}

void PrototypeMap::Add(const theaDefModel* definition, const iface::ITemplateMaterial* material,
                       PrototypeRecord record) {
    indices_.emplace(Key{definition, material}, records_.size());
    // Past the reserved room, push_back can move the records, leaving any pointer Find gave out
    // dangling.
    records_.push_back(std::move(record));
}

void PrototypeMap::Reserve(std::size_t count) {
    indices_.reserve(count);
    records_.reserve(count);
}

} // namespace orvelle::thea
