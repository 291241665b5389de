#pragma once
// A picture the GUI reads (a projector's image the light editor measures, the
// pictures of buttons and cursors), checked before the toolkit decodes it: the
// toolkit's decoders believe the sizes a file claims and allocate by them, so a
// header of a few bytes claiming forty thousand pixels a side asks for
// gigabytes, and some damaged headers stop it on an assertion or make it read
// outside its buffers. Only the kinds the render engine also draws are taken:
// PNG, JPEG, BMP, GIF, TIFF and TGA.

#include <cstdint>
#include <string>
#include <string_view>

#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

namespace PictureFile {

constexpr std::uint64_t kMaxFileBytes = std::uint64_t{512} << 20;
// 16384 x 8192: beyond it a picture would take most of the memory a render has.
constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 27;
// No encoding these kinds use packs more pixels into a byte of the file than
// this (PNG's), short of a header that lies about its size; each kind is held
// to the bound of its own coding.
constexpr std::uint64_t kMaxPixelsPerByte = 16384;

struct Header {
    wxBitmapType type = wxBITMAP_TYPE_INVALID;
    std::uint32_t width = 0, height = 0;
};

// What makes the bytes unfit for the toolkit's decoder, in words for the log;
// empty when the header is sound and the bytes can hold the pixels it claims,
// with the kind and size in *header when asked for.
std::string Problem(std::string_view bytes, Header* header = nullptr);
// The picture the toolkit decodes from bytes that passed the check, of the size
// the header claims; no picture (not IsOk) otherwise, the reason in *problem.
wxImage Decode(std::string_view bytes, std::string* problem = nullptr);
// The picture in the file, through the check; no picture when the file cannot
// be read, is larger than kMaxFileBytes, fails the check or does not decode.
wxImage Load(const wxString& file, std::string* problem = nullptr);
// The kind and size of the picture in the file, read from its header through the
// same check, without decoding its pixels (a picture at the pixel bound takes
// gigabytes and seconds to decode); empty, or why it cannot be measured.
std::string Measure(const wxString& file, Header& header);

} // namespace PictureFile
