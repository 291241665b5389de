#pragma once
// The materials of the faces, groups and instances a walk meets, as keys of the model it
// fills: host materials are matched to their keys once per walk, and a key is made, with
// its bucket, for a host material the model does not have yet.

#include "ILibrary.h"
#include "theaMaterial.h"
#include "Markable.h"
#include "MaterialAdapters.h"
#include "SmartRubyPointer.h"
#include "theaModel.h"

#include <ruby.h>

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace orvelle::ruby::walk {

class FaceMaterials {
public:
    // With `shared`, a host material no key of the model stands for yet is keyed by the
    // adapter the export's other walks share.
    FaceMaterials(thea::theaModel& model, Markable& holder, iface::ILibrary* library, MaterialAdapters* shared)
        : model_(model), holder_(holder), library_(library), shared_(shared) {}

    // The entity's own material (side 0) or back material (side 1) as a key of the
    // model, made with its bucket on first meeting; null when it has none. Inside a
    // protected section.
    thea::theaMaterial* Of(VALUE entity, int& side);

private:
    // Which of the material reads an entity answers.
    struct Painted {
        bool material;
        bool back;
    };
    Painted PaintedBy(VALUE entity);
    thea::theaMaterial* Find(VALUE material, bool back);
    thea::theaMaterial* Search(VALUE material, bool back);
    void Index(bool back);
    void Hold(VALUE value) { held_.emplace_back(new SmartRubyPointer(holder_.Values(), value)); }

    thea::theaModel& model_;
    Markable& holder_;
    iface::ILibrary* library_;
    MaterialAdapters* shared_;
    // Host materials met, to their keys; each key holds its host material.
    std::unordered_map<VALUE, thea::theaMaterial*> keys_[2];
    std::unordered_map<int, thea::theaMaterial*> byEntityId_[2];
    thea::theaMaterial* nilKeys_[2] = {nullptr, nullptr};
    std::size_t indexed_[2] = {0, 0};            // buckets of each side in byEntityId_ and nilKeys_
    std::unordered_map<VALUE, Painted> painted_; // by class
    // Keeps the host values of those tables alive for the walk, so that no other object
    // can take the address of one of them.
    std::vector<std::unique_ptr<SmartRubyPointer>> held_;
};

} // namespace orvelle::ruby::walk
