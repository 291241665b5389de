#include "UltraLightImageProcessor.h"

#include "ConversionFrame.h"
#include "FreeImageModule.h"
#include "IRenderImage.h"
#include "PostEffects.h"
#include "RawCopyFolder.h"
#include "ToneMapSettings.h"
#include "ToneMapping.h"

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
// After the toolkit: FreeImage defines _WINDOWS_ off Windows, which wx takes for MSW.
#include <FreeImage.h>

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstring>
#include <new>
#include <optional>
#include <vector>

namespace {

constexpr std::size_t kBytesPerPixel = 12;

// What the per-pixel loop needs, resolved once per conversion.
struct WindowPass {
    const float* pixels;
    std::uint8_t* output;
    std::size_t width;
    std::size_t height;
    std::size_t padding;
    float scale;
    const ToneMapSettings& settings;
    const float* bloomMask;
    ColourFactors white;
    std::optional<VignetteShape> vignette;
};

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

#if defined(__SSE2__)
// Four values at a time with the same single-precision results as the scalar
// helpers above. The conversions (float to double and back, double to int) are
// what limits those; here the double that FastPowInRange builds never exists:
//  - the high word of the widened value is the float's bits shifted into
//    place, exactly so for normal finite values; positive subnormals and +inf
//    (where it is not) leave the group to the scalar helpers;
//  - the double sum is replaced by integer arithmetic with the same truncation
//    (see VectorCurve);
//  - the result's high word holds 20 mantissa bits, which a float carries
//    exactly, so narrowing it is a shift and a rebias of the exponent.
namespace vec {

constexpr int kHighWordBias = (1023 - 127) << 20; // float exponent bias to double, in the high word
constexpr int kSum = fast_pow_detail::kOne;

inline __m128 Load(const float* p) {
    return _mm_loadu_ps(p);
}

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
inline __m128 VectorCurve(__m128 v, __m128 b) {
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

// ToDisplayByte before the narrowing: max gives +0 for NaN and for -0, as
// KeepOrZero(x > 0, x) does; min gives 1 where x < 1 fails.
inline __m128i DisplayInts(__m128 x) {
    const __m128 clamped = _mm_min_ps(_mm_max_ps(x, _mm_setzero_ps()), _mm_set1_ps(1.0f));
    return _mm_cvttps_epi32(_mm_mul_ps(_mm_set1_ps(255.0f), clamped));
}

// Sixteen ints in 0..255 to bytes.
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
            const __m128 v = _mm_mul_ps(Load(in + n + 4 * k), scaleV);
            const __m128 positive = _mm_cmpgt_ps(v, _mm_setzero_ps());
            unusual = _mm_or_ps(unusual, Unusual(v, positive));
            const __m128 power = VectorCurve<Simple>(v, b);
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

// Four pixels of filter Linear as ints for the display: the curves of three
// vectors of interleaved channels, each pixel's multiplier from the channels
// gathered per colour, and the multiplier spread back over the channels.
inline bool LinearInts(const float* in, __m128 scale, __m128 light, __m128 dark, __m128i ints[3]) {
    const __m128 b = _mm_set1_ps(kInverseGamma);
    __m128 c[3];
    __m128 unusual = _mm_setzero_ps();
    for (int k = 0; k < 3; ++k) {
        const __m128 v = _mm_mul_ps(Load(in + 4 * k), scale);
        const __m128 positive = _mm_cmpgt_ps(v, _mm_setzero_ps());
        unusual = _mm_or_ps(unusual, Unusual(v, positive));
        c[k] = _mm_and_ps(positive, VectorCurve<false>(v, b));
    }
    // c[0] = r0 g0 b0 r1, c[1] = g1 b1 r2 g2, c[2] = b2 r3 g3 b3
    const __m128 r01g1b1 = _mm_shuffle_ps(c[0], c[1], _MM_SHUFFLE(1, 0, 3, 0));  // r0 r1 g1 b1
    const __m128 r2g2r3g3 = _mm_shuffle_ps(c[1], c[2], _MM_SHUFFLE(2, 1, 3, 2)); // r2 g2 r3 g3
    const __m128 red = _mm_shuffle_ps(r01g1b1, r2g2r3g3, _MM_SHUFFLE(2, 0, 1, 0));
    const __m128 g0b0g1b1 = _mm_shuffle_ps(c[0], c[1], _MM_SHUFFLE(1, 0, 2, 1)); // g0 b0 g1 b1
    const __m128 b2b3 = _mm_shuffle_ps(c[2], c[2], _MM_SHUFFLE(3, 2, 3, 0));     // b2 b3 g3 b3
    const __m128 green = _mm_shuffle_ps(g0b0g1b1, r2g2r3g3, _MM_SHUFFLE(3, 1, 2, 0));
    const __m128 blue = _mm_shuffle_ps(g0b0g1b1, b2b3, _MM_SHUFFLE(1, 0, 3, 1));
    const __m128 m = _mm_mul_ps(_mm_add_ps(_mm_add_ps(red, green), blue), _mm_set1_ps(kThird));
    const __m128 rest = _mm_max_ps(_mm_sub_ps(_mm_set1_ps(1.0f), m), _mm_setzero_ps());
    const __m128 f = _mm_add_ps(_mm_mul_ps(light, m), _mm_mul_ps(dark, rest));
    const __m128 f0 = _mm_shuffle_ps(f, f, _MM_SHUFFLE(1, 0, 0, 0)); // f0 f0 f0 f1
    const __m128 f1 = _mm_shuffle_ps(f, f, _MM_SHUFFLE(2, 2, 1, 1)); // f1 f1 f2 f2
    const __m128 f2 = _mm_shuffle_ps(f, f, _MM_SHUFFLE(3, 3, 3, 2)); // f2 f3 f3 f3
    ints[0] = DisplayInts(_mm_mul_ps(c[0], f0));
    ints[1] = DisplayInts(_mm_mul_ps(c[1], f1));
    ints[2] = DisplayInts(_mm_mul_ps(c[2], f2));
    return _mm_movemask_ps(unusual) == 0;
}

// Pixels of filter Linear in groups of 16; returns where it stopped.
std::size_t MapLinearPixels(const float* in, std::uint8_t* out, std::size_t count, float scale, float light,
                            float dark) {
    const __m128 scaleV = _mm_set1_ps(scale), lightV = _mm_set1_ps(light), darkV = _mm_set1_ps(dark);
    std::size_t x = 0;
    for (; x + 16 <= count; x += 16) {
        __m128i ints[12];
        bool usual = true;
        for (int k = 0; k < 4; ++k) usual &= LinearInts(in + (x + 4 * k) * 3, scaleV, lightV, darkV, ints + 3 * k);
        if (!usual) {
            for (std::size_t i = x; i < x + 16; ++i) LinearPixel(in + i * 3, out + i * 3, scale, light, dark);
            continue;
        }
        for (int k = 0; k < 3; ++k)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x * 3 + 16 * k),
                             Bytes(ints[4 * k], ints[4 * k + 1], ints[4 * k + 2], ints[4 * k + 3]));
    }
    return x;
}

} // namespace vec
#endif

// Filter None: the plain curve, no post effects.
void MapPlain(const WindowPass& pass) {
    const std::size_t rowValues = pass.width * 3;
    const float* in = pass.pixels;
    std::uint8_t* out = pass.output;
    for (std::size_t y = 0; y < pass.height; ++y) {
        std::size_t n = 0;
#if defined(__SSE2__)
        n = vec::MapValues<false>(in, out, rowValues, pass.scale, kInverseGamma, 1.0f);
#endif
        for (; n < rowValues; ++n) out[n] = PlainByte(in[n] * pass.scale);
        in += rowValues;
        out += rowValues + pass.padding;
    }
}

// Filter Simple without post effects: one curve per value.
void MapSimple(const WindowPass& pass, float exponent) {
    const float exposure = pass.settings.exposure;
    const std::size_t rowValues = pass.width * 3;
    const float* in = pass.pixels;
    std::uint8_t* out = pass.output;
    for (std::size_t y = 0; y < pass.height; ++y) {
        std::size_t n = 0;
#if defined(__SSE2__)
        n = vec::MapValues<true>(in, out, rowValues, pass.scale, exponent, exposure);
#endif
        for (; n < rowValues; ++n) out[n] = SimpleByte(in[n] * pass.scale, exponent, exposure);
        in += rowValues;
        out += rowValues + pass.padding;
    }
}

// Filter Linear without post effects: each pixel's multiplier comes from its
// own three curves, so the pixels go in one pass.
void MapLinear(const WindowPass& pass) {
    const float scale = pass.scale, light = pass.settings.light, dark = pass.settings.dark;
    const float* in = pass.pixels;
    std::uint8_t* out = pass.output;
    for (std::size_t y = 0; y < pass.height; ++y) {
        std::size_t x = 0;
#if defined(__SSE2__)
        x = vec::MapLinearPixels(in, out, pass.width, scale, light, dark);
#endif
        for (; x < pass.width; ++x) LinearPixel(in + x * 3, out + x * 3, scale, light, dark);
        in += pass.width * 3;
        out += pass.width * 3 + pass.padding;
    }
}

// Filters Simple (1) and Linear (2) with the post effects compiled in or out,
// so the plain paths pay nothing for effects they do not use.
template <int Filter, bool Bloom, bool Kelvin, bool Vignette>
void MapWithEffects(const WindowPass& pass) {
    const ToneMapSettings& s = pass.settings;
    const float exponent = Filter == 1 ? SimpleExponent(s.gamma) : kInverseGamma;
    // Locals: the byte stores may alias anything, which would reload these per pixel.
    const float scale = pass.scale, exposure = s.exposure, light = s.light, dark = s.dark;
    const float* in = pass.pixels;
    std::uint8_t* out = pass.output;
    std::size_t i = 0;
    for (std::size_t y = 0; y < pass.height; ++y) {
        for (std::size_t x = 0; x < pass.width; ++x, ++i, in += 3, out += 3) {
            float c[3];
            for (int ch = 0; ch < 3; ++ch) {
                const float v = in[ch] * scale;
                const float power = static_cast<float>(FastPow(v, exponent));
                const float curve = Filter == 1 ? exposure * power : power;
                c[ch] = v > 0.0f ? curve : 0.0f;
            }
            if constexpr (Filter == 2) {
                const float m = (c[0] + c[1] + c[2]) * kThird;
                const float difference = 1.0f - m;
                const float rest = difference > 0.0f ? difference : 0.0f;
                const float f = light * m + dark * rest;
                for (float& value : c) value = value * f;
            }
            if constexpr (Bloom) {
                const float k = pass.bloomMask[i];
                for (float& value : c) value = 1.0f - (1.0f - value) * (1.0f - k);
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
        out += pass.padding;
    }
}

using PassFunction = void (*)(const WindowPass&);

template <int Filter>
PassFunction ChoosePass(bool bloom, bool kelvin, bool vignette) {
    static constexpr PassFunction table[8] = {
        MapWithEffects<Filter, false, false, false>, MapWithEffects<Filter, false, false, true>,
        MapWithEffects<Filter, false, true, false>,  MapWithEffects<Filter, false, true, true>,
        MapWithEffects<Filter, true, false, false>,  MapWithEffects<Filter, true, false, true>,
        MapWithEffects<Filter, true, true, false>,   MapWithEffects<Filter, true, true, true>,
    };
    return table[(bloom ? 4 : 0) | (kelvin ? 2 : 0) | (vignette ? 1 : 0)];
}

} // namespace

UltraLightImageProcessor::UltraLightImageProcessor(int renderKind) : FloatImageBuffer(renderKind) {}

UltraLightImageProcessor::~UltraLightImageProcessor() = default;

std::size_t UltraLightImageProcessor::PixelCount() const {
    if (width <= 0 || height <= 0) return 0;
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

bool UltraLightImageProcessor::TakePixels(orvelle::iface::RenderData* target, const float* rgb, int width, int height) {
    auto* self = static_cast<UltraLightImageProcessor*>(target);
    self->ownPixels.reset();
    self->enginePixels = rgb;
    target->SetWidth(width);
    target->SetHeight(height);
    return rgb != nullptr;
}

bool UltraLightImageProcessor::CaptureImage(orvelle::iface::IRenderImage* source, wxImage& output,
                                            const ToneMapSettings& settings) {
    return CopyFromRender(source, output, settings, true);
}

bool UltraLightImageProcessor::GetImage(orvelle::iface::IRenderImage* source, wxImage& output,
                                        const ToneMapSettings& settings) {
    if (CopyFromRender(source, output, settings, false)) return true;
    if (!ownPixels && !ReloadCopy()) return false;
    return ConvertToImage(output, ownPixels.get(), settings);
}

void UltraLightImageProcessor::FreeBuffer() {
    ownPixels.reset();
    enginePixels = nullptr;
}

bool UltraLightImageProcessor::CopyFromRender(orvelle::iface::IRenderImage* source, wxImage& output,
                                              const ToneMapSettings& settings, bool keepCopy) {
    if (!source || !source->GetImage(&TakePixels, this)) {
        // The engine may have freed the picture it handed out before.
        enginePixels = nullptr;
        return false;
    }
    if (!enginePixels) return false;
    if (PixelCount() == 0) {
        enginePixels = nullptr;
        return false;
    }
    if (keepCopy) WriteCopy();
    return ConvertToImage(output, enginePixels, settings);
}

void UltraLightImageProcessor::WriteCopy() {
    const wxFileName name(RawCopyFolder(), "tmp_rnder", "tmp");
    copyPath = name.GetFullPath();
    const std::size_t bytes = PixelCount() * kBytesPerPixel;
    bool written = false;
    {
        wxLogNull quiet; // one message of our own below instead of the toolkit's
        if (!wxFileName::DirExists(name.GetPath()))
            wxFileName::Mkdir(name.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        wxFile file;
        if (file.Create(copyPath, true, wxS_DEFAULT)) {
            written = file.Write(enginePixels, bytes) == bytes && file.Flush();
            written = file.Close() && written;
        }
    }
    if (!written) wxLogWarning(_("Could not write the copy of the render image to \"%s\"."), copyPath);
}

bool UltraLightImageProcessor::ReloadCopy() {
    const std::size_t bytes = PixelCount() * kBytesPerPixel;
    if (copyPath.empty() || bytes == 0 || !wxFileName::FileExists(copyPath)) return false;
    wxLogNull quiet;
    wxFile file(copyPath, wxFile::read);
    // A copy of another size belongs to another picture (or was cut short).
    if (!file.IsOpened() || file.Length() != static_cast<wxFileOffset>(bytes)) return false;
    std::unique_ptr<float[]> block(new (std::nothrow) float[PixelCount() * 3]);
    if (!block) return false;
    if (file.Read(block.get(), bytes) != static_cast<ssize_t>(bytes)) return false;
    ownPixels = std::move(block);
    return true;
}

bool UltraLightImageProcessor::SaveFloatImage(orvelle::iface::IRenderImage* source, const wxString& fileName) {
    const FREE_IMAGE_FORMAT format = wxFileName(fileName).GetExt().Lower() == "exr" ? FIF_EXR : FIF_HDR;
    const float* pixels = nullptr;
    if (source && source->GetImage(&TakePixels, this) && enginePixels && PixelCount() > 0) {
        pixels = enginePixels;
    } else {
        enginePixels = nullptr;
        pixels = PixelCount() > 0 ? ownPixels.get() : nullptr;
    }
    if (!pixels) return false;

    GetFreeImageModule();
    FIBITMAP* bitmap = FreeImage_AllocateT(FIT_RGBF, width, height, 96);
    if (!bitmap || !FreeImage_GetBits(bitmap)) {
        if (bitmap) FreeImage_Unload(bitmap);
        return false;
    }
    // FreeImage keeps the bottom row first: the top stored row goes last.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * kBytesPerPixel;
    for (int y = 0; y < height; ++y)
        std::memcpy(FreeImage_GetScanLine(bitmap, height - 1 - y), pixels + static_cast<std::size_t>(y) * width * 3,
                    rowBytes);
    const BOOL saved = FreeImage_Save(format, bitmap, fileName.fn_str(), 0);
    FreeImage_Unload(bitmap);
    return saved == TRUE;
}

bool UltraLightImageProcessor::ToneMapPadded(const float* pixels, std::uint8_t* output, const ToneMapSettings& settings,
                                             std::size_t padding, std::size_t rowLength) {
    const std::size_t count = PixelCount();
    if (count == 0) return true;
    const std::size_t w = static_cast<std::size_t>(width);
    const std::size_t h = static_cast<std::size_t>(height);
    if (rowLength != w * 3) return false;
    WindowPass pass{pixels, output, w, h, padding, intensityScale, settings, nullptr, {1.0f, 1.0f, 1.0f}, {}};
    if (settings.filter == 0) {
        MapPlain(pass);
        return true;
    }
    if (settings.filter != 1 && settings.filter != 2) return true; // leaves the picture black

    // A bloom whose size gives no usable blur weights is off.
    const bool bloom = settings.bloom && BlurSizeUsable(settings.blm_size);
    std::vector<float> mask;
    if (bloom) {
        try {
            mask.resize(count);
            BloomMask(pixels, mask.data(), settings.blm_bright, settings.blm_sharp, intensityScale, w, h);
            GaussianBlur(mask.data(), w, h, settings.blm_size);
        } catch (const std::bad_alloc&) {
            return false;
        }
        pass.bloomMask = mask.data();
    }
    if (settings.kelvin) pass.white = WhiteBalanceFactors(settings.orig_tmp, settings.new_tmp);
    if (settings.vignette) pass.vignette.emplace(w, h, settings.vig_htspt, settings.vig_fall);

    if (!bloom && !settings.kelvin && !settings.vignette) {
        if (settings.filter == 2) {
            MapLinear(pass);
            return true;
        }
        const float exponent = SimpleExponent(settings.gamma);
        if (FastPowStaysInRange(exponent)) {
            MapSimple(pass, exponent);
            return true;
        }
    }
    const PassFunction run = settings.filter == 1 ? ChoosePass<1>(bloom, settings.kelvin, settings.vignette)
                                                  : ChoosePass<2>(bloom, settings.kelvin, settings.vignette);
    run(pass);
    return true;
}
