#include "WideToneMap.h"

#include "RenderNumbers.h"
#include "ToneMapping.h"
#include "WindowPixels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#define ORVELLE_WIDE_TONE_MAP 1
#include <immintrin.h>
#endif

namespace wide_tone_map {

#if ORVELLE_WIDE_TONE_MAP

bool Available() {
    static const bool available = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512dq");
    }();
    return available;
}

// clang has no target pragma: it gives every function here the attribute instead.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512bw,avx512dq"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx512dq")
#endif
// The compiler's own 512-bit intrinsics start from a deliberately undefined
// vector, which its flow analysis reports as used before set.
#pragma GCC diagnostic push
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace {

using namespace window_pixels;

// The arithmetic is that of the 128-bit passes (WindowToneMap.cpp), lane for
// lane: the high word of the widened value built from the float's bits, the
// double sum replaced by integer arithmetic with the same truncation.
constexpr int kHighWordBias = (1023 - 127) << 20;
constexpr int kSum = fast_pow_detail::kOne;

// Lanes the shortcuts do not hold for: +inf and subnormals (the negative ones
// would be fine, but are rare enough to go to the scalar helpers as well).
inline __mmask16 Unusual(__m512 v) {
    return _mm512_fpclass_ps_mask(v, 0x08 | 0x20);
}

// The curve where keep holds, else +0. The conversion rounding down gives the
// floor of p directly (the 128-bit passes correct a truncation).
template <bool SmallProducts>
inline __m512 Curve(__m512 v, __m512 b, __mmask16 keep) {
    const __m512i offset =
        _mm512_add_epi32(_mm512_srli_epi32(_mm512_castps_si512(v), 3), _mm512_set1_epi32(kHighWordBias - kSum));
    const __m512 p = _mm512_mul_ps(_mm512_cvtepi32_ps(offset), b);
    __m512i floor = _mm512_cvt_roundps_epi32(p, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
    if constexpr (SmallProducts) {
        const __mmask16 upToZero = _mm512_cmp_ps_mask(p, _mm512_set1_ps(-0x1p-24f), _CMP_GE_OS) &
                                   _mm512_cmp_ps_mask(p, _mm512_setzero_ps(), _CMP_LT_OS);
        const __mmask16 upToOne = _mm512_cmp_ps_mask(p, _mm512_set1_ps(0x1.fffffep-1f), _CMP_EQ_OQ);
        floor = _mm512_mask_add_epi32(floor, upToZero | upToOne, floor, _mm512_set1_epi32(1));
    }
    const __m512i high = _mm512_add_epi32(floor, _mm512_set1_epi32(kSum - kHighWordBias));
    return _mm512_castsi512_ps(_mm512_maskz_slli_epi32(keep, high, 3));
}

// ToDisplayByte before the narrowing: below 0 and NaN (min keeps a NaN in x,
// truncated to the smallest int) end up at 0 in Store.
inline __m512i DisplayInts(__m512 x) {
    return _mm512_cvttps_epi32(_mm512_mul_ps(_mm512_set1_ps(255.0f), _mm512_min_ps(_mm512_set1_ps(1.0f), x)));
}

// Sixteen ints of 0 .. 255 (or below 0, stored as 0) as bytes.
inline void Store(std::uint8_t* out, __m512i ints) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     _mm512_cvtepi32_epi8(_mm512_max_epi32(ints, _mm512_setzero_si512())));
}

template <bool Simple>
std::size_t Values(const float* in, std::uint8_t* out, std::size_t count, float scale, float exponent, float exposure) {
    const __m512 scaleV = _mm512_set1_ps(scale), b = _mm512_set1_ps(exponent), exposureV = _mm512_set1_ps(exposure);
    std::size_t n = 0;
    for (; n + 16 <= count; n += 16) {
        const __m512 v = _mm512_mul_ps(_mm512_loadu_ps(in + n), scaleV);
        if (Unusual(v) != 0) {
            for (std::size_t i = n; i < n + 16; ++i)
                out[i] = Simple ? SimpleByte(in[i] * scale, exponent, exposure) : PlainByte(in[i] * scale);
            continue;
        }
        const __mmask16 positive = _mm512_cmp_ps_mask(v, _mm512_setzero_ps(), _CMP_GT_OS);
        const __m512 power = Curve<Simple>(v, b, positive);
        __m512i ints = DisplayInts(Simple ? _mm512_maskz_mul_ps(positive, exposureV, power) : power);
        if constexpr (!Simple) {
            // at or above 1 the curve's value does not matter: full
            const __mmask16 full = _mm512_cmp_ps_mask(v, _mm512_set1_ps(1.0f), _CMP_GE_OS);
            ints = _mm512_mask_mov_epi32(ints, full, _mm512_set1_epi32(255));
        }
        Store(out + n, ints);
    }
    return n;
}

// Where each colour of sixteen interleaved pixels (three vectors r0 g0 b0 r1 ...)
// lies: first from the first two vectors, then the rest from the third.
struct PlaneIndex {
    __m512i fromFirstTwo, withThird;
};

PlaneIndex IndexOf(int channel) {
    alignas(64) int first[16], third[16];
    for (int p = 0; p < 16; ++p) {
        const int at = 3 * p + channel;
        first[p] = at < 32 ? at : 0;
        third[p] = at < 32 ? p : 16 + (at - 32);
    }
    return {_mm512_load_si512(first), _mm512_load_si512(third)};
}

// For each of the three interleaved vectors, the pixel of each lane.
__m512i SpreadIndex(int vector) {
    alignas(64) int index[16];
    for (int lane = 0; lane < 16; ++lane) index[lane] = (16 * vector + lane) / 3;
    return _mm512_load_si512(index);
}

struct Layout {
    Layout() : plane{IndexOf(0), IndexOf(1), IndexOf(2)}, spread{SpreadIndex(0), SpreadIndex(1), SpreadIndex(2)} {}

    __m512 Plane(const __m512 c[3], int channel) const {
        const PlaneIndex& i = plane[channel];
        return _mm512_permutex2var_ps(_mm512_permutex2var_ps(c[0], i.fromFirstTwo, c[1]), i.withThird, c[2]);
    }

    // One value per pixel over the pixel's three channels, in the interleaved order.
    void Spread(__m512 f, __m512 out[3]) const {
        for (int k = 0; k < 3; ++k) out[k] = _mm512_permutexvar_ps(spread[k], f);
    }

    PlaneIndex plane[3];
    __m512i spread[3];
};

// Built once: its index vectors come from tables filled lane by lane.
const Layout& TheLayout() {
    static const Layout layout;
    return layout;
}

// The Linear filter's multiplier of sixteen pixels applied to their curves.
inline void ApplyLinear(const Layout& layout, __m512 c[3], __m512 light, __m512 dark) {
    const __m512 sum = _mm512_add_ps(_mm512_add_ps(layout.Plane(c, 0), layout.Plane(c, 1)), layout.Plane(c, 2));
    const __m512 m = _mm512_mul_ps(sum, _mm512_set1_ps(kThird));
    const __m512 rest = _mm512_max_ps(_mm512_sub_ps(_mm512_set1_ps(1.0f), m), _mm512_setzero_ps());
    __m512 f[3];
    layout.Spread(_mm512_add_ps(_mm512_mul_ps(light, m), _mm512_mul_ps(dark, rest)), f);
    for (int k = 0; k < 3; ++k) c[k] = _mm512_mul_ps(c[k], f[k]);
}

} // namespace

std::size_t MapValues(bool simple, const float* in, std::uint8_t* out, std::size_t count, float scale, float exponent,
                      float exposure) {
    return simple ? Values<true>(in, out, count, scale, exponent, exposure)
                  : Values<false>(in, out, count, scale, exponent, exposure);
}

namespace {

// Filter Linear splits each group of sixteen pixels into one vector per colour
// before the curves, so that each pixel's multiplier is computed where its
// three curves are, and puts the three colours' bytes back in the interleaved
// order at the end. Spreading the multipliers over the interleaved channels
// instead took three more permutations and a narrowing per vector, and this
// pass is bound by the vector units: on one thread it runs next to the memory
// floor.
struct LinearTables {
    LinearTables() : plane{IndexOf(0), IndexOf(1), IndexOf(2)}, interleave(Interleave()), compact(Compact()) {}

    // The packs leave, in each 128-bit lane L, the bytes of pixels 4L .. 4L + 3
    // of red, then green, then blue (then blue again); this puts them in pixel
    // order in the lane's first twelve bytes.
    static __m512i Interleave() {
        alignas(64) std::uint8_t index[64];
        for (int at = 0; at < 64; ++at) {
            const int inLane = at % 16;
            index[at] = static_cast<std::uint8_t>(inLane < 12 ? 4 * (inLane % 3) + inLane / 3 : 0x80);
        }
        return _mm512_load_si512(index);
    }

    // The twelve bytes of each lane one after the other.
    static __m512i Compact() {
        alignas(64) int index[16];
        for (int at = 0; at < 16; ++at) index[at] = at < 12 ? 4 * (at / 3) + at % 3 : 0;
        return _mm512_load_si512(index);
    }

    PlaneIndex plane[3];
    __m512i interleave, compact;
};

const LinearTables& Linear() {
    static const LinearTables tables;
    return tables;
}

inline __m512 PlaneOf(const LinearTables& t, __m512 v0, __m512 v1, __m512 v2, int channel) {
    const PlaneIndex& i = t.plane[channel];
    return _mm512_permutex2var_ps(_mm512_permutex2var_ps(v0, i.fromFirstTwo, v1), i.withThird, v2);
}

// The numbers of one conversion as vectors.
struct LinearVectors {
    LinearVectors(float scale, float light, float dark)
        : scale(_mm512_set1_ps(scale)), light(_mm512_set1_ps(light)), dark(_mm512_set1_ps(dark)) {}

    __m512 scale, light, dark;
};

// The three colours of the group at `group`, scaled; returns the lanes holding
// a value the shortcuts do not cover. Scaled false skips the multiplication by
// a scale of 1, which changes no value the curve keeps (NaN stays NaN).
template <bool Scaled>
inline __mmask16 SplitGroup(const LinearTables& t, const LinearVectors& k, const float* group, __m512 c[3]) {
    __m512 v[3] = {_mm512_loadu_ps(group), _mm512_loadu_ps(group + 16), _mm512_loadu_ps(group + 32)};
    if constexpr (Scaled)
        for (__m512& value : v) value = _mm512_mul_ps(value, k.scale);
    for (int channel = 0; channel < 3; ++channel) c[channel] = PlaneOf(t, v[0], v[1], v[2], channel);
    return Unusual(c[0]) | Unusual(c[1]) | Unusual(c[2]);
}

// The bytes of a group split by SplitGroup, in pixel order.
inline void StoreGroup(const LinearTables& t, const LinearVectors& k, __m512 c[3], std::uint8_t* out) {
    const __m512 zero = _mm512_setzero_ps(), one = _mm512_set1_ps(1.0f);
    for (int channel = 0; channel < 3; ++channel)
        c[channel] =
            Curve<false>(c[channel], _mm512_set1_ps(kInverseGamma), _mm512_cmp_ps_mask(c[channel], zero, _CMP_GT_OS));
    const __m512 m = _mm512_mul_ps(_mm512_add_ps(_mm512_add_ps(c[0], c[1]), c[2]), _mm512_set1_ps(kThird));
    const __m512 rest = _mm512_max_ps(_mm512_sub_ps(one, m), zero);
    const __m512 f = _mm512_add_ps(_mm512_mul_ps(k.light, m), _mm512_mul_ps(k.dark, rest));
    __m512i ints[3];
    for (int channel = 0; channel < 3; ++channel) ints[channel] = DisplayInts(_mm512_mul_ps(c[channel], f));
    // The packs saturate: below 0 and NaN (the smallest int) give 0.
    const __m512i packed =
        _mm512_packus_epi16(_mm512_packus_epi32(ints[0], ints[1]), _mm512_packus_epi32(ints[2], ints[2]));
    const __m512i bytes = _mm512_permutexvar_epi32(t.compact, _mm512_shuffle_epi8(packed, t.interleave));
    _mm512_mask_storeu_epi8(out, (std::uint64_t{1} << 48) - 1, bytes);
}

// Groups of sixteen pixels from x on until the end or a group holding a value
// the shortcuts do not cover; returns where it stopped. Two groups a step give
// the processor two independent chains to overlap. The scalar helpers run
// outside (LinearPixels): with a call in the loop, the compiler keeps no
// vector in a register across it.
template <bool Scaled>
std::size_t LinearGroups(const float* in, std::uint8_t* out, std::size_t x, std::size_t count, const LinearVectors& k) {
    const LinearTables& t = Linear();
    for (;;) {
        for (; x + 32 <= count; x += 32) {
            __m512 first[3], second[3];
            const __mmask16 unusual =
                SplitGroup<Scaled>(t, k, in + x * 3, first) | SplitGroup<Scaled>(t, k, in + x * 3 + 48, second);
            if (unusual != 0) break;
            StoreGroup(t, k, first, out + x * 3);
            StoreGroup(t, k, second, out + x * 3 + 48);
        }
        // One group alone: the row's last, or the first of a pair that needs the scalar helpers.
        __m512 c[3];
        if (x + 16 > count || SplitGroup<Scaled>(t, k, in + x * 3, c) != 0) return x;
        StoreGroup(t, k, c, out + x * 3);
        x += 16;
    }
}

template <bool Scaled>
std::size_t LinearPixels(const float* in, std::uint8_t* out, std::size_t count, float scale, float light, float dark) {
    const LinearVectors vectors(scale, light, dark);
    for (std::size_t x = 0;; x += 16) {
        x = LinearGroups<Scaled>(in, out, x, count, vectors);
        if (x + 16 > count) return x;
        for (std::size_t i = x; i < x + 16; ++i) LinearPixel(in + i * 3, out + i * 3, scale, light, dark);
    }
}

} // namespace

std::size_t MapLinearPixels(const float* in, std::uint8_t* out, std::size_t count, float scale, float light,
                            float dark) {
    return scale == 1.0f ? LinearPixels<false>(in, out, count, scale, light, dark)
                         : LinearPixels<true>(in, out, count, scale, light, dark);
}

namespace {

// The effect pass's numbers as vectors; the colour ones in the interleaved
// channel order of each of the three vectors of sixteen pixels.
struct EffectVectors {
    explicit EffectVectors(const EffectPass& pass)
        : scale(_mm512_set1_ps(pass.scale)),
          exponent(_mm512_set1_ps(pass.exponent)),
          exposure(_mm512_set1_ps(pass.settings.exposure)),
          light(_mm512_set1_ps(pass.settings.light)),
          dark(_mm512_set1_ps(pass.settings.dark)),
          alpha(_mm512_set1_ps(pass.settings.vig_alpha)) {
        const ColourFactors& w = pass.white;
        const ToneMapSettings& s = pass.settings;
        const float whites[3] = {w.red, w.green, w.blue};
        const float colours[3] = {s.vig_r, s.vig_g, s.vig_b};
        alignas(64) float lanes[2][16];
        for (int k = 0; k < 3; ++k) {
            for (int lane = 0; lane < 16; ++lane) {
                lanes[0][lane] = whites[(16 * k + lane) % 3];
                lanes[1][lane] = colours[(16 * k + lane) % 3];
            }
            white[k] = _mm512_load_ps(lanes[0]);
            colour[k] = _mm512_load_ps(lanes[1]);
        }
    }

    __m512 scale, exponent, exposure, light, dark, alpha;
    __m512 white[3];
    __m512 colour[3];
    const Layout& layout = TheLayout();
};

// VignetteShape::FactorAt of sixteen columns, whose horizontal terms are
// `across`, in a row whose vertical term is `down`.
inline __m512 VignetteFactors(const VignetteShape& shape, const float* across, __m512 down) {
    const __m512 beyond =
        _mm512_sub_ps(_mm512_sqrt_ps(_mm512_add_ps(_mm512_loadu_ps(across), down)), _mm512_set1_ps(shape.hotspot));
    const __m512 f = shape.span > 0.0f ? _mm512_div_ps(beyond, _mm512_set1_ps(shape.span)) : _mm512_set1_ps(1.0f);
    // min gives 1 where f < 1 fails, NaN included, as FactorAt does
    return _mm512_maskz_min_ps(_mm512_cmp_ps_mask(beyond, _mm512_setzero_ps(), _CMP_GT_OS), f, _mm512_set1_ps(1.0f));
}

// Pixels x .. x + 15 of a row with the effects; false (writing nothing) where
// a value needs the scalar helpers.
template <int Filter, bool Bloom, bool Kelvin, bool Vignette>
inline bool EffectGroup(const EffectPass& pass, const EffectVectors& v, const float* in, std::uint8_t* out,
                        std::size_t x, __m512 down, const float* bloom) {
    const __m512 one = _mm512_set1_ps(1.0f);
    __m512 c[3];
    __mmask16 unusual = 0;
    for (int k = 0; k < 3; ++k) {
        const __m512 value = _mm512_mul_ps(_mm512_loadu_ps(in + 16 * k), v.scale);
        unusual |= Unusual(value);
        const __mmask16 positive = _mm512_cmp_ps_mask(value, _mm512_setzero_ps(), _CMP_GT_OS);
        const __m512 power = Curve<Filter == orvelle::iface::FilterSimple>(value, v.exponent, positive);
        c[k] = Filter == orvelle::iface::FilterSimple ? _mm512_maskz_mul_ps(positive, v.exposure, power) : power;
    }
    if (unusual != 0) return false;
    if constexpr (Filter == orvelle::iface::FilterLinear) ApplyLinear(v.layout, c, v.light, v.dark);
    if constexpr (Bloom) {
        __m512 keep[3];
        v.layout.Spread(_mm512_sub_ps(one, _mm512_loadu_ps(bloom)), keep);
        for (int k = 0; k < 3; ++k) c[k] = _mm512_sub_ps(one, _mm512_mul_ps(_mm512_sub_ps(one, c[k]), keep[k]));
    }
    if constexpr (Kelvin) {
        for (int k = 0; k < 3; ++k) c[k] = _mm512_mul_ps(c[k], v.white[k]);
    }
    if constexpr (Vignette) {
        __m512 a[3];
        v.layout.Spread(_mm512_mul_ps(v.alpha, VignetteFactors(*pass.vignette, pass.across + x, down)), a);
        for (int k = 0; k < 3; ++k)
            c[k] = _mm512_add_ps(_mm512_mul_ps(c[k], _mm512_sub_ps(one, a[k])), _mm512_mul_ps(v.colour[k], a[k]));
    }
    for (int k = 0; k < 3; ++k) Store(out + 16 * k, DisplayInts(c[k]));
    return true;
}

template <int Filter, bool Bloom, bool Kelvin, bool Vignette>
std::size_t EffectRow(const EffectPass& pass, const float* in, std::uint8_t* out, std::size_t width, std::size_t y,
                      const float* bloom) {
    if (!pass.vectorCurve || (Vignette && !pass.across)) return 0;
    // FactorAt's vertical term, the same for the whole row.
    const __m512 down = _mm512_set1_ps(Vignette ? pass.vignette->DownAt(y) : 0.0f);
    const EffectVectors v(pass);
    std::size_t x = 0;
    for (; x + 16 <= width; x += 16) {
        if (EffectGroup<Filter, Bloom, Kelvin, Vignette>(pass, v, in + x * 3, out + x * 3, x, down,
                                                         Bloom ? bloom + x : nullptr))
            continue;
        for (std::size_t i = x; i < x + 16; ++i)
            EffectPixel<Filter, Bloom, Kelvin, Vignette>(pass, in + i * 3, out + i * 3, i, y, Bloom ? bloom[i] : 0.0f);
    }
    return x;
}

using EffectRowFunction = std::size_t (*)(const EffectPass&, const float*, std::uint8_t*, std::size_t, std::size_t,
                                          const float*);

template <int Filter>
EffectRowFunction EffectRowOf(bool bloom, bool kelvin, bool vignette) {
    static constexpr EffectRowFunction table[8] = {
        EffectRow<Filter, false, false, false>, EffectRow<Filter, false, false, true>,
        EffectRow<Filter, false, true, false>,  EffectRow<Filter, false, true, true>,
        EffectRow<Filter, true, false, false>,  EffectRow<Filter, true, false, true>,
        EffectRow<Filter, true, true, false>,   EffectRow<Filter, true, true, true>,
    };
    return table[(bloom ? 4 : 0) | (kelvin ? 2 : 0) | (vignette ? 1 : 0)];
}

} // namespace

std::size_t MapEffectPixels(int filter, bool bloom, bool kelvin, bool vignette, const EffectPass& pass, const float* in,
                            std::uint8_t* out, std::size_t width, std::size_t y, const float* bloomRow) {
    const EffectRowFunction row = filter == orvelle::iface::FilterSimple
                                      ? EffectRowOf<orvelle::iface::FilterSimple>(bloom, kelvin, vignette)
                                      : EffectRowOf<orvelle::iface::FilterLinear>(bloom, kelvin, vignette);
    return row(pass, in, out, width, y, bloomRow);
}

namespace {

// e^x the way the C library's expf computes it on processors with fused
// multiply-add (all that have these vectors): x times 32/ln 2 split into an
// integer n and a remainder r, 2^(n/32) from a table of 32 doubles and the
// exponent bits of n, and a cubic in r, all in double precision with the same
// fused steps, rounded to a float once at the end. The same arithmetic in the
// same order gives the same bits, sixteen values a step instead of a call each.
constexpr std::uint64_t kExp2Table[32] = {
    0x3ff0000000000000, 0x3fefd9b0d3158574, 0x3fefb5586cf9890f, 0x3fef9301d0125b51, 0x3fef72b83c7d517b,
    0x3fef54873168b9aa, 0x3fef387a6e756238, 0x3fef1e9df51fdee1, 0x3fef06fe0a31b715, 0x3feef1a7373aa9cb,
    0x3feedea64c123422, 0x3feece086061892d, 0x3feebfdad5362a27, 0x3feeb42b569d4f82, 0x3feeab07dd485429,
    0x3feea47eb03a5585, 0x3feea09e667f3bcd, 0x3fee9f75e8ec5f74, 0x3feea11473eb0187, 0x3feea589994cce13,
    0x3feeace5422aa0db, 0x3feeb737b0cdc5e5, 0x3feec49182a3f090, 0x3feed503b23e255d, 0x3feee89f995ad3ad,
    0x3feeff76f2fb5e47, 0x3fef199bdd85529c, 0x3fef3720dcef9069, 0x3fef5818dcfba487, 0x3fef7c97337b9b5f,
    0x3fefa4afa2a490da, 0x3fefd0765b6e4540,
};

class Exponential {
public:
    Exponential() {
        for (int i = 0; i < 4; ++i) table[i] = _mm512_loadu_si512(kExp2Table + 8 * i);
    }

    // Lanes whose magnitude is 88 or more (or not a number) are left to the
    // library: they need its overflow and underflow handling.
    static __mmask16 Ordinary(__m512 x) {
        const __m512i magnitude = _mm512_and_si512(_mm512_castps_si512(x), _mm512_set1_epi32(0x7fffffff));
        return _mm512_cmp_epu32_mask(magnitude, _mm512_set1_epi32(0x42b00000), _MM_CMPINT_LT);
    }

    __m512 operator()(__m512 x) const {
        const __m256 low = Half(_mm512_castps512_ps256(x));
        const __m256 high = Half(_mm512_extractf32x8_ps(x, 1));
        return _mm512_insertf32x8(_mm512_castps256_ps512(low), high, 1);
    }

private:
    __m256 Half(__m256 x) const {
        const __m512d invLn2N = _mm512_set1_pd(0x1.71547652b82fep+5), shift = _mm512_set1_pd(0x1.8p52);
        const __m512d xd = _mm512_cvtps_pd(x);
        const __m512d kd = _mm512_fmadd_pd(invLn2N, xd, shift);
        const __m512i ki = _mm512_castpd_si512(kd);
        const __m512d r = _mm512_fmsub_pd(invLn2N, xd, _mm512_sub_pd(kd, shift));
        const __m512i low = _mm512_permutex2var_epi64(table[0], ki, table[1]);
        const __m512i high = _mm512_permutex2var_epi64(table[2], ki, table[3]);
        const __m512i entry = _mm512_mask_blend_epi64(_mm512_test_epi64_mask(ki, _mm512_set1_epi64(16)), low, high);
        const __m512d s = _mm512_castsi512_pd(_mm512_add_epi64(entry, _mm512_slli_epi64(ki, 47)));
        const __m512d z =
            _mm512_fmadd_pd(r, _mm512_set1_pd(0x1.c6af84b912394p-20), _mm512_set1_pd(0x1.ebfce50fac4f3p-13));
        const __m512d r2 = _mm512_mul_pd(r, r);
        const __m512d y = _mm512_fmadd_pd(r, _mm512_set1_pd(0x1.62e42ff0c52d6p-6), _mm512_set1_pd(1.0));
        return _mm512_cvtpd_ps(_mm512_mul_pd(_mm512_fmadd_pd(z, r2, y), s));
    }

    __m512i table[4];
};

// e^x of sixteen values, those Exponential leaves through the library.
inline __m512 ExpOf(const Exponential& exp, __m512 x) {
    __m512 e = exp(x);
    if (const __mmask16 rare = static_cast<__mmask16>(~Exponential::Ordinary(x))) {
        alignas(64) float lanes[16];
        _mm512_store_ps(lanes, x);
        for (int lane = 0; lane < 16; ++lane)
            if (rare & (1u << lane)) lanes[lane] = std::exp(lanes[lane]);
        e = _mm512_mask_mov_ps(e, rare, _mm512_load_ps(lanes));
    }
    return e;
}

} // namespace

std::size_t MapExp(const float* in, float* out, std::size_t count) {
    const Exponential exp;
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) _mm512_storeu_ps(out + i, ExpOf(exp, _mm512_loadu_ps(in + i)));
    return i;
}

std::size_t MapBloomMask(const float* pixels, float* mask, float brightness, float k, float scale, std::size_t count) {
    const Exponential exp;
    const Layout& layout = TheLayout();
    const __m512 scaleV = _mm512_set1_ps(scale), kV = _mm512_set1_ps(k), half = _mm512_set1_ps(0.5f);
    const __m512 one = _mm512_set1_ps(1.0f), brightnessV = _mm512_set1_ps(brightness);
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const float* p = pixels + i * 3;
        const __m512 c[3] = {_mm512_loadu_ps(p), _mm512_loadu_ps(p + 16), _mm512_loadu_ps(p + 32)};
        const __m512 red = _mm512_mul_ps(_mm512_set1_ps(0.3f), _mm512_mul_ps(layout.Plane(c, 0), scaleV));
        const __m512 green = _mm512_mul_ps(_mm512_set1_ps(0.59f), _mm512_mul_ps(layout.Plane(c, 1), scaleV));
        const __m512 blue = _mm512_mul_ps(_mm512_set1_ps(0.11f), _mm512_mul_ps(layout.Plane(c, 2), scaleV));
        const __m512 luminance = _mm512_add_ps(_mm512_add_ps(red, green), blue);
        // The library's exponential, bit for bit: its last bits are the mask's.
        const __m512 e = ExpOf(exp, _mm512_mul_ps(_mm512_sub_ps(luminance, half), kV));
        const __m512 m = _mm512_mul_ps(brightnessV, _mm512_div_ps(one, _mm512_add_ps(e, one)));
        // a pixel without a number gets no bloom
        _mm512_storeu_ps(mask + i, _mm512_maskz_mov_ps(_mm512_cmp_ps_mask(luminance, luminance, _CMP_ORD_Q), m));
    }
    return i;
}

namespace {

// 128 (or, for what is left of a row, 16) outputs side by side kept in
// registers over all the taps, summed in the order of the 128-bit blocks
// (PostEffects.cpp): weight 0, the taps before, the taps after.
template <std::size_t kBlurVectors, class Before, class After>
inline void BlurBlock(const float* centre, const float* w, std::size_t radius, Before before, After after,
                      float* target) {
    __m512 sum[kBlurVectors];
    const __m512 w0 = _mm512_set1_ps(w[0]);
    for (std::size_t j = 0; j < kBlurVectors; ++j) sum[j] = _mm512_mul_ps(w0, _mm512_loadu_ps(centre + 16 * j));
    for (std::size_t k = 1; k <= radius; ++k) {
        const __m512 wk = _mm512_set1_ps(w[k]);
        const float* s = before(k);
        for (std::size_t j = 0; j < kBlurVectors; ++j)
            sum[j] = _mm512_add_ps(sum[j], _mm512_mul_ps(wk, _mm512_loadu_ps(s + 16 * j)));
    }
    for (std::size_t k = 1; k <= radius; ++k) {
        const __m512 wk = _mm512_set1_ps(w[k]);
        const float* s = after(k);
        for (std::size_t j = 0; j < kBlurVectors; ++j)
            sum[j] = _mm512_add_ps(sum[j], _mm512_mul_ps(wk, _mm512_loadu_ps(s + 16 * j)));
    }
    for (std::size_t j = 0; j < kBlurVectors; ++j) _mm512_storeu_ps(target + 16 * j, sum[j]);
}

} // namespace

std::size_t BlurColumn(const float* values, std::size_t width, std::size_t height, std::size_t y, const float* w,
                       std::size_t radius, float* target) {
    const float* centre = values + y * width;
    std::size_t x = 0;
    auto blocks = [&](auto vectors) {
        for (; x + 16 * vectors <= width; x += 16 * vectors) {
            const float* c = centre + x;
            BlurBlock<vectors>(
                c, w, radius, [&](std::size_t k) { return k <= y ? c - k * width : c; },
                [&](std::size_t k) { return y + k < height ? c + k * width : c; }, target + x);
        }
    };
    blocks(std::integral_constant<std::size_t, 8>());
    blocks(std::integral_constant<std::size_t, 1>());
    return x;
}

std::size_t BlurRowEdge(const float* row, std::size_t width, std::size_t x, std::size_t end, const float* w,
                        std::size_t radius, float* target) {
    const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    // Addresses of taps beyond the row are formed as numbers: the masked loads never read there.
    const auto at = [row](std::size_t i, std::ptrdiff_t offset) {
        return reinterpret_cast<const float*>(reinterpret_cast<std::intptr_t>(row + i) +
                                              offset * std::ptrdiff_t{sizeof(float)});
    };
    for (; x < end; x += 16) {
        x = std::min(x, width - 16);
        const __m512i column = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(x)), lanes);
        const __m512 centre = _mm512_loadu_ps(row + x);
        __m512 sum = _mm512_mul_ps(_mm512_set1_ps(w[0]), centre);
        for (std::size_t k = 1; k <= radius; ++k) {
            const __mmask16 inside =
                _mm512_cmp_epi32_mask(column, _mm512_set1_epi32(static_cast<int>(k)), _MM_CMPINT_NLT);
            const __m512 s = _mm512_mask_loadu_ps(centre, inside, at(x, -static_cast<std::ptrdiff_t>(k)));
            sum = _mm512_add_ps(sum, _mm512_mul_ps(_mm512_set1_ps(w[k]), s));
        }
        for (std::size_t k = 1; k <= radius; ++k) {
            const __mmask16 inside =
                _mm512_cmp_epi32_mask(column, _mm512_set1_epi32(static_cast<int>(width - k)), _MM_CMPINT_LT);
            const __m512 s = _mm512_mask_loadu_ps(centre, inside, at(x, static_cast<std::ptrdiff_t>(k)));
            sum = _mm512_add_ps(sum, _mm512_mul_ps(_mm512_set1_ps(w[k]), s));
        }
        _mm512_storeu_ps(target + x, sum);
    }
    return x;
}

namespace {

// Sixteen columns of kRows rows of the vertical pass. Output j of the block
// takes row j - k at its k-th tap before and row j + k at its k-th tap after:
// at each tap the outputs use kRows consecutive rows, of which the last tap
// had loaded all but one. Those rows stay in registers (the row for j in slot
// j - k, or j + k, modulo kRows), so each source row is loaded once for the
// block instead of once for every output, and no output's sum changes order.
// (Rows a whole picture width apart also fall into few sets of the first-level
// cache: at 4K widths reloading them from there misses.)
// The block's sums and rows live in registers only when every step is inlined
// into the loop that runs the block; a call would keep them in memory.
#define ORVELLE_INLINE inline __attribute__((always_inline))

template <std::size_t kRows>
class ColumnBlock {
public:
    ColumnBlock(const float* centre, std::ptrdiff_t stride) : centre(centre), stride(stride) {}

    ORVELLE_INLINE void Run(const float* w, std::size_t radius, float* target, std::size_t width) {
        constexpr auto rows = std::make_index_sequence<kRows>();
        LoadCentre(rows);
        Centre(_mm512_set1_ps(w[0]), rows);
        for (std::size_t t0 = 0; t0 <= radius; t0 += kRows) Before(w, radius, t0, rows);
        LoadCentre(rows);
        for (std::size_t t0 = 0; t0 <= radius; t0 += kRows) After(w, radius, t0, rows);
        for (std::size_t j = 0; j < kRows; ++j) _mm512_storeu_ps(target + j * width, sum[j]);
    }

private:
    // The rows' data a few blocks to the right, fetched while this block sums:
    // the hardware does not follow dozens of rows at once.
    static constexpr std::size_t kAhead = 64;

    template <std::size_t... J>
    ORVELLE_INLINE void LoadCentre(std::index_sequence<J...>) {
        (_mm_prefetch(reinterpret_cast<const char*>(centre + static_cast<std::ptrdiff_t>(J) * stride + kAhead),
                      _MM_HINT_T0),
         ...);
        ((slot[J] = _mm512_loadu_ps(centre + static_cast<std::ptrdiff_t>(J) * stride)), ...);
    }

    template <std::size_t... J>
    ORVELLE_INLINE void Centre(__m512 w0, std::index_sequence<J...>) {
        ((sum[J] = _mm512_mul_ps(w0, slot[J])), ...);
    }

    // Tap t (t % kRows == U) before: row -t enters, output j takes row j - t.
    template <std::size_t U, std::size_t... J>
    ORVELLE_INLINE void BeforeTap(const float* w, std::size_t t, std::index_sequence<J...>) {
        const float* row = centre - static_cast<std::ptrdiff_t>(t) * stride;
        _mm_prefetch(reinterpret_cast<const char*>(row + kAhead), _MM_HINT_T0);
        slot[(kRows - U) % kRows] = _mm512_loadu_ps(row);
        const __m512 wk = _mm512_set1_ps(w[t]);
        ((sum[J] = _mm512_add_ps(sum[J], _mm512_mul_ps(wk, slot[(J + kRows - U) % kRows]))), ...);
    }

    // Tap t (t % kRows == U) after: row kRows - 1 + t enters, output j takes row j + t.
    template <std::size_t U, std::size_t... J>
    ORVELLE_INLINE void AfterTap(const float* w, std::size_t t, std::index_sequence<J...>) {
        const float* row = centre + static_cast<std::ptrdiff_t>(kRows - 1 + t) * stride;
        _mm_prefetch(reinterpret_cast<const char*>(row + kAhead), _MM_HINT_T0);
        slot[(kRows - 1 + U) % kRows] = _mm512_loadu_ps(row);
        const __m512 wk = _mm512_set1_ps(w[t]);
        ((sum[J] = _mm512_add_ps(sum[J], _mm512_mul_ps(wk, slot[(J + U) % kRows]))), ...);
    }

    template <std::size_t... U>
    ORVELLE_INLINE void Before(const float* w, std::size_t radius, std::size_t t0, std::index_sequence<U...> rows) {
        ((t0 + U >= 1 && t0 + U <= radius ? BeforeTap<U>(w, t0 + U, rows) : void()), ...);
    }

    template <std::size_t... U>
    ORVELLE_INLINE void After(const float* w, std::size_t radius, std::size_t t0, std::index_sequence<U...> rows) {
        ((t0 + U >= 1 && t0 + U <= radius ? AfterTap<U>(w, t0 + U, rows) : void()), ...);
    }

    const float* centre;
    const std::ptrdiff_t stride;
    __m512 sum[kRows];
    __m512 slot[kRows];
};

} // namespace

std::size_t BlurColumns(const float* values, std::size_t width, std::size_t y, const float* w, std::size_t radius,
                        float* targets) {
    std::size_t x = 0;
    for (; x + 16 <= width; x += 16)
        ColumnBlock<kBlurRows>(values + y * width + x, static_cast<std::ptrdiff_t>(width))
            .Run(w, radius, targets + x, width);
    return x;
}

namespace {

// A 16 x 16 block of floats transposed in registers: rows in, columns out.
inline void Transpose16(__m512 r[16]) {
    __m512 t[16];
    for (int i = 0; i < 8; ++i) {
        t[2 * i] = _mm512_unpacklo_ps(r[2 * i], r[2 * i + 1]);
        t[2 * i + 1] = _mm512_unpackhi_ps(r[2 * i], r[2 * i + 1]);
    }
    for (int i = 0; i < 4; ++i) {
        const __m512d a = _mm512_castps_pd(t[4 * i]), b = _mm512_castps_pd(t[4 * i + 1]);
        const __m512d c = _mm512_castps_pd(t[4 * i + 2]), d = _mm512_castps_pd(t[4 * i + 3]);
        r[4 * i] = _mm512_castpd_ps(_mm512_unpacklo_pd(a, c));
        r[4 * i + 1] = _mm512_castpd_ps(_mm512_unpackhi_pd(a, c));
        r[4 * i + 2] = _mm512_castpd_ps(_mm512_unpacklo_pd(b, d));
        r[4 * i + 3] = _mm512_castpd_ps(_mm512_unpackhi_pd(b, d));
    }
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 4; ++j) {
            t[8 * i + j] = _mm512_shuffle_f32x4(r[8 * i + j], r[8 * i + 4 + j], 0x88);
            t[8 * i + 4 + j] = _mm512_shuffle_f32x4(r[8 * i + j], r[8 * i + 4 + j], 0xdd);
        }
    }
    for (int j = 0; j < 8; ++j) {
        r[j] = _mm512_shuffle_f32x4(t[j], t[8 + j], 0x88);
        r[8 + j] = _mm512_shuffle_f32x4(t[j], t[8 + j], 0xdd);
    }
}

inline __mmask16 FirstLanes(std::size_t count) {
    return count >= 16 ? __mmask16(0xFFFF) : static_cast<__mmask16>((1u << count) - 1);
}

// Columns first .. first + count - 1 (count at most 16) of sixteen rows as one
// vector a column (the rows' values in its lanes) at target, target + 16, ...
inline void TurnIn(const float* rows, std::size_t width, std::size_t first, std::size_t count, float* target) {
    const __mmask16 columns = FirstLanes(count);
    __m512 r[16];
    for (std::size_t i = 0; i < 16; ++i) r[i] = _mm512_maskz_loadu_ps(columns, rows + i * width + first);
    Transpose16(r);
    for (std::size_t c = 0; c < count; ++c) _mm512_storeu_ps(target + 16 * c, r[c]);
}

// The reverse of TurnIn: count column vectors from source into columns
// first .. first + count - 1 of sixteen rows.
inline void TurnOut(const float* source, std::size_t count, float* rows, std::size_t width, std::size_t first) {
    __m512 r[16];
    for (std::size_t c = 0; c < 16; ++c) r[c] = c < count ? _mm512_loadu_ps(source + 16 * c) : _mm512_setzero_ps();
    Transpose16(r);
    const __mmask16 columns = FirstLanes(count);
    for (std::size_t i = 0; i < 16; ++i) _mm512_mask_storeu_ps(rows + i * width + first, columns, r[i]);
}

// Output columns turned at a time: with the taps' reach on both sides, the
// turned stretch and its sums stay in the first-level cache.
constexpr std::size_t kStretch = 256;

} // namespace

// Along a row, the taps of an output are its neighbours in memory, and a
// block of outputs loads each tap anew at an offset that straddles two cache
// lines. Turned into columns (each column one vector of the sixteen rows), the
// row's taps become the vertical pass's: each column is loaded once for a
// block of eight outputs and kept in registers while the block sums, and the
// turning costs a few shuffles a vector.
void BlurRowsAcross(const float* rows, std::size_t width, const float* w, std::size_t radius, float* targets) {
    if (width <= 2 * radius) return;
    thread_local std::vector<float> turned;
    const std::size_t reach = std::min(width, kStretch + 2 * radius);
    if (turned.size() < (reach + kStretch) * 16) turned.resize((reach + kStretch) * 16);
    float* in = turned.data();
    float* sums = in + reach * 16;
    const std::size_t end = width - radius;
    for (std::size_t s = radius; s < end; s += kStretch) {
        const std::size_t outputs = std::min(end - s, kStretch), columns = outputs + 2 * radius;
        for (std::size_t c = 0; c < columns; c += 16)
            TurnIn(rows, width, s - radius + c, std::min<std::size_t>(16, columns - c), in + 16 * c);
        std::size_t j = 0;
        for (; j + 8 <= outputs; j += 8) ColumnBlock<8>(in + (radius + j) * 16, 16).Run(w, radius, sums + j * 16, 16);
        for (; j < outputs; ++j) ColumnBlock<1>(in + (radius + j) * 16, 16).Run(w, radius, sums + j * 16, 16);
        for (std::size_t c = 0; c < outputs; c += 16)
            TurnOut(sums + 16 * c, std::min<std::size_t>(16, outputs - c), targets, width, s + c);
    }
}

std::size_t BlurRow(const float* row, std::size_t x, std::size_t end, const float* w, std::size_t radius,
                    float* target) {
    auto blocks = [&](auto vectors) {
        for (; x + 16 * vectors <= end; x += 16 * vectors) {
            const float* c = row + x;
            BlurBlock<vectors>(
                c, w, radius, [c](std::size_t k) { return c - k; }, [c](std::size_t k) { return c + k; }, target + x);
        }
    };
    blocks(std::integral_constant<std::size_t, 8>());
    blocks(std::integral_constant<std::size_t, 1>());
    return x;
}

#pragma GCC diagnostic pop
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#else

bool Available() {
    return false;
}

std::size_t MapValues(bool, const float*, std::uint8_t*, std::size_t, float, float, float) {
    return 0;
}

std::size_t MapLinearPixels(const float*, std::uint8_t*, std::size_t, float, float, float) {
    return 0;
}

std::size_t BlurColumn(const float*, std::size_t, std::size_t, std::size_t, const float*, std::size_t, float*) {
    return 0;
}

std::size_t BlurRow(const float*, std::size_t x, std::size_t, const float*, std::size_t, float*) {
    return x;
}

std::size_t BlurColumns(const float*, std::size_t, std::size_t, const float*, std::size_t, float*) {
    return 0;
}

std::size_t BlurRowEdge(const float*, std::size_t, std::size_t x, std::size_t, const float*, std::size_t, float*) {
    return x;
}

void BlurRowsAcross(const float*, std::size_t, const float*, std::size_t, float*) {}

std::size_t MapBloomMask(const float*, float*, float, float, float, std::size_t) {
    return 0;
}

std::size_t MapExp(const float*, float*, std::size_t) {
    return 0;
}

std::size_t MapEffectPixels(int, bool, bool, bool, const window_pixels::EffectPass&, const float*, std::uint8_t*,
                            std::size_t, std::size_t, const float*) {
    return 0;
}

#endif

} // namespace wide_tone_map
