// A TIFF's first directory: its size, its samples and their coding, and the strips or tiles that hold them, each held
// to what its bytes can give in that coding.
#pragma once
#include "HeaderClaim.h"

namespace kt {

class TextureFile;

Unreadable TiffClaim(const TextureFile& file, Claim& claim);

} // namespace kt
