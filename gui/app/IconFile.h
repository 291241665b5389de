#pragma once
// The windows' .ico file, checked before the toolkit decodes it: the toolkit's
// decoder believes the sizes a file claims and allocates by them, so a bitmap
// header claiming billions of rows asks for gigabytes.

#include <cstddef>
#include <string>
#include <string_view>

#include <wx/icon.h>
#include <wx/image.h>
#include <wx/string.h>

namespace IconFile {

// Icon images are at most 256 pixels a side: a file of several such images at
// 32 bits stays well under this.
constexpr std::size_t kMaxFileBytes = 4u << 20;

// What makes the bytes unfit for the toolkit's decoder, in words for the log;
// empty when every image's header is sound and lies within the bytes.
std::string Problem(std::string_view bytes);
// The picture the toolkit decodes from bytes that passed the check; no picture
// (not IsOk) otherwise, with the reason in *problem when asked for.
wxImage Decode(std::string_view bytes, std::string* problem = nullptr);
// The icon in the file; no icon, and a warning in the log, when the file cannot
// be read, fails the check or does not decode.
wxIcon Load(const wxString& file);

} // namespace IconFile
