#include "FaceMaterials.h"

#include "RubyCalls.h"
#include "WalkReads.h"
#include "rubyMaterial.h"

namespace orvelle::ruby::walk {

// Asked once per class: every face answers both, and asking each entity costs as much
// as the read itself. An object with methods of its own (a singleton class) is asked
// itself.
inline FaceMaterials::Painted FaceMaterials::PaintedBy(VALUE entity) {
    const RubyDictionary& d = Ids();
    const VALUE kind = CLASS_OF(entity);
    const bool shared = !RB_FL_TEST(kind, RUBY_FL_SINGLETON);
    if (shared)
        if (const auto known = painted_.find(kind); known != painted_.end()) return known->second;
    const Painted painted{rb_respond_to(entity, d.id_material) != 0, rb_respond_to(entity, d.id_back_material) != 0};
    if (shared) {
        painted_.emplace(kind, painted);
        Hold(kind);
    }
    return painted;
}

// The key of the side's map that stands for the host material: one with the same
// entityID. The same host object always finds the same key, so each object is looked up
// among the keys once per walk.
inline thea::theaMaterial* FaceMaterials::Find(VALUE material, bool back) {
    auto& known = keys_[back ? 1 : 0];
    const auto found = known.find(material);
    if (found != known.end()) return found->second;
    thea::theaMaterial* key = Search(material, back);
    if (!key) return nullptr;
    Hold(material);
    known.emplace(material, key);
    return key;
}

thea::theaMaterial* FaceMaterials::Search(VALUE material, bool back) {
    const int side = back ? 1 : 0;
    Index(back);
    if (NIL_P(material)) return nilKeys_[side];
    int id = 0;
    if (!TryValueToInt(RubyCall0(material, Ids().id_entityID), id)) return nullptr;
    const auto found = byEntityId_[side].find(id);
    return found == byEntityId_[side].end() ? nullptr : found->second;
}

// The side's buckets made since the last search, by their host material's entityID (the
// first key of each): each host is asked once per walk, however many it meets.
void FaceMaterials::Index(bool back) {
    const int side = back ? 1 : 0;
    const data::MaterialBuckets& buckets = model_.Buckets(back);
    for (std::size_t& next = indexed_[side]; next < buckets.size(); ++next) {
        // Bucket keys are typed for collected models too, keyed by snapshots: adapters alone name a host.
        auto* key = dynamic_cast<rubyMaterial*>(buckets[next].material.get());
        if (!key) continue;
        const VALUE host = key->HostMaterial();
        int keyId = 0;
        if (NIL_P(host)) {
            if (!nilKeys_[side]) nilKeys_[side] = key;
        } else if (TryValueToInt(RubyCall0(host, Ids().id_entityID), keyId)) {
            byEntityId_[side].emplace(keyId, key);
        }
    }
}

thea::theaMaterial* FaceMaterials::Of(VALUE entity, int& side) {
    const RubyDictionary& d = Ids();
    side = 0;
    const Painted painted = PaintedBy(entity);
    VALUE material = painted.material ? Raw(entity, d.id_material) : Qnil;
    if (NIL_P(material) && painted.back) {
        material = Raw(entity, d.id_back_material);
        side = 1;
    }
    if (NIL_P(material)) return nullptr;
    if (thea::theaMaterial* key = Find(material, side == 1)) return key;
    rubyMaterial* made = shared_ ? shared_->Over(material) : new rubyMaterial(material, library_, holder_.Owner());
    model_.GetOrCreateModelMat(made, side == 1);
    keys_[side == 1 ? 1 : 0].emplace(material, made);
    return made;
}

} // namespace orvelle::ruby::walk
