#pragma once
// What IsSameMaterial compares, as a key for hashed lookups: the host material that an
// adapter stands for (any number of adapters over one host material are one material),
// else the material object itself.

#include "ITemplateMaterial.h"

#include <cstddef>

namespace orvelle::data {

struct MaterialKey {
    const void* identity;
    bool host;

    static MaterialKey Of(iface::ITemplateMaterial* material);
    bool operator==(const MaterialKey&) const = default;

    struct Hash {
        std::size_t operator()(const MaterialKey& key) const noexcept;
    };
};

} // namespace orvelle::data
