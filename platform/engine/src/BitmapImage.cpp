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

// At most `pixels` pixels for every `bytes` bytes of the file.
struct Density {
    std::uint64_t pixels, bytes;
};

// What a picture's header claims, read before any pixel is decoded: its size, and the most pixels a byte of
// the file can give in the coding the header names. Decoders allocate what the header says, so a few damaged
// bytes could ask for gigabytes; a file cut short is decoded whole at the size it claims, so a claim denser
// than the coding can give is damage, not compression.
struct Claim {
    std::uint64_t width = 0, height = 0;
    Density densest{0, 1};
};

// The densest real pictures are those of one flat colour: each bound below is the densest such picture measured
// (FreeImage's writer, 4096 and 8192 pixels a side) or the coding's own limit, with a margin of about two.
constexpr std::uint64_t kMargin = 2;

// The first `count` bytes of the file; false when it is shorter.
bool ReadHead(const std::string& path, unsigned char* bytes, std::size_t count) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    const bool read = std::fread(bytes, 1, count, file) == count;
    std::fclose(file);
    return read;
}

std::uint32_t Little(const unsigned char* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
    return value;
}

// The coding from the header: rows of bits a pixel as they are (a third of a pixel a byte at 24 bits, eight at
// one), or runs of at most 255 pixels in two bytes (flat colour: 120 pixels a byte).
bool BmpClaim(const std::string& path, Claim& claim) {
    unsigned char header[34] = {};
    if (!ReadHead(path, header, 26)) return false;
    const std::uint32_t infoBytes = Little(header + 14, 4);
    std::uint32_t bits = 0, compression = 0;
    if (infoBytes == 12) { // the oldest header: 16-bit sides, no compression
        claim.width = Little(header + 18, 2);
        claim.height = Little(header + 20, 2);
        bits = Little(header + 24, 2);
    } else {
        if (infoBytes < 40 || !ReadHead(path, header, sizeof header)) return false;
        const auto width = static_cast<std::int32_t>(Little(header + 18, 4));
        const auto height = static_cast<std::int32_t>(Little(header + 22, 4));
        claim.width = width > 0 ? std::uint64_t(width) : 0;
        claim.height = height == INT32_MIN ? 0 : std::uint64_t(height < 0 ? -std::int64_t(height) : height);
        bits = Little(header + 28, 2);
        compression = Little(header + 30, 4);
    }
    if (bits == 0) return false;
    // 0: pixels as they are; 3: the same with masks naming the channels.
    const bool asTheyAre = compression == 0 || compression == 3;
    claim.densest = asTheyAre ? Density{8 * kMargin, bits} : Density{128 * kMargin, 1};
    return true;
}

// The size of the first frame, which the decoder allocates, past the extensions before it; the logical screen
// too, which a player would. Codes of at most 12 bits stand for strings that grow by a pixel a code: a flat
// colour gives 1,170-1,310 pixels a byte, as codes restart once their table is full.
bool GifClaim(const std::string& path, Claim& claim) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    unsigned char head[13] = {};
    bool read = std::fread(head, 1, sizeof head, file) == sizeof head;
    const std::uint64_t screenWidth = Little(head + 6, 2), screenHeight = Little(head + 8, 2);
    if (read && (head[10] & 0x80)) read = std::fseek(file, 3L << ((head[10] & 7) + 1), SEEK_CUR) == 0;
    claim.width = claim.height = 0;
    while (read) {
        const int block = std::fgetc(file);
        if (block == 0x2C) { // an image descriptor: left, top, width, height
            unsigned char descriptor[8] = {};
            read = std::fread(descriptor, 1, sizeof descriptor, file) == sizeof descriptor;
            claim.width = Little(descriptor + 4, 2);
            claim.height = Little(descriptor + 6, 2);
            break;
        }
        // An extension: its label, then sub-blocks to an empty one.
        read = block == 0x21 && std::fgetc(file) != EOF;
        for (int length = 1; read && length > 0;) {
            length = std::fgetc(file);
            read = length != EOF && std::fseek(file, length, SEEK_CUR) == 0;
        }
    }
    std::fclose(file);
    if (!read) return false;
    claim.width = std::max(claim.width, screenWidth);
    claim.height = std::max(claim.height, screenHeight);
    claim.densest = {2048, 1};
    return true;
}

// The most pixels a byte of a real picture of the format gives.
Density Densest(FREE_IMAGE_FORMAT format) {
    switch (format) {
    // Every 8x8 block of every component codes its DC in at least one bit, progressive or not:
    // no Huffman-coded picture passes 512 pixels a byte, flat colour reaches 170 (colour,
    // optimised or progressive) to 256 (grey, optimised). An arithmetic-coded one of flat
    // colour can go far past it, and is refused; textures are not made so.
    case FIF_JPEG:
        return {1024, 1};
    // Deflate gives at most 1032 bytes a byte, each of 8 one-bit pixels: flat one-bit reaches 8117.
    case FIF_PNG:
    case FIF_ICO: // of PNG or BMP pictures
        return {16384, 1};
    // Run-length packets give at most 128 pixels for two bytes; the toolkit's reader of a damaged
    // one that claims more (5888 pixels from 20 bytes) hands back a picture that is not one.
    case FIF_TARGA:
        return {128, 1};
    // Runs of at most 127 values in two bytes, for each of four channels: flat colour gives 15.6.
    case FIF_HDR:
        return {16 * kMargin, 1};
    // Sixteen rows deflated together: flat colour gives 162 (PIZ 49, PXR24 143, B44 84).
    case FIF_EXR:
        return {256 * kMargin, 1};
    // Runs of at most 128 bytes in two, a channel at a time, eight pixels a byte at one bit: flat
    // 8-bit grey gives 60.
    case FIF_PSD:
        return {512 * kMargin, 1};
    // Runs of at most 63 bytes in two, eight one-bit pixels a byte.
    case FIF_PCX:
        return {252 * kMargin, 1};
    // Runs of at most 256 bytes in three, eight one-bit pixels a byte.
    case FIF_RAS:
        return {2048 * kMargin, 3};
    // Pixels as they are, as text or bits: at most eight a byte (one-bit, raw).
    case FIF_PBM:
    case FIF_PBMRAW:
    case FIF_PGM:
    case FIF_PGMRAW:
    case FIF_PPM:
    case FIF_PPMRAW:
    case FIF_XPM:
        return {8 * kMargin, 1};
    // One float a pixel at least.
    case FIF_PFM:
        return {kMargin, 4};
    // The rest, a few thousand pixels a byte, as a one-bit picture deflated (a flat one-bit TIFF
    // gives 1,640 deflated, 420 in LZW codes). Some codings have no bound of their own on flat
    // colour (TIFF's fax codings, WebP's lossless one): flat pictures denser than this are refused.
    default:
        return {4096, 1};
    }
}

bool HeaderClaim(FREE_IMAGE_FORMAT format, const std::string& path, Claim& claim) {
    if (format == FIF_BMP) return BmpClaim(path, claim);
    if (format == FIF_GIF) return GifClaim(path, claim);
    claim.densest = Densest(format);
    // The toolkit's JPEG reader decodes a progressive picture whole even when asked for its header.
    if (format == FIF_JPEG) return JpegHeader::Size(path, claim.width, claim.height);
    if (!FreeImage_FIFSupportsNoPixels(format)) return false;
    BitmapPtr header(FreeImage_Load(format, path.c_str(), FIF_LOAD_NOPIXELS));
    if (!header) return false;
    claim.width = FreeImage_GetWidth(header.get());
    claim.height = FreeImage_GetHeight(header.get());
    return true;
}

// Larger than any texture a scene needs, and each pixel must come from the file.
bool SizeIsSensible(const Claim& claim, std::uint64_t fileSize) {
    constexpr std::uint64_t kLargestSide = 16384, kMostPixels = std::uint64_t(1) << 26;
    if (claim.width == 0 || claim.height == 0 || claim.width > kLargestSide || claim.height > kLargestSide)
        return false;
    const std::uint64_t pixels = claim.width * claim.height;
    return pixels <= kMostPixels && pixels * claim.densest.bytes <= fileSize * claim.densest.pixels;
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
    Claim claim;
    std::error_code error;
    const std::uintmax_t fileSize = std::filesystem::file_size(path, error);
    if (error || !HeaderClaim(format, path, claim) || !SizeIsSensible(claim, fileSize)) return nullptr;
    if (format == FIF_TARGA && !TgaHoldsItsPixels(path, claim.width, claim.width * claim.height)) return nullptr;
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
