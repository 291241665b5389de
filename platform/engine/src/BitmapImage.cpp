#include "BitmapImage.h"

#include "JpegHeader.h"

#include <FreeImage.h>

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace kt {
namespace {

void InitialiseOnce() {
    // Never de-initialised: the GUI library shares FreeImage in the same process.
    static const bool done = (FreeImage_Initialise(FALSE), true);
    (void)done;
}

struct BitmapDeleter {
    void operator()(FIBITMAP* b) const { FreeImage_Unload(b); }
};
using BitmapPtr = std::unique_ptr<FIBITMAP, BitmapDeleter>;

int Wrap(int i, int n) {
    return ((i % n) + n) % n;
}

float Clamp01(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

// A picture's size as its header says, read before any pixel is decoded. Decoders
// allocate what the header says, so a few damaged bytes could ask for gigabytes.
bool HeaderSize(FREE_IMAGE_FORMAT format, const std::string& path, std::uint64_t& width, std::uint64_t& height) {
    // The toolkit's JPEG reader decodes a progressive picture whole even when asked for its header.
    if (format == FIF_JPEG) return JpegHeader::Size(path, width, height);
    if (FreeImage_FIFSupportsNoPixels(format)) {
        BitmapPtr header(FreeImage_Load(format, path.c_str(), FIF_LOAD_NOPIXELS));
        if (!header) return false;
        width = FreeImage_GetWidth(header.get());
        height = FreeImage_GetHeight(header.get());
        return true;
    }
    if (format != FIF_GIF) return false;
    // The logical screen the decoder allocates: two little-endian 16-bit numbers.
    unsigned char bytes[10] = {};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    const bool read = std::fread(bytes, 1, sizeof bytes, file) == sizeof bytes;
    std::fclose(file);
    if (!read) return false;
    width = bytes[6] | bytes[7] << 8;
    height = bytes[8] | bytes[9] << 8;
    return true;
}

// The most pixels a byte of a real picture of the format gives, with a wide margin over the
// densest real pictures, those of one flat colour (8192x8192, measured). A file cut short is
// decoded whole at the size its header claims, so a denser claim is damage, not compression.
std::uint64_t PixelsPerByte(FREE_IMAGE_FORMAT format) {
    switch (format) {
    // Every 8x8 block of every component codes its DC in at least one bit, progressive or not:
    // no Huffman-coded picture passes 512 pixels a byte, flat colour reaches 170 (colour,
    // optimised or progressive) to 256 (grey, optimised). An arithmetic-coded one of flat
    // colour can go far past it, and is refused; textures are not made so.
    case FIF_JPEG:
        return 1024;
    // Deflate gives at most 1032 bytes a byte, each of 8 one-bit pixels: flat one-bit reaches 8117.
    case FIF_PNG:
        return 16384;
    // Run-length packets give at most 128 pixels for two bytes; the toolkit's reader of a damaged
    // one that claims more (5888 pixels from 20 bytes) hands back a picture that is not one.
    case FIF_TARGA:
        return 128;
    // A few thousand pixels a byte, as a one-bit picture deflated.
    default:
        return 4096;
    }
}

// Larger than any texture a scene needs, and each pixel must come from the file.
bool SizeIsSensible(FREE_IMAGE_FORMAT format, std::uint64_t width, std::uint64_t height, std::uint64_t fileSize) {
    constexpr std::uint64_t kLargestSide = 16384, kMostPixels = std::uint64_t(1) << 26;
    if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide) return false;
    const std::uint64_t pixels = width * height;
    return pixels <= kMostPixels && pixels <= fileSize * PixelsPerByte(format);
}

// Whether a TGA's bytes hold every pixel its header claims, walked before the toolkit decodes
// it: its reader of a damaged one (an identification field or runs past the file's end) hands
// back a picture that is not one.
bool TgaHoldsItsPixels(const std::string& path, std::uint64_t width, std::uint64_t pixels) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    unsigned char header[18] = {};
    bool whole = std::fread(header, 1, sizeof header, file) == sizeof header;
    const int type = header[2], depth = header[16];
    const std::uint64_t mapBytes = (header[5] | header[6] << 8) * ((header[7] + 7) / 8);
    const std::uint64_t pixelBytes = (depth + 7) / 8;
    whole = whole && pixelBytes > 0 && std::fseek(file, long(header[0] + mapBytes), SEEK_CUR) == 0;
    std::uint64_t seen = 0;
    if (whole && type >= 9) {
        // Run-length packets: a count, then one pixel repeated or that many pixels.
        while (seen < pixels) {
            const int packet = std::fgetc(file);
            if (packet == EOF) break;
            const std::uint64_t count = (packet & 0x7f) + 1;
            // The toolkit's reader loses its place in a packet that goes on into the next row and writes the
            // packets after it past the end of its picture.
            if (seen % width + count > width) break;
            if (std::fseek(file, long((packet & 0x80) ? pixelBytes : count * pixelBytes), SEEK_CUR) != 0) break;
            seen += count;
        }
        // A seek may pass the end: the last byte it needed must be there. A packet past the last pixel the
        // toolkit's reader writes past the end of its picture.
        whole = seen == pixels && std::fseek(file, -1, SEEK_CUR) == 0 && std::fgetc(file) != EOF;
    } else if (whole) {
        whole = std::fseek(file, long(pixels * pixelBytes) - 1, SEEK_CUR) == 0 && std::fgetc(file) != EOF;
    }
    std::fclose(file);
    return whole;
}

} // namespace

std::shared_ptr<const BitmapImage> BitmapImage::Load(const std::string& path) {
    InitialiseOnce();
    FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path.c_str(), 0);
    if (format == FIF_UNKNOWN) format = FreeImage_GetFIFFromFilename(path.c_str());
    if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format)) return nullptr;
    std::uint64_t width = 0, height = 0;
    std::error_code error;
    const std::uintmax_t fileSize = std::filesystem::file_size(path, error);
    if (error || !HeaderSize(format, path, width, height) || !SizeIsSensible(format, width, height, fileSize))
        return nullptr;
    if (format == FIF_TARGA && !TgaHoldsItsPixels(path, width, width * height)) return nullptr;
    BitmapPtr source(FreeImage_Load(format, path.c_str(), 0));
    if (!source) return nullptr;
    bool hasAlpha = FreeImage_IsTransparent(source.get()) || FreeImage_GetBPP(source.get()) == 32;
    BitmapPtr rgba(FreeImage_ConvertToRGBAF(source.get()));
    if (!rgba) return nullptr;
    auto image = std::make_shared<BitmapImage>();
    image->width_ = static_cast<int>(FreeImage_GetWidth(rgba.get()));
    image->height_ = static_cast<int>(FreeImage_GetHeight(rgba.get()));
    if (image->width_ <= 0 || image->height_ <= 0) return nullptr;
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
    float fx = (u - std::floor(u)) * width_ - 0.5f, fy = (1 - (v - std::floor(v))) * height_ - 0.5f;
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    float tx = fx - x0, ty = fy - y0;
    auto at = [&](int x, int y) {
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
                p->red = std::isfinite(in[x * 3]) ? in[x * 3] : 0;
                p->green = std::isfinite(in[x * 3 + 1]) ? in[x * 3 + 1] : 0;
                p->blue = std::isfinite(in[x * 3 + 2]) ? in[x * 3 + 2] : 0;
            } else {
                BYTE* p = line + x * 3;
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
    if (error) std::remove(partial.c_str());
    return !error;
}

std::shared_ptr<const BitmapImage> BitmapCache::Get(const std::string& path) {
    std::lock_guard lock(mutex_);
    auto found = images_.find(path);
    if (found != images_.end()) return found->second;
    auto image = path.empty() ? nullptr : BitmapImage::Load(path);
    if (!image) failures_.push_back(path);
    images_.emplace(path, image);
    return image;
}

std::vector<std::string> BitmapCache::Failures() const {
    std::lock_guard lock(mutex_);
    return failures_;
}

} // namespace kt
