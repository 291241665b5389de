#pragma once
#include "RenderNumbers.h"

#include <cstdint>

namespace orvelle::iface {
class IImageProcessing;
}

// The tone-map and post-effect values of one conversion, copied from a page's
// settings so that a conversion never calls back into the extension.
// Default values are the neutral record the material preview uses: the plain
// 1/2.2 curve and no post effect.
struct ToneMapSettings {
    ToneMapSettings() = default;
    // Copies every setting; a null source leaves the neutral record.
    explicit ToneMapSettings(orvelle::iface::IImageProcessing* source);

    std::int32_t filter = orvelle::iface::FilterNone; // a ToneMapFilter
    float exposure = 1.0f;
    float gamma = 1.0f;
    float light = 1.0f;
    float dark = 1.0f;
    bool bloom = false;
    float blm_bright = 1.0f;
    float blm_sharp = 0.5f;
    float blm_size = 10.0f;
    bool kelvin = false;
    float orig_tmp = 6500.0f;
    float new_tmp = 6500.0f;
    bool vignette = false;
    float vig_htspt = 0.2f;
    float vig_fall = 1.5f;
    float vig_r = 0.0f;
    float vig_g = 0.0f;
    float vig_b = 0.0f;
    float vig_alpha = 0.5f;
};
