// Any bytes as options.xml: read or refused, and what is read is written back
// and read again to the same answers.
#include "FuzzFiles.h"
#include "GuiFuzzSupport.h"
#include "OptionsManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_files::StartToolkit();
    const wxString file = fuzz_files::Write(fuzz_files::Bytes(data, size), "options.xml");
    OptionsManager options;
    if (!options.Load(file, "", "")) return 0;
    const wxString again = wxString(fuzz_files::Folder().string()) + "/again.xml";
    if (!options.Save(again)) return 0;
    OptionsManager reread;
    if (!reread.Load(again, "", "")) fuzz_files::Fail("options written from a read file do not read back");
    if (reread.libraries != options.libraries || reread.presets != options.presets ||
        reread.previewScenes != options.previewScenes || reread.Language != options.Language)
        fuzz_files::Fail("options read back differ");
    return 0;
}
