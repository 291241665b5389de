#pragma once
// A light instance a walk meets, placed under its parent's transformation: sent to the engine at once by the flat
// walks, or recorded in the definition being filled by the definition walk. Kinds other than point, spot and
// projector give nothing.

#include "IMarkList.h"

#include <ruby.h>

namespace orvelle::thea {
class theaDefModel;
}

namespace orvelle::ruby {

// Sends the light through its engine writer.
void ExportPlacedLight(VALUE instance, VALUE parentTransformation, iface::IMarkList* owner);
// Records the light in the definition with its position (a point light) or frame (a spot or projector light).
void CollectPlacedLight(VALUE instance, VALUE parentTransformation, thea::theaDefModel& definition,
                        iface::IMarkList* owner);

} // namespace orvelle::ruby
