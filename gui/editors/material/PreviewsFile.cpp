/*
 * Reads the thumbnails file in two checked stages. ReadHeader takes the header's little-endian
 * words, and ReadPreviewsFile bounds the image count by the file's length and the limits before it
 * allocates anything. ReadImage then fills each wxImage row by row and drops the fourth byte of
 * every pixel. All images share one row buffer, and the file must be positioned just past the
 * header before the first ReadImage.
 */
#include "PreviewsFile.h"

#include <wx/ffile.h>
#include <wx/log.h>

#include <algorithm>
#include <array>
#include <new>

namespace {

constexpr std::uint32_t kMagic = 0x4B303031; // "100K"
constexpr std::uint32_t kDefaultSide = 96;
constexpr std::uint64_t kHeaderBytes = 16;

// The top byte is widened before its shift so that bit 31 is never shifted into a signed int.
std::uint32_t LittleEndian(const unsigned char* bytes) {
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

// The header's four words; those past the end of the file read as missing.
struct Header {
    std::uint32_t magic = 0;
    std::uint32_t count = 0;
    std::uint32_t width = kDefaultSide;
    std::uint32_t height = kDefaultSide;
};

// The magic and count words must both be present, which takes 8 bytes. A file of 8 to 11 bytes
// keeps both sides at 96, and one of 12 to 15 bytes keeps only the height at 96. The result is
// true only for the expected magic.
bool ReadHeader(wxFFile& file, Header& header) {
    std::array<unsigned char, kHeaderBytes> bytes{};
    const std::size_t read = file.Read(bytes.data(), bytes.size());
    if (read < 8) return false;
    header.magic = LittleEndian(&bytes[0]);
    header.count = LittleEndian(&bytes[4]);
    if (read >= 12) header.width = LittleEndian(&bytes[8]);
    if (read >= 16) header.height = LittleEndian(&bytes[12]);
    return header.magic == kMagic;
}

// Reads each row whole into the shared buffer, so a 96×96 image takes 96 reads of 384 bytes.
// Returns false when the image cannot be created or a row comes back short.
bool ReadImage(wxFFile& file, std::uint32_t width, std::uint32_t height, std::vector<unsigned char>& row,
               wxImage& image) {
    if (!image.Create(static_cast<int>(width), static_cast<int>(height), false)) return false;
    unsigned char* rgb = image.GetData();
    for (std::uint32_t y = 0; y < height; ++y) {
        if (file.Read(row.data(), row.size()) != row.size()) return false;
        for (std::uint32_t x = 0; x < width; ++x) {
            const unsigned char* pixel = &row[4 * static_cast<std::size_t>(x)];
            *rgb++ = pixel[0];
            *rgb++ = pixel[1];
            *rgb++ = pixel[2];
        }
    }
    return true;
}

} // namespace

std::vector<wxImage> ReadPreviewsFile(const wxString& path, const PreviewsLimits& limits) {
    wxLogNull quiet; // a missing file only means a page without thumbnails
    wxFFile file;
    if (path.empty() || !file.Open(path, "rb")) return {};
    Header header;
    if (!ReadHeader(file, header)) return {};
    // Rejecting a zero side keeps imageBytes non-zero for the divisions below. The side limit also
    // keeps the casts to int in ReadImage in range.
    if (header.width == 0 || header.height == 0 || header.width > limits.side || header.height > limits.side) return {};
    const wxFileOffset length = file.Length();
    if (length < 0) return {};
    const std::uint64_t imageBytes = std::uint64_t{header.width} * header.height * 4;
    const std::uint64_t data = static_cast<std::uint64_t>(length) > kHeaderBytes ? length - kHeaderBytes : 0;
    // For example, a 96×96 file has imageBytes 36864. With 1,000,016 bytes the data is 1,000,000,
    // which holds 27 whole images, so a header count of 50 becomes 27.
    std::uint64_t count = std::min<std::uint64_t>(header.count, data / imageBytes);
    // The byte limit counts three bytes per pixel, as each wxImage holds them. For 96×96 that is
    // 512 MiB / 27648 = 19418 images.
    count = std::min<std::uint64_t>({count, limits.images, limits.bytes / (imageBytes / 4 * 3)});
    // ReadHeader may have stopped short of 16 bytes, so the images are read from a fixed offset.
    if (!file.Seek(static_cast<wxFileOffset>(kHeaderBytes))) return {};

    std::vector<wxImage> images;
    try {
        images.reserve(count);
        std::vector<unsigned char> row(4 * static_cast<std::size_t>(header.width));
        for (std::uint64_t i = 0; i < count; ++i) {
            wxImage image;
            // The file may have shrunk since its length was taken.
            if (!ReadImage(file, header.width, header.height, row, image)) break;
            images.push_back(std::move(image));
        }
    } catch (const std::bad_alloc&) {
        return {};
    }
    return images;
}
