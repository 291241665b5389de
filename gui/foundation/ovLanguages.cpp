/*
 * Pairs each options index with a toolkit language and builds the display names once, when the
 * library loads. The names follow the table's order but stop one short of it, so the last language
 * has a position without a name.
 */
#include "ovLanguages.h"

#include <array>

namespace ovLanguages {
namespace {

constexpr std::array<wxLanguage, 9> kLanguages = {
    wxLANGUAGE_ENGLISH,
    wxLANGUAGE_FRENCH,
    wxLANGUAGE_SPANISH,
    wxLANGUAGE_GERMAN,
    wxLANGUAGE_JAPANESE,
    wxLANGUAGE_CHINESE_SIMPLIFIED,
    wxLANGUAGE_CHINESE_TRADITIONAL,
    wxLANGUAGE_PORTUGUESE_BRAZILIAN,
    wxLANGUAGE_FARSI,
};

wxArrayString MakeNames() {
    wxArrayString names;
    for (const wchar_t* name : {L"English", L"Fran\u00e7ais", L"Espa\u00f1ol", L"Deutsch", L"\u65e5\u672c\u8a9e",
                                L"\u7b80\u4f53\u4e2d\u6587", L"\u6b63\u9ad4\u4e2d\u6587", L"Portugu\u00eas"})
        names.Add(name);
    return names;
}

// Made when the library loads, so the options window never waits for it.
const wxArrayString names = MakeNames();

} // namespace

const wxArrayString& DisplayNames() {
    return names;
}

wxLanguage ToolkitLanguage(int index) {
    // An index outside the table falls back to English, so both -1 and 9 give wxLANGUAGE_ENGLISH.
    if (index < 0 || index >= static_cast<int>(kLanguages.size())) return wxLANGUAGE_ENGLISH;
    return kLanguages[static_cast<size_t>(index)];
}

} // namespace ovLanguages
