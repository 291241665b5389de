/*
 * Hashes a MaterialKey by XOR-ing its identity pointer's hash with its host flag.
 */
#include "MaterialKey.h"

#include <functional>

namespace orvelle::data {

std::size_t MaterialKey::Hash::operator()(const MaterialKey& key) const noexcept {
    return std::hash<const void*>()(key.identity) ^ static_cast<std::size_t>(key.host);
}

} // namespace orvelle::data
