#include "WindowToneMap.h"

#include "PostEffects.h"
#include "RenderNumbers.h"
#include "RowBands.h"
#include "ToneMapSettings.h"
#include "ToneMapping.h"
#include "WideToneMap.h"
#include "WindowPixels.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <new>
#include <optional>
#include <vector>

namespace {

using namespace window_pixels;
using orvelle::iface::FilterLinear;
using orvelle::iface::FilterNone;
using orvelle::iface::FilterSimple;

#if defined(__SSE2__)
// ---- four values at a time --------------------------------------------------
//
// The same single-precision results as the scalar helpers above. The
// conversions (float to double and back, double to int) are what limits those;
// here the double that FastPowInRange builds never exists:
//  - the high word of the widened value is the float's bits shifted into
//    place, exactly so for normal finite values; positive subnormals and +inf
//    (where it is not) leave the group to the scalar helpers;
//  - the double sum is replaced by integer arithmetic with the same truncation
//    (see Curve);
//  - the result's high word holds 20 mantissa bits, which a float carries
//    exactly, so narrowing it is a shift and a rebias of the exponent.
namespace vec {

constexpr int kHighWordBias = (1023 - 127) << 20; // float exponent bias to double, in the high word
constexpr int kSum = fast_pow_detail::kOne;

// Lanes where v > 0 but v is subnormal or +inf: the shortcuts do not hold there.
inline __m128 Unusual(__m128 v, __m128 positive) {
    const __m128 tiny = _mm_cmplt_ps(v, _mm_set1_ps(0x1p-126f));
    const __m128 infinite = _mm_cmpeq_ps(v, _mm_set1_ps(__builtin_inff()));
    return _mm_and_ps(positive, _mm_or_ps(tiny, infinite));
}

// The bits of static_cast<float>(FastPowInRange(v, b)) for positive normal
// finite v. The double sum p + kOne is truncated to an int; for |p| >= 1 it is
// exact (p carries no bits below the sum's last place), so the int is
// kOne + floor(p). Below 1 in size, rounding the sum to a double can reach the
// next integer: p in [-2^-24, 0) gives kOne, p = 1 - 2^-24 gives kOne + 1.
// With b = kInverseGamma, p = offset * b is 0 or at least 0.45 in size and never
// falls there (SmallProducts false).
template <bool SmallProducts>
inline __m128 Curve(__m128 v, __m128 b) {
    const __m128i offset = _mm_add_epi32(_mm_srli_epi32(_mm_castps_si128(v), 3), _mm_set1_epi32(kHighWordBias - kSum));
    const __m128 p = _mm_mul_ps(_mm_cvtepi32_ps(offset), b);
    const __m128i truncated = _mm_cvttps_epi32(p);
    // floor: one less where truncation went up (negative p with a fraction)
    __m128i floor = _mm_add_epi32(truncated, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(truncated), p)));
    if constexpr (SmallProducts) {
        const __m128 upToZero = _mm_and_ps(_mm_cmpge_ps(p, _mm_set1_ps(-0x1p-24f)), _mm_cmplt_ps(p, _mm_setzero_ps()));
        const __m128 upToOne = _mm_cmpeq_ps(p, _mm_set1_ps(0x1.fffffep-1f));
        floor = _mm_sub_epi32(floor, _mm_castps_si128(_mm_or_ps(upToZero, upToOne)));
    }
    // high word kOne + floor, as float bits: rebias the exponent, shift the mantissa in place
    return _mm_castsi128_ps(_mm_slli_epi32(_mm_add_epi32(floor, _mm_set1_epi32(kSum - kHighWordBias)), 3));
}

// ToDisplayByte before the narrowing, saturated by the packing in Bytes: the
// truncation gives a negative int for values below 0 and the smallest int for
// NaN (min keeps a NaN in x), both packed to 0; min stops large values at 1.
inline __m128i DisplayInts(__m128 x) {
    return _mm_cvttps_epi32(_mm_mul_ps(_mm_set1_ps(255.0f), _mm_min_ps(_mm_set1_ps(1.0f), x)));
}

// Sixteen ints to bytes, saturating at 0 and 255.
inline __m128i Bytes(__m128i a, __m128i b, __m128i c, __m128i d) {
    return _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
}

// Values of filter None (or Simple) in groups of 16; returns where it stopped.
template <bool Simple>
std::size_t MapValues(const float* in, std::uint8_t* out, std::size_t count, float scale, float exponent,
                      float exposure) {
    const __m128 scaleV = _mm_set1_ps(scale), b = _mm_set1_ps(exponent), exposureV = _mm_set1_ps(exposure);
    std::size_t n = 0;
    for (; n + 16 <= count; n += 16) {
        __m128i ints[4];
        __m128 full[4];
        __m128 unusual = _mm_setzero_ps();
        for (int k = 0; k < 4; ++k) {
            const __m128 v = _mm_mul_ps(_mm_loadu_ps(in + n + 4 * k), scaleV);
            const __m128 positive = _mm_cmpgt_ps(v, _mm_setzero_ps());
            unusual = _mm_or_ps(unusual, Unusual(v, positive));
            const __m128 power = Curve<Simple>(v, b);
            if constexpr (Simple) {
                ints[k] = DisplayInts(_mm_and_ps(positive, _mm_mul_ps(exposureV, power)));
            } else {
                ints[k] = DisplayInts(_mm_and_ps(positive, power));
                full[k] = _mm_cmpge_ps(v, _mm_set1_ps(1.0f));
            }
        }
        if (_mm_movemask_ps(unusual) != 0) {
            for (std::size_t i = n; i < n + 16; ++i)
                out[i] = Simple ? SimpleByte(in[i] * scale, exponent, exposure) : PlainByte(in[i] * scale);
            continue;
        }
        __m128i bytes = Bytes(ints[0], ints[1], ints[2], ints[3]);
        if constexpr (!Simple) {
            const __m128i fullBytes =
                _mm_packs_epi16(_mm_packs_epi32(_mm_castps_si128(full[0]), _mm_castps_si128(full[1])),
                                _mm_packs_epi32(_mm_castps_si128(full[2]), _mm_castps_si128(full[3])));
            bytes = _mm_or_si128(bytes, fullBytes);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n), bytes);
    }
    return n;
}

// Three vectors of interleaved channels (r0 g0 b0 r1, g1 b1 r2 g2, b2 r3 g3 b3)
// as one vector per colour.
struct Planes {
    __m128 red, green, blue;
};

inline Planes Deinterleave(const __m128 c[3]) {
    const __m128 r01g1b1 = _mm_shuffle_ps(c[0], c[1], _MM_SHUFFLE(1, 0, 3, 0));  // r0 r1 g1 b1
    const __m128 r2g2r3g3 = _mm_shuffle_ps(c[1], c[2], _MM_SHUFFLE(2, 1, 3, 2)); // r2 g2 r3 g3
    const __m128 g0b0g1b1 = _mm_shuffle_ps(c[0], c[1], _MM_SHUFFLE(1, 0, 2, 1)); // g0 b0 g1 b1
    const __m128 b2b3 = _mm_shuffle_ps(c[2], c[2], _MM_SHUFFLE(3, 2, 3, 0));     // b2 b3 g3 b3
    return {_mm_shuffle_ps(r01g1b1, r2g2r3g3, _MM_SHUFFLE(2, 0, 1, 0)),
            _mm_shuffle_ps(g0b0g1b1, r2g2r3g3, _MM_SHUFFLE(3, 1, 2, 0)),
            _mm_shuffle_ps(g0b0g1b1, b2b3, _MM_SHUFFLE(1, 0, 3, 1))};
}

// One value per pixel spread over the pixel's three channels, in the
// interleaved order.
inline void Spread(__m128 f, __m128 out[3]) {
    out[0] = _mm_shuffle_ps(f, f, _MM_SHUFFLE(1, 0, 0, 0)); // f0 f0 f0 f1
    out[1] = _mm_shuffle_ps(f, f, _MM_SHUFFLE(2, 2, 1, 1)); // f1 f1 f2 f2
    out[2] = _mm_shuffle_ps(f, f, _MM_SHUFFLE(3, 3, 3, 2)); // f2 f3 f3 f3
}

// The Linear filter's multiplier of four pixels applied to their curves.
inline void ApplyLinear(__m128 c[3], __m128 light, __m128 dark) {
    const Planes p = Deinterleave(c);
    const __m128 m = _mm_mul_ps(_mm_add_ps(_mm_add_ps(p.red, p.green), p.blue), _mm_set1_ps(kThird));
    const __m128 rest = _mm_max_ps(_mm_sub_ps(_mm_set1_ps(1.0f), m), _mm_setzero_ps());
    __m128 f[3];
    Spread(_mm_add_ps(_mm_mul_ps(light, m), _mm_mul_ps(dark, rest)), f);
    for (int k = 0; k < 3; ++k) c[k] = _mm_mul_ps(c[k], f[k]);
}

// The curves of four pixels (twelve values); false where a value needs the scalar helpers.
template <bool SmallProducts, bool Exposure>
inline bool Curves(const float* in, __m128 scale, __m128 b, __m128 exposure, __m128 c[3]) {
    __m128 unusual = _mm_setzero_ps();
    for (int k = 0; k < 3; ++k) {
        const __m128 v = _mm_mul_ps(_mm_loadu_ps(in + 4 * k), scale);
        const __m128 positive = _mm_cmpgt_ps(v, _mm_setzero_ps());
        unusual = _mm_or_ps(unusual, Unusual(v, positive));
        const __m128 power = Curve<SmallProducts>(v, b);
        c[k] = _mm_and_ps(positive, Exposure ? _mm_mul_ps(exposure, power) : power);
    }
    return _mm_movemask_ps(unusual) == 0;
}

// Four pixels of filter Linear as ints for the display; false where a value
// needs the scalar helpers.
inline bool LinearInts(const float* in, __m128 scale, __m128 b, __m128 light, __m128 dark, __m128i ints[3]) {
    __m128 c[3];
    const bool usual = Curves<false, false>(in, scale, b, b, c);
    ApplyLinear(c, light, dark);
    for (int k = 0; k < 3; ++k) ints[k] = DisplayInts(c[k]);
    return usual;
}

// Pixels of filter Linear in groups of 16; returns where it stopped. Each
// group's bytes are stored as they come (keeping them all for one check at
// the end would not fit the registers) and written again by the scalar
// helpers where a value needs them.
std::size_t MapLinearPixels(const float* in, std::uint8_t* out, std::size_t count, float scale, float light,
                            float dark) {
    const __m128 scaleV = _mm_set1_ps(scale), lightV = _mm_set1_ps(light), darkV = _mm_set1_ps(dark);
    const __m128 b = _mm_set1_ps(kInverseGamma);
    std::size_t x = 0;
    for (; x + 16 <= count; x += 16) {
        const float* group = in + x * 3;
        __m128i* target = reinterpret_cast<__m128i*>(out + x * 3);
        __m128i a[3], c[3];
        bool usual = LinearInts(group, scaleV, b, lightV, darkV, a);
        usual &= LinearInts(group + 12, scaleV, b, lightV, darkV, c);
        _mm_storeu_si128(target, Bytes(a[0], a[1], a[2], c[0]));
        usual &= LinearInts(group + 24, scaleV, b, lightV, darkV, a);
        _mm_storeu_si128(target + 1, Bytes(c[1], c[2], a[0], a[1]));
        usual &= LinearInts(group + 36, scaleV, b, lightV, darkV, c);
        _mm_storeu_si128(target + 2, Bytes(a[2], c[0], c[1], c[2]));
        if (!usual)
            for (std::size_t i = x; i < x + 16; ++i) LinearPixel(in + i * 3, out + i * 3, scale, light, dark);
    }
    return x;
}

// The effect pass's numbers as vectors; the colour ones in the interleaved
// channel order of each of the three vectors of four pixels.
struct EffectVectors {
    explicit EffectVectors(const EffectPass& pass)
        : scale(_mm_set1_ps(pass.scale)),
          exponent(_mm_set1_ps(pass.exponent)),
          exposure(_mm_set1_ps(pass.settings.exposure)),
          light(_mm_set1_ps(pass.settings.light)),
          dark(_mm_set1_ps(pass.settings.dark)),
          alpha(_mm_set1_ps(pass.settings.vig_alpha)) {
        const ColourFactors& w = pass.white;
        const ToneMapSettings& s = pass.settings;
        white[0] = _mm_setr_ps(w.red, w.green, w.blue, w.red);
        white[1] = _mm_setr_ps(w.green, w.blue, w.red, w.green);
        white[2] = _mm_setr_ps(w.blue, w.red, w.green, w.blue);
        colour[0] = _mm_setr_ps(s.vig_r, s.vig_g, s.vig_b, s.vig_r);
        colour[1] = _mm_setr_ps(s.vig_g, s.vig_b, s.vig_r, s.vig_g);
        colour[2] = _mm_setr_ps(s.vig_b, s.vig_r, s.vig_g, s.vig_b);
    }

    __m128 scale, exponent, exposure, light, dark, alpha;
    __m128 white[3];
    __m128 colour[3];
};

// VignetteShape::FactorAt of four columns, whose horizontal terms are `across`,
// in a row whose vertical term is `down`.
inline __m128 VignetteFactors(const VignetteShape& shape, const float* across, __m128 down) {
    const __m128 beyond = _mm_sub_ps(_mm_sqrt_ps(_mm_add_ps(_mm_loadu_ps(across), down)), _mm_set1_ps(shape.hotspot));
    const __m128 f = shape.span > 0.0f ? _mm_div_ps(beyond, _mm_set1_ps(shape.span)) : _mm_set1_ps(1.0f);
    // min gives 1 where f < 1 fails, NaN included, as FactorAt does
    return _mm_and_ps(_mm_cmpgt_ps(beyond, _mm_setzero_ps()), _mm_min_ps(f, _mm_set1_ps(1.0f)));
}

// Pixels x .. x + 15 of row y with the effects; false (writing nothing) where
// a value needs the scalar helpers.
template <int Filter, bool Bloom, bool Kelvin, bool Vignette>
inline bool EffectGroup(const EffectPass& pass, const EffectVectors& v, const float* in, std::uint8_t* out,
                        std::size_t x, __m128 down, const float* bloom) {
    __m128i ints[12];
    bool usual = true;
    for (int q = 0; q < 4; ++q) {
        __m128 c[3];
        usual &=
            Curves<Filter == FilterSimple, Filter == FilterSimple>(in + 12 * q, v.scale, v.exponent, v.exposure, c);
        if constexpr (Filter == FilterLinear) ApplyLinear(c, v.light, v.dark);
        if constexpr (Bloom) {
            __m128 keep[3];
            Spread(_mm_sub_ps(_mm_set1_ps(1.0f), _mm_loadu_ps(bloom + 4 * q)), keep);
            for (int k = 0; k < 3; ++k)
                c[k] = _mm_sub_ps(_mm_set1_ps(1.0f), _mm_mul_ps(_mm_sub_ps(_mm_set1_ps(1.0f), c[k]), keep[k]));
        }
        if constexpr (Kelvin) {
            for (int k = 0; k < 3; ++k) c[k] = _mm_mul_ps(c[k], v.white[k]);
        }
        if constexpr (Vignette) {
            __m128 a[3];
            Spread(_mm_mul_ps(v.alpha, VignetteFactors(*pass.vignette, pass.across + x + 4 * q, down)), a);
            for (int k = 0; k < 3; ++k)
                c[k] = _mm_add_ps(_mm_mul_ps(c[k], _mm_sub_ps(_mm_set1_ps(1.0f), a[k])), _mm_mul_ps(v.colour[k], a[k]));
        }
        for (int k = 0; k < 3; ++k) ints[3 * q + k] = DisplayInts(c[k]);
    }
    if (!usual) return false;
    for (int k = 0; k < 3; ++k)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * k),
                         Bytes(ints[4 * k], ints[4 * k + 1], ints[4 * k + 2], ints[4 * k + 3]));
    return true;
}

} // namespace vec
#endif

// ---- rows -------------------------------------------------------------------

// Filter None: the plain curve, no post effects.
void PlainRow(const float* in, std::uint8_t* out, std::size_t width, float scale, bool wide) {
    const std::size_t values = width * 3;
    std::size_t n = 0;
    if (wide) n = wide_tone_map::MapValues(false, in, out, values, scale, kInverseGamma, 1.0f);
#if defined(__SSE2__)
    n += vec::MapValues<false>(in + n, out + n, values - n, scale, kInverseGamma, 1.0f);
#endif
    for (; n < values; ++n) out[n] = PlainByte(in[n] * scale);
}

// Filter Simple without post effects, for exponents FastPowStaysInRange accepts.
void SimpleRow(const float* in, std::uint8_t* out, std::size_t width, float scale, float exponent, float exposure,
               bool wide) {
    const std::size_t values = width * 3;
    std::size_t n = 0;
    if (wide) n = wide_tone_map::MapValues(true, in, out, values, scale, exponent, exposure);
#if defined(__SSE2__)
    n += vec::MapValues<true>(in + n, out + n, values - n, scale, exponent, exposure);
#endif
    for (; n < values; ++n) out[n] = SimpleByte(in[n] * scale, exponent, exposure);
}

// Filter Linear without post effects: each pixel's multiplier comes from its
// own three curves, so the pixels go in one pass.
void LinearRow(const float* in, std::uint8_t* out, std::size_t width, float scale, float light, float dark, bool wide) {
    std::size_t x = 0;
    if (wide) x = wide_tone_map::MapLinearPixels(in, out, width, scale, light, dark);
#if defined(__SSE2__)
    x += vec::MapLinearPixels(in + x * 3, out + x * 3, width - x, scale, light, dark);
#endif
    for (; x < width; ++x) LinearPixel(in + x * 3, out + x * 3, scale, light, dark);
}

template <int Filter, bool Bloom, bool Kelvin, bool Vignette>
void EffectRow(const EffectPass& pass, const float* in, std::uint8_t* out, std::size_t width, std::size_t y,
               const float* bloom) {
    std::size_t x =
        pass.wide ? wide_tone_map::MapEffectPixels(Filter, Bloom, Kelvin, Vignette, pass, in, out, width, y, bloom) : 0;
#if defined(__SSE2__)
    // FactorAt's vertical term, the same for the whole row.
    const __m128 down = _mm_set1_ps(Vignette ? pass.vignette->DownAt(y) : 0.0f);
    if (pass.vectorCurve && (!Vignette || pass.across)) {
        const vec::EffectVectors v(pass);
        for (; x + 16 <= width; x += 16) {
            if (vec::EffectGroup<Filter, Bloom, Kelvin, Vignette>(pass, v, in + x * 3, out + x * 3, x, down,
                                                                  Bloom ? bloom + x : nullptr))
                continue;
            for (std::size_t i = x; i < x + 16; ++i)
                EffectPixel<Filter, Bloom, Kelvin, Vignette>(pass, in + i * 3, out + i * 3, i, y, Bloom ? bloom[i] : 0);
        }
    }
#endif
    for (; x < width; ++x)
        EffectPixel<Filter, Bloom, Kelvin, Vignette>(pass, in + x * 3, out + x * 3, x, y, Bloom ? bloom[x] : 0.0f);
}

using EffectRowFunction = void (*)(const EffectPass&, const float*, std::uint8_t*, std::size_t, std::size_t,
                                   const float*);

template <int Filter>
EffectRowFunction ChooseEffectRow(bool bloom, bool kelvin, bool vignette) {
    static constexpr EffectRowFunction table[8] = {
        EffectRow<Filter, false, false, false>, EffectRow<Filter, false, false, true>,
        EffectRow<Filter, false, true, false>,  EffectRow<Filter, false, true, true>,
        EffectRow<Filter, true, false, false>,  EffectRow<Filter, true, false, true>,
        EffectRow<Filter, true, true, false>,   EffectRow<Filter, true, true, true>,
    };
    return table[(bloom ? 4 : 0) | (kelvin ? 2 : 0) | (vignette ? 1 : 0)];
}

// ---- whole pictures ---------------------------------------------------------

// Rows of a block of the bloom's mask, and of the runs of rows its threads take: the rows both blur
// passes take at once.
constexpr std::size_t kBloomBlock = 16;

std::size_t BandsOf(const WindowFrame& frame) {
    const std::size_t bands = RowBandCount(frame.height, frame.width);
    return frame.threads > 0 ? std::min(bands, frame.threads) : bands;
}

// The row's floats, just read by its conversion, copied while they are in the cache. The
// copy is only read again by the writer's thread once the conversion is over, so it is
// stored past the caches: an ordinary store reads each line of the copy first (a 4K
// picture's copy is 100 MB) and pushes the conversion's own rows out of the cache.
inline void KeepRow(const WindowFrame& frame, std::size_t y) {
    if (!frame.keep) return;
    const std::size_t values = frame.width * 3;
    const float* from = frame.pixels + y * values;
    float* to = frame.keep + y * values;
#if defined(__SSE2__)
    std::size_t i = 0;
    for (; i < values && reinterpret_cast<std::uintptr_t>(to + i) % 16 != 0; ++i) to[i] = from[i];
    for (; i + 4 <= values; i += 4) _mm_stream_ps(to + i, _mm_loadu_ps(from + i));
    for (; i < values; ++i) to[i] = from[i];
    // The writer's thread, told once every row is converted, sees the stored lines.
    _mm_sfence();
#else
    std::memcpy(to, from, values * sizeof(float));
#endif
}

// Runs row(in, out, y) for every row, spread over threads.
template <class Row>
void ForEveryRow(const WindowFrame& frame, Row row) {
    const std::size_t values = frame.width * 3;
    ForEachRowBand(BandsOf(frame), frame.height, [&](std::size_t, std::size_t first, std::size_t end) {
        for (std::size_t y = first; y < end; ++y) {
            row(frame.pixels + y * values, frame.output + y * (values + frame.padding), y);
            KeepRow(frame, y);
        }
    });
}

// The vignette's horizontal term of every column, kept for the next
// conversion on the same thread; none for columns too many for the vector
// passes, whose column differences go through ints.
const float* VignetteColumns(const VignetteShape& shape, std::size_t width) {
    if (width >= (std::size_t{1} << 30)) return nullptr;
    thread_local std::vector<float> across;
    across.resize(width); // may throw bad_alloc
    for (std::size_t x = 0; x < width; ++x) across[x] = shape.AcrossAt(x);
    return across.data();
}

// The bloom's memory is kept for the next conversion on the same thread: a
// mask of a 4K picture is 33 MB, and fresh pages for it on every refresh cost
// more than the conversion itself.
struct BloomScratch {
    std::vector<float> values;               // the mask, then each worker's rows of both blur passes
    std::vector<std::atomic<unsigned>> made; // a state per block of mask rows
};

BloomScratch& Scratch() {
    thread_local BloomScratch scratch;
    return scratch;
}

// The bloom's mask in blocks of rows, each made once, by the first thread that
// needs it; another thread needing it meanwhile waits for it. A run of rows
// needs the mask of the blur's reach above and below it, which lies in the
// runs beside it: made once, the mask costs what it costs on one thread.
class BloomMaskRows {
public:
    static constexpr std::size_t kBlock = kBloomBlock;

    BloomMaskRows(const WindowFrame& frame, const ToneMapSettings& settings, float* mask, std::atomic<unsigned>* made)
        : frame(frame), settings(settings), mask(mask), made(made) {}

    // Rows first .. end - 1 of the mask, made here or by another thread.
    void Need(std::size_t first, std::size_t end) const {
        for (std::size_t block = first / kBlock; block * kBlock < end; ++block) NeedBlock(block);
    }

private:
    enum : unsigned { kNotMade, kMaking, kMade };

    void NeedBlock(std::size_t block) const {
        std::atomic<unsigned>& state = made[block];
        unsigned seen = state.load(std::memory_order_acquire);
        if (seen == kNotMade && state.compare_exchange_strong(seen, kMaking, std::memory_order_acquire)) {
            Make(block);
            state.store(kMade, std::memory_order_release);
            state.notify_all();
            return;
        }
        for (; seen != kMade; seen = state.load(std::memory_order_acquire)) state.wait(seen, std::memory_order_acquire);
    }

    void Make(std::size_t block) const {
        const std::size_t w = frame.width, first = block * kBlock;
        BloomMask(frame.pixels + first * w * 3, mask + first * w, settings.blm_bright, settings.blm_sharp, frame.scale,
                  w, std::min(kBlock, frame.height - first), frame.wideVectors);
    }

    const WindowFrame& frame;
    const ToneMapSettings& settings;
    float* const mask;
    std::atomic<unsigned>* const made;
};

// Rows first .. end - 1 with the bloom, a block of rows at a time: the mask
// the block's blur reaches (made a block ahead of the vertical pass, so the
// pixels it reads are still in the cache when the block's effect pixels read
// them again), both blur passes, then the pixels.
void BloomRows(const WindowFrame& frame, const EffectPass& pass, EffectRowFunction effectRow, const BlurKernel& kernel,
               const BloomMaskRows& maskRows, const float* mask, std::size_t first, std::size_t end, float* columns,
               float* blurred) {
    const std::size_t w = frame.width, h = frame.height, radius = kernel.Radius();
    for (std::size_t y = first; y < end;) {
        const std::size_t rows = std::min(BlurKernel::RowsAcross(), end - y);
        maskRows.Need(y > radius ? y - radius : 0, std::min(h, y + rows + radius));
        kernel.Columns(mask, w, h, y, rows, columns);
        kernel.Rows(columns, w, rows, blurred);
        for (std::size_t j = 0; j < rows; ++j, ++y) {
            effectRow(pass, frame.pixels + y * w * 3, frame.output + y * (w * 3 + frame.padding), w, y,
                      blurred + j * w);
            KeepRow(frame, y);
        }
    }
}

// The effect pass with a bloom: runs of whole blocks of rows spread over the
// threads, each run's mask, blur and pixels in one go, so that the float
// picture is read from memory once.
void MapWithBloom(const WindowFrame& frame, const EffectPass& pass, EffectRowFunction effectRow) {
    const std::size_t w = frame.width, h = frame.height;
    const std::size_t workers = BandsOf(frame);
    const BlurKernel kernel(pass.settings.blm_size, frame.wideVectors);
    const std::size_t across = BlurKernel::RowsAcross();
    const std::size_t blocks = (h + kBloomBlock - 1) / kBloomBlock;
    BloomScratch& scratch = Scratch();
    // May throw bad_alloc, before any thread starts.
    scratch.values.resize(w * h + workers * 2 * across * w);
    if (scratch.made.size() < blocks) scratch.made = std::vector<std::atomic<unsigned>>(blocks);
    for (std::size_t block = 0; block < blocks; ++block) scratch.made[block].store(0, std::memory_order_relaxed);
    float* const mask = scratch.values.data();
    const BloomMaskRows maskRows(frame, pass.settings, mask, scratch.made.data());
    ForEachRowBand(workers, blocks, [&](std::size_t worker, std::size_t firstBlock, std::size_t endBlock) {
        float* columns = mask + w * h + worker * 2 * across * w;
        BloomRows(frame, pass, effectRow, kernel, maskRows, mask, firstBlock * kBloomBlock,
                  std::min(h, endBlock * kBloomBlock), columns, columns + across * w);
    });
}

} // namespace

bool ToneMapWindow(const WindowFrame& frame, const ToneMapSettings& settings) {
    if (frame.width == 0 || frame.height == 0) return true;
    static const bool wideAvailable = wide_tone_map::Available();
    const bool wide = frame.wideVectors && wideAvailable;
    if (settings.filter == FilterNone) {
        ForEveryRow(frame, [&](const float* in, std::uint8_t* out, std::size_t) {
            PlainRow(in, out, frame.width, frame.scale, wide);
        });
        return true;
    }
    if (settings.filter != FilterSimple && settings.filter != FilterLinear) return true; // leaves the picture black

    const float exponent = settings.filter == FilterSimple ? SimpleExponent(settings.gamma) : kInverseGamma;
    // A bloom whose size gives no usable blur weights is off.
    const bool bloom = settings.bloom && BlurSizeUsable(settings.blm_size);
    if (!bloom && !settings.kelvin && !settings.vignette) {
        if (settings.filter == FilterLinear) {
            ForEveryRow(frame, [&](const float* in, std::uint8_t* out, std::size_t) {
                LinearRow(in, out, frame.width, frame.scale, settings.light, settings.dark, wide);
            });
            return true;
        }
        if (FastPowStaysInRange(exponent)) {
            ForEveryRow(frame, [&](const float* in, std::uint8_t* out, std::size_t) {
                SimpleRow(in, out, frame.width, frame.scale, exponent, settings.exposure, wide);
            });
            return true;
        }
    }

    EffectPass pass{frame.scale, exponent, FastPowStaysInRange(exponent), settings, {1.0f, 1.0f, 1.0f}, {}, wide};
    if (settings.kelvin) pass.white = WhiteBalanceFactors(settings.orig_tmp, settings.new_tmp);
    const EffectRowFunction effectRow = settings.filter == FilterSimple
                                            ? ChooseEffectRow<FilterSimple>(bloom, settings.kelvin, settings.vignette)
                                            : ChooseEffectRow<FilterLinear>(bloom, settings.kelvin, settings.vignette);
    try {
        if (settings.vignette) {
            pass.vignette.emplace(frame.width, frame.height, settings.vig_htspt, settings.vig_fall);
            pass.across = VignetteColumns(*pass.vignette, frame.width);
        }
        if (bloom) {
            MapWithBloom(frame, pass, effectRow);
            return true;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    ForEveryRow(frame, [&](const float* in, std::uint8_t* out, std::size_t y) {
        effectRow(pass, in, out, frame.width, y, nullptr);
    });
    return true;
}
