/*
 * Keeps the engine's floating-point pixels in a FreeImage RGBF bitmap and tone-maps them to
 * display bytes. UpdateFromRender hands GetImage the CopyPixels callback and this buffer;
 * CopyPixels sizes the bitmap through Allocate and copies the floats in. ConvertToImage passes the
 * bitmap's bits to the base conversion only when they are packed at the buffer's own size.
 * ToneMapPadded, the base class's tone-map override, picks one MapPreview instantiation by filter.
 * The bitmap is freed on failure, on a size change and in the destructor.
 */
#include "AdvancedImageProcessor.h"

#include "ConversionFrame.h"
#include "FreeImageModule.h"
#include "IRenderImage.h"
#include "RenderNumbers.h"
#include "ToneMapSettings.h"
#include "ToneMapping.h"

#include <wx/image.h>
// After the toolkit: FreeImage defines _WINDOWS_ off Windows, which wx takes for MSW.
#include <FreeImage.h>

#include <cmath>
#include <cstring>

namespace {

using orvelle::iface::FilterLinear;
using orvelle::iface::FilterNone;
using orvelle::iface::FilterSimple;

// Three 32-bit floats per pixel, the RGBF layout. The same value checks the bitmap's pitch.
constexpr std::size_t kBytesPerPixel = 12;

// pow of the C library on the value's non-negative part, kept in single precision.
float ExactPower(float v, float exponent) {
    // A negative base would make pow return NaN for a fractional exponent, so it is raised as 0
    // instead.
    const float base = v > 0.0f ? v : 0.0f; // NaN counts as 0
    // The power is computed in double and rounded to float only once.
    return static_cast<float>(std::pow(static_cast<double>(base), static_cast<double>(exponent)));
}

// One tone map's inputs. The pixels are width x height packed RGB float triples. The output takes
// three bytes per pixel plus `padding` bytes after each row. The scale multiplies every input
// value.
struct PreviewPass {
    const float* pixels;
    std::uint8_t* output;
    std::size_t width;
    std::size_t height;
    std::size_t padding;
    float scale;
    const ToneMapSettings& settings;
};

// The filter is a template argument, so the branch inside the pixel loop is fixed at compile time.
// Each channel is scaled, raised to the exponent, multiplied by the filter's factor and turned
// into a byte.
template <int Filter>
void MapPreview(const PreviewPass& pass) {
    const ToneMapSettings& s = pass.settings;
    // Only the simple filter derives its exponent from the settings' gamma; the none and linear
    // filters use the fixed inverse gamma.
    const float exponent = Filter == FilterSimple ? SimpleExponent(s.gamma) : kInverseGamma;
    const float* in = pass.pixels;
    std::uint8_t* out = pass.output;
    for (std::size_t y = 0; y < pass.height; ++y) {
        for (std::size_t x = 0; x < pass.width; ++x, in += 3, out += 3) {
            float c[3];
            for (int ch = 0; ch < 3; ++ch) c[ch] = ExactPower(in[ch] * pass.scale, exponent);
            if constexpr (Filter == FilterSimple) {
                for (float& value : c) value = s.exposure * value;
            } else if constexpr (Filter == FilterLinear) {
                // The linear factor blends light and dark by the mean of the powered channels. For
                // example, m = 0.25, light 2 and dark 1 give f = 2*0.25 + 1*0.75 = 1.25.
                const float m = (c[0] + c[1] + c[2]) * kThird;
                float rest = 1.0f - m;
                // The negated test also catches NaN, so a mean of 1 or more, or a NaN mean, drops
                // the dark term.
                if (!(rest > 0.0f)) rest = 0.0f;
                const float f = s.light * m + s.dark * rest;
                for (float& value : c) value = value * f;
            }
            out[0] = ToDisplayByte(c[0]);
            out[1] = ToDisplayByte(c[1]);
            out[2] = ToDisplayByte(c[2]);
        }
        // Input rows are packed, so only the output pointer steps over the padding at each row's
        // end.
        out += pass.padding;
    }
}

} // namespace

AdvancedImageProcessor::AdvancedImageProcessor(int renderKind) : FloatImageBuffer(renderKind) {}

AdvancedImageProcessor::~AdvancedImageProcessor() {
    DropBitmap();
}

void AdvancedImageProcessor::DropBitmap() {
    if (bitmap) FreeImage_Unload(bitmap);
    bitmap = nullptr;
}

float* AdvancedImageProcessor::Allocate(int newWidth, int newHeight) {
    // Called ahead of every FreeImage call below.
    GetFreeImageModule();
    // A bitmap of another size is freed. One of the same size is reused, and its old pixels stay
    // until they are overwritten.
    if (bitmap && (static_cast<int>(FreeImage_GetWidth(bitmap)) != newWidth ||
                   static_cast<int>(FreeImage_GetHeight(bitmap)) != newHeight))
        DropBitmap();
    // With a size of zero or below, no bitmap is made and null is returned, but the width and
    // height are still recorded.
    if (!bitmap && newWidth > 0 && newHeight > 0) bitmap = FreeImage_AllocateT(FIT_RGBF, newWidth, newHeight, 96);
    SetWidth(newWidth);
    SetHeight(newHeight);
    return bitmap ? reinterpret_cast<float*>(FreeImage_GetBits(bitmap)) : nullptr;
}

bool AdvancedImageProcessor::CopyPixels(orvelle::iface::RenderData* target, const float* rgb, int width, int height) {
    // UpdateFromRender passes this buffer as the target, so the cast recovers it.
    auto* self = static_cast<AdvancedImageProcessor*>(target);
    float* destination = self->Allocate(width, height);
    // The bitmap is sized before rgb is checked, so a null rgb still leaves the new size recorded.
    if (!destination || !rgb) return false;
    // The bitmap's rows are packed (12 bytes a pixel keeps every row 4-byte aligned).
    std::memcpy(destination, rgb, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kBytesPerPixel);
    return true;
}

bool AdvancedImageProcessor::UpdateFromRender(orvelle::iface::IRenderImage* source, wxImage& output,
                                              const ToneMapSettings& settings) {
    // A missing source or a failed GetImage frees the bitmap and leaves the output untouched.
    if (!source || !source->GetImage(&CopyPixels, this)) {
        DropBitmap();
        return false;
    }
    // GetImage can succeed without leaving a bitmap, for example when the size given to CopyPixels
    // was zero or below.
    if (!bitmap) return false;
    if (width <= 0 || height <= 0) {
        DropBitmap();
        return false;
    }
    return ConvertToImage(output, bitmap, settings);
}

bool AdvancedImageProcessor::ConvertToImage(wxImage& output, FIBITMAP* floats, const ToneMapSettings& settings) {
    // The tone map reads packed rows of the buffer's own size and nothing else.
    const bool fits = floats && static_cast<int>(FreeImage_GetWidth(floats)) == width &&
                      static_cast<int>(FreeImage_GetHeight(floats)) == height &&
                      FreeImage_GetPitch(floats) == static_cast<unsigned>(width) * kBytesPerPixel;
    // A bitmap of the wrong shape reaches the base conversion as null pixels, never as a buffer it
    // would misread.
    const float* pixels = fits ? reinterpret_cast<const float*>(FreeImage_GetBits(floats)) : nullptr;
    return FloatImageBuffer::ConvertToImage(output, pixels, settings);
}

bool AdvancedImageProcessor::ToneMapPadded(const float* pixels, std::uint8_t* output, const ToneMapSettings& settings,
                                           std::size_t padding, std::size_t rowLength) {
    // An empty picture counts as success, with nothing written.
    if (width <= 0 || height <= 0) return true;
    const auto w = static_cast<std::size_t>(width);
    // The row length must be three values per pixel, the packed layout MapPreview walks. For
    // example, width 100 needs rowLength 300.
    if (rowLength != w * 3) return false;
    // intensityScale, a base member, multiplies every input value before the power.
    const PreviewPass pass{pixels, output, w, static_cast<std::size_t>(height), padding, intensityScale, settings};
    switch (settings.filter) {
    case FilterNone:
        MapPreview<FilterNone>(pass);
        break;
    case FilterSimple:
        MapPreview<FilterSimple>(pass);
        break;
    case FilterLinear:
        MapPreview<FilterLinear>(pass);
        break;
    default:
        break; // an unknown filter leaves the picture black
    }
    return true;
}
