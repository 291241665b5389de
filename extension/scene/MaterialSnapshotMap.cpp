#include "MaterialSnapshotMap.h"

namespace orvelle::thea {

theaThinMaterial* MaterialSnapshotMap::SnapshotOf(iface::ITemplateMaterial* source, iface::ILibrary* library) {
    for (Entry& entry : entries_)
        if (source->IsSameMaterial(entry.source.get())) return entry.snapshot.get();
    reference_pointer<theaThinMaterial> snapshot(new theaThinMaterial(library));
    snapshot->CopyFrom(source);
    entries_.push_back({source, snapshot});
    return snapshot.get();
}

} // namespace orvelle::thea
