/*
 * Starts the flat geometry walk. Both entry points take the host model's top collection (all
 * entities or the selection) at identity, with a plain material as parent. Fill then runs one
 * GeometryWalk over this model.
 */
#include "rubyModel.h"

#include "GeometryWalk.h"
#include "WalkReads.h"
#include "rubyMaterial.h"

namespace orvelle::ruby {

bool rubyModel::FillFromEntities(VALUE hostModel, iface::ILibrary* library) {
    // The plain material lives until the end of this full expression, which covers the whole Fill
    // call.
    return Fill(walk::GeometryWalk::TopCollection(hostModel, false), walk::Identity(),
                walk::GeometryWalk::PlainMaterial(Owner()).get(), library);
}

bool rubyModel::FillFromSelection(VALUE hostModel, iface::ILibrary* library) {
    return Fill(walk::GeometryWalk::TopCollection(hostModel, true), walk::Identity(),
                walk::GeometryWalk::PlainMaterial(Owner()).get(), library);
}

bool rubyModel::Fill(VALUE container, VALUE transformation, thea::theaMaterial* parent, iface::ILibrary* library) {
    const bool filled =
        walk::GeometryWalk(*this, *this, nullptr, library, false).Fill(container, transformation, parent);
    // Runs whether or not the walk filled anything.
    GiveBackRoom();
    return filled;
}

} // namespace orvelle::ruby
