#pragma once
// One export's material snapshots: every host material met gets one snapshot, shared
// by all the models of the export.

#include "ILibrary.h"
#include "MaterialKey.h"
#include "theaThinMaterial.h"

#include <unordered_map>
#include <vector>

namespace orvelle::thea {

class MaterialSnapshotMap {
public:
    // The snapshot of the source's host material, taken on first use with that library.
    theaThinMaterial* SnapshotOf(theaMaterial* source, iface::ILibrary* library);
    std::size_t Size() const { return entries_.size(); }

private:
    struct Entry {
        reference_pointer<theaMaterial> source;
        reference_pointer<theaThinMaterial> snapshot;
    };
    std::vector<Entry> entries_;
    // Where each source's entry is, found in one look however many the export meets.
    std::unordered_map<data::MaterialKey, std::size_t, data::MaterialKey::Hash> index_;
};

} // namespace orvelle::thea
