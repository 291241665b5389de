#pragma once
// A language catalogue (.mo) checked before the toolkit reads it: the toolkit trusts
// the file's counts, offsets and lengths and reads its strings up to their terminators,
// so a damaged file would make it read outside the file. A sound file has the catalogue
// header, string tables inside the file and every string inside the file and
// terminated.

#include <wx/string.h>

#include <cstddef>
#include <cstdint>

class LanguageFile {
public:
    // True for a sound catalogue; otherwise false with what is wrong in `problem`.
    static bool Check(const std::uint8_t* bytes, std::size_t size, wxString& problem);
    // The same for a file; a file that cannot be read is not sound.
    static bool CheckFile(const wxString& path, wxString& problem);
};
