#pragma once
#include "RenderNumbers.h"

#include <cstdint>

// The tone-map and post-effect values of one conversion of the render's picture: the render object reads them from
// the model in one go (IRender::GetToneMap), so that a refresh asks the extension once and a conversion never calls
// back into it. Default values are the neutral record the material preview uses: the plain 1/2.2 curve and no post
// effect.
struct ToneMapSettings {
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
