/*
 * Looks a source up by its MaterialKey, so every adapter over one host material shares one
 * snapshot; otherwise the source is copied into a new thin material and recorded with its index.
 */
#include "MaterialSnapshotMap.h"

namespace orvelle::thea {

theaThinMaterial* MaterialSnapshotMap::SnapshotOf(theaMaterial* source, iface::ILibrary* library) {
    const data::MaterialKey key = source->Key();
    if (const auto found = index_.find(key); found != index_.end()) return entries_[found->second].snapshot.get();
    reference_pointer<theaThinMaterial> snapshot(new theaThinMaterial(library));
    snapshot->CopyFrom(source);
    entries_.push_back({source, snapshot});
    index_.emplace(key, entries_.size() - 1);
    return snapshot.get();
}

} // namespace orvelle::thea
