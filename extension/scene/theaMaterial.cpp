#include "theaMaterial.h"

namespace orvelle::thea {

void theaMaterial::Apply(int engineModel) {
    (void)engineModel;
    modified_ = false;
    // The engine material builder writes type, channels, textures, parameters and the
    // library copy into the engine's model material from here.
}

void theaMaterial::GetTextureSize(float* width, float* height) {
    if (width) *width = 1.f;
    if (height) *height = 1.f;
}

} // namespace orvelle::thea
