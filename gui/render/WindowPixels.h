#pragma once
// One value or pixel of the render window's conversion, as the vector passes
// must reproduce it: the scalar path for row ends and for groups holding a
// value the vector shortcuts do not cover (subnormals, infinities).

#include "ColourFactors.h"
#include "RenderNumbers.h"
#include "ToneMapSettings.h"
#include "ToneMapping.h"
#include "VignetteShape.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace window_pixels {

// One value of filter None: the plain curve; values at or above 1 give 255
// whatever the power says, NaN stays black.
inline std::uint8_t PlainByte(float v) {
    const float power = static_cast<float>(FastPowInRange(v, kInverseGamma));
    const auto full = static_cast<std::uint8_t>(0u - static_cast<unsigned>(v >= 1.0f));
    return static_cast<std::uint8_t>(ToDisplayByte(KeepOrZero(v > 0.0f, power)) | full);
}

inline std::uint8_t SimpleByte(float v, float exponent, float exposure) {
    const float power = static_cast<float>(FastPowInRange(v, exponent));
    return ToDisplayByte(KeepOrZero(v > 0.0f, exposure * power));
}

inline void LinearPixel(const float* in, std::uint8_t* out, float scale, float light, float dark) {
    float c[3];
    for (int ch = 0; ch < 3; ++ch) {
        const float v = in[ch] * scale;
        c[ch] = KeepOrZero(v > 0.0f, static_cast<float>(FastPowInRange(v, kInverseGamma)));
    }
    const float m = (c[0] + c[1] + c[2]) * kThird;
    const float difference = 1.0f - m;
    const float f = light * m + dark * KeepOrZero(difference > 0.0f, difference);
    out[0] = ToDisplayByte(c[0] * f);
    out[1] = ToDisplayByte(c[1] * f);
    out[2] = ToDisplayByte(c[2] * f);
}

// What the effect passes need, resolved once per conversion.
struct EffectPass {
    float scale;
    float exponent;   // of the curve: the Simple filter's, or 1/2.2
    bool vectorCurve; // the exponent keeps FastPow within its range
    const ToneMapSettings& settings;
    ColourFactors white;
    std::optional<VignetteShape> vignette;
    bool wide = false; // the 512-bit passes may be used
    // The vignette's AcrossAt of every column, worked out once for the picture;
    // the vector passes take the vignette only with it.
    const float* across = nullptr;
};

// One pixel of filter Simple (1) or Linear (2) with the effects compiled in or
// out; bloom is the pixel's blurred mask value.
template <int Filter, bool Bloom, bool Kelvin, bool Vignette>
inline void EffectPixel(const EffectPass& pass, const float* in, std::uint8_t* out, std::size_t x, std::size_t y,
                        float bloom) {
    const ToneMapSettings& s = pass.settings;
    float c[3];
    for (int ch = 0; ch < 3; ++ch) {
        const float v = in[ch] * pass.scale;
        const float power = static_cast<float>(FastPow(v, pass.exponent));
        const float curve = Filter == orvelle::iface::FilterSimple ? s.exposure * power : power;
        c[ch] = v > 0.0f ? curve : 0.0f;
    }
    if constexpr (Filter == orvelle::iface::FilterLinear) {
        const float m = (c[0] + c[1] + c[2]) * kThird;
        const float difference = 1.0f - m;
        const float rest = difference > 0.0f ? difference : 0.0f;
        const float f = s.light * m + s.dark * rest;
        for (float& value : c) value = value * f;
    }
    if constexpr (Bloom) {
        for (float& value : c) value = 1.0f - (1.0f - value) * (1.0f - bloom);
    }
    if constexpr (Kelvin) {
        c[0] = c[0] * pass.white.red;
        c[1] = c[1] * pass.white.green;
        c[2] = c[2] * pass.white.blue;
    }
    if constexpr (Vignette) {
        const float a = s.vig_alpha * pass.vignette->FactorAt(x, y);
        const float keep = 1.0f - a;
        c[0] = c[0] * keep + s.vig_r * a;
        c[1] = c[1] * keep + s.vig_g * a;
        c[2] = c[2] * keep + s.vig_b * a;
    }
    out[0] = ToDisplayByte(c[0]);
    out[1] = ToDisplayByte(c[1]);
    out[2] = ToDisplayByte(c[2]);
}

} // namespace window_pixels
