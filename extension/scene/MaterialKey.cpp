#include "MaterialKey.h"

#include "rubyMaterial.h"

#include <functional>

namespace orvelle::data {

MaterialKey MaterialKey::Of(iface::ITemplateMaterial* material) {
    if (auto* adapter = dynamic_cast<ruby::rubyMaterial*>(material))
        return {reinterpret_cast<const void*>(adapter->HostMaterial()), true};
    return {material, false};
}

std::size_t MaterialKey::Hash::operator()(const MaterialKey& key) const noexcept {
    return std::hash<const void*>()(key.identity) ^ static_cast<std::size_t>(key.host);
}

} // namespace orvelle::data
