#pragma once
// The thumbnails file beside an engine material library (the library's path
// with the extension "previews"): the bytes "100K", then the count of images,
// their width and height (32-bit little-endian; width and height 96 when the
// file ends before them), then the images one after the other, each pixel four
// bytes of which the first three are red, green and blue, top row first.
// Image i belongs to material i of the library.

#include <wx/image.h>
#include <wx/string.h>

#include <cstdint>
#include <vector>

struct PreviewsLimits {
    std::uint32_t side = 1024;                      // widest and tallest image read
    std::uint32_t images = 100000;                  // most images read
    std::uint64_t bytes = std::uint64_t{512} << 20; // most pixel bytes held
};

// The images the file holds whole, in file order: a count larger than the
// file holds gives only the images present, so thumbnails past them stay
// blank. Empty for no file, a wrong magic, a zero or oversized side, or
// pixels that cannot be allocated. Nothing is allocated before the sizes
// were checked against the file's length and the limits.
std::vector<wxImage> ReadPreviewsFile(const wxString& path, const PreviewsLimits& limits = {});
