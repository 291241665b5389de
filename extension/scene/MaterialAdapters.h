#pragma once
// The adapters over host materials that the definition walks of one instanced export
// share: a material painted on the faces of thousands of definitions is read from the
// host and registered with the owner once, not once per definition. An adapter keeps
// nothing of the model it keys (rubyMaterial.h), so one serves every definition.

#include "IMarkList.h"
#include "ILibrary.h"
#include "reference_data.h"

#include <ruby.h>

#include <unordered_map>

namespace orvelle::ruby {
class rubyMaterial;
}

namespace orvelle::ruby::walk {

class MaterialAdapters {
public:
    MaterialAdapters(iface::ILibrary* library, iface::IMarkList* owner);
    MaterialAdapters(const MaterialAdapters&) = delete;
    MaterialAdapters& operator=(const MaterialAdapters&) = delete;
    ~MaterialAdapters();

    // The adapter over the host material, made on first use.
    rubyMaterial* Over(VALUE hostMaterial);

private:
    iface::ILibrary* library_;
    iface::IMarkList* owner_;
    // Each adapter holds its host material, so no other object takes a key's address.
    std::unordered_map<VALUE, reference_pointer<rubyMaterial>> adapters_;
};

} // namespace orvelle::ruby::walk
