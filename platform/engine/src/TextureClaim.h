// What a texture picture's header claims, read by readers of our own that stop at the file's end, before the picture
// library sees the file: the library's decoders allocate what a header says and decode the whole size from whatever
// follows, and some of them never return from a header cut short. A picture is decoded only when its bytes can hold
// what its header declares, in the mode it declares.
#pragma once
#include "HeaderClaim.h"

#include <FreeImage.h>

namespace kt {

class TextureFile;

// The claim of a picture of the format in the file, or why it cannot be decoded.
Unreadable ReadClaim(FREE_IMAGE_FORMAT format, const TextureFile& file, Claim& claim);

} // namespace kt
