// Any bytes as the old options.txt: converted or refused, and the conversion
// is written as an options.xml that reads back.
#include "FuzzFiles.h"
#include "GuiFuzzSupport.h"
#include "OptionsManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_files::StartToolkit();
    const wxString file = fuzz_files::Write(fuzz_files::Bytes(data, size), "options.txt");
    OptionsManager options;
    if (!options.LoadLegacy(file, "", "")) return 0;
    const wxString converted = wxString(fuzz_files::Folder().string()) + "/options.xml";
    if (!options.Save(converted)) return 0;
    OptionsManager reread;
    if (!reread.Load(converted, "", "")) fuzz_files::Fail("a converted options file does not read back");
    return 0;
}
