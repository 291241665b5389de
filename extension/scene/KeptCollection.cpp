#include "KeptCollection.h"

namespace orvelle::ruby::walk {

std::unique_ptr<KeptCollection> KeptCollection::Trimmed(std::unique_ptr<KeptCollection> kept) {
    kept->elements.shrink_to_fit(), kept->faces.shrink_to_fit(), kept->placements.shrink_to_fit();
    kept->meshes.GiveBackRoom();
    return kept;
}

} // namespace orvelle::ruby::walk
