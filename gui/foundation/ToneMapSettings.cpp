#include "ToneMapSettings.h"

#include "IImageProcessing.h"

ToneMapSettings::ToneMapSettings(orvelle::iface::IImageProcessing* source) {
    if (!source) return;
    // The getters run in this order on purpose: the extension reads its model
    // dictionary once per call and callers may observe the sequence.
    filter = source->GetFilter();
    exposure = source->GetExposure();
    gamma = source->GetGamma();
    light = source->GetLight();
    dark = source->GetDark();
    bloom = source->GetBloom();
    blm_bright = source->GetBloomBright();
    blm_sharp = source->GetBloomSharp();
    blm_size = source->GetBloomSize();
    kelvin = source->GetKelvin();
    orig_tmp = source->GetOrigTemp();
    new_tmp = source->GetNewTemp();
    vignette = source->GetVignette();
    vig_htspt = source->GetVignetteHotspot();
    vig_fall = source->GetVignetteFalloff();
    // The colour has no default of its own: absent components stay black.
    vig_r = vig_g = vig_b = 0.0f;
    source->GetVignetteColor(&vig_r, &vig_g, &vig_b);
    vig_alpha = source->GetVignetteAlpha();
}
