// An EXR's header, read by our own reader bounded by the file: the picture library's reader of a header cut short
// never returns. The header, its table of chunks and every chunk must lie inside the file.
#pragma once
#include "HeaderClaim.h"

namespace kt {

class TextureFile;

Unreadable ExrClaim(const TextureFile& file, Claim& claim);

} // namespace kt
