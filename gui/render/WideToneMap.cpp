#include "WideToneMap.h"

#include "ToneMapping.h"
#include "WindowPixels.h"

#if defined(__x86_64__) && defined(__GNUC__)
#define ORVELLE_WIDE_TONE_MAP 1
#include <immintrin.h>
#endif

namespace wide_tone_map {

#if ORVELLE_WIDE_TONE_MAP

bool Available() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512dq");
}

#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx512dq")
// The compiler's own 512-bit intrinsics start from a deliberately undefined
// vector, which its flow analysis reports as used before set.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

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

std::size_t MapLinearPixels(const float* in, std::uint8_t* out, std::size_t count, float scale, float light,
                            float dark) {
    const Layout layout;
    const __m512 scaleV = _mm512_set1_ps(scale), lightV = _mm512_set1_ps(light), darkV = _mm512_set1_ps(dark);
    const __m512 b = _mm512_set1_ps(kInverseGamma);
    std::size_t x = 0;
    for (; x + 16 <= count; x += 16) {
        const float* group = in + x * 3;
        __m512 c[3];
        __mmask16 unusual = 0;
        for (int k = 0; k < 3; ++k) {
            const __m512 v = _mm512_mul_ps(_mm512_loadu_ps(group + 16 * k), scaleV);
            unusual |= Unusual(v);
            c[k] = Curve<false>(v, b, _mm512_cmp_ps_mask(v, _mm512_setzero_ps(), _CMP_GT_OS));
        }
        if (unusual != 0) {
            for (std::size_t i = x; i < x + 16; ++i) LinearPixel(in + i * 3, out + i * 3, scale, light, dark);
            continue;
        }
        ApplyLinear(layout, c, lightV, darkV);
        for (int k = 0; k < 3; ++k) Store(out + x * 3 + 16 * k, DisplayInts(c[k]));
    }
    return x;
}

#pragma GCC diagnostic pop
#pragma GCC pop_options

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

#endif

} // namespace wide_tone_map
