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

// Filter None: the plain curve, no post effects; values at or above 1 give 255
// whatever the power says.
void MapPlain(const WindowPass& pass) {
    const float scale = pass.scale;
    const float* in = pass.pixels;
    std::uint8_t* out = pass.output;
    const std::size_t rowValues = pass.width * 3;
    for (std::size_t y = 0; y < pass.height; ++y) {
        for (std::size_t n = 0; n < rowValues; ++n) {
            const float v = in[n] * scale;
            const float power = static_cast<float>(FastPowInRange(v, kInverseGamma));
            const auto full = static_cast<std::uint8_t>(0u - static_cast<unsigned>(v >= 1.0f));
            out[n] = static_cast<std::uint8_t>(ToDisplayByte(KeepOrZero(v > 0.0f, power)) | full); // NaN stays black
        }
        in += rowValues;
        out += rowValues + pass.padding;
    }
}

// Filter Simple without post effects: one curve per value, so one contiguous loop.
void MapSimple(const WindowPass& pass, float exponent) {
    const float scale = pass.scale, exposure = pass.settings.exposure;
    const float* in = pass.pixels;
    std::uint8_t* out = pass.output;
    const std::size_t rowValues = pass.width * 3;
    for (std::size_t y = 0; y < pass.height; ++y) {
        for (std::size_t n = 0; n < rowValues; ++n) {
            const float v = in[n] * scale;
            const float power = static_cast<float>(FastPowInRange(v, exponent));
            out[n] = ToDisplayByte(KeepOrZero(v > 0.0f, exposure * power));
        }
        in += rowValues;
        out += rowValues + pass.padding;
    }
}

// Filter Linear without post effects. Each row goes in blocks, each block in
// two loops (the curve of every value, then each pixel's multiplier and
// bytes): the compiler vectorises both, but not one loop doing it all.
constexpr std::size_t kLinearBlockPixels = 512; // the block's curves stay in the first-level cache

void MapLinear(const WindowPass& pass) {
    const float scale = pass.scale, light = pass.settings.light, dark = pass.settings.dark;
    float curve[kLinearBlockPixels * 3];
    const float* in = pass.pixels;
    std::uint8_t* out = pass.output;
    for (std::size_t y = 0; y < pass.height; ++y) {
        for (std::size_t first = 0; first < pass.width; first += kLinearBlockPixels) {
            const std::size_t pixels = std::min(kLinearBlockPixels, pass.width - first);
            const float* source = in + first * 3;
            std::uint8_t* target = out + first * 3;
            for (std::size_t n = 0; n < pixels * 3; ++n) {
                const float v = source[n] * scale;
                curve[n] = KeepOrZero(v > 0.0f, static_cast<float>(FastPowInRange(v, kInverseGamma)));
            }
            for (std::size_t x = 0; x < pixels; ++x) {
                const float* c = curve + x * 3;
                const float m = (c[0] + c[1] + c[2]) * kThird;
                const float difference = 1.0f - m;
                const float f = light * m + dark * KeepOrZero(difference > 0.0f, difference);
                target[x * 3] = ToDisplayByte(c[0] * f);
                target[x * 3 + 1] = ToDisplayByte(c[1] * f);
                target[x * 3 + 2] = ToDisplayByte(c[2] * f);
            }
        }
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

UltraLightImageProcessor::UltraLightImageProcessor(int renderKind) : renderKind(renderKind) {}

UltraLightImageProcessor::~UltraLightImageProcessor() = default;

int UltraLightImageProcessor::GetSuperSamplingX() const { return superSamplingX; }
void UltraLightImageProcessor::SetSuperSamplingX(int factor) { superSamplingX = factor; }
int UltraLightImageProcessor::GetSuperSamplingY() const { return superSamplingY; }
void UltraLightImageProcessor::SetSuperSamplingY(int factor) { superSamplingY = factor; }
float UltraLightImageProcessor::GetIntensityScale() const { return intensityScale; }
void UltraLightImageProcessor::SetIntensityScale(float scale) { intensityScale = scale; }
int UltraLightImageProcessor::GetWidth() const { return width; }
void UltraLightImageProcessor::SetWidth(int value) { width = value; }
int UltraLightImageProcessor::GetHeight() const { return height; }
void UltraLightImageProcessor::SetHeight(int value) { height = value; }
int UltraLightImageProcessor::GetRenderKind() const { return renderKind; }

std::size_t UltraLightImageProcessor::PixelCount() const {
    if (width <= 0 || height <= 0) return 0;
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

bool UltraLightImageProcessor::TakePixels(orvelle::iface::RenderData* target, const float* rgb, int width,
                                          int height) {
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
        if (!wxFileName::DirExists(name.GetPath())) wxFileName::Mkdir(name.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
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

bool UltraLightImageProcessor::ConvertToImage(wxImage& output, const float* pixels,
                                              const ToneMapSettings& settings) {
    return ConvertThroughFrame(output, width, height, superSamplingX, superSamplingY, pixels != nullptr,
                               [&](std::uint8_t* target, std::size_t padding) {
                                   return ToneMapPadded(pixels, target, settings, padding,
                                                        static_cast<std::size_t>(width) * 3);
                               });
}

bool UltraLightImageProcessor::ToneMap(const float* pixels, std::uint8_t* output, const ToneMapSettings& settings) {
    return ToneMapPadded(pixels, output, settings, 0, width > 0 ? static_cast<std::size_t>(width) * 3 : 0);
}

bool UltraLightImageProcessor::ToneMapPadded(const float* pixels, std::uint8_t* output,
                                             const ToneMapSettings& settings, std::size_t padding,
                                             std::size_t rowLength) {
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
