/*
 * Reads texture pictures through FreeImage into float RGBA kept top row first, samples them
 * bilinearly with repeat, writes float RGB pictures out, and caches one load per path. Before
 * decoding, Examine opens the file, finds its format by content and then by name, and has Check
 * compare the header's claimed size with the bytes the file holds, so a small file claiming a huge
 * picture is refused before any pixel memory is allocated. Load repeats that check, then decodes
 * and converts. BitmapCache loads under its mutex and remembers failures as null entries.
 */
#include "BitmapImage.h"

#include "TextureClaim.h"
#include "TextureFile.h"

#include <FreeImage.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace kt {
namespace {

// Function-local static initialisation runs once, even when several threads arrive together, so
// FreeImage is set up once per process.
void InitialiseOnce() {
    // Never de-initialised: the GUI library shares FreeImage in the same process.
    static const bool done = (FreeImage_Initialise(FALSE), true);
    (void)done;
}

struct BitmapDeleter {
    void operator()(FIBITMAP* b) const { FreeImage_Unload(b); }
};
using BitmapPtr = std::unique_ptr<FIBITMAP, BitmapDeleter>;

// The result stays in [0, n) for negative i too: Wrap(-1, 4) is (-1 + 4) % 4 = 3, so a sample left
// of column 0 reads the last column.
int Wrap(int i, int n) {
    return ((i % n) + n) % n;
}

// NaN and infinities map to 0, and finite values are held to [0, 1].
float Clamp01(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

// Larger than any texture a scene needs, and each pixel must come from what holds it.
bool SizeIsSensible(const Claim& claim, std::uint64_t held) {
    // Each side may be at most 16384 and the area at most 2^26 (67,108,864) pixels. With both
    // sides capped, the product fits easily in 64 bits.
    constexpr std::uint64_t kLargestSide = 16384, kMostPixels = std::uint64_t(1) << 26;
    if (claim.width == 0 || claim.height == 0 || claim.width > kLargestSide || claim.height > kLargestSide)
        return false;
    const std::uint64_t pixels = claim.width * claim.height;
    // densest is a ratio of bytes to pixels, compared by cross-multiplying instead of dividing.
    // For a 100 x 100 claim with densest 1 byte per 8 pixels, 10,000 x 1 must not exceed held x 8,
    // so at least 1,250 bytes must be held.
    return pixels <= kMostPixels && pixels * claim.densest.bytes <= held * claim.densest.pixels;
}

// The claim of the file's picture, its size asked of the library where our reader left it; why not, otherwise.
Unreadable Check(FREE_IMAGE_FORMAT format, const TextureFile& file, Claim& claim) {
    if (const Unreadable why = ReadClaim(format, file, claim); why != Unreadable::kNone) return why;
    // When the reader left the size unknown, FreeImage reads only the header (FIF_LOAD_NOPIXELS).
    // Formats that cannot do that are refused rather than fully decoded.
    if (!claim.sized) {
        if (!FreeImage_FIFSupportsNoPixels(format)) return Unreadable::kNotAPicture;
        BitmapPtr header(FreeImage_Load(format, file.Path().c_str(), FIF_LOAD_NOPIXELS));
        if (!header) return Unreadable::kNotAPicture;
        claim.width = FreeImage_GetWidth(header.get());
        claim.height = FreeImage_GetHeight(header.get());
    }
    // The held figure is capped by the file's real size, so a header cannot vouch for more bytes
    // than exist.
    return SizeIsSensible(claim, std::min(claim.held, file.Size())) ? Unreadable::kNone : Unreadable::kClaimsTooMuch;
}

// The file's format and what its header claims, or why it is not decoded.
Unreadable Examine(const std::string& path, FREE_IMAGE_FORMAT& format) {
    InitialiseOnce();
    const TextureFile file(path);
    if (!file.IsOpen()) return Unreadable::kNotOpened;
    // The format is found from the content first, and from the extension only when the content is
    // not recognised.
    format = FreeImage_GetFileType(path.c_str(), 0);
    if (format == FIF_UNKNOWN) format = FreeImage_GetFIFFromFilename(path.c_str());
    if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format)) return Unreadable::kNotAPicture;
    Claim claim;
    return Check(format, file, claim);
}

} // namespace

Unreadable BitmapImage::Check(const std::string& path) {
    FREE_IMAGE_FORMAT format = FIF_UNKNOWN;
    return Examine(path, format);
}

std::shared_ptr<const BitmapImage> BitmapImage::Load(const std::string& path, Unreadable* why) {
    Unreadable unused;
    // Callers that pass no why get a local to write into, so every later assignment can go through
    // one reference.
    Unreadable& reason = why ? *why : unused;
    FREE_IMAGE_FORMAT format = FIF_UNKNOWN;
    if ((reason = Examine(path, format)) != Unreadable::kNone) return nullptr;
    // This is set before decoding so each early return below reports the picture as undecodable.
    // It becomes kNone only once the size is known to be good.
    reason = Unreadable::kNotAPicture;
    BitmapPtr source(FreeImage_Load(format, path.c_str(), 0));
    if (!source) return nullptr;
    // Alpha is asked of the source because the RGBAF conversion always has an alpha channel.
    // Pictures with none get an alpha of 1.
    bool hasAlpha = FreeImage_IsTransparent(source.get()) || FreeImage_GetBPP(source.get()) == 32;
    BitmapPtr rgba(FreeImage_ConvertToRGBAF(source.get()));
    if (!rgba) return nullptr;
    auto image = std::make_shared<BitmapImage>();
    image->width_ = static_cast<int>(FreeImage_GetWidth(rgba.get()));
    image->height_ = static_cast<int>(FreeImage_GetHeight(rgba.get()));
    if (image->width_ <= 0 || image->height_ <= 0) return nullptr;
    reason = Unreadable::kNone;
    image->rgba_.resize(static_cast<std::size_t>(image->width_) * image->height_ * 4);
    for (int y = 0; y < image->height_; ++y) {
        // FreeImage stores the bottom row first; keep ours top row first.
        const auto* row = reinterpret_cast<const FIRGBAF*>(FreeImage_GetScanLine(rgba.get(), image->height_ - 1 - y));
        float* out = &image->rgba_[static_cast<std::size_t>(y) * image->width_ * 4];
        for (int x = 0; x < image->width_; ++x) {
            out[x * 4] = row[x].red, out[x * 4 + 1] = row[x].green, out[x * 4 + 2] = row[x].blue;
            out[x * 4 + 3] = hasAlpha ? row[x].alpha : 1.0f;
        }
    }
    return image;
}

float BitmapImage::Channel(float u, float v, int channel) const {
    if (!std::isfinite(u) || !std::isfinite(v)) u = v = 0;
    // Only the fractional parts of u and v count, which gives the repeat. The half-pixel shift
    // puts samples at pixel centres, and v is flipped because rows are stored top first. With
    // width 4 and u = 0.25, fx = 0.5, so x0 = 0 and tx = 0.5: columns 0 and 1 are blended evenly.
    float fx = (u - std::floor(u)) * width_ - 0.5f, fy = (1 - (v - std::floor(v))) * height_ - 0.5f;
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    float tx = fx - x0, ty = fy - y0;
    auto at = [&](int x, int y) {
        // Wrapping both neighbours lets a sample past the last row or column blend with the first.
        // At v = 0, y0 is the bottom row and y0 + 1 wraps to the top.
        return rgba_[(static_cast<std::size_t>(Wrap(y, height_)) * width_ + Wrap(x, width_)) * 4 + channel];
    };
    float top = at(x0, y0) * (1 - tx) + at(x0 + 1, y0) * tx;
    float bottom = at(x0, y0 + 1) * (1 - tx) + at(x0 + 1, y0 + 1) * tx;
    return top * (1 - ty) + bottom * ty;
}

Vec3 BitmapImage::Colour(float u, float v) const {
    return {Channel(u, v, 0), Channel(u, v, 1), Channel(u, v, 2)};
}

float BitmapImage::Alpha(float u, float v) const {
    return Channel(u, v, 3);
}

bool BitmapImage::Save(const std::string& path, const float* rgb, int width, int height) {
    InitialiseOnce();
    if (!rgb || width <= 0 || height <= 0) return false;
    FREE_IMAGE_FORMAT format = FreeImage_GetFIFFromFilename(path.c_str());
    if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsWriting(format)) return false;
    // HDR, EXR and float TIFF keep the values as floats; every other format gets 8 bits per
    // channel.
    bool asFloat = format == FIF_HDR || format == FIF_EXR ||
                   (format == FIF_TIFF && FreeImage_FIFSupportsExportType(format, FIT_RGBF));
    BitmapPtr bitmap(asFloat ? FreeImage_AllocateT(FIT_RGBF, width, height) : FreeImage_Allocate(width, height, 24));
    if (!bitmap) return false;
    for (int y = 0; y < height; ++y) {
        const float* in = rgb + static_cast<std::size_t>(height - 1 - y) * width * 3;
        BYTE* line = FreeImage_GetScanLine(bitmap.get(), y);
        for (int x = 0; x < width; ++x) {
            if (asFloat) {
                auto* p = reinterpret_cast<FIRGBF*>(line) + x;
                // Non-finite values are written as 0.
                p->red = std::isfinite(in[x * 3]) ? in[x * 3] : 0;
                p->green = std::isfinite(in[x * 3 + 1]) ? in[x * 3 + 1] : 0;
                p->blue = std::isfinite(in[x * 3 + 2]) ? in[x * 3 + 2] : 0;
            } else {
                BYTE* p = line + x * 3;
                // Values are clamped, then rounded: 0.5 gives 0.5 x 255 + 0.5 = 128, and anything
                // above 1 gives 255.
                p[FI_RGBA_RED] = static_cast<BYTE>(Clamp01(in[x * 3]) * 255 + 0.5f);
                p[FI_RGBA_GREEN] = static_cast<BYTE>(Clamp01(in[x * 3 + 1]) * 255 + 0.5f);
                p[FI_RGBA_BLUE] = static_cast<BYTE>(Clamp01(in[x * 3 + 2]) * 255 + 0.5f);
            }
        }
    }
    // Written beside the target and renamed over it, so a reader never sees half a file.
    std::string partial = path + ".part";
    if (!FreeImage_Save(format, bitmap.get(), partial.c_str(), 0)) {
        std::remove(partial.c_str());
        return false;
    }
    std::error_code error;
    std::filesystem::rename(partial, path, error);
    // A failed rename removes the partial file so none is left beside the target.
    if (error) std::remove(partial.c_str());
    return !error;
}

std::shared_ptr<const BitmapImage> BitmapCache::Get(const std::string& path) {
    // The lock is held through the load, so two threads asking for the same path decode it once.
    std::lock_guard lock(mutex_);
    auto found = images_.find(path);
    if (found != images_.end()) return found->second;
    Unreadable why = Unreadable::kNotOpened;
    auto image = path.empty() ? nullptr : BitmapImage::Load(path, &why);
    // Failures are cached too, as null entries, so a bad path is tried and listed once. An empty
    // path is never loaded and is listed as not opened.
    if (!image) failures_.push_back({path, why});
    images_.emplace(path, image);
    return image;
}

std::vector<std::string> BitmapCache::Failures() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> paths;
    for (const Failure& failure : failures_) paths.push_back(failure.path);
    return paths;
}

std::vector<BitmapCache::Failure> BitmapCache::FailuresWithReasons() const {
    std::lock_guard lock(mutex_);
    return failures_;
}

} // namespace kt
