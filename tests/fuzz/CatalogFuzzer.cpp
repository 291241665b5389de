// Any bytes as a language's .mo catalogue, loaded as the GUI library loads its
// languages: checked first, then read or refused, and a read one answers lookups. Only singular
// lookups: the library asks for no plural forms (the toolkit's plural lookup
// crashes on a catalogue of its own making).
#include "FuzzFiles.h"
#include "GuiFuzzSupport.h"
#include "LanguageFile.h"

#include <wx/translation.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_files::StartToolkit();
    static const bool prefix =
        (wxFileTranslationsLoader::AddCatalogLookupPathPrefix(wxString((fuzz_files::Folder() / "Languages").string())),
         true);
    (void)prefix;
    wxString problem;
    if (!LanguageFile::Check(data, size, problem)) return 0;
    fuzz_files::Write(fuzz_files::Bytes(data, size), "Languages/de/Orvelle.mo");
    wxTranslations translations;
    translations.SetLanguage("de");
    if (!translations.AddCatalog("Orvelle")) return 0;
    for (const char* text : {"", "Directory Error", "Render"}) {
        volatile const wxString* found = translations.GetTranslatedString(text);
        (void)found;
    }
    return 0;
}
