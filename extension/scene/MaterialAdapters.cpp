/*
 * Keeps one rubyMaterial adapter per host material, made on first request and held in adapters_
 * until this object is destroyed.
 */
#include "MaterialAdapters.h"

#include "rubyMaterial.h"

namespace orvelle::ruby::walk {

MaterialAdapters::MaterialAdapters(iface::ILibrary* library, iface::IMarkList* owner)
    : library_(library), owner_(owner) {}

MaterialAdapters::~MaterialAdapters() = default;

rubyMaterial* MaterialAdapters::Over(VALUE hostMaterial) {
    if (const auto found = adapters_.find(hostMaterial); found != adapters_.end()) return found->second.get();
    // Later requests for the same host material get this same adapter.
    const reference_pointer<rubyMaterial> made(new rubyMaterial(hostMaterial, library_, owner_));
    adapters_.emplace(hostMaterial, made);
    return made.get();
}

} // namespace orvelle::ruby::walk
