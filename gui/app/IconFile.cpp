/*
 * Checks an icon file's bytes before the toolkit's ICO decoder sees them, then decodes them and
 * makes an icon. Problem reads the six-byte header and the sixteen-byte directory entries, and
 * hands each entry to ImageProblem. ImageProblem bounds-checks the entry's byte range and sends
 * the image to PngProblem or BitmapProblem, chosen by its leading signature. Decode runs Problem
 * first and only then lets the toolkit load the bytes. Load reads the file, calls Decode and turns
 * every failure into one logged warning.
 */
#include "IconFile.h"

#include <cstdint>
#include <fstream>
#include <iterator>

#include <wx/bitmap.h>
#include <wx/imagbmp.h>
#include <wx/log.h>
#include <wx/mstream.h>

namespace IconFile {

namespace {

constexpr std::size_t kHeaderBytes = 6;
constexpr std::size_t kEntryBytes = 16;
constexpr std::size_t kBitmapHeaderBytes = 40;
constexpr std::uint32_t kMaxSide = 256;
constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";

// Reads count bytes starting at at, least significant first. For example, the bytes 0x34 0x12 give
// 0x1234.
std::uint32_t Little(std::string_view bytes, std::size_t at, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t i = count; i > 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i - 1]);
    return value;
}

// Reads four bytes most significant first, the order PNG uses, so the bytes 0x00 0x00 0x01 0x00
// give 256.
std::uint32_t Big32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::string Sides(std::uint64_t width, std::uint64_t height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

// An image stored as PNG: its own header must agree with the directory.
std::string PngProblem(std::string_view image, std::uint32_t width, std::uint32_t height) {
    // The IHDR chunk type sits at bytes 12–15, after the 8-byte signature and the 4-byte chunk
    // length. Width and height follow at 16 and 20, so 24 bytes are needed.
    if (image.size() < 24 || image.substr(12, 4) != "IHDR") return "its PNG header is cut short";
    const std::uint32_t pngWidth = Big32(image, 16), pngHeight = Big32(image, 20);
    if (pngWidth != width || pngHeight != height)
        return "its PNG is " + Sides(pngWidth, pngHeight) + " while the directory says " + Sides(width, height);
    return {};
}

// An image stored as a bitmap: colour rows then mask rows, both of the
// directory's size, after the header and the palette.
std::string BitmapProblem(std::string_view image, std::uint32_t width, std::uint32_t height) {
    if (image.size() < kBitmapHeaderBytes) return "its bitmap header is cut short";
    const std::uint32_t headerBytes = Little(image, 0, 4);
    const auto bitmapWidth = static_cast<std::int32_t>(Little(image, 4, 4));
    const auto bitmapHeight = static_cast<std::int32_t>(Little(image, 8, 4));
    const std::uint32_t planes = Little(image, 12, 2), bits = Little(image, 14, 2);
    const std::uint32_t compression = Little(image, 16, 4), colours = Little(image, 32, 4);
    if (headerBytes < kBitmapHeaderBytes) return "its bitmap header is " + std::to_string(headerBytes) + " bytes";
    // An icon bitmap's height counts the colour rows and the mask rows together. A 16 x 16 entry
    // must therefore say 16 x 32.
    if (static_cast<std::int64_t>(bitmapWidth) != width || static_cast<std::int64_t>(bitmapHeight) != 2 * height)
        return "its bitmap is " + std::to_string(bitmapWidth) + " x " + std::to_string(bitmapHeight) +
               " (colour and mask) while the directory says " + Sides(width, height);
    if (planes != 1) return "its bitmap has " + std::to_string(planes) + " planes";
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return "its bitmap has " + std::to_string(bits) + " bits a pixel";
    if (compression != 0) return "its bitmap is compressed";
    std::uint64_t palette = colours;
    if (bits <= 8) {
        // The toolkit's decoder looks each pixel's index up in the palette unchecked: a palette shorter than the
        // bits can number would be read past its end.
        const std::uint32_t full = 1u << bits;
        if (colours != 0 && colours != full)
            return "its palette holds " + std::to_string(colours) + " colours where " + std::to_string(bits) +
                   " bits a pixel need " + std::to_string(full);
        palette = full;
    }
    // Rows are padded to whole 32-bit words. For width 16 at 4 bits: (64 + 31) / 32 * 4 = 8 bytes
    // of colour, and (16 + 31) / 32 * 4 = 4 bytes of mask. With the 40-byte header and a 16-entry
    // palette, needed is 40 + 64 + 12 * 16 = 296.
    const std::uint64_t colourRow = (std::uint64_t{width} * bits + 31) / 32 * 4;
    const std::uint64_t maskRow = (std::uint64_t{width} + 31) / 32 * 4;
    // Everything is worked in 64 bits, so a 32-bit header size or colour count cannot wrap the sum
    // below the image size.
    const std::uint64_t needed = headerBytes + palette * 4 + (colourRow + maskRow) * height;
    if (needed > image.size())
        return "its bitmap needs " + std::to_string(needed) + " bytes and has " + std::to_string(image.size());
    return {};
}

std::string ImageProblem(std::string_view bytes, std::size_t entry, std::size_t directoryEnd) {
    // A side of 0 in the directory stands for 256.
    const std::uint32_t width = Little(bytes, entry, 1) ? Little(bytes, entry, 1) : kMaxSide;
    const std::uint32_t height = Little(bytes, entry + 1, 1) ? Little(bytes, entry + 1, 1) : kMaxSide;
    const std::uint64_t size = Little(bytes, entry + 8, 4), offset = Little(bytes, entry + 12, 4);
    // Comparing size with bytes.size() - offset only after offset is known not to pass the end
    // keeps the subtraction from wrapping. An image may not start inside the header or the
    // directory.
    if (size == 0 || offset < directoryEnd || offset > bytes.size() || size > bytes.size() - offset)
        return "its " + std::to_string(size) + " bytes at " + std::to_string(offset) + " lie outside the file";
    const std::string_view image = bytes.substr(offset, size);
    if (image.substr(0, kPngSignature.size()) == kPngSignature) return PngProblem(image, width, height);
    return BitmapProblem(image, width, height);
}

} // namespace

std::string Problem(std::string_view bytes) {
    if (bytes.size() > kMaxFileBytes) return "it is larger than " + std::to_string(kMaxFileBytes) + " bytes";
    if (bytes.size() < kHeaderBytes) return "it is shorter than an icon file's header";
    // The header's first two bytes must be 0 and the next two must say 1, the icon type.
    if (Little(bytes, 0, 2) != 0 || Little(bytes, 2, 2) != 1) return "it is not an icon file";
    const std::size_t count = Little(bytes, 4, 2);
    if (count == 0) return "it holds no image";
    // For example, 3 images end the directory at 6 + 3 * 16 = 54.
    const std::size_t directoryEnd = kHeaderBytes + count * kEntryBytes;
    if (directoryEnd > bytes.size()) return "its directory of " + std::to_string(count) + " images is cut short";
    for (std::size_t i = 0; i < count; ++i) {
        // The first unsound image decides the answer, numbered from 1 for the log.
        const std::string problem = ImageProblem(bytes, kHeaderBytes + i * kEntryBytes, directoryEnd);
        if (!problem.empty()) return "image " + std::to_string(i + 1) + ": " + problem;
    }
    return {};
}

wxImage Decode(std::string_view bytes, std::string* problem) {
    std::string why = Problem(bytes);
    wxImage image;
    if (why.empty()) {
        // Adds the ICO handler only when none is registered, so repeated decodes do not stack
        // handlers.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_ICO)) wxImage::AddHandler(new wxICOHandler);
        wxMemoryInputStream in(bytes.data(), bytes.size());
        wxLogNull quiet; // the reason is given below, once
        // A load that fails is replaced with an empty image, so callers only need to test IsOk.
        if (!image.LoadFile(in, wxBITMAP_TYPE_ICO) || !image.IsOk()) {
            image = wxImage();
            why = "the toolkit could not decode it";
        }
    }
    if (problem) *problem = why;
    return image;
}

wxIcon Load(const wxString& file) {
    std::ifstream in(file.fn_str(), std::ios::binary);
    std::string bytes;
    if (in) {
        // One byte past the limit is enough to know the file is too large.
        bytes.resize(kMaxFileBytes + 1);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Keeps only what was actually read. An over-limit file ends at kMaxFileBytes + 1 bytes,
        // which Problem then refuses.
        bytes.resize(static_cast<std::size_t>(in.gcount()));
    }
    // A short read sets both fail and eof, so only a failure that is not the end of the file
    // counts. A file that cannot be opened leaves eof unset and lands here.
    if (!in && !in.eof()) {
        wxLogWarning("%s cannot be read; the windows go without an icon.", file);
        return {};
    }
    std::string problem;
    const wxImage image = Decode(bytes, &problem);
    if (!image.IsOk()) {
        wxLogWarning("%s is not a sound icon file (%s); the windows go without an icon.", file, problem);
        return {};
    }
    wxIcon icon;
    icon.CopyFromBitmap(wxBitmap(image));
    return icon;
}

} // namespace IconFile
