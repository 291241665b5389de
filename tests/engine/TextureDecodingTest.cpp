// Texture pictures whose header claims more pixels than the file can hold are refused
// before the decoder allocates for them; sound pictures still load.
#include "BitmapImage.h"
#include "JpegHeader.h"

#include "GreyJpeg.h"
#include "HostilePictures.h"
#include "Instrumented.h"
#include "TemporaryFolder.h"

#include <FreeImage.h>
#include <gtest/gtest.h>
#include <tiffio.h>
#include <zlib.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// An uncompressed 32-bit TGA header of the size, with `pixels` blue pixels after it.
std::string Tga(unsigned width, unsigned height, std::size_t pixels) {
    std::string bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (unsigned side : {width, height}) bytes += {char(side & 0xff), char(side >> 8)};
    bytes += {32, 8};
    for (std::size_t i = 0; i < pixels; ++i) bytes += {char(255), 0, 0, char(255)};
    return bytes;
}

// The frame header's size, read from the markers before any scan: past other
// segments and fill bytes; nothing from a file that is no JPEG, reaches its
// scan first, is cut short or leaves its height to a later marker.
TEST(TextureDecoding, AJpegsSizeComesFromItsFrameHeaderAlone) {
    const orvelle::testkit::TemporaryFolder folder("kt_jpeg_header");
    const std::string hostile = orvelle::testkit::GreyJpeg(32768, 32768, true, 9000);
    const std::string sound = orvelle::testkit::GreyJpeg(40, 24, false, 140);
    const std::string app = "\xff\xe1" + std::string("\x00\x08", 2) + "Exif\0\0";
    struct Case {
        const char* name;
        std::string bytes;
        std::uint64_t width, height; // 0: no size
    } cases[] = {
        {"9,000 progressive bytes claiming 32768x32768", hostile, 32768, 32768},
        {"a baseline 40x24", sound, 40, 24},
        {"a segment and fill bytes before the frame", "\xff\xd8" + app + "\xff\xff" + sound.substr(2), 40, 24},
        {"no JPEG", "GIF89a" + sound, 0, 0},
        {"cut inside the frame header", sound.substr(0, sound.find("\xff\xc0") + 6), 0, 0},
        {"the scan before any frame", "\xff\xd8\xff\xda" + sound.substr(2), 0, 0},
        {"a height left to a later marker", orvelle::testkit::GreyJpeg(40, 0, false, 140), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (folder / "texture.jpg").string();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        std::uint64_t width = 0, height = 0;
        EXPECT_EQ(kt::JpegHeader::Size(path, width, height), c.width > 0);
        if (c.width > 0) {
            EXPECT_EQ((std::pair{width, height}), (std::pair{c.width, c.height}));
        }
    }
}

// The 9,000 bytes claiming 32768x32768 are refused as unreadable from their
// header, as any picture too large; a sound JPEG still decodes.
TEST(TextureDecoding, AJpegClaimingMoreThanTheBoundIsRefusedFromItsHeader) {
    const orvelle::testkit::TemporaryFolder folder("kt_jpeg_bound");
    const std::string hostile = (folder / "hostile.jpg").string(), sound = (folder / "sound.jpg").string();
    std::ofstream(hostile, std::ios::binary) << orvelle::testkit::GreyJpeg(32768, 32768, true, 9000);
    std::ofstream(sound, std::ios::binary) << orvelle::testkit::GreyJpeg(40, 24, false, 140);
    kt::BitmapCache cache;
    EXPECT_EQ(cache.Get(hostile), nullptr);
    EXPECT_EQ(cache.Failures(), std::vector<std::string>{hostile});
    const auto image = kt::BitmapImage::Load(sound);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ((std::pair{image->Width(), image->Height()}), (std::pair{40, 24}));
    EXPECT_NEAR(image->Colour(0.5f, 0.5f).x, 128 / 255.0f, 0.01f) << "grey: every coefficient zero";
}

// A flat picture of the size and pixel bits (8: grey, 24: colour, 1: black, 96: float colour) as the toolkit
// writes it.
void WriteFlat(const std::string& path, FREE_IMAGE_FORMAT format, unsigned width, unsigned height, unsigned bits,
               int flags) {
    FreeImage_Initialise(FALSE);
    FIBITMAP* bitmap = bits == 96 ? FreeImage_AllocateT(FIT_RGBF, int(width), int(height))
                                  : FreeImage_Allocate(int(width), int(height), int(bits));
    ASSERT_NE(bitmap, nullptr);
    for (unsigned y = 0; y < height && bits == 96; ++y)
        std::fill_n(reinterpret_cast<FIRGBF*>(FreeImage_GetScanLine(bitmap, int(y))), width,
                    FIRGBF{137 / 255.0f, 137 / 255.0f, 137 / 255.0f});
    if (bits == 8) {
        RGBQUAD* palette = FreeImage_GetPalette(bitmap);
        for (int i = 0; i < 256; ++i) palette[i].rgbRed = palette[i].rgbGreen = palette[i].rgbBlue = BYTE(i);
    }
    for (unsigned y = 0; y < height && bits > 1 && bits < 96; ++y)
        std::fill_n(FreeImage_GetScanLine(bitmap, int(y)), width * bits / 8, 137);
    EXPECT_TRUE(FreeImage_Save(format, bitmap, path.c_str(), flags));
    FreeImage_Unload(bitmap);
    FreeImage_DeInitialise();
}

// A JPEG cut short decodes whole at the size its frame claims: one claiming more pixels than
// the bytes of any real JPEG give (17 KB for 16384x4096, 9 KB for 16384x2048; 16 s and
// gigabytes of decoding each) is refused from its header, as too large a one is. The densest
// real pictures, of one flat colour, still load: an 8k grey JPEG of optimised codes, a colour
// one progressive, and a one-bit PNG (flat one-bit PNGs give eight thousand pixels a byte).
TEST(TextureDecoding, APictureClaimingMorePixelsThanItsFormatsBytesGiveIsRefused) {
    const orvelle::testkit::TemporaryFolder folder("kt_pixels_a_byte");
    const std::string hostile[] = {(folder / "tall.jpg").string(),    (folder / "wide.jpg").string(),
                                   (folder / "runs.tga").string(),    (folder / "named.tga").string(),
                                   (folder / "overrun.tga").string(), (folder / "across.tga").string()};
    std::ofstream(hostile[0], std::ios::binary) << orvelle::testkit::GreyJpeg(16384, 4096, true, 17 * 1024);
    std::ofstream(hostile[1], std::ios::binary) << orvelle::testkit::GreyJpeg(16384, 2048, true, 9 * 1024);
    // Twenty bytes of a run-length TGA claiming 5888x1, which the toolkit's reader took down the process with.
    const char runs[] = {3, 0, 10, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0x17, 1, 0, 0x18, 0, 0, 0x23};
    std::ofstream(hostile[2], std::ios::binary).write(runs, sizeof runs);
    // One whose identification field runs past its end, within the pixels a byte a TGA may claim.
    std::string named(runs, 17);
    named[0] = char(0xf1);
    named += std::string(27, char(0xff)) + std::string("\0\0#", 3);
    std::ofstream(hostile[3], std::ios::binary) << named;
    // A run of 128 pixels in a picture of 1x23, which the toolkit's reader wrote past the picture's end.
    const char overrun[] = {3, 0,    10, 0,    0, 10,   0,  0,  0,  0,  0,     0, 1,
                            0, 0x17, 0,  0x18, 0, 0x23, -1, -1, -1, -1, -0x77, -1};
    std::ofstream(hostile[4], std::ios::binary).write(overrun, sizeof overrun);
    // 17x23: a run of 128 pixels from the first row on, seven single pixels, two runs of 128 ending on the last pixel,
    // then 16 bytes more; the toolkit's reader lost its place in the rows and wrote those past its picture.
    std::string across(overrun, 12);
    across += std::string("\x11\0\x17\0\x18\0\x33\xFF\xFF", 9) +
              std::string(
                  "\xFF\xFF\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x27\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
                  "\x00\x00\x00\x00\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x5D\x00\x00\x00\x00\x00"
                  "\x00\xEA\xFF\x49\x00\xFF",
                  56);
    std::ofstream(hostile[5], std::ios::binary) << across;
    kt::BitmapCache cache;
    for (const std::string& path : hostile) EXPECT_EQ(cache.Get(path), nullptr) << path;
    EXPECT_EQ(cache.Failures(),
              (std::vector<std::string>{hostile[0], hostile[1], hostile[2], hostile[3], hostile[4], hostile[5]}));

    struct Real {
        const char* name;
        FREE_IMAGE_FORMAT format;
        unsigned width, height, bits;
        int flags;
        float grey;
    } reals[] = {
        {"grey.jpg", FIF_JPEG, 8192, 2048, 8, JPEG_OPTIMIZE, 137 / 255.0f},
        {"colour.jpg", FIF_JPEG, 8192, 1024, 24, JPEG_PROGRESSIVE | JPEG_OPTIMIZE, 137 / 255.0f},
        {"black.png", FIF_PNG, 4096, 2048, 1, PNG_Z_BEST_COMPRESSION, 0.0f},
        {"grey.tga", FIF_TARGA, 4096, 2048, 8, TARGA_SAVE_RLE, 137 / 255.0f},
    };
    for (const Real& real : reals) {
        SCOPED_TRACE(real.name);
        const std::string path = (folder / real.name).string();
        WriteFlat(path, real.format, real.width, real.height, real.bits, real.flags);
        const auto image = kt::BitmapImage::Load(path);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ((std::pair{image->Width(), image->Height()}), (std::pair{int(real.width), int(real.height)}));
        EXPECT_NEAR(image->Colour(0.5f, 0.5f).y, real.grey, 0.01f);
    }
}

// The processor time a file refused from its header may take: decoding one takes seconds.
constexpr double kRefusalSeconds = orvelle::testkit::kInstrumented ? 1.0 : 0.1;

double ThreadSeconds() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Each format is held to what its coding can give a byte: a 17,000-byte 24-bit bitmap claiming 16384x4096 (a third
// of a pixel a byte as it is), a run-length one with 1,024 rows of the 4,096 it claims (runs give at most 128 a
// byte) and a 14 KB GIF claiming 16384x3500, its screen or its frame alone (a flat colour's codes give 1,300):
// each took seconds and gigabytes to decode and was drawn as if whole. They are refused from their headers, at
// once, and named among the render's unreadable files; the densest real pictures of those formats, flat colour,
// still load.
TEST(TextureDecoding, EachFormatIsHeldToThePixelsItsCodingGivesAByte) {
    using namespace orvelle::testkit;
    const orvelle::testkit::TemporaryFolder folder("kt_codings");
    const std::string gif = FlatGif(4096, 4096);
    ASSERT_LT(gif.size(), 15000u);
    std::string frameOnly = GifClaiming(gif, 16384, 3500);
    frameOnly.replace(6, 4, std::string("\x10\0\x10\0", 4)); // a screen of 16x16
    const std::pair<const char*, std::string> hostile[] = {
        {"rows.bmp", BitmapClaiming(16384, 4096, 24, 0, std::string(17000 - 54, '\x89'))},
        {"runs.bmp", BitmapClaiming(4096, 4096, 8, 1, FlatRuns(4096, 1024))},
        {"screen.gif", GifClaiming(gif, 16384, 3500)},
        {"frame.gif", frameOnly},
    };
    kt::BitmapCache cache;
    std::vector<std::string> paths;
    const double start = ThreadSeconds();
    for (const auto& [name, bytes] : hostile) {
        paths.push_back((folder / name).string());
        std::ofstream(paths.back(), std::ios::binary) << bytes;
        EXPECT_EQ(cache.Get(paths.back()), nullptr) << name;
    }
    EXPECT_LT(ThreadSeconds() - start, kRefusalSeconds) << "refused from the headers";
    EXPECT_EQ(cache.Failures(), paths);

    struct Real {
        const char* name;
        FREE_IMAGE_FORMAT format;
        unsigned width, height, bits;
        int flags;
    } reals[] = {
        {"flat.gif", FIF_GIF, 2048, 2048, 8, 0},       {"runs.bmp", FIF_BMP, 2048, 1024, 8, BMP_SAVE_RLE},
        {"rows.bmp", FIF_BMP, 1024, 512, 24, 0},       {"black.bmp", FIF_BMP, 2048, 1024, 1, 0},
        {"flat.hdr", FIF_HDR, 1024, 512, 96, 0},       {"zip.exr", FIF_EXR, 2048, 1024, 96, EXR_ZIP},
        {"piz.exr", FIF_EXR, 2048, 1024, 96, EXR_PIZ},
    };
    for (const Real& real : reals) {
        SCOPED_TRACE(real.name);
        const std::string path = (folder / real.name).string();
        // The toolkit's reader refuses what its run-length writer makes.
        if (real.format == FIF_BMP && real.flags == BMP_SAVE_RLE)
            std::ofstream(path, std::ios::binary)
                << BitmapClaiming(real.width, real.height, 8, 1, FlatRuns(real.width, real.height));
        else
            WriteFlat(path, real.format, real.width, real.height, real.bits, real.flags);
        const auto image = kt::BitmapImage::Load(path);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ((std::pair{image->Width(), image->Height()}), (std::pair{int(real.width), int(real.height)}));
        EXPECT_NEAR(image->Colour(0.5f, 0.5f).y, real.bits == 1 ? 0.0f : 137 / 255.0f, 0.01f);
    }
}

TEST(TextureDecoding, AHeaderClaimingMorePixelsThanItsFileHoldsIsRefused) {
    const orvelle::testkit::TemporaryFolder folder("kt_textures");
    struct Case {
        const char* name;
        std::string bytes;
        const char* extension;
        int width; // 0: refused
    } cases[] = {
        {"a sound 4x4 picture", Tga(4, 4, 16), ".tga", 4},
        {"a bare header of 65535x65535", Tga(65535, 65535, 0), ".tga", 0},
        {"a bare header of 2000x2000 (decodes to 4 million pixels of nothing)", Tga(2000, 2000, 0), ".tga", 0},
        {"2000x2000 with a few pixels", Tga(2000, 2000, 16), ".tga", 0},
        {"a GIF screen of 65535x65535", std::string("GIF89a\xff\xff\xff\xff\0\0\0", 13) + std::string(20, '\0'), ".gif",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (folder / (std::string("texture") + c.extension)).string();
        std::ofstream(path, std::ios::binary) << c.bytes;
        const auto image = kt::BitmapImage::Load(path);
        if (c.width == 0) {
            EXPECT_EQ(image, nullptr);
        } else {
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->Width(), c.width);
            EXPECT_GT(image->Colour(0.5f, 0.5f).z, 0.9f) << "blue";
        }
    }
}

} // namespace

namespace {

using kt::Unreadable;
using orvelle::testkit::Tiff;
using orvelle::testkit::TiffEntry;

std::string Le(std::uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
    return out;
}

// Wider fields than the value (a header's reserved bytes) are padded with zeros.
std::string Be(std::uint32_t value, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>(i < 4 ? value >> (8 * i) & 0xFF : 0);
    return out;
}

std::string Deflated(const std::string& bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
              static_cast<uLong>(bytes.size()), 9);
    out.resize(size);
    return out;
}

// A TIFF of width x height whose samples are `bits` each, `samples` a pixel, deflated in one strip of `data`.
// Writes a tiled TIFF of flat grey through the TIFF library: 24 bits a pixel, deflated tiles of 256 x 256.
void WriteTiledTiff(const std::string& path, std::uint32_t width, std::uint32_t height) {
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tiff, nullptr);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tiff, TIFFTAG_TILEWIDTH, 256);
    TIFFSetField(tiff, TIFFTAG_TILELENGTH, 256);
    std::string tile(256 * 256 * 3, '\x89');
    for (std::uint32_t y = 0; y < height; y += 256)
        for (std::uint32_t x = 0; x < width; x += 256) TIFFWriteTile(tiff, tile.data(), x, y, 0, 0);
    TIFFClose(tiff);
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs `work` in a child process and waits for it as long as the suite's waits go: false when it has not returned
// by then (it is killed) or did not end well.
template <class Work>
bool ReturnsInTime(Work work) {
    const pid_t child = fork();
    if (child == 0) _exit(work() ? 0 : 1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The picture library's reader of an EXR cut short inside its header never returns (as at 12 and 250 bytes of a
// 2048x1024 picture): the render start froze for good. A real EXR cut at every length is refused at once, as cut short.
TEST(TextureDecoding, AnExrCutShortAnywhereIsRefusedAtOnce) {
    const orvelle::testkit::TemporaryFolder folder("kt_cut_exr");
    const std::string whole = (folder / "whole.exr").string();
    WriteFlat(whole, FIF_EXR, 64, 48, 96, EXR_ZIP);
    const std::string bytes = FileBytes(whole);
    ASSERT_GT(bytes.size(), 400u);
    const std::string cut = (folder / "cut.exr").string();
    // The length being read when the child was stopped.
    const std::string reached = (folder / "reached").string();
    const bool returned = ReturnsInTime([&] {
        bool allRefused = true;
        for (std::size_t length = 12; length < bytes.size(); ++length) {
            std::ofstream(reached, std::ios::trunc) << length;
            std::ofstream(cut, std::ios::binary | std::ios::trunc) << bytes.substr(0, length);
            Unreadable why = Unreadable::kNone;
            if (kt::BitmapImage::Load(cut, &why) != nullptr || why != Unreadable::kCutShort) {
                std::fprintf(stderr, "cut at %zu: not refused as cut short\n", length);
                allRefused = false;
            }
        }
        return allRefused;
    });
    EXPECT_TRUE(returned) << "refused every cut as cut short, at once; the last length read: " << FileBytes(reached);
    EXPECT_NE(kt::BitmapImage::Load(whole), nullptr) << "the whole picture loads";
}

// What the header declares, in the mode it declares, is held to the bytes that hold it: a TIFF by its samples, coding,
// strips and tiles, an icon by the picture inside it, a GIF by its frame's own data, Photoshop, PNM, PCX and Sun
// raster files by their mode; EXR, HDR and WebP files cut short are refused before their picture is allocated. Each
// of these took seconds and gigabytes before, or allocated its picture first; now each is refused from its header at
// once, with its reason. Real pictures of each kind at their usual sizes, and the densest ones, pass.
TEST(TextureDecoding, EachModeIsHeldToWhatItsBytesCanHold) {
    using namespace orvelle::testkit;
    const orvelle::testkit::TemporaryFolder folder("kt_modes");
    std::string gifPadded = GifClaiming(FlatGif(4096, 4096), 16384, 3500);
    std::string comment = "\x21\xFE";
    for (int i = 0; i < 130; ++i) comment += '\xFF' + std::string(255, 'c');
    gifPadded.insert(13 + 768, comment + std::string(1, '\0'));
    const std::string row = Deflated(std::string(16384 * 3, '\x89'));
    std::vector<std::uint32_t> sameRow(4096, 8), rowBytes(4096, static_cast<std::uint32_t>(row.size()));
    const std::string oneRowEverywhere = Tiff(row, {{256, 4, {16384}},
                                                    {257, 4, {4096}},
                                                    {258, 3, {8, 8, 8}},
                                                    {259, 3, {8}},
                                                    {262, 3, {2}},
                                                    {273, 4, sameRow},
                                                    {277, 3, {3}},
                                                    {278, 4, {1}},
                                                    {279, 4, rowBytes}});
    const std::string icon = Le(0, 2) + Le(1, 2) + Le(1, 2) + std::string(8, '\0') + Le(4200 - 22, 4) + Le(22, 4) +
                             Le(40, 4) + Le(16384, 4) + Le(8192, 4) + Le(1, 2) + Le(24, 2) +
                             std::string(4200 - 22 - 16, '\0');
    const std::string psd = "8BPS" + Be(1, 2) + std::string(6, '\0') + Be(3, 2) + Be(4096, 4) + Be(16384, 4) +
                            Be(8, 2) + Be(3, 2) + Be(0, 12) + Be(0, 2) + std::string(66000, '\x89');
    const std::string ppm = "P6\n4096 4096\n255\n" + std::string(1100000, '\x89');
    std::string pcx = std::string("\x0A\x05\x01\x08", 4) + Le(0, 4) + Le(16383, 2) + Le(4095, 2);
    pcx += std::string(65 - pcx.size(), '\0') + '\x01' + Le(16384, 2) + std::string(128 - 68, '\0');
    for (int i = 0; i < 70000; ++i) pcx += "\xFF\x89";
    const std::string ras = Be(0x59a66a95, 4) + Be(4096, 4) + Be(4096, 4) + Be(24, 4) + Be(0, 4) + Be(1, 4) + Be(0, 8) +
                            std::string(16000, '\x89');
    const std::string exr = (folder / "flat.exr").string(), hdr = (folder / "flat.hdr").string();
    const std::string webp = (folder / "flat.webp").string();
    WriteFlat(exr, FIF_EXR, 1024, 512, 96, EXR_ZIP);
    WriteFlat(hdr, FIF_HDR, 1024, 512, 96, 0);
    WriteFlat(webp, FIF_WEBP, 512, 512, 24, 0);
    auto half = [](const std::string& path) {
        const std::string bytes = FileBytes(path);
        return bytes.substr(0, bytes.size() / 2);
    };
    const struct {
        const char* name;
        std::string bytes;
        Unreadable why;
    } hostile[] = {
        {"cut_24bit.tif", DeflatedTiff(16384, 4096, 8, 3, std::string(16800, '\x78')), Unreadable::kClaimsTooMuch},
        {"one_row_everywhere.tif", oneRowEverywhere, Unreadable::kClaimsTooMuch},
        {"float_rgba.tif", DeflatedTiff(4096, 4096, 32, 4, std::string(16800, '\x78'), 3), Unreadable::kClaimsTooMuch},
        {"huge_tile.tif", HugeTileTiff(), Unreadable::kClaimsTooMuch},
        {"bitmap_inside.ico", icon, Unreadable::kClaimsTooMuch},
        {"padded_by_a_comment.gif", gifPadded, Unreadable::kClaimsTooMuch},
        {"rgb.psd", psd, Unreadable::kClaimsTooMuch},
        {"raw.ppm", ppm, Unreadable::kClaimsTooMuch},
        {"runs.pcx", pcx, Unreadable::kClaimsTooMuch},
        {"raw.ras", ras, Unreadable::kClaimsTooMuch},
        {"cut.exr", half(exr), Unreadable::kCutShort},
        {"cut.hdr", half(hdr), Unreadable::kCutShort},
        {"cut.webp", half(webp), Unreadable::kCutShort},
        {"words.png", "\x89PNG\r\n\x1a\n but not a picture", Unreadable::kNotAPicture},
    };
    kt::BitmapCache cache;
    std::vector<std::string> paths;
    double spent = 0;
    for (const auto& h : hostile) {
        paths.push_back((folder / h.name).string());
        std::ofstream(paths.back(), std::ios::binary) << h.bytes;
        const double start = ThreadSeconds();
        EXPECT_EQ(cache.Get(paths.back()), nullptr) << h.name;
        spent += ThreadSeconds() - start;
    }
    EXPECT_LT(spent, kRefusalSeconds) << "refused from the headers";
    const std::vector<kt::BitmapCache::Failure> failures = cache.FailuresWithReasons();
    ASSERT_EQ(failures.size(), std::size(hostile));
    for (std::size_t i = 0; i < failures.size(); ++i) {
        EXPECT_EQ(failures[i].path, paths[i]);
        EXPECT_EQ(static_cast<int>(failures[i].why), static_cast<int>(hostile[i].why)) << hostile[i].name;
    }

    // Real pictures at their usual sizes, and the densest of their codings; the large ones are only examined (each
    // takes seconds to decode), the small ones decoded.
    struct Real {
        const char* name;
        FREE_IMAGE_FORMAT format;
        unsigned width, height, bits;
        int flags;
        bool decode;
    } reals[] = {
        {"photograph.jpg", FIF_JPEG, 8192, 4096, 24, JPEG_OPTIMIZE, false},
        {"one_bit.png", FIF_PNG, 16384, 4096, 1, PNG_Z_BEST_COMPRESSION, false},
        {"honest.bmp", FIF_BMP, 4000, 3000, 24, 0, false},
        {"honest.gif", FIF_GIF, 4000, 3000, 8, 0, false},
        {"lzw.tif", FIF_TIFF, 4000, 3000, 24, TIFF_LZW, false},
        {"deflate.tif", FIF_TIFF, 4000, 3000, 24, TIFF_DEFLATE, false},
        {"fax.tif", FIF_TIFF, 4096, 4096, 1, TIFF_CCITTFAX4, false},
        {"honest.psd", FIF_PSD, 4000, 3000, 24, 0, false},
        {"honest.ppm", FIF_PPM, 4000, 3000, 24, PNM_SAVE_RAW, false},
        {"float.tif", FIF_TIFF, 400, 300, 96, TIFF_DEFLATE, true},
        {"text.ppm", FIF_PPM, 64, 48, 24, PNM_SAVE_ASCII, true},
        {"grey.pgm", FIF_PGM, 64, 48, 8, PNM_SAVE_RAW, true},
        {"icon.ico", FIF_ICO, 64, 64, 8, 0, true},
        {"small.psd", FIF_PSD, 64, 48, 24, 0, true},
        {"small.exr", FIF_EXR, 64, 48, 96, EXR_PIZ, true},
        {"small.hdr", FIF_HDR, 64, 48, 96, 0, true},
        {"lossless.webp", FIF_WEBP, 1024, 1024, 24, WEBP_LOSSLESS, true},
    };
    for (const Real& real : reals) {
        SCOPED_TRACE(real.name);
        const std::string path = (folder / real.name).string();
        WriteFlat(path, real.format, real.width, real.height, real.bits, real.flags);
        EXPECT_EQ(static_cast<int>(kt::BitmapImage::Check(path)), static_cast<int>(Unreadable::kNone));
        if (!real.decode) continue;
        const auto image = kt::BitmapImage::Load(path);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ((std::pair{image->Width(), image->Height()}), (std::pair{int(real.width), int(real.height)}));
    }
    const std::string tiled = (folder / "tiled.tif").string(), small = (folder / "small_tiled.tif").string();
    WriteTiledTiff(tiled, 4000, 3000);
    WriteTiledTiff(small, 300, 200);
    EXPECT_EQ(static_cast<int>(kt::BitmapImage::Check(tiled)), static_cast<int>(Unreadable::kNone));
    const auto image = kt::BitmapImage::Load(small);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ((std::pair{image->Width(), image->Height()}), (std::pair{300, 200}));
    EXPECT_NEAR(image->Colour(0.5f, 0.5f).y, 137 / 255.0f, 0.01f);
}

} // namespace
