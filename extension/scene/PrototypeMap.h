#pragma once
// The prototype containers of an instanced export: one per definition model and
// effective material, each with the frames of the instances that place it.

#include "ITemplateMaterial.h"
#include "Transform4x4.h"

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace orvelle::thea {

class theaDefModel;

struct PrototypeRecord {
    std::string name; // engine name of the container
    std::vector<Frame> frames;
};

class PrototypeMap {
public:
    // Keys compare by identity.
    PrototypeRecord* Find(const theaDefModel* definition, const iface::ITemplateMaterial* material);
    void Add(const theaDefModel* definition, const iface::ITemplateMaterial* material, PrototypeRecord record);
    // Room for this many containers, made once: a build knows how many definitions it
    // walks before it makes the first.
    void Reserve(std::size_t count);

    // In the order the containers were made.
    const std::vector<PrototypeRecord>& Records() const { return records_; }

private:
    using Key = std::pair<const theaDefModel*, const iface::ITemplateMaterial*>;
    struct KeyHash {
        std::size_t operator()(const Key& key) const {
            return std::hash<const void*>()(key.first) * 31 + std::hash<const void*>()(key.second);
        }
    };
    std::unordered_map<Key, std::size_t, KeyHash> indices_; // into records_
    std::vector<PrototypeRecord> records_;
};

} // namespace orvelle::thea
