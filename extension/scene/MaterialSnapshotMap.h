#pragma once
// One export's material snapshots: every host material met gets one snapshot, shared
// by all the models of the export.

#include "ILibrary.h"
#include "ITemplateMaterial.h"
#include "theaThinMaterial.h"

#include <vector>

namespace orvelle::thea {

class MaterialSnapshotMap {
public:
    // The snapshot of the source's host material, taken on first use with that library.
    theaThinMaterial* SnapshotOf(iface::ITemplateMaterial* source, iface::ILibrary* library);
    std::size_t Size() const { return entries_.size(); }

private:
    struct Entry {
        reference_pointer<iface::ITemplateMaterial> source;
        reference_pointer<theaThinMaterial> snapshot;
    };
    std::vector<Entry> entries_;
};

} // namespace orvelle::thea
