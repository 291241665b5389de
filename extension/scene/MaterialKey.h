#pragma once
// What IsSameMaterial compares, as a key for hashed lookups: the host material that an
// adapter stands for (any number of adapters over one host material are one material),
// else the material object itself. Each material answers its own (theaMaterial::Key).

#include <cstddef>

namespace orvelle::data {

struct MaterialKey {
    const void* identity;
    bool host;

    bool operator==(const MaterialKey&) const = default;

    struct Hash {
        std::size_t operator()(const MaterialKey& key) const noexcept;
    };
};

} // namespace orvelle::data
