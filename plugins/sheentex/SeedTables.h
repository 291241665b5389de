#pragma once
// The constant tables from which a seed selects the lattice hash constants: a permutation of 0 to 255 and 256 rows
// of three numbers between 0 and 1. Frozen in SeedTables.cpp, which plugins/tools/MakeSeedTables.cpp writes.

#include <cstdint>

namespace orvelle::textures {

extern const std::uint8_t kSeedPermutation[256];
extern const double kSeedRows[256][3];

} // namespace orvelle::textures
